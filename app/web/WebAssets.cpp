// The web build's host tool for what only the web folder needs:
//   qd_web_assets icons SOURCE_512.png OUT_DIR RRGGBB
//     the web app's icons from the asset generator's 512-pixel icon: the same
//     at 512 and 192, and a maskable one whose art sits inside the circle every
//     launcher's mask keeps (80 % of the side), on RRGGBB to the edge;
//   qd_web_assets shrink IN.png OUT.png WIDTH HEIGHT
//     an opaque picture at a smaller size (the table backgrounds: their fine
//     noise is most of a phone's first download, and the game stretches a
//     background over the table whatever its size).
#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool writePng(cairo_surface_t* s, const std::string& path) {
    const bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
    if (!ok) std::fprintf(stderr, "qd_web_assets: cannot write %s\n", path.c_str());
    return ok;
}

cairo_surface_t* readPng(const char* path) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(path);
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) return s;
    std::fprintf(stderr, "qd_web_assets: cannot read %s\n", path);
    cairo_surface_destroy(s);
    return nullptr;
}

// `source` scaled to width x height, placed at `artFraction` of the size in the middle.
cairo_surface_t* scaled(cairo_surface_t* source, cairo_format_t format, int width, int height, double artFraction,
                        const double* background) {
    cairo_surface_t* out = cairo_image_surface_create(format, width, height);
    cairo_t* cr = cairo_create(out);
    if (background) {
        cairo_set_source_rgb(cr, background[0], background[1], background[2]);
        cairo_paint(cr);
    }
    const double sx = width * artFraction / cairo_image_surface_get_width(source);
    const double sy = height * artFraction / cairo_image_surface_get_height(source);
    cairo_translate(cr, width * (1.0 - artFraction) / 2.0, height * (1.0 - artFraction) / 2.0);
    cairo_scale(cr, sx, sy);
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint(cr);
    cairo_destroy(cr);
    return out;
}

bool writeScaled(cairo_surface_t* source, cairo_format_t format, int width, int height, double artFraction,
                 const double* background, const std::string& path) {
    cairo_surface_t* out = scaled(source, format, width, height, artFraction, background);
    const bool ok = writePng(out, path);
    cairo_surface_destroy(out);
    return ok;
}

int icons(const char* source512, const std::string& dir, const char* rrggbb) {
    cairo_surface_t* source = readPng(source512);
    if (!source) return 1;
    const unsigned long rgb = std::strtoul(rrggbb, nullptr, 16);
    const double ground[3] = {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0};
    const bool ok = writeScaled(source, CAIRO_FORMAT_ARGB32, 512, 512, 1.0, nullptr, dir + "/icon-512.png") &&
                    writeScaled(source, CAIRO_FORMAT_ARGB32, 192, 192, 1.0, nullptr, dir + "/icon-192.png") &&
                    writeScaled(source, CAIRO_FORMAT_ARGB32, 512, 512, 0.8, ground, dir + "/icon-maskable-512.png");
    cairo_surface_destroy(source);
    return ok ? 0 : 1;
}

int shrink(const char* in, const char* out, int width, int height) {
    if (width < 1 || height < 1 || width > 8192 || height > 8192) return 2;
    cairo_surface_t* source = readPng(in);
    if (!source) return 1;
    const bool ok = writeScaled(source, CAIRO_FORMAT_RGB24, width, height, 1.0, nullptr, out);
    cairo_surface_destroy(source);
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "icons" && argc == 5) return icons(argv[2], argv[3], argv[4]);
    if (mode == "shrink" && argc == 6) return shrink(argv[2], argv[3], std::atoi(argv[4]), std::atoi(argv[5]));
    std::fprintf(stderr,
                 "usage: qd_web_assets icons SOURCE_512.png OUT_DIR RRGGBB\n"
                 "       qd_web_assets shrink IN.png OUT.png WIDTH HEIGHT\n");
    return 2;
}
