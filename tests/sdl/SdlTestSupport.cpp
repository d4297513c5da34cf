/*
 * Gives the SDL tests a real runner on a video driver that needs no display, along with generated
 * images, sounds and input. SdlScene's constructor picks a driver, points FileUtils at its
 * temporary directory, opens the runner in software and sets the design size; if a step fails it
 * keeps the reason and stays not ok, so tests check that first. Input helpers build SDL events and
 * pass them through send(), which pumps at once, so the effects can be checked straight after the
 * call. runLoggingScene() provides a scene that records such input in an InputLog.
 */
#include "SdlTestSupport.h"

#include <SDL_image.h>
#include <lame/lame.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Scene.h"

namespace sdltest {

// Tries each driver by really starting SDL video with it and returns the first that works, or an
// empty string. The environment variables stay set, so the runner opened afterwards gets the same
// driver.
std::string useDisplaylessDrivers() {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The dummy driver first: offscreen loads EGL, whose libraries leak on unload.
    // QD_TEST_VIDEODRIVER picks one (x11 under Xvfb, say) to check the others.
    std::vector<std::string> drivers{"dummy", "offscreen"};
    // A chosen driver replaces the list instead of heading it, so a failure is not hidden by
    // falling back to another. An empty value counts as unset.
    if (const char* chosen = std::getenv("QD_TEST_VIDEODRIVER"); chosen && *chosen) drivers = {chosen};
    for (const std::string& driver : drivers) {
        setenv("SDL_VIDEODRIVER", driver.c_str(), 1);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            // Shuts SDL down completely after the trial so the runner starts from a clean state.
            SDL_Quit();
            return driver;
        }
    }
    return {};
}

// Returns the first of these fonts that is installed, or an empty string, which tests must check
// before they draw or measure text.
std::string testFont() {
    for (const char* f : {"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
                          "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
                          "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"})
        if (std::filesystem::exists(f)) return f;
    return {};
}

namespace {
// Takes over the surface and frees it whether or not the write works, so callers must not use it
// afterwards. A failure goes to stderr only.
void savePng(SDL_Surface* s, const std::string& path) {
    if (IMG_SavePNG(s, path.c_str()) != 0) std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), IMG_GetError());
    SDL_FreeSurface(s);
}
}  // namespace

void writeSolidPng(const std::string& path, int w, int h, SDL_Color c) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
    savePng(s, path);
}

void writeSplitPng(const std::string& path, int w, int h, SDL_Color top, SDL_Color bottom) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    // The lower part takes what is left after the integer division, so an odd height leaves no row
    // unfilled: with h 5, the upper part has 2 rows and the lower 3.
    SDL_Rect upper{0, 0, w, h / 2}, lower{0, h / 2, w, h - h / 2};
    SDL_FillRect(s, &upper, SDL_MapRGBA(s->format, top.r, top.g, top.b, top.a));
    SDL_FillRect(s, &lower, SDL_MapRGBA(s->format, bottom.r, bottom.g, bottom.b, bottom.a));
    savePng(s, path);
}

// Writes a 440 Hz sine as 16-bit mono PCM behind a 44-byte header. At rate 8000 for 0.5 s that is
// 4000 samples and 8000 data bytes.
void writeWav(const std::string& path, int rate, double seconds) {
    const auto n = static_cast<uint32_t>(rate * seconds);
    std::vector<int16_t> samples(n);
    for (uint32_t i = 0; i < n; ++i) samples[i] = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440.0 * i / rate));
    // WAV header numbers are little-endian, so these write the lowest byte first, whatever the
    // byte order of the machine.
    auto le32 = [](std::ofstream& o, uint32_t v) {
        o.put(char(v)).put(char(v >> 8)).put(char(v >> 16)).put(char(v >> 24));
    };
    auto le16 = [](std::ofstream& o, uint16_t v) { o.put(char(v)).put(char(v >> 8)); };
    std::ofstream o(path, std::ios::binary);
    const uint32_t dataBytes = n * 2;
    o.write("RIFF", 4);
    // The RIFF size counts everything after its own 8 bytes: the other 36 header bytes plus the
    // data, 8036 in the example above.
    le32(o, 36 + dataBytes);
    o.write("WAVEfmt ", 8);
    le32(o, 16);
    le16(o, 1);  // PCM
    le16(o, 1);  // mono
    le32(o, static_cast<uint32_t>(rate));
    // Bytes per second, then bytes per sample frame (2) and bits per sample (16). The three have
    // to agree with each other and with the rate.
    le32(o, static_cast<uint32_t>(rate) * 2);
    le16(o, 2);
    le16(o, 16);
    o.write("data", 4);
    le32(o, dataBytes);
    o.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(dataBytes));
}

// Keeps only the phase names, in order of arrival, so a test can compare a whole gesture with a
// plain list.
std::vector<std::string> InputLog::phases() const {
    std::vector<std::string> out;
    for (const auto& t : touches) out.push_back(t.first);
    return out;
}

// The callbacks hold the log by reference, so it has to outlive the scene and its listeners.
void runLoggingScene(InputLog& log) {
    auto* scene = engine::Scene::create();
    auto* layer = engine::Layer::create();
    scene->addChild(layer);
    auto* touch = engine::EventListenerTouchOneByOne::create();
    touch->setSwallowTouches(true);
    touch->onTouchBegan = [&log](engine::Touch* t, engine::Event*) {
        log.touches.emplace_back("began", t->getLocation());
        // Returning true claims the touch, so that its later phases are reported to this listener
        // too.
        return true;
    };
    touch->onTouchMoved = [&log](engine::Touch* t, engine::Event*) {
        log.touches.emplace_back("moved", t->getLocation());
    };
    touch->onTouchEnded = [&log](engine::Touch* t, engine::Event*) {
        log.touches.emplace_back("ended", t->getLocation());
    };
    touch->onTouchCancelled = [&log](engine::Touch* t, engine::Event*) {
        log.touches.emplace_back("cancelled", t->getLocation());
    };
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyPressed = [&log](engine::KeyCode k, engine::Event*) { log.keys.emplace_back(true, k); };
    keys->onKeyReleased = [&log](engine::KeyCode k, engine::Event*) { log.keys.emplace_back(false, k); };
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    dispatcher->addEventListenerWithSceneGraphPriority(touch, layer);
    dispatcher->addEventListenerWithSceneGraphPriority(keys, layer);
    engine::Director::getInstance()->runWithScene(scene);
    // Runs a first frame so the scene is in place before the caller sends any input.
    engine::Director::getInstance()->step(1.0f / 60);
}

// Encodes the same tone as writeWav() with LAME. It returns false, and writes no file, if the
// encoder cannot be set up or reports an error.
bool writeMp3(const std::string& path, int rate, double seconds) {
    const auto n = static_cast<int>(rate * seconds);
    std::vector<short> samples(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        samples[static_cast<size_t>(i)] = static_cast<short>(8000 * std::sin(2 * M_PI * 440.0 * i / rate));
    lame_t lame = lame_init();
    if (!lame) return false;
    lame_set_in_samplerate(lame, rate);
    lame_set_num_channels(lame, 1);
    lame_set_mode(lame, MONO);
    bool ok = lame_init_params(lame) >= 0;
    // LAME's documented worst case for one call is 1.25 bytes per sample plus 7200. One second at
    // 44100 Hz gives 62325 bytes.
    std::vector<unsigned char> out(static_cast<size_t>(1.25 * n + 7200));
    int used =
        ok ? lame_encode_buffer(lame, samples.data(), samples.data(), n, out.data(), static_cast<int>(out.size())) : -1;
    // The encoder holds back its last samples until flushed, so the tail goes right behind what is
    // already in the buffer. Passing -1 along instead of returning early lets lame_close() run on
    // each path.
    int tail = used >= 0 ? lame_encode_flush(lame, out.data() + used, static_cast<int>(out.size()) - used) : -1;
    lame_close(lame);
    if (used < 0 || tail < 0) return false;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(out.data()), used + tail);
    return true;
}

TempDir::TempDir() {
    // mkdtemp() fills in the X's in place, so this has to be a writable array and not a pointer to
    // a literal. If it fails, the path stays empty and the destructor removes nothing.
    char pattern[] = "/tmp/qd-sdl-XXXXXX";
    if (char* d = mkdtemp(pattern)) m_path = d;
}

TempDir::~TempDir() {
    // With an error code, remove_all() reports a failed removal there instead of throwing out of
    // the destructor.
    std::error_code ec;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
}

SdlScene::SdlScene(int windowW, int windowH, engine::Size design, engine::ResolutionPolicy policy, bool audio) {
    // Has to come before the runner opens, because SDL reads the driver names from the environment
    // when it starts.
    std::string driver = useDisplaylessDrivers();
    if (driver.empty()) {
        m_failure = "no displayless video driver works: " + std::string(SDL_GetError());
        return;
    }
    engine::FileUtils::getInstance()->setResourceRoot(m_dir.path());
    engine::FileUtils::getInstance()->setSearchPaths({""});
    engine::FileUtils::getInstance()->setWritablePath(m_dir.path() + "/");
    engine::sdl::RunnerOptions options;
    options.windowWidth = windowW;
    options.windowHeight = windowH;
    options.rendererKind = "software";
    options.audio = audio;
    m_runner = std::make_unique<engine::sdl::SdlRunner>(options);
    if (!m_runner->open()) {
        m_failure = "runner did not open on " + driver + ": " + m_runner->error();
        return;
    }
    // The tests name exact pixels, so an output of another size is treated as a failure here
    // instead of showing up later as many wrong colours.
    int ow = m_runner->renderer().outputWidth(), oh = m_runner->renderer().outputHeight();
    if (ow != windowW || oh != windowH) {
        m_failure = "output is " + std::to_string(ow) + "x" + std::to_string(oh);
        return;
    }
    engine::Director::getInstance()->getView()->setDesignResolutionSize(design.width, design.height, policy);
    m_ok = true;
}

SdlScene::~SdlScene() {
    // Closes the runner first, while the temporary directory still exists; members such as m_dir
    // are destroyed only after this body.
    m_runner.reset();
    engine::FileUtils::getInstance()->setSearchPaths({""});
}

void SdlScene::send(const SDL_Event& e) {
    // SDL_PushEvent() takes a non-const pointer, so it gets a copy of the caller's event.
    SDL_Event copy = e;
    SDL_PushEvent(&copy);
    m_runner->pumpEvents();
}

void SdlScene::mouseDown(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    e.button.x = x;
    e.button.y = y;
    e.button.clicks = 1;
    send(e);
}

void SdlScene::mouseMove(int x, int y, bool leftHeld) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    // Motion events carry a mask of the buttons held down, not the pressed or released state that
    // button events use.
    e.motion.state = leftHeld ? SDL_BUTTON_LMASK : 0;
    send(e);
}

void SdlScene::mouseUp(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    send(e);
}

void SdlScene::click(int x, int y) {
    mouseDown(x, y);
    mouseUp(x, y);
}

void SdlScene::key(SDL_Keycode sym, bool pressed, Uint16 mod, SDL_Scancode sc) {
    SDL_Event e{};
    e.type = pressed ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = pressed ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    // Without an explicit scancode it is looked up from the key symbol in the current layout.
    // Passing one lets a test pair a symbol with a different physical key.
    e.key.keysym.scancode = sc != SDL_SCANCODE_UNKNOWN ? sc : SDL_GetScancodeFromKey(sym);
    e.key.keysym.mod = mod;
    send(e);
}

void SdlScene::tapKey(SDL_Keycode sym, Uint16 mod) {
    key(sym, true, mod);
    key(sym, false, mod);
}

}  // namespace sdltest

// With a real display SDL brings in system libraries (D-Bus, X11, the GL
// driver) that keep allocations past exit; they are not this program's leaks.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n"
           "leak:libX11.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libEGL_mesa.so\n"
           "leak:libgallium\n";
}
