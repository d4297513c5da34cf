#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "engine/backend/sdl/Damage.h"
#include "engine/core/Types.h"

namespace engine::sdl {

// Decides, frame by frame, whether the picture the game shows after its step
// needs drawing, and which pixels of it; and how long the loop may sleep
// before the next frame. It knows the world only through what the runner
// tells it (Facts) and through a look at the scene it may ask for (Look), so
// it needs no window: the runner answers from the director and the SDL
// backend, a test from a table.
//
// Each frame: decide(); when the plan says draw, draw (handing the damage to
// the backend first) and tell drawn(). Between frames: takeBeatsToNextFrame().
class RedrawPolicy {
public:
    struct Options {
        // Every frame steps the game, but a frame is drawn and presented only
        // when what it shows differs from the last one presented (see
        // FrameSignature), or after an expose, a resize or requestRedraw().
        // False presents every frame.
        bool drawOnlyChanges = true;
        // While nothing ran that could change the picture (no action stepped,
        // no input or window event, no scene change or transition, nothing
        // changed lately), the scene is looked at only every this many frames:
        // scheduled updates alone then show up to this many frames late. 1
        // looks every frame. The loop then also steps the game only that
        // often; input still wakes it at once.
        int quietLookEvery = 8;
        // Where the last frame outlives its present (the software renderer),
        // such a frame redraws only the pixels whose draw calls changed; the
        // rest of the last frame stays. False redraws it whole.
        bool redrawOnlyDamage = true;
    };

    // What the runner knows once the game has stepped, before anything is drawn.
    struct Facts {
        // False while minimised or ending: nobody would see the frame.
        bool visible = true;
        // The backend this policy judges is the one installed (not, say, a test's).
        bool ownBackend = true;
        bool actionsRan = false;       // an action stepped in this frame
        const void* scene = nullptr;   // the running scene: compared, never followed
        bool transition = false;       // the running scene is a transition between two
        bool dialogOpen = false;       // the backend draws a dialog over the scene
        uint64_t overlay = 0;          // a hash of what is drawn beside the walk (dialog, sizes)
        uint64_t framesPresented = 0;  // the backend's count, so frames drawn by others show
        Transform toOutput;            // design space to output pixels
        long long outputPixels = 0;
        bool keepsFrame = false;  // pixels outside the damage survive a present (software renderer)
        // Nothing was presented yet and both the output and the frame hold black.
        bool outputBlank = false;
        // Frame intervals until the game can next change by itself (its
        // clock's next second, an action due), when the runner was told; 0
        // when not, and the scene is then looked at every quietLookEvery.
        int beatsUntilChange = 0;
    };

    // One look at the scene: the value of its draw calls and the calls themselves,
    // valid until the next look.
    struct Picture {
        uint64_t value = 0;
        std::span<const DrawnCall> calls;
    };
    // Walks the running scene with its boxes in output pixels under the mapping.
    using Look = std::function<Picture(const Transform& toOutput)>;
    // Asked before a frame is drawn; once installed it decides instead of the looks.
    using Predicate = std::function<bool()>;

    struct Plan {
        bool draw = false;
        // Disjoint output boxes to redraw, the rest of the last frame kept; empty: the whole frame.
        std::vector<PixelBox> damage;
    };

    RedrawPolicy();
    explicit RedrawPolicy(const Options& options);

    Plan decide(const Facts& facts, const Look& look);
    // The planned frame was drawn; `framesPresented` is the backend's count after it.
    void drawn(uint64_t framesPresented);
    // Frame intervals to wait before the next frame: 1, or at rest up to the
    // next look (or to the game's next change, where the facts tell it),
    // which that frame then makes.
    int takeBeatsToNextFrame(const Facts& facts);

    // The next frame is drawn whole, whatever the picture says.
    void requestRedraw() { m_forceDraw = true; }
    // Input was handled: whatever it changed is looked for in the next frame.
    void noteInput() { m_inputSinceLook = true; }
    bool inputSinceLook() const { return m_inputSinceLook; }
    // A new output: nothing on it was drawn by this policy yet.
    void restart();
    void setPredicate(Predicate predicate) { m_predicate = std::move(predicate); }

private:
    bool judgesPictures(const Facts& facts) const;
    Plan decideEveryFrame(const Facts& facts);
    Plan decideByPicture(const Facts& facts, const Look& look);
    Plan planDraw(const Facts& facts, uint64_t signature);
    std::vector<PixelBox> damageFor(const Facts& facts) const;
    void lookAt(const Facts& facts, const Look& look);
    uint64_t signature(const Facts& facts) const;
    bool showsOurs(const Facts& facts) const;
    bool somethingMoves(const Facts& facts) const;
    bool lookDue() const;

    Options m_options;
    Predicate m_predicate;
    bool m_forceDraw = true;
    bool m_inputSinceLook = true;

    // The last look.
    Picture m_looked;
    const void* m_lookedAt = nullptr;
    bool m_lookedAtTransition = false;
    int m_quietFrames = 0;  // frames since the last look

    // What the last presented frame showed; meaningless while !m_presentedAny.
    bool m_presentedAny = false;
    uint64_t m_presentedSignature = 0;
    Transform m_presentedMapping;
    std::vector<DrawnCall> m_presentedCalls;
    uint64_t m_presentedCount = 0;  // the backend's count after it
    // Once something changed, the next frames are looked at too: a picture
    // that scheduled updates move every frame keeps its full rate.
    static constexpr int kLookAfterChange = 2;
    int m_framesSinceChange = 0;

    // Between decide() and drawn(): how the planned frame was judged.
    bool m_judgedLast = false;
    uint64_t m_countBeforeDraw = 0;
};

}  // namespace engine::sdl
