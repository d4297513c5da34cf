#include "engine/backend/sdl/SdlRenderBackend.h"

#include <SDL_image.h>
#include <SDL_ttf.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>

#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Texture.h"

namespace engine::sdl {
namespace {

// Handles stay unique across backend instances, so a texture released after
// its backend was replaced can never name another backend's texture.
std::atomic<uintptr_t> g_nextHandle{1};

constexpr int kMaxImageSide = 16384;
constexpr size_t kMaxImageFileBytes = size_t(64) << 20;

// Width and height from a PNG's IHDR chunk, so that an absurd size is refused
// before anything is decoded. False when the data is not a PNG.
bool pngSize(const std::string& data, int& w, int& h) {
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (data.size() < 24) return false;
    const auto* p = reinterpret_cast<const unsigned char*>(data.data());
    if (!std::equal(sig, sig + 8, p) || p[12] != 'I' || p[13] != 'H' || p[14] != 'D' || p[15] != 'R') return false;
    auto be32 = [&](int at) {
        return (uint32_t(p[at]) << 24) | (uint32_t(p[at + 1]) << 16) | (uint32_t(p[at + 2]) << 8) | uint32_t(p[at + 3]);
    };
    uint32_t uw = be32(16), uh = be32(20);
    if (uw == 0 || uh == 0 || uw > kMaxImageSide || uh > kMaxImageSide) return false;
    w = static_cast<int>(uw);
    h = static_cast<int>(uh);
    return true;
}

// Walks the chunks from the header to IEND without inflating anything, so a
// cut-off or mangled file is refused when it is loaded, not when it is drawn.
bool pngIsWhole(const std::string& data) {
    const auto* p = reinterpret_cast<const unsigned char*>(data.data());
    size_t at = 8;
    bool header = false, image = false;
    while (at + 12 <= data.size()) {
        const uint32_t length =
            (uint32_t(p[at]) << 24) | (uint32_t(p[at + 1]) << 16) | (uint32_t(p[at + 2]) << 8) | uint32_t(p[at + 3]);
        if (length > 0x7fffffffu || data.size() - at - 12 < length) return false;
        const std::string type(reinterpret_cast<const char*>(p + at + 4), 4);
        if (!header && type != "IHDR") return false;
        header = true;
        image = image || type == "IDAT";
        if (type == "IEND") return image;
        at += 12 + static_cast<size_t>(length);
    }
    return false;
}

// Half the size in both directions, each pixel the average of four with
// alpha premultiplied (as the prescale cache averages), so a transparent
// neighbour lends an edge no colour. RGBA32 in and out.
SDL_Surface* halve(SDL_Surface* full) {
    if (!full || full->format->format != SDL_PIXELFORMAT_RGBA32 || full->w < 2 || full->h < 2) return nullptr;
    const int w = full->w / 2, h = full->h / 2;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!out) return nullptr;
    const auto* src = static_cast<const uint8_t*>(full->pixels);
    auto* dst = static_cast<uint8_t*>(out->pixels);
    const auto pitch = static_cast<size_t>(full->pitch);
    for (int y = 0; y < h; ++y) {
        const uint8_t* r0 = src + static_cast<size_t>(2 * y) * pitch;
        const uint8_t* r1 = r0 + pitch;
        uint8_t* q = dst + static_cast<size_t>(y) * static_cast<size_t>(out->pitch);
        for (int x = 0; x < w; ++x, r0 += 8, r1 += 8, q += 4) {
            const unsigned a[4] = {r0[3], r0[7], r1[3], r1[7]};
            const unsigned alpha = a[0] + a[1] + a[2] + a[3];
            for (int c = 0; c < 3; ++c) {
                const unsigned sum = r0[c] * a[0] + r0[4 + c] * a[1] + r1[c] * a[2] + r1[4 + c] * a[3];
                q[c] = alpha ? static_cast<uint8_t>((sum + alpha / 2) / alpha) : 0;
            }
            q[3] = static_cast<uint8_t>((alpha + 2) / 4);
        }
    }
    return out;
}

// The prescale cache keys the half-size copy of an image apart from the image.
uintptr_t halfKey(uintptr_t handle) {
    return handle | (uintptr_t(1) << (sizeof(uintptr_t) * 8 - 1));
}

bool even(const SDL_Rect& r) {
    return r.x % 2 == 0 && r.y % 2 == 0 && r.w % 2 == 0 && r.h % 2 == 0;
}

// A freed full-size image (megabytes) would otherwise stay in the allocator's
// free lists: glibc raises its mmap threshold after such a free, so the next
// big block comes from the heap, which only shrinks from the top.
void trimHeap() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

constexpr size_t kTrimAfterBytes = size_t(256) << 10;

// A background's rows resampled across between two looks at the clock: a
// millisecond or two on a phone.
constexpr int kStretchedRowsASlice = 16;

size_t surfaceBytes(const SDL_Surface* s) {
    return s ? static_cast<size_t>(s->h) * static_cast<size_t>(s->pitch) : 0;
}

bool finite(Vec2 p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// An SDL_RWops that appends whatever is written to a string.
SDL_RWops* stringWriter(std::string& sink) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &sink;
    rw->size = [](SDL_RWops* ctx) -> Sint64 {
        return static_cast<Sint64>(static_cast<std::string*>(ctx->hidden.unknown.data1)->size());
    };
    rw->seek = [](SDL_RWops* ctx, Sint64 offset, int whence) -> Sint64 {
        // Only "where am I" is needed by the PNG writer.
        auto* s = static_cast<std::string*>(ctx->hidden.unknown.data1);
        if (offset == 0 && (whence == RW_SEEK_CUR || whence == RW_SEEK_END)) return static_cast<Sint64>(s->size());
        return SDL_SetError("seek not supported");
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* ctx, const void* ptr, size_t size, size_t num) -> size_t {
        static_cast<std::string*>(ctx->hidden.unknown.data1)->append(static_cast<const char*>(ptr), size * num);
        return num;
    };
    rw->close = [](SDL_RWops* ctx) -> int {
        SDL_FreeRW(ctx);
        return 0;
    };
    return rw;
}

// The design area in whole output pixels: whatever reaches past it must not paint the bars.
PixelBox contentPixels(const Letterbox& box) {
    const SDL_FRect c = box.content();
    return {static_cast<int>(std::floor(c.x + 0.001f)), static_cast<int>(std::floor(c.y + 0.001f)),
            static_cast<int>(std::ceil(c.x + c.w - 0.001f)), static_cast<int>(std::ceil(c.y + c.h - 0.001f))};
}

// Clears each damaged box to black; the parts inside the design area become
// the regions the frame's calls are clipped to. Gives the pixels cleared.
long long clearBoxes(SDL_Renderer* renderer, const std::vector<PixelBox>& damage, const PixelBox& output,
                     const PixelBox& content, std::vector<SDL_Rect>& regions) {
    long long cleared = 0;
    for (const PixelBox& d : damage) {
        const PixelBox r = d.intersected(output);
        if (r.empty()) continue;
        const SDL_Rect rect{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0};
        SDL_RenderSetClipRect(renderer, &rect);
        SDL_RenderFillRect(renderer, &rect);
        cleared += r.area();
        const PixelBox inside = r.intersected(content);
        if (!inside.empty()) regions.push_back({inside.x0, inside.y0, inside.x1 - inside.x0, inside.y1 - inside.y0});
    }
    return cleared;
}

// Clears the whole output, then clips the frame's calls to the design area.
long long clearWhole(SDL_Renderer* renderer, const PixelBox& output, const PixelBox& content) {
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_RenderClear(renderer);
    if (!(content == output)) {
        const SDL_Rect clip{content.x0, content.y0, std::max(0, content.x1 - content.x0),
                            std::max(0, content.y1 - content.y0)};
        SDL_RenderSetClipRect(renderer, &clip);
    }
    return output.area();
}

}  // namespace

Letterbox Letterbox::fit(Size design, int outputWidth, int outputHeight) {
    Letterbox b;
    b.design = design;
    b.outputWidth = outputWidth;
    b.outputHeight = outputHeight;
    if (design.width <= 0 || design.height <= 0 || outputWidth <= 0 || outputHeight <= 0) return b;
    const float W = static_cast<float>(outputWidth), H = static_cast<float>(outputHeight);
    const float sx = W / design.width, sy = H / design.height;
    float s = std::min(sx, sy);
    // The fixed-width policy rounds the design height up, so the height
    // overshoots by less than one unit; the width must still fill the window.
    const float larger = std::max(sx, sy);
    const float overshoot = sx > sy ? design.height * larger - H : design.width * larger - W;
    if (overshoot <= larger * 1.001f) s = larger;
    b.scale = s;
    b.offsetX = (W - design.width * s) / 2;
    b.offsetY = (H - design.height * s) / 2;
    return b;
}

Vec2 Letterbox::toOutput(Vec2 p) const {
    return {offsetX + p.x * scale, offsetY + (design.height - p.y) * scale};
}

Vec2 Letterbox::toDesign(Vec2 q) const {
    if (scale <= 0) return {};
    return {(q.x - offsetX) / scale, design.height - (q.y - offsetY) / scale};
}

SDL_FRect Letterbox::content() const {
    return {offsetX, offsetY, design.width * scale, design.height * scale};
}

Transform Letterbox::designToOutput() const {
    return {scale, 0, 0, -scale, offsetX, offsetY + design.height * scale};
}

Color4B FrameImage::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

SdlRenderBackend::SdlRenderBackend(SDL_Renderer* renderer)
    : m_renderer(renderer), m_text(renderer), m_prescale(renderer), m_dialog(m_text) {
    m_dialog.setFontResolver([this] { return resolveDialogFont(); });
    SDL_RendererInfo info{};
    m_software = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    m_noStretching = !StretchedImage::kVectorised;
}

SdlRenderBackend::~SdlRenderBackend() {
    if (renderBackend() == this) setRenderBackend(nullptr);
    if (platformBackend() == this) setPlatformBackend(nullptr);
    m_prescale.clear();
    for (auto& [handle, t] : m_textures) {
        if (t.texture) SDL_DestroyTexture(t.texture);
        if (t.pixels) SDL_FreeSurface(t.pixels);
        if (t.half) SDL_FreeSurface(t.half);
    }
    m_textures.clear();
}

bool SdlRenderBackend::loadTexture(const std::string& fullPath, TextureInfo& out) {
    std::string data;
    if (!FileUtils::getInstance()->getDataFromFile(fullPath, data, kMaxImageFileBytes)) return false;
    int w = 0, h = 0;
    if (!pngSize(data, w, h) || !pngIsWhole(data)) return false;
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(m_renderer, &info) == 0 && ((info.max_texture_width > 0 && w > info.max_texture_width) ||
                                                        (info.max_texture_height > 0 && h > info.max_texture_height)))
        return false;
    // The pixels wait for the first draw: a sheet that is never shown costs
    // neither start-up time nor memory.
    Texture t;
    t.width = w;
    t.height = h;
    t.path = fullPath;
    out.handle = g_nextHandle++;
    out.width = w;
    out.height = h;
    m_textures[out.handle] = std::move(t);
    return true;
}

SDL_Surface* SdlRenderBackend::decodeFile(const Texture& t) const {
    std::string data;
    if (!FileUtils::getInstance()->getDataFromFile(t.path, data, kMaxImageFileBytes)) return nullptr;
    int w = 0, h = 0;
    // The file may have changed since it was looked at: only the same size will do.
    if (!pngSize(data, w, h) || w != t.width || h != t.height) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
    SDL_Surface* decoded = rw ? IMG_LoadPNG_RW(rw) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!decoded) return nullptr;
    if (decoded->w != t.width || decoded->h != t.height) {
        SDL_FreeSurface(decoded);
        return nullptr;
    }
    if (decoded->format->format == SDL_PIXELFORMAT_RGBA32) return decoded;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(decoded);
    return converted;
}

bool SdlRenderBackend::decode(Texture& t) {
    if (t.failed) return false;
    if (t.pixels || t.half || t.texture) return true;
    if (m_software) return decodeFull(t);
    if (SDL_Surface* surface = decodeFile(t)) {
        t.texture = SDL_CreateTextureFromSurface(m_renderer, surface);
        SDL_FreeSurface(surface);
        if (t.texture) {
            SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeLinear);
            return true;
        }
    }
    t.failed = true;
    reportMissingResource("image", t.path);
    return false;
}

bool SdlRenderBackend::decodeFull(Texture& t) {
    if (t.pixels) return true;
    if (t.failed) return false;
    t.pixels = decodeFile(t);
    if (t.pixels) {
        m_decodedSinceRelease = true;
        if (t.freedAt != std::chrono::steady_clock::time_point{}) {
            const bool soon = std::chrono::steady_clock::now() - t.freedAt < kDecodedAgainWithin;
            t.keepFor =
                soon ? std::min<std::chrono::steady_clock::duration>(2 * t.keepFor, kLongestKeep) : kKeepDecodedFor;
        }
        return true;
    }
    t.failed = true;
    reportMissingResource("image", t.path);
    return false;
}

SDL_Texture* SdlRenderBackend::textureOf(Texture& t) {
    if (!t.texture && m_software) {
        // A turned or mirrored quad samples the whole image at full size.
        if (!decodeFull(t)) return nullptr;
        t.keepFull = true;
    }
    if (!t.texture && t.pixels) {
        t.texture = SDL_CreateTextureFromSurface(m_renderer, t.pixels);
        if (t.texture) {
            SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeLinear);
        }
    }
    return t.texture;
}

void SdlRenderBackend::releaseTexture(uintptr_t handle) {
    auto it = m_textures.find(handle);
    if (it == m_textures.end()) return;
    m_prescale.release(handle);
    m_prescale.release(halfKey(handle));
    if (it->second.texture) SDL_DestroyTexture(it->second.texture);
    if (it->second.pixels) SDL_FreeSurface(it->second.pixels);
    if (it->second.half) SDL_FreeSurface(it->second.half);
    m_textures.erase(it);
}

void SdlRenderBackend::freeDecoded(Texture& t) {
    if (t.pixels) SDL_FreeSurface(t.pixels);
    if (t.half) SDL_FreeSurface(t.half);
    t.pixels = nullptr;
    t.half = nullptr;
}

size_t SdlRenderBackend::releaseIdleImages(std::chrono::steady_clock::time_point now) {
    // Called every frame, also at rest: only what was decoded since the last
    // pass that kept nothing can be waiting here.
    if (!m_software || !m_decodedSinceRelease) return 0;
    size_t freed = 0;
    bool kept = false;
    for (auto& [handle, t] : m_textures) {
        if (!t.pixels && !t.half) continue;
        if (now - t.madeCopy < t.keepFor) {
            kept = true;
            continue;
        }
        freed += surfaceBytes(t.pixels) + surfaceBytes(t.half);
        freeDecoded(t);
        t.freedAt = now;
    }
    m_decodedSinceRelease = kept;
    if (freed) returnFreedMemory();
    return freed;
}

void SdlRenderBackend::returnFreedMemory() {
    trimHeap();
    m_droppedSinceTrim = 0;
}

SdlRenderBackend::MemoryUse SdlRenderBackend::memoryUse() const {
    MemoryUse use;
    for (const auto& [handle, t] : m_textures) {
        use.decoded += surfaceBytes(t.pixels) + surfaceBytes(t.half);
        if (t.texture) use.wholeTextures += static_cast<size_t>(t.width) * static_cast<size_t>(t.height) * 4;
    }
    use.copies = m_prescale.byteCount();
    for (const auto& [handle, t] : m_textures)
        if (t.stretched) use.stretched += t.stretched->byteCount();
    use.text = m_text.byteCount();
    if (m_software) use.frame = static_cast<size_t>(outputWidth()) * static_cast<size_t>(outputHeight()) * 4;
    use.keptFrame = m_kept.rgba.capacity();
    return use;
}

std::string SdlRenderBackend::describeImages() const {
    std::vector<std::string> lines;
    for (const auto& [handle, t] : m_textures) {
        const size_t copies = m_prescale.byteCountOf(handle) + m_prescale.byteCountOf(halfKey(handle));
        const size_t decoded = surfaceBytes(t.pixels) + surfaceBytes(t.half);
        const size_t stretched = t.stretched ? t.stretched->byteCount() : 0;
        if (!copies && !decoded && !stretched && !t.texture) continue;
        const std::string file = t.path.substr(t.path.find_last_of('/') + 1);
        char line[512];
        std::snprintf(line, sizeof line, "%-28s %5d x %-5d decoded %7.1f KiB%s, copies %7.1f KiB%s", file.c_str(),
                      t.width, t.height, static_cast<double>(decoded) / 1024, t.half ? " (half size)" : "",
                      static_cast<double>(copies + stretched) / 1024,
                      stretched   ? " (drawn stretched)"
                      : t.texture ? ", whole texture"
                                  : "");
        lines.emplace_back(line);
    }
    std::sort(lines.begin(), lines.end());
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

size_t SdlRenderBackend::decodedTextureCount() const {
    return static_cast<size_t>(std::count_if(m_textures.begin(), m_textures.end(), [](const auto& kv) {
        return kv.second.pixels || kv.second.half || kv.second.texture;
    }));
}

Size SdlRenderBackend::measureText(const TextStyle& style, const std::string& text) {
    // The same figures as the headless backend, so a layout tested there holds here.
    TTF_Font* font = m_text.font(style.fontPath, static_cast<int>(std::lround(style.fontSize)));
    if (!font) return {};
    int w = 0, h = 0;
    if (!text.empty() && TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return {};
    return Size(static_cast<float>(w), static_cast<float>(TTF_FontHeight(font)));
}

int SdlRenderBackend::outputWidth() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_renderer, &w, &h);
    return w;
}

int SdlRenderBackend::outputHeight() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_renderer, &w, &h);
    return h;
}

Letterbox SdlRenderBackend::letterbox() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_renderer, &w, &h);
    return Letterbox::fit(Director::getInstance()->getWinSize(), w, h);
}

void SdlRenderBackend::beginFrame() {
    m_inFrame = true;
    // Kept to the end of the frame: a partial frame presents only these.
    std::vector<PixelBox>& damage = m_frameDamage;
    damage.clear();
    damage.swap(m_damage);
    m_box = letterbox();
    m_toOutput = m_box.designToOutput();
    m_quads = 0;
    const PixelBox output{0, 0, m_box.outputWidth, m_box.outputHeight};
    const PixelBox content = contentPixels(m_box).intersected(output);
    m_drawRegions.clear();
    // Only the software renderer draws into a frame that outlives the present.
    // The dialog draws over the whole output, clip or not: with it open every
    // frame is drawn whole.
    m_partial = m_software && !damage.empty() && !m_dialog.isOpen();
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    if (m_partial) {
        m_pixelsCleared = clearBoxes(m_renderer, damage, output, content, m_drawRegions);
        m_clip = {0, 0, 0, 0};
        m_clipSet = false;
        return;
    }
    m_pixelsCleared = clearWhole(m_renderer, output, content);
}

bool SdlRenderBackend::beginWarmUp(double seconds) {
    // Only the software renderer makes copies and text ahead of their draw.
    if (!m_software || m_warming) return false;
    // Between frames too (a frame with nothing new to show draws nothing),
    // mapped as the next frame will be; the draws touch no pixel either way.
    if (!m_inFrame) {
        m_box = letterbox();
        m_toOutput = m_box.designToOutput();
        m_inFrame = true;
        m_warmingBetweenFrames = true;
    }
    m_warming = true;
    m_warmUntil = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                         std::chrono::duration<double>(seconds));
    return true;
}

void SdlRenderBackend::endWarmUp() {
    m_warming = false;
    if (m_warmingBetweenFrames) m_inFrame = false;
    m_warmingBetweenFrames = false;
}

bool SdlRenderBackend::warmedEnough() const {
    return m_warming && std::chrono::steady_clock::now() >= m_warmUntil;
}

template <class Draw>
void SdlRenderBackend::issue(const SDL_Rect& bounds, Draw&& draw) {
    if (m_warming) return;
    if (!m_partial) {
        draw();
        return;
    }
    // Once per damaged region the call reaches, clipped to it. The regions do
    // not overlap, so no pixel is blended twice.
    for (const SDL_Rect& r : m_drawRegions) {
        if (!SDL_HasIntersection(&r, &bounds)) continue;
        if (!m_clipSet || !SDL_RectEquals(&m_clip, &r)) {
            SDL_RenderSetClipRect(m_renderer, &r);
            m_clip = r;
            m_clipSet = true;
        }
        draw();
    }
}

void SdlRenderBackend::drawQuad(SDL_Texture* texture, float u0, float v0, float u1, float v1, Size quad,
                                const Transform& t, SDL_Color color) {
    if (m_warming) return;
    // Node space has y up, so the quad's top edge (y = h) takes the image's top row (v0).
    const Vec2 p[4] = {t.apply({0, quad.height}), t.apply({quad.width, quad.height}), t.apply({quad.width, 0}),
                       t.apply({0, 0})};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Vec2& q : p) {
        if (!finite(q)) return;
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    if (maxX <= 0 || maxY <= 0 || minX >= m_box.outputWidth || minY >= m_box.outputHeight) return;
    if (std::fabs(t.a * t.d - t.b * t.c) * quad.width * quad.height < 1e-6f) return;
    const SDL_Vertex v[4] = {
        {{p[0].x, p[0].y}, color, {u0, v0}},
        {{p[1].x, p[1].y}, color, {u1, v0}},
        {{p[2].x, p[2].y}, color, {u1, v1}},
        {{p[3].x, p[3].y}, color, {u0, v1}},
    };
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    // Colour comes from the vertices alone; a modulation left by a 1:1 copy must not add to it.
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    const auto clampedFloor = [](float f) { return static_cast<int>(std::clamp(std::floor(f), -1.0e8f, 1.0e8f)); };
    const int bx0 = clampedFloor(minX) - 1, by0 = clampedFloor(minY) - 1;
    const SDL_Rect bounds{bx0, by0, clampedFloor(maxX) + 2 - bx0, clampedFloor(maxY) + 2 - by0};
    issue(bounds, [&] { SDL_RenderGeometry(m_renderer, texture, v, 4, indices, 6); });
    ++m_quads;
}

bool SdlRenderBackend::drawPrescaled(uintptr_t handle, Texture& tex, const Rect& source, Size quad, const Transform& t,
                                     SDL_Color color) {
    // Turned or mirrored quads take the general path.
    if (t.b != 0 || t.c != 0 || t.a <= 0 || t.d >= 0) return false;
    const float x0 = t.tx, x1 = t.tx + t.a * quad.width, top = t.ty + t.d * quad.height, bottom = t.ty;
    if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(top) || !std::isfinite(bottom)) return true;
    // Whole pixels, so the copy is 1:1; a sprite moves by at most half a pixel.
    const long X0 = std::lround(x0), X1 = std::lround(x1), Y0 = std::lround(top), Y1 = std::lround(bottom);
    if (X1 <= X0 || Y1 <= Y0) return true;
    const bool offWindow = X1 <= 0 || Y1 <= 0 || X0 >= m_box.outputWidth || Y0 >= m_box.outputHeight;
    if (X1 - X0 > 4 * kMaxImageSide || Y1 - Y0 > 4 * kMaxImageSide) return offWindow;
    SDL_Rect src{static_cast<int>(std::lround(source.getMinX())), static_cast<int>(std::lround(source.getMinY())),
                 static_cast<int>(std::lround(source.size.width)), static_cast<int>(std::lround(source.size.height))};
    SDL_Rect whole{0, 0, tex.width, tex.height};
    if (!SDL_IntersectRect(&src, &whole, &src)) return true;
    const SDL_Rect dst{static_cast<int>(X0), static_cast<int>(Y0), static_cast<int>(X1 - X0),
                       static_cast<int>(Y1 - Y0)};
    if (drawStretched(tex, src, dst, offWindow, color)) return true;
    // Shrunk to half or less, a copy can come from the image at half size: a
    // quarter of the memory for the same picture. The first larger draw brings
    // the full size back for good (one more decode), so the two never alternate.
    bool half = !tex.keepFull && dst.w * 2 <= src.w && dst.h * 2 <= src.h && even(src);
    const SDL_Rect halfRect{src.x / 2, src.y / 2, src.w / 2, src.h / 2};
    // Even a 1:1 copy goes through the cache: it copies the rectangle, where a
    // texture of the whole sheet would copy every sprite on it.
    PrescaleCache::Entry e =
        half ? m_prescale.find(halfKey(handle), halfRect, dst.w, dst.h) : m_prescale.find(handle, src, dst.w, dst.h);
    // Off the window a sprite draws nothing, but the lookup kept its copy for
    // when it slides back (the menu bar), without decoding anything for it.
    if (offWindow) return true;
    if (!e.texture) {
        // Only a copy still to be made needs the image decoded.
        SDL_Surface* from = copySource(tex, half);
        if (!from) return true;
        e = m_prescale.get(half ? halfKey(handle) : handle, from, half ? halfRect : src, dst.w, dst.h);
        tex.madeCopy = std::chrono::steady_clock::now();
        if (!e.texture) return false;
    }
    if (m_warming) return true;
    SDL_Texture* texture = e.texture;
    SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(texture, color.a);
    // An opaque image at full opacity needs no blending: a plain copy is far cheaper.
    SDL_SetTextureBlendMode(texture, e.opaque && color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    issue(dst, [&] { SDL_RenderCopy(m_renderer, texture, nullptr, &dst); });
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    ++m_quads;
    return true;
}

bool SdlRenderBackend::drawStretched(Texture& tex, const SDL_Rect& src, const SDL_Rect& dst, bool offWindow,
                                     SDL_Color color) {
    // A copy of a quarter of the window or more would grow with the window as
    // the frame does; smaller ones (cards, buttons) are cheaper kept as copies.
    const bool whole = src.x == 0 && src.y == 0 && src.w == tex.width && src.h == tex.height;
    const long long area = static_cast<long long>(dst.w) * dst.h;
    const long long output = static_cast<long long>(m_box.outputWidth) * m_box.outputHeight;
    if (m_noStretching || tex.copiesOnly || !whole || 4 * area < output) return false;
    SDL_Window* window = SDL_RenderGetWindow(m_renderer);
    SDL_Surface* frame = window ? SDL_GetWindowSurface(window) : nullptr;
    const auto now = std::chrono::steady_clock::now();
    // Made for one width: a resized window makes it again.
    if (tex.stretched && tex.stretched->width() != dst.w) tex.stretched.reset();
    // Off the window it draws nothing and needs nothing decoded.
    if (offWindow && !tex.stretched) return true;
    if (frame && (!tex.stretched || !tex.stretched->complete())) {
        if (!decodeFull(tex)) return true;
        if (!tex.stretched) {
            tex.stretched = StretchedImage::begin(tex.pixels, dst.w, *frame->format);
            if (!tex.stretched) {
                tex.copiesOnly = true;
                return false;
            }
            m_stretchedEver = true;
        }
        // Warming up, a slice in each frame's share (a whole background is
        // one long task of the page's thread); a frame that shows it makes
        // the rest.
        if (m_warming) {
            while (!tex.stretched->resampleRows(tex.pixels, kStretchedRowsASlice) && !warmedEnough()) {
            }
        } else {
            tex.stretched->resampleRows(tex.pixels, tex.stretched->height());
        }
        // The decoded image goes a second later, as after a copy.
        tex.madeCopy = now;
    }
    bool ok = frame != nullptr;
    if (ok) {
        tex.stretchedFrame = m_presented;
        tex.stretchedUsed = now;
        if (offWindow || m_warming) return true;
        // What was queued before must reach the frame first.
        ok = SDL_RenderFlush(m_renderer) == 0;
    }
    if (ok) paintStretched(*tex.stretched, frame, dst, color, ok);
    if (ok) {
        ++m_quads;
        return true;
    }
    // A frame out of reach (no window surface, or one of another format) is
    // drawn with copies from then on.
    m_noStretching = true;
    tex.stretched.reset();
    return false;
}

void SdlRenderBackend::paintStretched(StretchedImage& image, SDL_Surface* frame, const SDL_Rect& dst, SDL_Color color,
                                      bool& ok) {
    const SDL_Color tint{color.r, color.g, color.b, 255};
    if (m_partial) {
        for (const SDL_Rect& r : m_drawRegions)
            if (ok && SDL_HasIntersection(&r, &dst)) ok = image.paint(frame, dst, r, tint, color.a);
        return;
    }
    SDL_Rect clip{0, 0, m_box.outputWidth, m_box.outputHeight};
    if (SDL_RenderIsClipEnabled(m_renderer)) SDL_RenderGetClipRect(m_renderer, &clip);
    ok = image.paint(frame, dst, clip, tint, color.a);
}

size_t SdlRenderBackend::dropUnusedStretched(std::chrono::steady_clock::time_point now) {
    if (!m_stretchedEver) return 0;
    size_t freed = 0;
    bool kept = false;
    for (auto& [handle, t] : m_textures) {
        if (!t.stretched) continue;
        if (t.stretchedFrame == m_presented || now - t.stretchedUsed < PrescaleCache::kUnusedFor) {
            kept = true;
            continue;
        }
        freed += t.stretched->byteCount();
        t.stretched.reset();
    }
    m_stretchedEver = kept;
    return freed;
}

SDL_Surface* SdlRenderBackend::copySource(Texture& tex, bool& half) {
    if (half && !tex.half && decodeFull(tex)) {
        tex.half = halve(tex.pixels);
        if (tex.half) {
            SDL_FreeSurface(tex.pixels);
            tex.pixels = nullptr;
            returnFreedMemory();
        }
    }
    if (half && tex.half) return tex.half;
    half = false;
    if (!decodeFull(tex)) return nullptr;
    tex.keepFull = true;
    if (tex.half) {
        SDL_FreeSurface(tex.half);
        tex.half = nullptr;
    }
    return tex.pixels;
}

void SdlRenderBackend::drawTexture(uintptr_t handle, const Rect& source, Size quad, const Transform& world,
                                   Color3B tint, uint8_t opacity) {
    if (!m_inFrame || opacity == 0 || warmedEnough()) return;
    auto it = m_textures.find(handle);
    if (it == m_textures.end()) return;
    Texture& tex = it->second;
    if (tex.failed) return;
    // The software renderer decodes only to make a copy (drawPrescaled, textureOf).
    if (!m_software && !decode(tex)) return;
    const Transform t = m_toOutput * world;
    const SDL_Color color{tint.r, tint.g, tint.b, opacity};
    if (m_software && drawPrescaled(handle, tex, source, quad, t, color)) return;
    SDL_Texture* texture = textureOf(tex);
    if (!texture) return;
    const float tw = static_cast<float>(tex.width), th = static_cast<float>(tex.height);
    drawQuad(texture, source.getMinX() / tw, source.getMinY() / th, source.getMaxX() / tw, source.getMaxY() / th, quad,
             t, color);
}

void SdlRenderBackend::drawTextTexture(const TextCache::Entry& e, Size quad, const Transform& t, SDL_Color color) {
    if (m_warming) return;
    // Text rasterised for the output sits on whole pixels at its own size when
    // the label is not scaled or turned: no resampling, so it stays crisp.
    const float w = t.a * quad.width, h = -t.d * quad.height;
    const auto close = [](float drawn, int raster) {
        return std::fabs(drawn - static_cast<float>(raster)) <= std::max(2.0f, 0.04f * static_cast<float>(raster));
    };
    if (t.b == 0 && t.c == 0 && t.a > 0 && t.d < 0 && close(w, e.width) && close(h, e.height)) {
        const Vec2 centre = t.apply({quad.width / 2, quad.height / 2});
        if (!finite(centre)) return;
        const SDL_Rect dst{static_cast<int>(std::lround(centre.x - e.width / 2.0f)),
                           static_cast<int>(std::lround(centre.y - e.height / 2.0f)), e.width, e.height};
        if (dst.x >= m_box.outputWidth || dst.y >= m_box.outputHeight || dst.x + dst.w <= 0 || dst.y + dst.h <= 0)
            return;
        SDL_SetTextureColorMod(e.texture, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(e.texture, color.a);
        issue(dst, [&] { SDL_RenderCopy(m_renderer, e.texture, nullptr, &dst); });
        ++m_quads;
        return;
    }
    drawQuad(e.texture, 0, 0, 1, 1, quad, t, color);
}

void SdlRenderBackend::drawText(const TextStyle& style, const std::string& text, Size quad, const Transform& world,
                                uint8_t opacity) {
    if (!m_inFrame || text.empty() || opacity == 0 || warmedEnough()) return;
    // Rasterised at the size it covers on the output, so text stays sharp at
    // any window size; the node's own scale is left to the quad.
    const long points = std::lround(style.fontSize * m_box.scale);
    if (points < 1) return;
    TextCache::Entry e = m_text.line(style.fontPath, static_cast<int>(points), text);
    if (!e.texture) return;
    if (style.shadow) {
        auto a = static_cast<uint8_t>((unsigned(style.shadowColor.a) * opacity + 127) / 255);
        if (a > 0)
            drawTextTexture(e, quad,
                            m_toOutput * world * Transform::translation(style.shadowOffset.x, style.shadowOffset.y),
                            {style.shadowColor.r, style.shadowColor.g, style.shadowColor.b, a});
    }
    // The label has already folded its opacity into the colour's alpha.
    if (style.color.a > 0)
        drawTextTexture(e, quad, m_toOutput * world, {style.color.r, style.color.g, style.color.b, style.color.a});
}

void SdlRenderBackend::fillRect(const Rect& rect, Color4B color) {
    if (!m_inFrame || color.a == 0 || m_warming) return;
    Vec2 topLeft = m_box.toOutput({rect.getMinX(), rect.getMaxY()});
    Vec2 bottomRight = m_box.toOutput({rect.getMaxX(), rect.getMinY()});
    SDL_FRect r{std::min(topLeft.x, bottomRight.x), std::min(topLeft.y, bottomRight.y),
                std::fabs(bottomRight.x - topLeft.x), std::fabs(bottomRight.y - topLeft.y)};
    SDL_SetRenderDrawBlendMode(m_renderer, color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(m_renderer, color.r, color.g, color.b, color.a);
    if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.w) || !std::isfinite(r.h)) return;
    const SDL_Rect bounds{static_cast<int>(std::clamp(std::floor(r.x), -1.0e8f, 1.0e8f)) - 1,
                          static_cast<int>(std::clamp(std::floor(r.y), -1.0e8f, 1.0e8f)) - 1,
                          static_cast<int>(std::clamp(std::ceil(r.w), 0.0f, 1.0e8f)) + 3,
                          static_cast<int>(std::clamp(std::ceil(r.h), 0.0f, 1.0e8f)) + 3};
    issue(bounds, [&] { SDL_RenderFillRectF(m_renderer, &r); });
}

void SdlRenderBackend::endFrame() {
    if (!m_inFrame) return;
    m_inFrame = false;
    m_warming = false;
    SDL_RenderSetClipRect(m_renderer, nullptr);
    m_dialog.draw(m_renderer, m_box.outputWidth, m_box.outputHeight);
    m_lastFramePartial = m_partial;
    m_pixelsClearedLastFrame = m_pixelsCleared;
    // Every copy and text this frame shows was used in it; what was not is hidden.
    const auto now = std::chrono::steady_clock::now();
    m_droppedSinceTrim += m_prescale.endFrame(now) + m_text.endFrame(now) + dropUnusedStretched(now);
    // Small blocks freed amid live ones stay with the allocator until trimmed;
    // a trim costs a fraction of a millisecond, so only for enough of them.
    if (m_droppedSinceTrim >= kTrimAfterBytes) returnFreedMemory();
    const bool partial = m_partial && !m_dialog.isOpen();
    m_partial = false;
    const bool keep = (m_keepEveryFrame || m_keepNextFrame) && captureFrame();
    present(partial);
    ++m_presented;
    if (keep) m_keptFrameNumber = m_presented;
    m_quadsLastFrame = m_quads;
}

void SdlRenderBackend::present(bool partial) {
    // Outside the damaged boxes the window already shows this frame's pixels,
    // so only the boxes are handed on: the window system (or the page's
    // canvas) then copies a small change, not the whole frame.
    SDL_Window* window = partial ? SDL_RenderGetWindow(m_renderer) : nullptr;
    if (window) {
        m_presentRects.clear();
        const PixelBox output{0, 0, m_box.outputWidth, m_box.outputHeight};
        for (const PixelBox& d : m_frameDamage) {
            const PixelBox r = d.intersected(output);
            if (!r.empty()) m_presentRects.push_back({r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0});
        }
        const bool flushed = SDL_RenderFlush(m_renderer) == 0;
        if (flushed && m_presentRects.empty()) return;
        if (flushed &&
            SDL_UpdateWindowSurfaceRects(window, m_presentRects.data(), static_cast<int>(m_presentRects.size())) == 0)
            return;
    }
    SDL_RenderPresent(m_renderer);
}

bool SdlRenderBackend::captureFrame() {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(m_renderer, &w, &h) != 0 || w <= 0 || h <= 0) return false;
    m_kept.width = w;
    m_kept.height = h;
    m_kept.rgba.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
    if (SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, m_kept.rgba.data(), w * 4) != 0) {
        m_kept = {};
        return false;
    }
    // The frame is opaque whatever the window surface keeps in its alpha byte.
    for (size_t i = 3; i < m_kept.rgba.size(); i += 4) m_kept.rgba[i] = 255;
    return true;
}

bool SdlRenderBackend::readPixels(FrameImage& out) {
    if (m_presented == 0 || m_keptFrameNumber != m_presented) {
        m_keepNextFrame = true;
        if (renderBackend() == this) {
            Director::getInstance()->drawScene();
        } else {
            beginFrame();
            endFrame();
        }
        m_keepNextFrame = false;
    }
    if (m_keptFrameNumber != m_presented || m_kept.width <= 0) return false;
    out = m_kept;
    return true;
}

bool SdlRenderBackend::saveScreenshot(const std::string& path) {
    FrameImage frame;
    if (path.empty() || !readPixels(frame)) return false;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(frame.rgba.data(), frame.width, frame.height, 32,
                                                              frame.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    std::string png;
    SDL_RWops* rw = stringWriter(png);
    const bool encoded = rw && IMG_SavePNG_RW(surface, rw, 1) == 0;
    SDL_FreeSurface(surface);
    return encoded && !png.empty() && FileUtils::getInstance()->writeFileAtomically(path, png);
}

void SdlRenderBackend::setKeepScreenOn(bool on) {
    if (on)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

bool SdlRenderBackend::openURL(const std::string& url) {
    return !url.empty() && SDL_OpenURL(url.c_str()) == 0;
}

void SdlRenderBackend::messageBox(const std::string& message, const std::string& title) {
    m_dialog.show(title, message, "OK", "", nullptr);
}

std::string SdlRenderBackend::resolveDialogFont() const {
    FileUtils* files = FileUtils::getInstance();
    if (!m_dialogFontOverride.empty()) return m_dialogFontOverride;
    std::string game = files->fullPathForFilename("fonts/arial.ttf");
    if (!game.empty()) return game;
    for (const char* candidate :
         {"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
          "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
          "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/system/fonts/Roboto-Regular.ttf"})
        if (files->isFileExist(candidate)) return candidate;
    return {};
}

}  // namespace engine::sdl
