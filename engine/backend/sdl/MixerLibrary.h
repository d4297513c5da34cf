#pragma once

namespace engine::sdl {

// SDL2_mixer links some thirty decoders and their libraries (MOD, MIDI with
// its sound fonts, FLAC, Ogg, Opus, ...) that the game never uses; mapping and
// relocating them took about 7 ms of every start, all before the first frame.
// Where the system can load a library at run time, SDL2_mixer is therefore not
// linked: MixerLibrary.cpp defines the Mix_ functions SdlAudio calls, and the
// first of them loads the library, which happens when the audio device opens,
// after the first frame. Without the library every one of them fails the way
// SDL2_mixer fails without a device, so the game is silent, never broken.
// A Mix_ function used anywhere else must be forwarded there too.
//
// True once SDL2_mixer's functions can be reached (always where it is linked).
bool mixerLibraryLoaded();

}  // namespace engine::sdl
