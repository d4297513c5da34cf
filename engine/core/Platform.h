#pragma once

#include <string>

namespace engine {

// Device services, answered by the installed platform backend (nothing
// happens without one).
class Device {
public:
    static void setKeepScreenOn(bool on);
    static bool isKeepScreenOn();
};

// Hands a link to the platform; false when nothing could open it.
bool openURL(const std::string& url);
// The simple native message box: a text and one button.
void messageBox(const std::string& message, const std::string& title);
// Whether the platform's box (either kind) covers the scene now; false where
// the platform cannot tell.
bool isMessageBoxOpen();

}  // namespace engine
