#pragma once

#include <string>

#include "tools/assetgen/Generator.h"

// Pictures to look at while working on the art; none of them is shipped.
namespace assetgen {

// One labelled picture of every sheet frame, image file and icon, for looking at.
bool writeContactSheet(const GeneratorOptions& options, const std::string& path, std::string& error);

// All 52 faces, the back, the tints, the pile markers and a dealt column, composed
// from the frames as the card sprites compose them, on the green table.
bool writeCardPreview(const GeneratorOptions& options, const std::string& path, std::string& error);

// Three design-size screens (table with the bar, the play popup open, the options
// open), one per background, with every sprite where the game places it.
bool writeTablePreview(const GeneratorOptions& options, const std::string& path, std::string& error);

}  // namespace assetgen
