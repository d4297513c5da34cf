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

}  // namespace assetgen
