#include "tools/assetgen/Generator.h"

#include <algorithm>
#include <cstring>
#include <sstream>

#include "tools/assetgen/AssetManifest.h"
#include "tools/assetgen/Atlas.h"
#include "tools/assetgen/FileIO.h"
#include "tools/assetgen/Pictures.h"
#include "tools/assetgen/Sound.h"

namespace assetgen {
namespace {

std::string join(const std::string& dir, const std::string& name) {
    return dir + "/" + name;
}

bool writeSheets(const Pictures& pictures, const std::string& outDir, std::string& error) {
    for (const auto& sheet : assets::sheetNames()) {
        std::vector<AtlasFrame> frames;
        for (const auto& e : assets::manifest()) {
            // A frame belongs to the sheet whose name equals its `where` field; other kinds are
            // left to the other writers.
            if (e.kind != assets::AssetKind::Frame || e.where != sheet) continue;
            frames.push_back({e.name, pictures.get(e.name), 0, 0, e.width, e.height});
        }
        // The texture and the plist are both made from this one packed atlas, so their frame
        // positions agree. Packing must therefore come before either is produced.
        Atlas atlas = packAtlas(std::move(frames));
        Surface tex = renderAtlas(atlas);
        // The same name is used for the PNG file and inside the plist, which keeps the plist
        // pointing at the texture written beside it.
        const std::string texName = assets::textureNameOfSheet(sheet);
        if (!writeFileAtomic(join(outDir, texName), encodePng(tex.get()), error)) return false;
        if (!writeFileAtomic(join(outDir, sheet), atlasPlist(atlas, texName), error)) return false;
    }
    return true;
}

// Rows [top, bottom) of an atlas as a surface of their own: the same bytes,
// so each piece encodes to exactly the pixels of those rows of the whole.
Surface rowsOf(cairo_surface_t* atlas, int top, int bottom) {
    const int w = cairo_image_surface_get_width(atlas);
    Surface band = newSurface(w, bottom - top);
    cairo_surface_flush(atlas);
    cairo_surface_flush(band.get());
    const int from = cairo_image_surface_get_stride(atlas), to = cairo_image_surface_get_stride(band.get());
    const unsigned char* src = cairo_image_surface_get_data(atlas);
    unsigned char* dst = cairo_image_surface_get_data(band.get());
    for (int y = top; y < bottom; ++y)
        std::memcpy(dst + static_cast<size_t>(y - top) * to, src + static_cast<size_t>(y) * from,
                    static_cast<size_t>(w) * 4);
    cairo_surface_mark_dirty(band.get());
    return band;
}

// Where an atlas can be cut across without cutting a frame or its border:
// the rows where one shelf's frames end and the next one's begin. Every cut
// is on an even row, so a frame keeps the parity of its rows and is halved
// from the same pixel pairs as in the whole sheet.
std::vector<int> shelfCuts(const Atlas& atlas) {
    std::vector<std::pair<int, int>> spans;
    for (const auto& f : atlas.frames)
        spans.push_back({std::max(0, f.y - kFramePadding), f.y + f.height + kFramePadding});
    std::sort(spans.begin(), spans.end());
    std::vector<int> cuts{0};
    int bottom = 0;
    for (const auto& [top, end] : spans) {
        const int cut = top / 2 * 2;
        if (top >= bottom && cut > cuts.back() && bottom > 0) cuts.push_back(std::max(cut, bottom / 2 * 2));
        bottom = std::max(bottom, end);
    }
    cuts.push_back(atlas.height);
    return cuts;
}

bool writeImages(const Pictures& pictures, const std::string& outDir, std::string& error) {
    for (const auto& e : assets::manifest()) {
        if (e.kind != assets::AssetKind::ImageFile && e.kind != assets::AssetKind::Icon) continue;
        if (!writeFileAtomic(join(outDir, e.name), encodePng(pictures.get(e.name)), error)) return false;
    }
    return true;
}

// The length test comes first because the subtraction is unsigned and would wrap for a short name.
// For "hit.wav" and ".wav" the comparison starts at 7 - 4 = 3.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

bool writeSounds(const std::string& outDir, std::string& error) {
    for (const auto& e : assets::manifest()) {
        if (e.kind != assets::AssetKind::Sound) continue;
        const auto samples = synthesiseEffect(e.name);
        // No samples means the entry has no usable sound, so the run stops rather than writing a
        // silent file.
        if (samples.empty()) {
            error = "no synthesis for " + e.name;
            return false;
        }
        std::string bytes;
        // The manifest name picks the encoding: a lower-case ".wav" ending gives WAV, and any
        // other name goes to the MP3 encoder.
        if (endsWith(e.name, ".wav")) {
            bytes = encodeWav(samples);
        } else if (!encodeMp3(samples, bytes, error)) {
            return false;
        }
        if (!writeFileAtomic(join(outDir, e.name), bytes, error)) return false;
    }
    return true;
}

// The licence stanza of the font package's machine-readable copyright file, as
// plain text: continuation lines lose their leading space, "." lines go blank.
bool extractLicence(const std::string& copyright, std::string& text, std::string& error) {
    std::istringstream in(copyright);
    std::string line, body;
    bool inStanza = false;
    while (std::getline(in, line)) {
        // Searching backwards from position 0 can match only at the start of the line, which makes
        // this a prefix test.
        if (line.rfind("Files:", 0) == 0) {
            if (inStanza) break;
            // Only the exact line "Files: *" opens the wanted stanza, and the next "Files:" line
            // closes it. Blank lines do not, so a separate licence paragraph in between is kept
            // too.
            inStanza = line == "Files: *";
            continue;
        }
        if (!inStanza) continue;
        if (line == " .") {
            body += "\n";
        } else if (!line.empty() && line[0] == ' ') {
            body += line.substr(1) + "\n";
        } else {
            // Unindented lines, such as a field name with its value, are copied as they are.
            body += line + "\n";
        }
    }
    // This also catches a file with no "Files: *" stanza, since `body` is then empty.
    if (body.find("SIL Open Font License") == std::string::npos) {
        error = "the font's copyright file holds no SIL Open Font License text";
        return false;
    }
    // The file names here are fixed text, not taken from the manifest or from readFontFiles, so a
    // change there must be repeated here.
    text = "fonts/arial.ttf is Liberation Sans Regular (LiberationSans-Regular.ttf), shipped unmodified.\n\n" + body;
    return true;
}

// The font file and its licence text, read before anything is written so that a
// missing input leaves the output directory untouched.
struct FontFiles {
    std::string font, licence;
};

bool readFontFiles(const GeneratorOptions& options, FontFiles& files, std::string& error) {
    std::string copyright;
    return readFile(options.fontDir + "/LiberationSans-Regular.ttf", files.font, error) &&
           readFile(options.licenceSource, copyright, error) && extractLicence(copyright, files.licence, error);
}

bool writeFont(const FontFiles& files, const std::string& outDir, std::string& error) {
    for (const auto& e : assets::manifest()) {
        if (e.kind == assets::AssetKind::Font && !writeFileAtomic(join(outDir, e.name), files.font, error))
            return false;
        if (e.kind == assets::AssetKind::Licence && !writeFileAtomic(join(outDir, e.name), files.licence, error))
            return false;
    }
    return true;
}

}  // namespace

bool writeWebSheets(const GeneratorOptions& options, const std::string& outDir, std::string& error) {
    FontSession fonts(options.fontDir, error);
    if (!fonts.ok()) return false;
    Pictures pictures;
    if (!pictures.draw(error)) return false;
    for (const auto& sheet : assets::sheetNames()) {
        std::vector<AtlasFrame> frames;
        for (const auto& e : assets::manifest()) {
            if (e.kind != assets::AssetKind::Frame || e.where != sheet) continue;
            frames.push_back({e.name, pictures.get(e.name), 0, 0, e.width, e.height});
        }
        const Atlas atlas = packAtlas(std::move(frames));
        Surface tex = renderAtlas(atlas);
        const std::vector<int> cuts = shelfCuts(atlas);
        std::string stem = assets::textureNameOfSheet(sheet);
        stem.resize(stem.size() - 4);                     // ".png"
        std::vector<std::pair<std::string, int>> pieces;  // texture, first row
        for (size_t i = 0; i + 1 < cuts.size(); ++i) {
            const std::string name = stem + "-" + std::to_string(i) + ".png";
            Surface band = rowsOf(tex.get(), cuts[i], cuts[i + 1]);
            if (!writeFileAtomic(join(outDir, name), encodePng(band.get()), error)) return false;
            pieces.push_back({name, cuts[i]});
        }
        std::vector<AtlasPiece> where;
        for (const auto& f : atlas.frames) {
            size_t i = 0;
            while (i + 1 < pieces.size() && pieces[i + 1].second <= f.y) ++i;
            where.push_back({pieces[i].first, pieces[i].second});
        }
        if (!writeFileAtomic(join(outDir, sheet), atlasPlist(atlas, pieces.front().first, where), error)) return false;
    }
    return true;
}

bool generateTree(const GeneratorOptions& options, const std::string& outDir, std::string& error) {
    FontFiles fontFiles;
    if (!readFontFiles(options, fontFiles, error)) return false;
    // The session is declared before `pictures`, so it outlives it and stays open through drawing
    // and writing.
    FontSession fonts(options.fontDir, error);
    if (!fonts.ok()) return false;
    Pictures pictures;
    // Drawing comes first because writeSheets and writeImages fetch finished pictures by name.
    return pictures.draw(error) && writeSheets(pictures, outDir, error) && writeImages(pictures, outDir, error) &&
           writeSounds(outDir, error) && writeFont(fontFiles, outDir, error);
}

// The web's copies of the effects: every one as MP3 at a bitrate that is
// plenty for short effects, under the names the game asks for (SDL_mixer
// reads what the bytes are, not the name), made from the same samples.
bool writeWebSounds(const std::string& outDir, std::string& error) {
    constexpr int kWebKbps = 64;
    for (const auto& e : assets::manifest()) {
        if (e.kind != assets::AssetKind::Sound) continue;
        std::string bytes;
        if (!encodeMp3(synthesiseEffect(e.name), bytes, error, kWebKbps)) return false;
        if (!writeFileAtomic(join(outDir, e.name), bytes, error)) return false;
    }
    return true;
}

}  // namespace assetgen
