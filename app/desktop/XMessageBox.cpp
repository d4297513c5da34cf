/*
 * Shows a message in a bare X11 window over a display connection of its own, and blocks the caller
 * until it is dismissed. The text is wrapped first because the window's height depends on the line
 * count; an event loop then draws it and waits for an ending event.
 */
#include "app/desktop/XMessageBox.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>
#include <vector>

namespace {

// Lines of at most `width` characters, broken at spaces.
std::vector<std::string> wrap(const std::string& text, size_t width) {
    std::vector<std::string> lines;
    std::string line;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(at, end - at);
        // The 1 is the joining space: 55 characters and a word of 5 make 61, too many for 60. A
        // word longer than `width` is not split but gets a line to itself.
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        at = end + 1;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

}  // namespace

bool showXMessageBox(const std::string& title, const std::string& message) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    const std::vector<std::string> lines = wrap(message + " (Press any key.)", 60);
    const int screen = DefaultScreen(display);
    // Three lines give a height of 40 + 54 = 94, with baselines at 28, 46 and 64.
    const unsigned width = 460, height = 40 + 18 * static_cast<unsigned>(lines.size());
    const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, width, height, 1,
                                              BlackPixel(display, screen), WhitePixel(display, screen));
    XStoreName(display, window, title.c_str());
    Atom closeAtom = XInternAtom(display, "WM_DELETE_WINDOW", False);
    // Asks the window manager to send a message on close instead of cutting the connection.
    XSetWMProtocols(display, window, &closeAtom, 1);
    XSelectInput(display, window, ExposureMask | KeyPressMask | ButtonPressMask);
    XMapRaised(display, window);
    // The screen's shared default context, so it is not freed here.
    const GC gc = DefaultGC(display, screen);
    for (bool open = true; open;) {
        XEvent event;
        XNextEvent(display, &event);
        switch (event.type) {
            // Text is drawn only here, since the server may discard a window's contents and ask
            // for them again.
            case Expose:
                for (size_t i = 0; i < lines.size(); ++i)
                    XDrawString(display, window, gc, 20, 28 + 18 * static_cast<int>(i), lines[i].c_str(),
                                static_cast<int>(lines[i].size()));
                break;
            case KeyPress:
            case ButtonPress:
                open = false;
                break;
            case ClientMessage:
                open = static_cast<Atom>(event.xclient.data.l[0]) != closeAtom;
                break;
            default:
                break;
        }
    }
    XDestroyWindow(display, window);
    XCloseDisplay(display);
    return true;
}
