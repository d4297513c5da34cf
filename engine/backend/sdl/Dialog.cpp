/*
 * Lays out, draws and answers a modal popup with SDL's renderer. show() stores the texts and
 * handler, and from then on every pointer event and draw computes its rectangles afresh through
 * layout(), so hit tests and painting agree for the same output size. A pointer press is
 * remembered until its release; if both fall on the same button, answer() runs, as it does for
 * Enter and Escape. The text cache serves both measuring and drawing, and the local helpers build
 * rounded shapes out of triangles.
 */
#include "engine/backend/sdl/Dialog.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/backend/sdl/TextCache.h"

namespace engine::sdl {
namespace {

// Right and bottom borders are outside. A zero-sized rectangle contains no point, so the absent
// negative button of a one-button box can't be hit.
bool inside(const SDL_FRect& r, float x, float y) {
    return r.w > 0 && r.h > 0 && x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
}

void fill(SDL_Renderer* renderer, const SDL_FRect& r, SDL_Color c) {
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
    SDL_RenderFillRectF(renderer, &r);
}

// Linear blend from a (t = 0) to b (t = 1). The subtraction is done in int, so falling channels
// work: 200 towards 100 at t = 0.25 gives 175. Keep t within 0..1, or the result may not fit a
// Uint8.
SDL_Color mix(SDL_Color a, SDL_Color b, float t) {
    auto channel = [t](Uint8 x, Uint8 y) { return static_cast<Uint8>(std::lround(x + (y - x) * t)); };
    return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), channel(a.a, b.a)};
}

// The outline of a rounded rectangle, clockwise from the top-left corner's end.
std::vector<SDL_FPoint> roundedOutline(const SDL_FRect& r, float radius) {
    // Beyond half the shorter side the corner arcs would overlap. At exactly half, the short sides
    // become semicircles, which gives the buttons their pill shape.
    radius = std::max(0.0f, std::min({radius, r.w / 2, r.h / 2}));
    // Segments per corner grow with the radius: 20 pixels gives 10 segments, hence 11 points.
    const int steps = std::clamp(static_cast<int>(radius / 2), 2, 24);
    const SDL_FPoint centres[4] = {{r.x + r.w - radius, r.y + radius},
                                   {r.x + r.w - radius, r.y + r.h - radius},
                                   {r.x + radius, r.y + r.h - radius},
                                   {r.x + radius, r.y + radius}};
    std::vector<SDL_FPoint> out;
    out.reserve(4 * (steps + 1));
    for (int corner = 0; corner < 4; ++corner) {
        // With y pointing down, -90 degrees is up and growing angles turn clockwise. Corner 0
        // sweeps from up to right, corner 1 from right to down, and so on in the order of the
        // centres; the straight sides arise between the end of one arc and the start of the next.
        const double from = -M_PI / 2 + corner * M_PI / 2;
        for (int i = 0; i <= steps; ++i) {
            const double a = from + (M_PI / 2) * i / steps;
            out.push_back({centres[corner].x + static_cast<float>(radius * std::cos(a)),
                           centres[corner].y + static_cast<float>(radius * std::sin(a))});
        }
    }
    return out;
}

// A rounded rectangle filled with a vertical gradient, its edge feathered over
// one pixel so that the corners are smooth on a renderer without antialiasing.
void fillRounded(SDL_Renderer* renderer, const SDL_FRect& r, float radius, SDL_Color top, SDL_Color bottom) {
    // Also protects colourAt below, which divides by the height.
    if (r.w <= 0 || r.h <= 0) return;
    const std::vector<SDL_FPoint> edge = roundedOutline(r, radius);
    const int n = static_cast<int>(edge.size());
    const SDL_FPoint centre{r.x + r.w / 2, r.y + r.h / 2};
    auto colourAt = [&](float y) { return mix(top, bottom, std::clamp((y - r.y) / r.h, 0.0f, 1.0f)); };
    std::vector<SDL_Vertex> v;
    v.reserve(2 * static_cast<size_t>(n) + 1);
    // Vertex 0 is the centre, 1..n the outline and n+1..2n the transparent outer ring; the index
    // loop relies on this order. The shape is convex, so a fan from the centre fills it.
    v.push_back({centre, colourAt(centre.y), {0, 0}});
    for (const SDL_FPoint& p : edge) v.push_back({p, colourAt(p.y), {0, 0}});
    for (const SDL_FPoint& p : edge) {
        // Outwards from the centre of the rectangle's inner box, which is the
        // arc's own centre on a corner.
        const float cx = std::clamp(p.x, r.x + radius, r.x + r.w - radius);
        const float cy = std::clamp(p.y, r.y + radius, r.y + r.h - radius);
        float dx = p.x - cx, dy = p.y - cy;
        const float len = std::hypot(dx, dy);
        // With a zero radius the outline point is its own arc centre and has no direction. The
        // outer vertex then stays on the outline, and that corner gets no feather.
        if (len > 0) dx /= len, dy /= len;
        SDL_Color c = colourAt(p.y);
        // Only the alpha falls to zero; keeping the colour lets the rim fade out without a dark
        // fringe.
        c.a = 0;
        v.push_back({{p.x + dx, p.y + dy}, c, {0, 0}});
    }
    std::vector<int> idx;
    idx.reserve(9 * static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        // The modulo closes the ring. With n = 12 and i = 11, a = 12 joins b = 1, and oa = 24
        // joins ob = 13. Each step adds one fan triangle and two for the feathered strip, nine
        // indices in all.
        const int a = 1 + i, b = 1 + (i + 1) % n;
        idx.insert(idx.end(), {0, a, b});
        const int oa = 1 + n + i, ob = 1 + n + (i + 1) % n;
        idx.insert(idx.end(), {a, oa, ob, a, ob, b});
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer, nullptr, v.data(), static_cast<int>(v.size()), idx.data(),
                       static_cast<int>(idx.size()));
}

// A rounded panel with a line round it: the line is the panel drawn a little
// larger underneath.
void panelWithEdge(SDL_Renderer* renderer, const SDL_FRect& r, float radius, float edge, SDL_Color edgeColour,
                   SDL_Color top, SDL_Color bottom) {
    // Growing the radius by the same amount keeps both arcs concentric, so the line is equally
    // wide round the corners. The larger shape is filled whole, so its colour also shows through a
    // translucent panel on top.
    fillRounded(renderer, {r.x - edge, r.y - edge, r.w + 2 * edge, r.h + 2 * edge}, radius + edge, edgeColour,
                edgeColour);
    fillRounded(renderer, r, radius, top, bottom);
}

// Centred in `box`, shrunk (keeping its shape) when it does not fit.
void drawTextureInBox(SDL_Renderer* renderer, SDL_Texture* texture, int w, int h, const SDL_FRect& box, SDL_Color c) {
    if (!texture || w <= 0 || h <= 0 || box.w <= 0 || box.h <= 0) return;
    // The cap of 1 means a texture is never enlarged. A 300x40 texture in a 150x40 box gets s =
    // 0.5 and is drawn 150x20, 10 pixels below the box's top.
    float s = std::min({1.0f, box.w / static_cast<float>(w), box.h / static_cast<float>(h)});
    float dw = std::round(w * s), dh = std::round(h * s);
    float x = std::round(box.x + (box.w - dw) / 2), y = std::round(box.y + (box.h - dh) / 2);
    SDL_Vertex v[4] = {
        {{x, y}, c, {0, 0}},
        {{x + dw, y}, c, {1, 0}},
        {{x + dw, y + dh}, c, {1, 1}},
        {{x, y + dh}, c, {0, 1}},
    };
    // Two triangles sharing the diagonal. The vertex colour multiplies the texture, so c tints it
    // and sets its opacity.
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer, texture, v, 4, idx, 6);
}

// The game's own popups: dark glass with a light edge, white text, and the
// green and glass pills of the play popup and the menu bar.
constexpr SDL_Color kBackdrop{0, 0, 0, 140};
constexpr SDL_Color kPanelTop{0x1C, 0x2E, 0x39, 250};
constexpr SDL_Color kPanelBottom{0x0A, 0x12, 0x17, 250};
constexpr SDL_Color kPanelEdge{255, 255, 255, 90};
constexpr SDL_Color kTitleText{255, 255, 255, 255};
constexpr SDL_Color kMessageText{0xE4, 0xEA, 0xED, 255};
constexpr SDL_Color kValueText{255, 255, 255, 255};
constexpr SDL_Color kPositiveTop{0x39, 0xB3, 0x6E, 255};
constexpr SDL_Color kPositiveBottom{0x23, 0x89, 0x4F, 255};
constexpr SDL_Color kPositiveEdge{0x1A, 0x67, 0x3B, 255};
constexpr SDL_Color kNegativeTop{255, 255, 255, 40};
constexpr SDL_Color kNegativeBottom{255, 255, 255, 22};
constexpr SDL_Color kNegativeEdge{255, 255, 255, 70};
constexpr SDL_Color kButtonText{255, 255, 255, 255};
constexpr SDL_Color kHoverLift{255, 255, 255, 255};
constexpr SDL_Color kPressedSink{0, 0, 0, 255};

struct ButtonLook {
    SDL_Color top, bottom, edge;
};

// Hover lightens a button a little and a press darkens it, as the game's pills do.
ButtonLook shaded(ButtonLook look, bool hover, bool pressed) {
    // A press wins over hover. A channel of 57 becomes 47 when pressed and 73 when only hovered.
    const SDL_Color toward = pressed ? kPressedSink : kHoverLift;
    const float t = pressed ? 0.18f : hover ? 0.08f : 0.0f;
    auto shade = [&](SDL_Color c) {
        SDL_Color out = mix(c, toward, t);
        // Both target colours are opaque, so blending alpha too would make the glass button more
        // solid.
        out.a = c.a;
        return out;
    };
    return {shade(look.top), shade(look.bottom), shade(look.edge)};
}

void drawTexture(SDL_Renderer* renderer, const TextCache::Entry& e, float x, float y, SDL_Color c) {
    drawTextureInBox(renderer, e.texture, e.width, e.height,
                     {x, y, static_cast<float>(e.width), static_cast<float>(e.height)}, c);
}

}  // namespace

void Dialog::show(const std::string& title, const std::string& message, const std::string& positiveLabel,
                  const std::string& negativeLabel, ResultHandler onResult) {
    m_title = title;
    m_message = message;
    m_positive = positiveLabel.empty() ? std::string("OK") : positiveLabel;
    m_negative = negativeLabel;
    m_handler = std::move(onResult);
    // When a resolver is set, its result replaces any path given before, even if it is empty.
    if (m_fontResolver) m_fontPath = m_fontResolver();
    // Without this reset, a press begun on a replaced dialog could answer the new one on release.
    m_pressed = m_hover = Button::None;
    m_open = true;
    ++m_shown;
}

void Dialog::answer(int result) {
    // Together with the closing below, this limits each show() to at most one handler call.
    if (!m_open) return;
    // Closed before the call, so the handler sees no dialog and may open another.
    ResultHandler handler = std::move(m_handler);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly.
    m_handler = nullptr;
    m_open = false;
    m_pressed = m_hover = Button::None;
    // Must stay last: clearing state after the call would wipe out a dialog the handler has just
    // opened.
    if (handler) handler(result);
}

void Dialog::dismiss() {
    m_open = false;
    m_handler = nullptr;
    m_pressed = m_hover = Button::None;
}

bool Dialog::handleKey(SDL_Keycode key, bool pressed) {
    if (!m_open) return false;
    // Releases are taken but choose nothing; only the press answers.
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
    // A press beside the buttons stores None, so sliding onto a button and releasing there answers
    // nothing.
    m_pressed = m_hover = buttonAt(x, y, outputW, outputH);
    return true;
}

bool Dialog::handlePointerMove(float x, float y, int outputW, int outputH) {
    if (!m_open) return false;
    // m_pressed is left alone, so the pointer may slide off a pressed button and back and still
    // answer on release.
    m_hover = buttonAt(x, y, outputW, outputH);
    return true;
}

bool Dialog::handlePointerUp(float x, float y, int outputW, int outputH) {
    if (!m_open) return false;
    Button released = buttonAt(x, y, outputW, outputH);
    Button pressed = std::exchange(m_pressed, Button::None);
    // The test for None matters because two misses are equal too: a press and release on the
    // backdrop would otherwise count as the negative answer.
    if (released != Button::None && released == pressed) answer(released == Button::Positive ? kPositive : kNegative);
    return true;
}

Dialog::Layout Dialog::layout(int outputW, int outputH) {
    Layout l;
    const float W = static_cast<float>(std::max(outputW, 1)), H = static_cast<float>(std::max(outputH, 1));
    // The game maps its 1280-unit width onto the window's width, so the window
    // is the phone: sizes follow its width, and its height where it is short.
    const float panelW = std::round(std::min(W * 0.88f, H * 0.6f));
    // For a 400x800 output the panel is 352 wide and the text min(17.6, 18.5), rounded to 18. On a
    // wide, short 1280x400 one the panel is 240 and its width decides: 240 / 19 gives 13.
    const int pts = std::max(8, static_cast<int>(std::lround(std::min(W * 0.044f, panelW / 19))));
    const int titlePts = static_cast<int>(std::lround(pts * 1.25));
    const float pad = static_cast<float>(pts);
    l.textPoints = pts;

    float titleH = 0;
    if (!m_title.empty()) {
        TTF_Font* f = m_text.font(m_fontPath, titlePts);
        // Without a font the height is estimated, so the buttons still get sensible places.
        titleH = f ? static_cast<float>(TTF_FontHeight(f)) : titlePts * 1.2f;
    }
    float messageH = 0;
    const float wrapW = std::max(1.0f, panelW - 2 * pad);
    if (const std::vector<TableRow> rows = tableRows(m_message); !rows.empty()) {
        TTF_Font* f = m_text.font(m_fontPath, pts);
        messageH = static_cast<float>(rows.size()) * (f ? static_cast<float>(TTF_FontLineSkip(f)) : pts * 1.2f);
    } else if (!m_message.empty()) {
        // drawLabel() asks for the same font, size and width, so the height measured here is the
        // height drawn.
        TextCache::Entry e = m_text.wrapped(m_fontPath, pts, m_message, static_cast<int>(wrapW));
        messageH = e.texture ? static_cast<float>(e.height) : pts * 1.2f;
    }
    // About 9 mm on a phone some 75 mm wide, like the game's own buttons.
    const float buttonH = std::round(std::max(pts * 2.2f, std::min(W * 0.12f, H * 0.09f)));
    const float titleGap = titleH > 0 ? pad * 0.6f : 0;
    // The three 1.2 pads lie above the title, above the buttons and below them. What these fixed
    // parts leave of 90 % of the height is the most the message may take, possibly nothing.
    const float fixedH = pad * 1.2f + titleH + titleGap + pad * 1.2f + buttonH + pad * 1.2f;
    // A very long message is cut rather than pushing the buttons off the window.
    messageH = std::min(messageH, std::max(0.0f, H * 0.9f - fixedH));
    const float panelH = fixedH + messageH;

    l.panel = {std::round((W - panelW) / 2), std::round((H - panelH) / 2), panelW, std::round(panelH)};
    float y = l.panel.y + pad * 1.2f;
    l.title = {l.panel.x + pad, y, wrapW, titleH};
    y += titleH + titleGap;
    l.message = {l.panel.x + pad, y, wrapW, messageH};
    y += messageH + pad * 1.2f;
    if (m_negative.empty()) {
        float bw = std::round((panelW - 2 * pad) * 0.55f);
        l.positive = {std::round(l.panel.x + (panelW - bw) / 2), y, bw, buttonH};
        // The zero width marks the button as absent for both draw() and the hit test.
        l.negative = {l.panel.x, y, 0, 0};
    } else {
        // The accepting button on the right, as on the phone's own dialogs.
        float bw = std::round((panelW - 3 * pad) / 2);
        l.negative = {l.panel.x + pad, y, bw, buttonH};
        l.positive = {l.panel.x + panelW - pad - bw, y, bw, buttonH};
    }
    return l;
}

std::vector<Dialog::TableRow> Dialog::tableRows(const std::string& message) {
    std::vector<TableRow> rows;
    size_t start = 0;
    // The <= lets an empty last line through, so an empty message or a trailing newline yields a
    // line without a tab and makes the whole message prose.
    while (start <= message.size()) {
        size_t end = message.find('\n', start);
        if (end == std::string::npos) end = message.size();
        const std::string line = message.substr(start, end - start);
        const size_t tab = line.find('\t');
        if (tab == std::string::npos) return {};  // prose, not a table
        // Only the first tab splits; later ones stay in the value.
        rows.push_back({line.substr(0, tab), line.substr(tab + 1)});
        start = end + 1;
    }
    return rows;
}

void Dialog::drawTable(SDL_Renderer* renderer, const std::vector<TableRow>& rows, int points, const SDL_FRect& box) {
    if (m_fontPath.empty()) return;
    TTF_Font* f = m_text.font(m_fontPath, points);
    if (!f) return;
    // The same line skip that layout() multiplied by the row count, so the rows fill the box
    // exactly unless it was cut.
    const float rowH = static_cast<float>(TTF_FontLineSkip(f));
    float nameW = 0, valueW = 0;
    for (const TableRow& row : rows) {
        nameW = std::max(nameW, static_cast<float>(m_text.line(m_fontPath, points, row.name).width));
        valueW = std::max(valueW, static_cast<float>(m_text.line(m_fontPath, points, row.value).width));
    }
    // Names on the left and values on the right of a block centred in the box.
    const float blockW = std::min(box.w, nameW + valueW + 2.0f * points);
    const float left = std::round(box.x + (box.w - blockW) / 2), right = left + blockW;
    float y = box.y;
    for (const TableRow& row : rows) {
        // The half pixel absorbs float rounding, which could otherwise drop a last row that just
        // fits.
        if (y + rowH > box.y + box.h + 0.5f) break;  // cut, as a long message is
        drawTexture(renderer, m_text.line(m_fontPath, points, row.name), left, y, kMessageText);
        const TextCache::Entry value = m_text.line(m_fontPath, points, row.value);
        drawTexture(renderer, value, right - static_cast<float>(value.width), y, kValueText);
        y += rowH;
    }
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
        // A box as tall as the texture keeps the text at full size and starts it at the top; the
        // clip then hides what runs over.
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
    // A clip rectangle left over from the scene would cut off the backdrop and panel.
    SDL_RenderSetClipRect(renderer, nullptr);
    fill(renderer, {0, 0, static_cast<float>(outputW), static_cast<float>(outputH)}, kBackdrop);
    const float edge = std::max(1.0f, std::round(l.textPoints / 14.0f));
    panelWithEdge(renderer, l.panel, l.textPoints * 1.1f, edge, kPanelEdge, kPanelTop, kPanelBottom);
    // The factor must match titlePts in layout(), which sized the title's box.
    drawLabel(renderer, m_title, static_cast<int>(std::lround(l.textPoints * 1.25)), l.title, kTitleText, false);
    if (const std::vector<TableRow> rows = tableRows(m_message); !rows.empty())
        drawTable(renderer, rows, l.textPoints, l.message);
    else
        drawLabel(renderer, m_message, l.textPoints, l.message, kMessageText, true);

    auto button = [&](Button b, const SDL_FRect& r, ButtonLook look, const std::string& label) {
        // The pressed look shows only while the pointer is over the button, that is, while a
        // release would answer.
        const ButtonLook s = shaded(look, m_hover == b, m_pressed == b && m_hover == b);
        panelWithEdge(renderer, r, r.h / 2, edge, s.edge, s.top, s.bottom);
        drawLabel(renderer, label, l.textPoints, r, kButtonText, false);
    };
    if (l.negative.w > 0)
        button(Button::Negative, l.negative, {kNegativeTop, kNegativeBottom, kNegativeEdge}, m_negative);
    button(Button::Positive, l.positive, {kPositiveTop, kPositiveBottom, kPositiveEdge}, m_positive);
}

}  // namespace engine::sdl
