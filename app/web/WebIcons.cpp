// qd_web_icons SOURCE_512_PNG OUT_DIR RRGGBB
// The web app's icons from the asset generator's 512-pixel icon: the same at
// 512 and 192, and a maskable one whose art sits inside the circle that every
// launcher's mask keeps (80 % of the side), on the table's colour to the edge.
#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool writeScaled(cairo_surface_t* source, int size, double artFraction, const double* background, const std::string& path) {
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(out);
    if (background) {
        cairo_set_source_rgb(cr, background[0], background[1], background[2]);
        cairo_paint(cr);
    }
    const double side = cairo_image_surface_get_width(source);
    const double scale = size * artFraction / side;
    const double offset = size * (1.0 - artFraction) / 2.0;
    cairo_translate(cr, offset, offset);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
    cairo_paint(cr);
    cairo_destroy(cr);
    const bool ok = cairo_surface_write_to_png(out, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(out);
    if (!ok) std::fprintf(stderr, "qd_web_icons: cannot write %s\n", path.c_str());
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: qd_web_icons SOURCE_512_PNG OUT_DIR RRGGBB\n");
        return 2;
    }
    cairo_surface_t* source = cairo_image_surface_create_from_png(argv[1]);
    if (cairo_surface_status(source) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "qd_web_icons: cannot read %s\n", argv[1]);
        return 1;
    }
    const unsigned long rgb = std::strtoul(argv[3], nullptr, 16);
    const double table[3] = {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0};
    const std::string dir = argv[2];
    const bool ok = writeScaled(source, 512, 1.0, nullptr, dir + "/icon-512.png") &&
                    writeScaled(source, 192, 1.0, nullptr, dir + "/icon-192.png") &&
                    writeScaled(source, 512, 0.8, table, dir + "/icon-maskable-512.png");
    cairo_surface_destroy(source);
    return ok ? 0 : 1;
}
