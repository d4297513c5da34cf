#pragma once

#include <string>

// A plain message box drawn with Xlib itself, for what must be said before the
// game's window exists (SDL's own box needs a helper program that a desktop may
// not have). It waits for a key, a click or the window's close button. False,
// at once, when there is no X display.
bool showXMessageBox(const std::string& title, const std::string& message);
