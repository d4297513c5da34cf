/*
 * Command-line front end that reads options in pairs, then runs the requested generators one after
 * another. Outputs run in a fixed order, whatever their order on the command line, and the first
 * failure prints its reason and ends the run. The exit status is 0 for success, 1 for a failed
 * generator and 2 for wrong usage.
 */
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/assetgen/Generator.h"
#include "tools/assetgen/Preview.h"

#ifndef QD_FONT_DIR
// Fallback used when the build defines no directory; --font-dir overrides either at run time.
#define QD_FONT_DIR "/usr/share/fonts/truetype/liberation2"
#endif
#ifndef QD_FONT_LICENCE
#define QD_FONT_LICENCE "/usr/share/doc/fonts-liberation2/copyright"
#endif

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: assetgen [--font-dir DIR] [--licence FILE]\n"
                 "                (--out DIR | --contact-sheet FILE.png | --card-preview FILE.png |\n"
                 "                 --table-preview FILE.png | --web-sounds DIR | --web-sheets DIR)...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    assetgen::GeneratorOptions options{QD_FONT_DIR, QD_FONT_LICENCE};
    std::string outDir, contactSheet, cardPreview, tablePreview, webSounds, webSheets;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Options come with a value, so a name in last place is a usage error, even a known one.
        if (i + 1 >= argc) return usage();
        // Steps past the value, so the loop's own increment lands on the next option. If an option
        // is repeated, the last value wins.
        const std::string value = argv[++i];
        if (arg == "--out")
            outDir = value;
        else if (arg == "--contact-sheet")
            contactSheet = value;
        else if (arg == "--card-preview")
            cardPreview = value;
        else if (arg == "--table-preview")
            tablePreview = value;
        else if (arg == "--web-sounds")
            webSounds = value;
        else if (arg == "--web-sheets")
            webSheets = value;
        else if (arg == "--font-dir")
            options.fontDir = value;
        else if (arg == "--licence")
            options.licenceSource = value;
        else
            return usage();
    }
    // An empty string means the output was not requested, so giving just --font-dir or --licence
    // ends here too.
    if (outDir.empty() && contactSheet.empty() && cardPreview.empty() && tablePreview.empty() && webSounds.empty() &&
        webSheets.empty())
        return usage();

    std::string error;
    // Nothing here removes what an earlier step wrote, so a later failure can leave finished
    // outputs behind.
    if (!outDir.empty() && !assetgen::generateTree(options, outDir, error)) {
        std::fprintf(stderr, "assetgen: %s\n", error.c_str());
        return 1;
    }
    // Takes no options, so the font and licence settings have no bearing on the sounds.
    if (!webSounds.empty() && !assetgen::writeWebSounds(webSounds, error)) {
        std::fprintf(stderr, "assetgen: %s\n", error.c_str());
        return 1;
    }
    if (!webSheets.empty() && !assetgen::writeWebSheets(options, webSheets, error)) {
        std::fprintf(stderr, "assetgen: %s\n", error.c_str());
        return 1;
    }
    if (!contactSheet.empty() && !assetgen::writeContactSheet(options, contactSheet, error)) {
        std::fprintf(stderr, "assetgen: %s\n", error.c_str());
        return 1;
    }
    if (!cardPreview.empty() && !assetgen::writeCardPreview(options, cardPreview, error)) {
        std::fprintf(stderr, "assetgen: %s\n", error.c_str());
        return 1;
    }
    if (!tablePreview.empty() && !assetgen::writeTablePreview(options, tablePreview, error)) {
        std::fprintf(stderr, "assetgen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
