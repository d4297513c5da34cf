#pragma once

#include <cairo.h>
#include <plist/plist.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace assettest {

std::string filesDir();
std::string pathOf(const std::string& name);  // under the generated files/
std::optional<std::string> readBytes(const std::string& path);

struct PlistDeleter {
    void operator()(plist_t p) const { plist_free(p); }
};
using Plist = std::unique_ptr<std::remove_pointer_t<plist_t>, PlistDeleter>;
Plist loadPlist(const std::string& path);
std::optional<std::string> stringAt(plist_t dict, const char* key);

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Image = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
// The decoded PNG, or null when the file is missing or not a PNG.
Image loadPng(const std::string& path);
int alphaAt(cairo_surface_t* image, int x, int y);

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};
// "{{x,y},{w,h}}" and "{w,h}" exactly as the sprite sheets write them.
std::optional<Rect> parseRect(const std::string& s);
std::optional<std::pair<int, int>> parseSize(const std::string& s);

// Samples of a RIFF WAVE file of 16-bit mono PCM at 44.1 kHz, or nothing.
std::optional<std::vector<std::int16_t>> decodeWav(const std::string& bytes);
// Samples of an MP3 file through the encoder library's own decoder, or nothing.
std::optional<std::vector<std::int16_t>> decodeMp3(const std::string& bytes, int& sampleRate, int& channels);

}  // namespace assettest
