#pragma once

#include <string>

namespace assetgen {

struct GeneratorOptions {
    std::string fontDir;        // holds LiberationSans-Regular.ttf and -Bold.ttf
    std::string licenceSource;  // the font package's copyright file
};

// Writes the whole resource tree (sheets, images, sounds, font, icons) under outDir.
bool generateTree(const GeneratorOptions& options, const std::string& outDir, std::string& error);

// The web's copies of every effect, as MP3 under their own names, under outDir.
bool writeWebSounds(const std::string& outDir, std::string& error);

// The sheets as the web ships them, over the whole ones under outDir: each
// atlas cut across between its shelves into textures of its own
// ("item_card-0.png", ...), the same pixels row for row, and a property list
// whose frames each name theirs. The software renderer decodes a texture
// whole to make its copies, so a table that shows a few frames of a sheet
// then decodes only their shelves.
bool writeWebSheets(const GeneratorOptions& options, const std::string& outDir, std::string& error);

}  // namespace assetgen
