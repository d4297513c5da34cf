#pragma once

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/backend/sdl/Damage.h"
#include "engine/backend/sdl/Dialog.h"
#include "engine/backend/sdl/PrescaleCache.h"
#include "engine/backend/sdl/StretchedImage.h"
#include "engine/backend/sdl/TextCache.h"
#include "engine/core/RenderBackend.h"

namespace engine::sdl {

// How design space (y up) sits on the output: one uniform scale, centred, the
// rest black. A design size that was rounded up to whole units (the
// fixed-width policy does this to the height) still counts as filling its axis.
struct Letterbox {
    float scale = 1;
    float offsetX = 0, offsetY = 0;  // output pixels of design (0, designHeight), the top-left
    Size design;
    int outputWidth = 0, outputHeight = 0;

    static Letterbox fit(Size design, int outputWidth, int outputHeight);
    Vec2 toOutput(Vec2 designPoint) const;
    Vec2 toDesign(Vec2 outputPoint) const;
    // The design area in output pixels.
    SDL_FRect content() const;
    // Design space to output pixels (y flipped) as an affine transform.
    Transform designToOutput() const;
};

// One captured frame, 8-bit RGBA rows from the top.
struct FrameImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    Color4B at(int x, int y) const;
};

// Draws through an SDL_Renderer that it does not own: textures from PNG files,
// every quad with its full affine transform and per-vertex tint and opacity,
// text through SDL2_ttf, and the dialog over everything. Also the device
// services of the desktop: screen saver, links and the message box.
class SdlRenderBackend final : public RenderBackend, public PlatformBackend {
public:
    explicit SdlRenderBackend(SDL_Renderer* renderer);
    ~SdlRenderBackend() override;
    SdlRenderBackend(const SdlRenderBackend&) = delete;
    SdlRenderBackend& operator=(const SdlRenderBackend&) = delete;

    // Checks the file's size and chunk structure only; the pixels are decoded
    // at the first draw (one that fails draws nothing and says so once).
    bool loadTexture(const std::string& fullPath, TextureInfo& out) override;
    void releaseTexture(uintptr_t handle) override;
    Size measureText(const TextStyle& style, const std::string& text) override;
    void beginFrame() override;
    void drawTexture(uintptr_t handle, const Rect& source, Size quad, const Transform& world, Color3B tint,
                     uint8_t opacity) override;
    void drawText(const TextStyle& style, const std::string& text, Size quad, const Transform& world,
                  uint8_t opacity) override;
    void fillRect(const Rect& rect, Color4B color) override;
    // Draws the dialog, keeps the frame when one is wanted, and presents.
    void endFrame() override;
    bool beginWarmUp(double seconds) override;
    void endWarmUp() override;
    bool coversFramesItself() const override { return m_coversFrames; }
    // Whoever shows the frames lays a fade's colour over them (SdlRunner's cover hook).
    void setCoversFramesItself(bool on) { m_coversFrames = on; }

    void setKeepScreenOn(bool on) override;
    bool openURL(const std::string& url) override;
    // Non-blocking: an in-window box with one OK button.
    void messageBox(const std::string& message, const std::string& title) override;
    bool isMessageBoxOpen() const override { return m_dialog.isOpen(); }

    // The mapping for the current output size and the director's design size.
    Letterbox letterbox() const;
    int outputWidth() const;
    int outputHeight() const;

    Dialog& dialog() { return m_dialog; }
    TextCache& textCache() { return m_text; }
    SDL_Renderer* sdlRenderer() const { return m_renderer; }

    // The last presented frame. When it was not kept, the current scene is drawn
    // once more (time does not move) and kept.
    bool readPixels(FrameImage& out);
    // Writes the last presented frame as PNG, replacing `path` only once the
    // whole file is written. False (and the old file untouched) on failure.
    bool saveScreenshot(const std::string& path);
    // Keep a copy of every presented frame (costly on a GPU; for tests and tools).
    void setKeepEveryFrame(bool keep) { m_keepEveryFrame = keep; }

    uint64_t framesPresented() const { return m_presented; }

    // The next frame draws only inside these output pixels (disjoint boxes);
    // outside them the last frame's pixels stay. Only the software renderer's
    // frame outlives its present: on any other, and while the dialog is open,
    // the whole frame is drawn, as it is when no damage was given.
    void setDamage(std::vector<PixelBox> damage) { m_damage = std::move(damage); }
    bool lastFrameWasPartial() const { return m_lastFramePartial; }
    // Pixels the last frame cleared and drew again.
    long long pixelsRedrawnLastFrame() const { return m_pixelsClearedLastFrame; }

    // Software renderer: an image decoded to make copies (PrescaleCache) is
    // freed once it has made no new copy for kKeepDecodedFor; the copies stay,
    // and the file is decoded again when a new one is wanted. An image wanted
    // again within kDecodedAgainWithin of being freed is kept twice as long
    // from then on (up to kLongestKeep), so an animation that comes back for
    // new copies every few seconds does not decode its sheet each time; one
    // left alone for longer starts again from kKeepDecodedFor. The runner
    // calls this between frames. Gives the bytes freed.
    static constexpr std::chrono::milliseconds kKeepDecodedFor{1000};
    static constexpr std::chrono::milliseconds kDecodedAgainWithin{10000};
    static constexpr std::chrono::milliseconds kLongestKeep{16000};
    size_t releaseIdleImages(std::chrono::steady_clock::time_point now);

    // Where this backend's pixels are, in bytes.
    struct MemoryUse {
        size_t decoded = 0;        // decoded images (full or half size) kept to make copies from
        size_t wholeTextures = 0;  // textures of whole images (a GPU's, or turned quads on software)
        size_t copies = 0;         // the prescale cache
        size_t stretched = 0;      // opaque images resampled straight into the frame (StretchedImage)
        size_t text = 0;           // the text cache
        size_t frame = 0;          // the window surface the software renderer draws into
        size_t keptFrame = 0;      // the copy kept for readPixels
    };
    MemoryUse memoryUse() const;
    // One line per image that holds pixels: its file, decoded bytes and copies.
    std::string describeImages() const;

    size_t textureCount() const { return m_textures.size(); }
    // Images are decoded when first drawn; how many have been so far.
    size_t decodedTextureCount() const;
    bool isSoftware() const { return m_software; }
    PrescaleCache& prescaleCache() { return m_prescale; }
    // How many quads the last frame sent to the renderer (culled ones not counted).
    size_t quadsLastFrame() const { return m_quadsLastFrame; }

    // The font of the dialog; by default "fonts/arial.ttf" through the search
    // paths, else a system sans face.
    void setDialogFontPath(const std::string& path) { m_dialogFontOverride = path; }
    std::string resolveDialogFont() const;

private:
    struct Texture {
        SDL_Texture* texture = nullptr;  // made on first need
        int width = 0, height = 0;
        // Software renderer only, the resampling sources (RGBA32): the image at
        // full size, or at half size while every copy made of it is that small.
        SDL_Surface* pixels = nullptr;
        SDL_Surface* half = nullptr;
        bool keepFull = false;                             // a larger copy was needed once: the full size stays
        std::string path;                                  // decoded from here at the first draw
        bool failed = false;                               // the decode failed once: drawn as nothing from then on
        std::chrono::steady_clock::time_point madeCopy{};  // when pixels or half last made a copy
        std::chrono::steady_clock::time_point freedAt{};   // when releaseIdleImages last freed them
        std::chrono::steady_clock::duration keepFor = kKeepDecodedFor;
        // Software renderer: drawn over a quarter of the window or more, an
        // opaque image is resampled from this into the frame, not copied.
        std::unique_ptr<StretchedImage> stretched;
        bool copiesOnly = false;  // not opaque, or not for this frame: looked at once, drawn from copies
        uint64_t stretchedFrame = 0;
        std::chrono::steady_clock::time_point stretchedUsed{};
    };
    SDL_Surface* decodeFile(const Texture& t) const;
    bool decode(Texture& t);
    bool decodeFull(Texture& t);
    SDL_Texture* textureOf(Texture& t);
    // `toOutput` maps the quad's node space straight to output pixels.
    void drawQuad(SDL_Texture* texture, float u0, float v0, float u1, float v1, Size quad, const Transform& toOutput,
                  SDL_Color color);
    bool drawPrescaled(uintptr_t handle, Texture& tex, const Rect& source, Size quad, const Transform& toOutput,
                       SDL_Color color);
    SDL_Surface* copySource(Texture& tex, bool& half);
    bool drawStretched(Texture& tex, const SDL_Rect& src, const SDL_Rect& dst, bool offWindow, SDL_Color color);
    void paintStretched(StretchedImage& image, SDL_Surface* frame, const SDL_Rect& dst, SDL_Color color, bool& ok);
    // What frames have gone without for PrescaleCache::kUnusedFor; gives the bytes freed.
    size_t dropUnusedStretched(std::chrono::steady_clock::time_point now);
    static void freeDecoded(Texture& t);
    // Trims the heap: what images and caches freed would stay with the allocator.
    void returnFreedMemory();
    void drawTextTexture(const TextCache::Entry& e, Size quad, const Transform& toOutput, SDL_Color color);
    // Warming up, and its slice of this frame spent.
    bool warmedEnough() const;
    bool captureFrame();
    // Hands the frame to the window: only the damaged boxes when `partial`.
    void present(bool partial);
    template <class Draw>
    void issue(const SDL_Rect& bounds, Draw&& draw);

    SDL_Renderer* m_renderer;
    bool m_software = false;
    TextCache m_text;
    PrescaleCache m_prescale;
    Dialog m_dialog;
    std::unordered_map<uintptr_t, Texture> m_textures;
    Letterbox m_box;
    Transform m_toOutput;
    bool m_inFrame = false;
    // Between beginWarmUp and endWarmUp: the draws make, and show nothing.
    bool m_warming = false;
    bool m_warmingBetweenFrames = false;
    bool m_coversFrames = false;
    std::chrono::steady_clock::time_point m_warmUntil;
    bool m_keepEveryFrame = false;
    bool m_keepNextFrame = false;
    uint64_t m_presented = 0;
    uint64_t m_keptFrameNumber = 0;
    FrameImage m_kept;
    size_t m_quads = 0;
    std::vector<PixelBox> m_damage;
    std::vector<PixelBox> m_frameDamage;  // what the frame being drawn redraws
    std::vector<SDL_Rect> m_presentRects;
    bool m_partial = false;
    bool m_lastFramePartial = false;
    std::vector<SDL_Rect> m_drawRegions;  // the same inside the design area
    SDL_Rect m_clip{0, 0, 0, 0};
    bool m_clipSet = false;
    long long m_pixelsCleared = 0;
    long long m_pixelsClearedLastFrame = 0;
    size_t m_quadsLastFrame = 0;
    std::string m_dialogFontOverride;
    bool m_decodedSinceRelease = false;  // some image may be decoded for copies
    bool m_stretchedEver = false;        // some image was drawn stretched (dropUnusedStretched has work)
    bool m_noStretching = false;         // no fast painting, or no frame to paint: copies for everything
    size_t m_droppedSinceTrim = 0;       // cache bytes freed since the heap was last trimmed
};

}  // namespace engine::sdl
