#pragma once

#include <SDL.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine::sdl {

class TextCache;

// The in-window dialog: a dimmed backdrop, a rounded panel with a title, a
// wrapped message and one or two pill buttons, in the look of the game's own
// popups, drawn over the scene by the render backend. Text and buttons are
// sized for a phone: the window's width stands for the phone's (the game maps
// its width onto it), and a button is some 9 mm of it tall.
// It is modal for input only: while it is open the runner hands it every key
// and pointer event and the game hears none of them, but frames keep running
// and the game goes on behind it.
//
// Answers: 1 for the positive button or Enter, 0 for the negative button or
// Escape (a one-button box answers 0 to Escape too). The dialog is closed
// first and the handler called after, on the main thread, from the event
// that chose; so a handler may open the next dialog. A newer show() replaces
// an open dialog and drops its handler uncalled.
//
// Geometry is in output pixels (the renderer's drawable), laid out afresh for
// the output size of each frame.
class Dialog {
public:
    using ResultHandler = std::function<void(int result)>;
    static constexpr int kPositive = 1;
    static constexpr int kNegative = 0;

    struct Layout {
        SDL_FRect panel{};
        SDL_FRect title{};
        SDL_FRect message{};
        SDL_FRect positive{};
        SDL_FRect negative{};  // zero-sized in a one-button box
        int textPoints = 0;
    };

    explicit Dialog(TextCache& text) : m_text(text) {}

    // An empty negativeLabel makes a one-button box.
    void show(const std::string& title, const std::string& message, const std::string& positiveLabel,
              const std::string& negativeLabel, ResultHandler onResult);
    bool isOpen() const { return m_open; }
    // Closes and then calls the handler with `result`; nothing when closed.
    void answer(int result);
    // Closes without calling the handler.
    void dismiss();

    const std::string& title() const { return m_title; }
    const std::string& message() const { return m_message; }
    const std::string& positiveLabel() const { return m_positive; }
    const std::string& negativeLabel() const { return m_negative; }
    // Every show() counts, replaced dialogs included.
    int shownCount() const { return m_shown; }

    // The font of all dialog text; "" draws boxes without text (keys still work).
    void setFontPath(const std::string& path) { m_fontPath = path; }
    const std::string& fontPath() const { return m_fontPath; }
    // Asked at every show(), so a search path set after start-up is seen.
    void setFontResolver(std::function<std::string()> resolver) { m_fontResolver = std::move(resolver); }

    // Keyboard input while open; true when the dialog took the key (always, while open).
    bool handleKey(SDL_Keycode key, bool pressed);
    // Pointer input in output pixels. A button answers when it is released over
    // after being pressed over. True while open.
    bool handlePointerDown(float x, float y, int outputW, int outputH);
    bool handlePointerMove(float x, float y, int outputW, int outputH);
    bool handlePointerUp(float x, float y, int outputW, int outputH);

    Layout layout(int outputW, int outputH);
    void draw(SDL_Renderer* renderer, int outputW, int outputH);

    // A message whose every line is "name<TAB>value" is shown as a table:
    // names on the left, values on the right. Any other message is prose.
    struct TableRow {
        std::string name, value;
    };
    static std::vector<TableRow> tableRows(const std::string& message);

private:
    enum class Button { None, Positive, Negative };
    Button buttonAt(float x, float y, int outputW, int outputH);
    void drawLabel(SDL_Renderer* renderer, const std::string& text, int points, const SDL_FRect& box, SDL_Color color,
                   bool wrap);
    void drawTable(SDL_Renderer* renderer, const std::vector<TableRow>& rows, int points, const SDL_FRect& box);

    TextCache& m_text;
    std::string m_fontPath;
    std::function<std::string()> m_fontResolver;
    bool m_open = false;
    std::string m_title, m_message, m_positive, m_negative;
    ResultHandler m_handler;
    Button m_pressed = Button::None;
    Button m_hover = Button::None;
    int m_shown = 0;
};

}  // namespace engine::sdl
