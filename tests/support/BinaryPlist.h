#pragma once

#include <plist/plist.h>

#include <string>

namespace test_support {

// The binary property-list form of a tree (freed here): what the game must
// refuse to read as one of its XML files.
inline std::string binaryPlistOf(plist_t root) {
    char* data = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &data, &length);
    plist_free(root);
    std::string out(data ? data : "", length);
    plist_to_bin_free(data);
    return out;
}

inline std::string binaryPlistOfXml(const std::string& xml) {
    plist_t root = nullptr;
    plist_from_xml(xml.data(), static_cast<uint32_t>(xml.size()), &root);
    return binaryPlistOf(root);
}

}  // namespace test_support
