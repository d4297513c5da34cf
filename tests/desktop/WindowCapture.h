#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace desktop_test {

// Reads what a window shows on an X display, as a grid of brightness samples:
// what the player sees, without the program's cooperation.
class WindowCapture {
public:
    explicit WindowCapture(const std::string& display);
    ~WindowCapture();
    WindowCapture(const WindowCapture&) = delete;
    WindowCapture& operator=(const WindowCapture&) = delete;

    bool connected() const { return m_display != nullptr; }
    // One sample every `step` pixels each way, rows from the top; empty when
    // the window cannot be read (gone, unmapped).
    std::vector<uint8_t> brightness(unsigned long window, int step = 8);

private:
    void* m_display = nullptr;
};

// The share of samples that are markedly darker in `after` than in `before`,
// among those bright enough in `before` to tell: a modal backdrop dims nearly
// everything at once, which no move or animation of the table does.
double darkenedShare(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after);

}  // namespace desktop_test
