/*
 * Brings the game from process start to its splash screen and handles its trips to the background
 * and back. Launch runs in a set order: view and design size, stored launch flags, search path,
 * settings, texture key, sprite sheets and sounds, then the first scene. Later steps lean on
 * earlier ones, so new start-up work belongs after whatever it reads. The texture key arrives as
 * text from a build option and is parsed strictly into four words.
 */
#include "game/screens/KlondikeApplication.h"

#include <cctype>
#include <cstdint>

#include "engine/core/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/SpriteFrame.h"
#include "engine/core/Store.h"
#include "engine/core/Texture.h"
#include "engine/core/View.h"
#include "game/bridge/SoundHelper.h"
#include "game/persistence/SettingsKlondike.h"
#include "game/screens/SplashScene.h"

using namespace engine;

namespace {

// What a device's surface would be when the platform has not made a view yet.
constexpr Size kDefaultFrameSize{1080, 1920};

constexpr const char* kSpriteSheets[] = {"item_card.plist", "item_menu1.plist", "item_menu2.plist"};

// In this order. The click comes twice; a second preload of a loaded effect costs nothing.
constexpr const char* kPreloadedEffects[] = {
    "sounds/dealcard.wav",    "sounds/victory.mp3",      "sounds/score.mp3",       "sounds/button_click.mp3",
    "sounds/place_card1.wav", "sounds/button_click.mp3", "sounds/place_card2.wav",
};

// Gives 0 to 15, or -1 for a character that is no hex digit. The cast to unsigned char is needed
// because tolower is undefined for negative char values.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// One word: optional spaces, optional "0x", one to eight hex digits, optional spaces.
bool parseWord(const std::string& s, uint32_t& out) {
    size_t i = 0, end = s.size();
    while (i < end && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    while (end > i && std::isspace(static_cast<unsigned char>(s[end - 1]))) --end;
    if (end - i >= 2 && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) i += 2;
    // A blank part or a bare "0x" has no digits left here. Nine digits would not fit 32 bits, and
    // the shift below would drop the top ones unnoticed.
    if (i == end || end - i > 8) return false;
    uint32_t value = 0;
    for (; i < end; ++i) {
        int d = hexDigit(s[i]);
        if (d < 0) return false;
        // Each digit moves the earlier ones up four bits: "1f" gives 1, then 1 * 16 + 15 = 31.
        value = (value << 4) | static_cast<uint32_t>(d);
    }
    out = value;
    return true;
}

}  // namespace

KlondikeApplication::~KlondikeApplication() {
    AudioEngine::get()->end();
}

void KlondikeApplication::initGLContextAttrs() {
    GLContextAttrs attrs;
    attrs.redBits = attrs.greenBits = attrs.blueBits = attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    attrs.multisamplingCount = 0;
    View::setGLContextAttrs(attrs);
}

bool KlondikeApplication::parseTextureKey(const std::string& text, std::array<uint32_t, 4>& key) {
    std::array<uint32_t, 4> words{};
    size_t start = 0;
    for (size_t n = 0; n < words.size(); ++n) {
        size_t comma = text.find(',', start);
        bool last = n + 1 == words.size();
        // The first three words must be followed by a comma and the fourth must not. "1,2,3" fails
        // at the third word, "1,2,3,4,5" at the fourth.
        if (last != (comma == std::string::npos)) {
            key = {};
            return false;
        }
        std::string part = text.substr(start, last ? std::string::npos : comma - start);
        if (!parseWord(part, words[n])) {
            key = {};
            return false;
        }
        start = comma + 1;
    }
    key = words;
    return true;
}

std::array<uint32_t, 4> KlondikeApplication::buildTextureKey() {
    std::array<uint32_t, 4> key{};
#ifdef QD_TEXTURE_KEY
    parseTextureKey(QD_TEXTURE_KEY, key);
#endif
    return key;
}

bool KlondikeApplication::applicationDidFinishLaunching() {
    Director* director = Director::getInstance();
    if (!director->getView()) director->setView(View::create("QuillmoorDesk", kDefaultFrameSize));
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60);
    director->getView()->setDesignResolutionSize(1280, 1920, ResolutionPolicy::FIXED_WIDTH);

    Store* store = Store::getInstance();
    // A version key of a type no getter reads still says a launch came before.
    if (store->getBoolForKey("version_1.0.0", !store->hasKey("version_1.0.0"))) {
        // Turns the flag off so that this reset runs on the first launch only. The count then
        // starts at 0 and becomes 1 just below.
        store->setBoolForKey("version_1.0.0", false);
        store->setIntegerForKey("TOTAL_NUM_START_GAME", 0);
        store->setBoolForKey("KEYISGAMERESUMEKLONDIKE", false);
    }
    const int starts = store->getIntegerForKey("TOTAL_NUM_START_GAME", 0);
    // The count stops at INT32_MAX, since adding one more would overflow a signed int.
    store->setIntegerForKey("TOTAL_NUM_START_GAME", starts < INT32_MAX ? starts + 1 : starts);

    FileUtils::getInstance()->setSearchPaths({"files"});

    settingsKlondike()->loadData();

    // Set before the sprite sheets load, so the key is in place for the textures they bring in.
    setTextureDecryptionKey(buildTextureKey());

    for (const char* sheet : kSpriteSheets) SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
    for (const char* effect : kPreloadedEffects) SoundHelper::getInstance()->preloadEffect(effect);

    director->runWithScene(SplashScene::createScene());
    return true;
}

void KlondikeApplication::applicationDidEnterBackground() {
    Director::getInstance()->stopAnimation();
    // Saved before the flush, so that the flush also covers whatever the save puts in the store.
    settingsKlondike()->saveData();
    Store::getInstance()->flush();
    AudioEngine::get()->pauseBackgroundMusic();
    AudioEngine::get()->pauseAllEffects();
}

void KlondikeApplication::applicationWillEnterForeground() {
    Director::getInstance()->startAnimation();
    AudioEngine::get()->resumeBackgroundMusic();
    AudioEngine::get()->resumeAllEffects();
}
