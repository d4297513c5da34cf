#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The game's effects, synthesised from fixed seeds: mono, 44.1 kHz, 16 bit.
namespace assetgen {

inline constexpr int kSampleRate = 44100;

// The finished samples of the effect of that manifest name ("sounds/score.mp3"),
// or an empty list for a name this generator does not know.
std::vector<std::int16_t> synthesiseEffect(const std::string& name);

// A RIFF WAVE file of 16-bit mono PCM.
std::string encodeWav(const std::vector<std::int16_t>& samples);

// An MPEG-1 layer III file at `kbps` kbit/s CBR with a LAME info frame (so
// decoders can trim the encoder delay) and no ID3 tag.
bool encodeMp3(const std::vector<std::int16_t>& samples, std::string& out, std::string& error, int kbps = 128);

}  // namespace assetgen
