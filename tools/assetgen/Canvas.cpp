/*
 * Wraps cairo and FreeType in short helpers: shape and text functions add outlines to the current
 * path, and the fill and stroke helpers then paint it with a colour they set themselves. Text
 * relies on two faces held in one file-wide state, so openFonts must succeed before text is
 * measured or outlined, and closeFonts belongs after the last drawing. Text calls set their font
 * between a save and a restore, so the caller's font settings survive. Shadows replay the current
 * path into an alpha mask, blur it and paint black through it.
 */
#include "tools/assetgen/Canvas.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <vector>

namespace assetgen {

// Reads the colour as 0xRRGGBB and ignores bits above the low 24. For example 0x1E4A78 gives
// 30/255, 74/255 and 120/255.
Rgba hex(std::uint32_t rgb, double alpha) {
    return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, alpha};
}

Rgba mix(Rgba a, Rgba b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// The white end takes the colour's own alpha, so mix leaves opacity alone and moves just the three
// channels: 0.2 lightened by 0.5 becomes 0.6.
Rgba lighter(Rgba c, double t) {
    return mix(c, {1, 1, 1, c.a}, t);
}
Rgba darker(Rgba c, double t) {
    return mix(c, {0, 0, 0, c.a}, t);
}
Rgba withAlpha(Rgba c, double a) {
    return {c.r, c.g, c.b, a};
}

Surface newSurface(int width, int height) {
    return Surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
}

void setColour(cairo_t* cr, Rgba c) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Keeps opposite corners from overlapping: a 10 by 4 box asked for radius 3 gets 2.
    r = std::min({r, w / 2, h / 2});
    // Without a fresh sub-path, the first arc would be joined by a line to wherever the path last
    // ended. The straight sides need no calls, since cairo links each arc to the one before.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

// Builds a unit circle under a stretched matrix. Cairo fixes path points as they are added, so
// restoring the matrix before any stroke keeps the line width even all round. Both radii must be
// non-zero, or the scale cannot be inverted.
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
    cairo_restore(cr);
}

void fillWith(cairo_t* cr, Rgba c) {
    setColour(cr, c);
    cairo_fill(cr);
}

void fillKeep(cairo_t* cr, Rgba c) {
    setColour(cr, c);
    cairo_fill_preserve(cr);
}

void strokeWith(cairo_t* cr, Rgba c, double width) {
    setColour(cr, c);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// The line goes on after the fill, so its inner half covers the edge of the fill.
void fillStroke(cairo_t* cr, Rgba fill, Rgba line, double width) {
    fillKeep(cr, fill);
    strokeWith(cr, line, width);
}

void setVerticalGradient(cairo_t* cr, double y0, double y1, Rgba top, Rgba bottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(cr, p);
    // The context holds its own reference to the pattern, so this drops just the local one.
    cairo_pattern_destroy(p);
}

void setRadialGradient(cairo_t* cr, double cx, double cy, double r, Rgba inner, Rgba outer) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, inner.r, inner.g, inner.b, inner.a);
    cairo_pattern_add_color_stop_rgba(p, 1, outer.r, outer.g, outer.b, outer.a);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

void softShadow(cairo_t* cr, double dx, double dy, double radius, double alpha) {
    cairo_surface_t* target = cairo_get_target(cr);
    const int w = cairo_image_surface_get_width(target);
    const int h = cairo_image_surface_get_height(target);
    // Path and matrix are both copied so that the replay in the mask lands on the same device
    // pixels as in the target.
    cairo_path_t* path = cairo_copy_path(cr);
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);

    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    {
        cairo_t* mc = cairo_create(mask);
        cairo_set_matrix(mc, &m);
        cairo_append_path(mc, path);
        cairo_set_source_rgba(mc, 0, 0, 0, 1);
        cairo_fill(mc);
        cairo_destroy(mc);
    }
    // Offsets and blur are given in user units; the mask lives in device pixels.
    cairo_user_to_device_distance(cr, &dx, &dy);
    // The radius travels as a horizontal vector and its length is taken afterwards, so a rotated
    // context gives the same blur. Under a scale of 1.1 a radius of 3 becomes 3.3 and rounds to 3
    // pixels.
    double rx = radius, ry = 0;
    cairo_user_to_device_distance(cr, &rx, &ry);
    blurAlpha(mask, static_cast<int>(std::lround(std::hypot(rx, ry))));

    cairo_save(cr);
    // Mask pixels and the converted offset are already in device space, so the caller's matrix
    // must not apply to them again.
    cairo_identity_matrix(cr);
    cairo_new_path(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, alpha);
    cairo_mask_surface(cr, mask, dx, dy);
    cairo_restore(cr);
    cairo_surface_destroy(mask);

    // The copied path is in user units, so it can be put back only after the restore has brought
    // the caller's matrix back.
    cairo_new_path(cr);
    cairo_append_path(cr, path);
    cairo_path_destroy(path);
}

// Slides a window of 2 * radius + 1 pixels along each line, so the cost per pixel does not grow
// with the radius. Pixels outside the surface count as zero, which fades shapes that touch an
// edge. One horizontal pass of radius 1 turns 0 0 90 0 0 into 0 30 30 30 0.
void blurAlpha(cairo_surface_t* a8, int radius) {
    if (radius <= 0) return;
    cairo_surface_flush(a8);
    const int w = cairo_image_surface_get_width(a8);
    const int h = cairo_image_surface_get_height(a8);
    const int stride = cairo_image_surface_get_stride(a8);
    unsigned char* data = cairo_image_surface_get_data(a8);
    std::vector<int> line(static_cast<size_t>(std::max(w, h)));
    // Three box passes each way come close to a Gaussian.
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) {
            unsigned char* row = data + y * stride;
            // The row is overwritten as the window moves, yet the window must still subtract the
            // old values, hence the copy.
            for (int x = 0; x < w; ++x) line[x] = row[x];
            int sum = 0;
            for (int x = -radius; x <= radius; ++x) sum += (x >= 0 && x < w) ? line[x] : 0;
            for (int x = 0; x < w; ++x) {
                row[x] = static_cast<unsigned char>(sum / (2 * radius + 1));
                const int out = x - radius, in = x + radius + 1;
                if (out >= 0) sum -= line[out];
                if (in < w) sum += line[in];
            }
        }
        for (int x = 0; x < w; ++x) {
            for (int y = 0; y < h; ++y) line[y] = data[y * stride + x];
            int sum = 0;
            for (int y = -radius; y <= radius; ++y) sum += (y >= 0 && y < h) ? line[y] : 0;
            for (int y = 0; y < h; ++y) {
                // Columns step by the stride, not the width, because cairo may pad its rows.
                data[y * stride + x] = static_cast<unsigned char>(sum / (2 * radius + 1));
                const int out = y - radius, in = y + radius + 1;
                if (out >= 0) sum -= line[out];
                if (in < h) sum += line[in];
            }
        }
    }
    cairo_surface_mark_dirty(a8);
}

namespace {

struct FontState {
    FT_Library library = nullptr;
    cairo_font_face_t* faces[2] = {nullptr, nullptr};
};
FontState fonts;
// Cairo tells user data apart by the key's address, so the contents do not matter.
cairo_user_data_key_t faceKey;

void releaseFtFace(void* face) {
    FT_Done_Face(static_cast<FT_Face>(face));
}

// On success the caller owns one reference to the cairo face, and the FreeType face goes with it
// through releaseFtFace. On failure the result is null and `error` is set.
cairo_font_face_t* openFace(const std::string& path, std::string& error) {
    FT_Face face = nullptr;
    if (FT_New_Face(fonts.library, path.c_str(), 0, &face) != 0) {
        error = "cannot open font " + path;
        return nullptr;
    }
    cairo_font_face_t* cf = cairo_ft_font_face_create_for_ft_face(face, 0);
    // The FreeType face must outlive every scaled font cairo builds from it.
    if (cairo_font_face_set_user_data(cf, &faceKey, face, releaseFtFace) != CAIRO_STATUS_SUCCESS) {
        // The callback was not attached, so the FreeType face has to be released by hand, after
        // the cairo face that refers to it.
        cairo_font_face_destroy(cf);
        FT_Done_Face(face);
        error = "cannot attach font " + path;
        return nullptr;
    }
    return cf;
}

void applyFont(cairo_t* cr, FontWeight weight, double size) {
    cairo_set_font_face(cr, fontFace(weight));
    cairo_set_font_size(cr, size);
    // Unhinted outlines: the same glyph shapes at every size and on every machine.
    cairo_font_options_t* o = cairo_font_options_create();
    cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(cr, o);
    cairo_font_options_destroy(o);
}

cairo_status_t appendToString(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

// A failure part way leaves the earlier pieces in the shared state; closeFonts checks each pointer
// and can release them.
bool openFonts(const std::string& fontDir, std::string& error) {
    if (FT_Init_FreeType(&fonts.library) != 0) {
        error = "cannot start FreeType";
        return false;
    }
    fonts.faces[0] = openFace(fontDir + "/LiberationSans-Regular.ttf", error);
    if (!fonts.faces[0]) return false;
    fonts.faces[1] = openFace(fontDir + "/LiberationSans-Bold.ttf", error);
    return fonts.faces[1] != nullptr;
}

// Drops the faces, then cairo's cache, then the library, in that order. Cairo's reset expects its
// objects to be gone, so contexts and surfaces should be destroyed first.
void closeFonts() {
    for (auto*& f : fonts.faces) {
        if (f) cairo_font_face_destroy(f);
        f = nullptr;
    }
    // Cairo keeps scaled fonts in a cache that holds the faces; emptying it lets
    // the FreeType faces go before the library does.
    cairo_debug_reset_static_data();
    if (fonts.library) FT_Done_FreeType(fonts.library);
    fonts.library = nullptr;
}

// The pointer is borrowed and must not be destroyed by the caller. It is null before openFonts,
// and cairo takes a null face as its default font.
cairo_font_face_t* fontFace(FontWeight weight) {
    return fonts.faces[weight == FontWeight::Bold ? 1 : 0];
}

TextBox measureText(cairo_t* cr, FontWeight weight, std::string_view text, double size) {
    cairo_save(cr);
    applyFont(cr, weight, size);
    // A string_view need not end in a zero byte, which the cairo text calls require.
    std::string s(text);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    cairo_restore(cr);
    return {e.x_bearing, e.y_bearing, e.width, e.height, e.x_advance};
}

void textPath(cairo_t* cr, FontWeight weight, std::string_view text, double size, double x, double y) {
    cairo_save(cr);
    applyFont(cr, weight, size);
    std::string s(text);
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, s.c_str());
    cairo_restore(cr);
}

void textPathCentred(cairo_t* cr, FontWeight weight, std::string_view text, double size, double cx, double cy,
                     double maxWidth) {
    TextBox b = measureText(cr, weight, text, size);
    double sx = b.width > maxWidth ? maxWidth / b.width : 1.0;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, sx, 1.0);
    // Moves the origin so the middle of the ink, not of the advance, falls on (cx, cy): ink
    // starting at 1 and 20 wide is shifted left by 11. Text 50 wide with a limit of 40 is squeezed
    // by 0.8 about that centre, with its height unchanged.
    textPath(cr, weight, text, size, -(b.x + b.width / 2), -(b.y + b.height / 2));
    cairo_restore(cr);
}

std::string encodePng(cairo_surface_t* surface) {
    std::string out;
    cairo_surface_flush(surface);
    cairo_surface_write_to_png_stream(surface, appendToString, &out);
    return out;
}

}  // namespace assetgen
