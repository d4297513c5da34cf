#include "engine/backend/sdl/Dialog.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/backend/sdl/TextCache.h"

namespace engine::sdl {
namespace {

bool inside(const SDL_FRect& r, float x, float y) {
    return r.w > 0 && r.h > 0 && x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
}

void fill(SDL_Renderer* renderer, const SDL_FRect& r, SDL_Color c) {
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
    SDL_RenderFillRectF(renderer, &r);
}

void outline(SDL_Renderer* renderer, const SDL_FRect& r, SDL_Color c) {
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
    SDL_RenderDrawRectF(renderer, &r);
}

// Centred in `box`, shrunk (keeping its shape) when it does not fit.
void drawTextureInBox(SDL_Renderer* renderer, SDL_Texture* texture, int w, int h, const SDL_FRect& box, SDL_Color c) {
    if (!texture || w <= 0 || h <= 0 || box.w <= 0 || box.h <= 0) return;
    float s = std::min({1.0f, box.w / static_cast<float>(w), box.h / static_cast<float>(h)});
    float dw = std::round(w * s), dh = std::round(h * s);
    float x = std::round(box.x + (box.w - dw) / 2), y = std::round(box.y + (box.h - dh) / 2);
    SDL_Vertex v[4] = {
        {{x, y}, c, {0, 0}},
        {{x + dw, y}, c, {1, 0}},
        {{x + dw, y + dh}, c, {1, 1}},
        {{x, y + dh}, c, {0, 1}},
    };
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer, texture, v, 4, idx, 6);
}

constexpr SDL_Color kBackdrop{0, 0, 0, 140};
constexpr SDL_Color kPanel{248, 248, 246, 255};
constexpr SDL_Color kPanelEdge{90, 90, 90, 255};
constexpr SDL_Color kTitleText{20, 20, 20, 255};
constexpr SDL_Color kMessageText{55, 55, 55, 255};
constexpr SDL_Color kPositiveFill{30, 110, 200, 255};
constexpr SDL_Color kPositiveHover{45, 128, 222, 255};
constexpr SDL_Color kPositivePressed{18, 78, 150, 255};
constexpr SDL_Color kNegativeFill{222, 222, 220, 255};
constexpr SDL_Color kNegativeHover{232, 232, 230, 255};
constexpr SDL_Color kNegativePressed{185, 185, 182, 255};
constexpr SDL_Color kPositiveText{255, 255, 255, 255};
constexpr SDL_Color kNegativeText{30, 30, 30, 255};

}  // namespace

void Dialog::show(const std::string& title, const std::string& message, const std::string& positiveLabel,
                  const std::string& negativeLabel, ResultHandler onResult) {
    m_title = title;
    m_message = message;
    m_positive = positiveLabel.empty() ? std::string("OK") : positiveLabel;
    m_negative = negativeLabel;
    m_handler = std::move(onResult);
    if (m_fontResolver) m_fontPath = m_fontResolver();
    m_pressed = m_hover = Button::None;
    m_open = true;
    ++m_shown;
}

void Dialog::answer(int result) {
    if (!m_open) return;
    // Closed before the call, so the handler sees no dialog and may open another.
    ResultHandler handler = std::move(m_handler);
    m_handler = nullptr;
    m_open = false;
    m_pressed = m_hover = Button::None;
    if (handler) handler(result);
}

void Dialog::dismiss() {
    m_open = false;
    m_handler = nullptr;
    m_pressed = m_hover = Button::None;
}

bool Dialog::handleKey(SDL_Keycode key, bool pressed) {
    if (!m_open) return false;
    if (!pressed) return true;
    switch (key) {
        case SDLK_RETURN:
        case SDLK_RETURN2:
        case SDLK_KP_ENTER:
            answer(kPositive);
            break;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            answer(kNegative);
            break;
        default:
            break;
    }
    return true;
}

Dialog::Button Dialog::buttonAt(float x, float y, int outputW, int outputH) {
    Layout l = layout(outputW, outputH);
    if (inside(l.positive, x, y)) return Button::Positive;
    if (inside(l.negative, x, y)) return Button::Negative;
    return Button::None;
}

bool Dialog::handlePointerDown(float x, float y, int outputW, int outputH) {
    if (!m_open) return false;
    m_pressed = m_hover = buttonAt(x, y, outputW, outputH);
    return true;
}

bool Dialog::handlePointerMove(float x, float y, int outputW, int outputH) {
    if (!m_open) return false;
    m_hover = buttonAt(x, y, outputW, outputH);
    return true;
}

bool Dialog::handlePointerUp(float x, float y, int outputW, int outputH) {
    if (!m_open) return false;
    Button released = buttonAt(x, y, outputW, outputH);
    Button pressed = std::exchange(m_pressed, Button::None);
    if (released != Button::None && released == pressed) answer(released == Button::Positive ? kPositive : kNegative);
    return true;
}

Dialog::Layout Dialog::layout(int outputW, int outputH) {
    Layout l;
    const float W = static_cast<float>(std::max(outputW, 1)), H = static_cast<float>(std::max(outputH, 1));
    const float panelW = std::round(std::min(W * 0.86f, H * 0.56f));
    const int pts = std::max(8, static_cast<int>(std::lround(panelW / 21)));
    const int titlePts = static_cast<int>(std::lround(pts * 1.2));
    const float pad = static_cast<float>(pts);
    l.textPoints = pts;

    float titleH = 0;
    if (!m_title.empty()) {
        TTF_Font* f = m_text.font(m_fontPath, titlePts);
        titleH = f ? static_cast<float>(TTF_FontHeight(f)) : titlePts * 1.2f;
    }
    float messageH = 0;
    const float wrapW = std::max(1.0f, panelW - 2 * pad);
    if (!m_message.empty()) {
        TextCache::Entry e = m_text.wrapped(m_fontPath, pts, m_message, static_cast<int>(wrapW));
        messageH = e.texture ? static_cast<float>(e.height) : pts * 1.2f;
    }
    const float buttonH = std::round(pts * 2.2f);
    const float titleGap = titleH > 0 ? pad * 0.6f : 0;
    const float fixedH = pad + titleH + titleGap + pad * 1.2f + buttonH + pad;
    // A very long message is cut rather than pushing the buttons off the window.
    messageH = std::min(messageH, std::max(0.0f, H * 0.9f - fixedH));
    const float panelH = fixedH + messageH;

    l.panel = {std::round((W - panelW) / 2), std::round((H - panelH) / 2), panelW, std::round(panelH)};
    float y = l.panel.y + pad;
    l.title = {l.panel.x + pad, y, wrapW, titleH};
    y += titleH + titleGap;
    l.message = {l.panel.x + pad, y, wrapW, messageH};
    y += messageH + pad * 1.2f;
    if (m_negative.empty()) {
        float bw = std::round((panelW - 2 * pad) / 2);
        l.positive = {std::round(l.panel.x + (panelW - bw) / 2), y, bw, buttonH};
        l.negative = {l.panel.x, y, 0, 0};
    } else {
        // The accepting button on the right, as on the phone's own dialogs.
        float bw = std::round((panelW - 3 * pad) / 2);
        l.negative = {l.panel.x + pad, y, bw, buttonH};
        l.positive = {l.panel.x + panelW - pad - bw, y, bw, buttonH};
    }
    return l;
}

void Dialog::drawLabel(SDL_Renderer* renderer, const std::string& text, int points, const SDL_FRect& box,
                       SDL_Color color, bool wrap) {
    if (text.empty() || m_fontPath.empty()) return;
    TextCache::Entry e = wrap ? m_text.wrapped(m_fontPath, points, text, static_cast<int>(box.w))
                              : m_text.line(m_fontPath, points, text);
    if (!e.texture) return;
    if (wrap && e.height > box.h) {
        // Cut at the box rather than shrinking the whole message to nothing.
        SDL_Rect clip{static_cast<int>(box.x), static_cast<int>(box.y), static_cast<int>(box.w),
                      static_cast<int>(box.h)};
        SDL_RenderSetClipRect(renderer, &clip);
        SDL_FRect top{box.x, box.y, box.w, static_cast<float>(e.height)};
        drawTextureInBox(renderer, e.texture, e.width, e.height, top, color);
        SDL_RenderSetClipRect(renderer, nullptr);
        return;
    }
    drawTextureInBox(renderer, e.texture, e.width, e.height, box, color);
}

void Dialog::draw(SDL_Renderer* renderer, int outputW, int outputH) {
    if (!m_open) return;
    Layout l = layout(outputW, outputH);
    SDL_RenderSetClipRect(renderer, nullptr);
    fill(renderer, {0, 0, static_cast<float>(outputW), static_cast<float>(outputH)}, kBackdrop);
    fill(renderer, l.panel, kPanel);
    outline(renderer, l.panel, kPanelEdge);
    drawLabel(renderer, m_title, static_cast<int>(std::lround(l.textPoints * 1.2)), l.title, kTitleText, false);
    drawLabel(renderer, m_message, l.textPoints, l.message, kMessageText, true);

    auto shade = [&](Button b, SDL_Color normal, SDL_Color hover, SDL_Color pressed) {
        if (m_pressed == b && m_hover == b) return pressed;
        return m_hover == b ? hover : normal;
    };
    if (l.negative.w > 0) {
        fill(renderer, l.negative, shade(Button::Negative, kNegativeFill, kNegativeHover, kNegativePressed));
        drawLabel(renderer, m_negative, l.textPoints, l.negative, kNegativeText, false);
    }
    fill(renderer, l.positive, shade(Button::Positive, kPositiveFill, kPositiveHover, kPositivePressed));
    drawLabel(renderer, m_positive, l.textPoints, l.positive, kPositiveText, false);
}

}  // namespace engine::sdl
