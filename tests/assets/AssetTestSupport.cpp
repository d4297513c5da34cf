/*
 * Helpers for asset tests that load generated files and turn them into values a test can compare.
 * Property lists and PNGs come back in owning pointers, sheet rectangles and sizes as numbers, and
 * sounds as 16-bit samples. A missing file or a rejected format gives an empty optional or a null
 * pointer, so callers check the result before using it.
 */
#include "tests/assets/AssetTestSupport.h"

#include <lame/lame.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>

namespace assettest {

std::string filesDir() {
    return QD_FILES_DIR;
}
std::string pathOf(const std::string& name) {
    return filesDir() + "/" + name;
}

std::optional<std::string> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// p starts as null, so a parse that produces no node gives a null Plist, just like an unreadable
// file.
Plist loadPlist(const std::string& path) {
    auto bytes = readBytes(path);
    if (!bytes) return nullptr;
    plist_t p = nullptr;
    plist_from_xml(bytes->data(), static_cast<uint32_t>(bytes->size()), &p);
    return Plist(p);
}

// A null dict, a missing key and a value that is not a string all give nullopt; an empty string is
// still a value.
std::optional<std::string> stringAt(plist_t dict, const char* key) {
    if (!dict || plist_get_node_type(dict) != PLIST_DICT) return std::nullopt;
    plist_t v = plist_dict_get_item(dict, key);
    if (!v || plist_get_node_type(v) != PLIST_STRING) return std::nullopt;
    char* s = nullptr;
    plist_get_string_val(v, &s);
    std::string out(s ? s : "");
    // The library hands out an allocated copy, which is the caller's to free.
    std::free(s);
    return out;
}

Image loadPng(const std::string& path) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    // Cairo reports failure through the status of a non-null surface, so a null check would not
    // catch it.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    return Image(s);
}

// Pixels are native-endian 32-bit words with alpha in the top byte, so the shift works on either
// byte order. x and y must lie inside the image, as nothing checks them here.
int alphaAt(cairo_surface_t* image, int x, int y) {
    cairo_surface_flush(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    std::uint32_t px;
    std::memcpy(&px, data + y * stride + x * 4, 4);
    return int(px >> 24);
}

// The whole string must match, without spaces; only x and y may be negative. "{{-2,4},{30,40}}"
// gives -2, 4, 30, 40.
std::optional<Rect> parseRect(const std::string& s) {
    static const std::regex re(R"(\{\{(-?\d+),(-?\d+)\},\{(\d+),(\d+)\}\})");
    std::smatch m;
    if (!std::regex_match(s, m, re)) return std::nullopt;
    return Rect{std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4])};
}

std::optional<std::pair<int, int>> parseSize(const std::string& s) {
    static const std::regex re(R"(\{(\d+),(\d+)\})");
    std::smatch m;
    if (!std::regex_match(s, m, re)) return std::nullopt;
    return std::pair{std::stoi(m[1]), std::stoi(m[2])};
}

namespace {

std::uint32_t le32(const std::string& b, size_t at) {
    return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8 |
           std::uint32_t(std::uint8_t(b[at + 2])) << 16 | std::uint32_t(std::uint8_t(b[at + 3])) << 24;
}
std::uint16_t le16(const std::string& b, size_t at) {
    return std::uint16_t(std::uint8_t(b[at]) | std::uint8_t(b[at + 1]) << 8);
}

}  // namespace

// Walks the chunks after the 12-byte header and returns the first data chunk. With a 16-byte fmt
// chunk directly after the header, data starts at 36 and its samples at 44; one sample makes 46
// bytes, so the RIFF size must read 38.
std::optional<std::vector<std::int16_t>> decodeWav(const std::string& b) {
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return std::nullopt;
    if (le32(b, 4) + 8 != b.size()) return std::nullopt;
    bool fmtOk = false;
    size_t at = 12;
    while (at + 8 <= b.size()) {
        const std::string id = b.substr(at, 4);
        const std::uint32_t len = le32(b, at + 4);
        if (at + 8 + len > b.size()) return std::nullopt;
        if (id == "fmt ") {
            // The length test comes first, so the field reads stay inside the chunk.
            fmtOk = len >= 16 && le16(b, at + 8) == 1 && le16(b, at + 10) == 1 && le32(b, at + 12) == 44100 &&
                    le16(b, at + 22) == 16;
        } else if (id == "data") {
            // The format must be known before the samples, so a data chunk ahead of fmt is
            // refused.
            if (!fmtOk || len % 2) return std::nullopt;
            std::vector<std::int16_t> out(len / 2);
            for (size_t i = 0; i < out.size(); ++i) out[i] = std::int16_t(le16(b, at + 8 + 2 * i));
            return out;
        }
        // Chunks are padded to an even length, and the pad byte is not counted in len: a 5-byte
        // chunk advances by 14.
        at += 8 + len + (len & 1);
    }
    return std::nullopt;
}

// Returns the left channel only; sampleRate and channels stay 0 if no header is parsed.
std::optional<std::vector<std::int16_t>> decodeMp3(const std::string& bytes, int& sampleRate, int& channels) {
    hip_t hip = hip_decode_init();
    if (!hip) return std::nullopt;
    std::vector<std::int16_t> out;
    std::vector<short> left(1152 * 8), right(1152 * 8);
    std::string data = bytes;
    mp3data_struct info{};
    sampleRate = channels = 0;
    // Feed the stream in pieces, then drain what the decoder still holds.
    const size_t chunk = 1024;
    for (size_t at = 0; at <= data.size(); at += chunk) {
        const size_t n = at < data.size() ? std::min(chunk, data.size() - at) : 0;
        int got = hip_decode1_headers(hip, reinterpret_cast<unsigned char*>(data.data() + at), n, left.data(),
                                      right.data(), &info);
        // One piece may complete several frames, so zero-length calls fetch the rest until the
        // decoder wants more input. A negative result is an error and discards all samples so far.
        while (got > 0) {
            if (info.header_parsed) {
                sampleRate = info.samplerate;
                channels = info.stereo;
            }
            out.insert(out.end(), left.begin(), left.begin() + got);
            got = hip_decode1_headers(hip, reinterpret_cast<unsigned char*>(data.data()), 0, left.data(), right.data(),
                                      &info);
        }
        if (got < 0) {
            hip_decode_exit(hip);
            return std::nullopt;
        }
        if (n == 0) break;
    }
    hip_decode_exit(hip);
    return out;
}

}  // namespace assettest
