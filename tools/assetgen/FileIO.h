#pragma once

#include <string>

namespace assetgen {

// Writes `bytes` to `path` through a temporary file in the same directory that is
// flushed and renamed over the old one, creating missing directories first. A
// failed write leaves the old file as it was. On failure `error` says why.
bool writeFileAtomic(const std::string& path, const std::string& bytes, std::string& error);

// The whole file, or false with `error` set.
bool readFile(const std::string& path, std::string& bytes, std::string& error);

}  // namespace assetgen
