/*
 * Sets up and tears down the process-wide engine state around one test, and turns test gestures
 * into engine events. The constructor resets the Director, installs this object's own backends and
 * points the file and store singletons at a temporary directory before it creates the view; the
 * destructor unhooks them again. In between, frames and input go straight to the Director and its
 * event dispatcher, with no queue here.
 */
#include "engine/backend/headless/Harness.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/core/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/JavaBridge.h"
#include "engine/core/SpriteFrame.h"
#include "engine/core/Store.h"
#include "engine/core/Texture.h"
#include "engine/core/View.h"

namespace engine::headless {

Harness::Harness() : Harness(Options{}) {}

Harness::Harness(const Options& options) {
    Director* d = Director::getInstance();
    d->reset();
    setRenderBackend(&m_backend);
    setPlatformBackend(&m_backend);
    AudioEngine::set(&m_audio);
    java::clearStandIns();

    char pattern[] = "/tmp/qd-test-XXXXXX";
    // mkdtemp rewrites the X's in place and returns null on failure. The path then stays empty,
    // which the destructor takes to mean there is nothing to remove.
    if (char* dir = mkdtemp(pattern)) m_writable = std::string(dir) + "/";
    FileUtils::getInstance()->setWritablePath(m_writable);
    Store::getInstance()->reload();
    if (!options.resourceRoot.empty()) {
        FileUtils::getInstance()->setResourceRoot(options.resourceRoot);
        FileUtils::getInstance()->setSearchPaths({"files"});
    }

    View* view = View::create("QuillmoorDesk", options.frameSize);
    view->setDesignResolutionSize(options.designSize.width, options.designSize.height, ResolutionPolicy::FIXED_WIDTH);
    d->setView(view);
    if (options.loadSpriteSheets)
        for (const char* sheet : {"item_card.plist", "item_menu1.plist", "item_menu2.plist"})
            SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
}

Harness::~Harness() {
    // The backends are members and die right after this body, so the global pointers to them must
    // be cleared here. The Director lets go of its objects first, while the backends are still
    // installed.
    Director::getInstance()->releaseAll();
    java::clearStandIns();
    AudioEngine::set(nullptr);
    setRenderBackend(nullptr);
    setPlatformBackend(nullptr);
    FileUtils::getInstance()->setWriteFaultInjector(nullptr);
    if (!m_writable.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(m_writable, ec);
    }
}

void Harness::step(float dt) {
    Director::getInstance()->step(dt);
}

void Harness::advance(double seconds, float dt) {
    // A part frame counts as a whole one: 0.11 s at 1/60 is 6.6, so 7 frames. The small
    // subtraction absorbs float error: 1.4 s at 0.7f divides to about 2.00000003 and still runs 2
    // frames, not 3.
    auto frames = static_cast<long>(std::ceil(seconds / dt - 1e-6));
    for (long i = 0; i < frames; ++i) step(dt);
}

void Harness::touchDown(Vec2 p) {
    Director::getInstance()->getEventDispatcher()->dispatchTouchBegan(p);
}
void Harness::touchMove(Vec2 p) {
    Director::getInstance()->getEventDispatcher()->dispatchTouchMoved(p);
}
void Harness::touchUp(Vec2 p) {
    Director::getInstance()->getEventDispatcher()->dispatchTouchEnded(p);
}

void Harness::tap(Vec2 p) {
    touchDown(p);
    touchUp(p);
}

void Harness::drag(Vec2 from, Vec2 to, int steps) {
    touchDown(from);
    // The last move lands on `to`, where the touch then ends. With no steps the drag is just a
    // down and an up.
    for (int i = 1; i <= steps; ++i) touchMove(from + (to - from) * (static_cast<float>(i) / steps));
    touchUp(to);
}

void Harness::keyRelease(KeyCode key) {
    Director::getInstance()->getEventDispatcher()->dispatchKeyReleased(key);
}

}  // namespace engine::headless
