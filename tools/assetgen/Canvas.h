#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// Small drawing vocabulary shared by every piece of art: colours, owned cairo
// surfaces and contexts, rounded shapes, gradients and text from the shipped font.
namespace assetgen {

struct Rgba {
    double r = 0, g = 0, b = 0, a = 1;
};

Rgba hex(std::uint32_t rgb, double alpha = 1.0);
Rgba mix(Rgba a, Rgba b, double t);
Rgba lighter(Rgba c, double t);  // towards white by t
Rgba darker(Rgba c, double t);   // towards black by t
Rgba withAlpha(Rgba c, double a);

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// A transparent ARGB surface of that pixel size.
Surface newSurface(int width, int height);

// A cairo context that lives as long as this object; saves the caller a destroy
// on every early return.
class Ctx {
public:
    explicit Ctx(cairo_surface_t* target) : cr_(cairo_create(target)) {}
    ~Ctx() { cairo_destroy(cr_); }
    Ctx(const Ctx&) = delete;
    Ctx& operator=(const Ctx&) = delete;
    operator cairo_t*() const { return cr_; }

private:
    cairo_t* cr_;
};

void setColour(cairo_t* cr, Rgba c);
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
void fillWith(cairo_t* cr, Rgba c);                  // fill and clear the path
void fillKeep(cairo_t* cr, Rgba c);                  // fill and keep the path
void strokeWith(cairo_t* cr, Rgba c, double width);  // stroke and clear the path
void fillStroke(cairo_t* cr, Rgba fill, Rgba line, double width);

// A vertical linear gradient from `top` at y0 to `bottom` at y1, as the source.
void setVerticalGradient(cairo_t* cr, double y0, double y1, Rgba top, Rgba bottom);
// A radial gradient from `inner` at the centre to `outer` at radius r, as the source.
void setRadialGradient(cairo_t* cr, double cx, double cy, double r, Rgba inner, Rgba outer);

// A blurred drop shadow of the current path, offset by (dx, dy) and blurred by
// `radius` (user units), drawn on the context's image surface. Leaves the path.
void softShadow(cairo_t* cr, double dx, double dy, double radius, double alpha);
// Blurs an A8 surface in place (three box passes each way).
void blurAlpha(cairo_surface_t* a8, int radius);

// The two faces of the shipped font family, opened from the font files so that
// the art depends on exactly the file the game ships, never on a font lookup.
enum class FontWeight { Regular, Bold };

bool openFonts(const std::string& fontDir, std::string& error);
void closeFonts();
cairo_font_face_t* fontFace(FontWeight weight);

struct TextBox {
    double x = 0, y = 0, width = 0, height = 0;  // ink extents relative to the origin
    double advance = 0;
};

// Ink extents of `text` at `size` without drawing.
TextBox measureText(cairo_t* cr, FontWeight weight, std::string_view text, double size);
// Adds the outline of `text` to the path with its baseline starting at (x, y).
void textPath(cairo_t* cr, FontWeight weight, std::string_view text, double size, double x, double y);
// Adds the outline of `text` centred (ink box) on (cx, cy), condensed horizontally
// when it would be wider than maxWidth.
void textPathCentred(cairo_t* cr, FontWeight weight, std::string_view text, double size, double cx, double cy,
                     double maxWidth);

// PNG bytes of the surface. Cairo writes no time chunk, so equal pixels give equal bytes.
std::string encodePng(cairo_surface_t* surface);

}  // namespace assetgen
