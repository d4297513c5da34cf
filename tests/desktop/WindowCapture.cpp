/*
 * Turns a window's pixels into a row-by-row list of brightness samples and compares two such lists
 * for dimming. A caller takes one list before and one after an event, with the same window size
 * and step, because darkenedShare() pairs the samples by index alone.
 */
#include "tests/desktop/WindowCapture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace desktop_test {

namespace {

// A window that went away between two calls must not end the test process,
// which is what Xlib's default error handler does.
int ignoreXErrors(Display*, XErrorEvent*) {
    return 0;
}

// Counts the zero bits below a colour mask, so 0xff0000 gives 16. An empty mask ends the loop at
// once and gives 0.
unsigned shiftOf(unsigned long mask) {
    unsigned shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

}  // namespace

WindowCapture::WindowCapture(const std::string& display) {
    XSetErrorHandler(ignoreXErrors);
    m_display = XOpenDisplay(display.c_str());
}

WindowCapture::~WindowCapture() {
    if (m_display) XCloseDisplay(static_cast<Display*>(m_display));
}

std::vector<uint8_t> WindowCapture::brightness(unsigned long window, int step) {
    std::vector<uint8_t> out;
    auto* d = static_cast<Display*>(m_display);
    if (!d || step <= 0) return out;
    XWindowAttributes attrs{};
    if (!XGetWindowAttributes(d, window, &attrs) || attrs.map_state != IsViewable) return out;
    XImage* image = XGetImage(d, window, 0, 0, static_cast<unsigned>(attrs.width), static_cast<unsigned>(attrs.height),
                              AllPlanes, ZPixmap);
    XSync(d, False);
    if (!image) return out;
    const unsigned rs = shiftOf(image->red_mask), gs = shiftOf(image->green_mask), bs = shiftOf(image->blue_mask);
    // Starting half a step in samples the middle of each cell: with step 8 and width 20 the
    // columns are 4 and 12.
    for (int y = step / 2; y < image->height; y += step)
        for (int x = step / 2; x < image->width; x += step) {
            const unsigned long p = XGetPixel(image, x, y);
            const unsigned r = (p & image->red_mask) >> rs, g = (p & image->green_mask) >> gs,
                           b = (p & image->blue_mask) >> bs;
            // The weights add up to 1000, so with 8-bit channels white gives exactly 255 and still
            // fits the byte.
            out.push_back(static_cast<uint8_t>((r * 299 + g * 587 + b * 114) / 1000));
        }
    XDestroyImage(image);
    return out;
}

double darkenedShare(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after) {
    if (before.empty() || before.size() != after.size()) return 0;
    size_t bright = 0, darkened = 0;
    for (size_t i = 0; i < before.size(); ++i) {
        if (before[i] < 40) continue;
        ++bright;
        // Whole-number form of "below 70 percent": from 100, 69 counts as darkened and 70 does
        // not.
        if (after[i] * 10 < before[i] * 7) ++darkened;
    }
    return bright ? static_cast<double>(darkened) / static_cast<double>(bright) : 0;
}

}  // namespace desktop_test
