/*
 * Lets a background absent from the package be chosen at once, by linking its name to the default
 * picture and downloading the real one on demand. install records a state for each number; poll
 * compares the setting with the last choice seen and starts a download, whose callback swaps the
 * file, drops the cached texture and refreshes the table. That shared state decides whether a
 * fetch may start and what ready answers. install must come before poll, which ignores numbers
 * outside the state list.
 */
#include "app/web/LazyBackgrounds.h"

#include <emscripten.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/web/FrameLoop.h"
#include "engine/core/Texture.h"
#include "game/persistence/SettingsKlondike.h"
#include "game/screens/KlondikeGameScene.h"

namespace lazybackgrounds {
namespace {

enum class State { InPackage, StandingIn, Fetching, Arrived };

struct Backgrounds {
    std::vector<State> state;  // by number, 1-based
    int lastChosen = 0;
    int toShow = 0;  // arrived while no table ran
};
Backgrounds g_backgrounds;

std::string name(int n) {
    return "background_" + std::to_string(n) + ".png";
}

std::string packagePath(int n) {
    return "/files/" + name(n);
}

bool exists(const std::string& path) {
    return access(path.c_str(), F_OK) == 0;
}

// Shows `n` now if the table runs with it chosen; otherwise once it does.
void show(int n) {
    KlondikeGameScene* game = KlondikeGameScene::running();
    if (!game) {
        g_backgrounds.toShow = n;
        return;
    }
    g_backgrounds.toShow = 0;
    if (settingsKlondike()->bgColor == n) game->changeBg();
    frameloop::wake();
}

void arrived(void* arg, void* bytes, int size) {
    const int n = static_cast<int>(reinterpret_cast<intptr_t>(arg));
    const std::string path = packagePath(n), fresh = path + ".new";
    // Opening the final path would follow the link and overwrite the default picture; renaming a
    // finished file replaces only the link.
    FILE* f = std::fopen(fresh.c_str(), "wb");
    const bool written = f && std::fwrite(bytes, 1, static_cast<size_t>(size), f) == static_cast<size_t>(size);
    // Buffered bytes can still fail to reach the file here, so a failed close counts as a failed
    // write.
    const bool closed = f && std::fclose(f) == 0;
    // Over the stand-in in one step: the game reads either it or the whole picture.
    if (!written || !closed || std::rename(fresh.c_str(), path.c_str()) != 0) {
        std::remove(fresh.c_str());
        g_backgrounds.state[static_cast<size_t>(n)] = State::StandingIn;
        return;
    }
    g_backgrounds.state[static_cast<size_t>(n)] = State::Arrived;
    // The cache may still hold the default's picture under this name, so it must go before show
    // refreshes the table.
    engine::TextureCache::getInstance()->removeTextureForKey(name(n));
    show(n);
}

// Offline and never fetched before: the stand-in stays, and choosing it again tries again.
void failed(void* arg) {
    const int n = static_cast<int>(reinterpret_cast<intptr_t>(arg));
    std::fprintf(stderr, "quillmoor-desk: %s could not be fetched; the default background stands in\n",
                 name(n).c_str());
    g_backgrounds.state[static_cast<size_t>(n)] = State::StandingIn;
}

}  // namespace

void install(int defaultBackground, int count) {
    // With a count of 3 the list has 4 entries, and entry 0 stays unused.
    g_backgrounds.state.assign(static_cast<size_t>(count) + 1, State::InPackage);
    const std::string standIn = packagePath(defaultBackground);
    if (!exists(standIn)) return;
    for (int n = 1; n <= count; ++n) {
        // The default exists, so it is skipped here and never linked to itself.
        if (exists(packagePath(n))) continue;
        if (symlink(standIn.c_str(), packagePath(n).c_str()) == 0)
            g_backgrounds.state[static_cast<size_t>(n)] = State::StandingIn;
    }
}

void poll() {
    if (g_backgrounds.toShow && KlondikeGameScene::running()) show(g_backgrounds.toShow);
    const int chosen = settingsKlondike()->bgColor;
    // A failed download is not retried on every frame: another background must be chosen before
    // this one counts as a new choice.
    if (chosen == g_backgrounds.lastChosen) return;
    g_backgrounds.lastChosen = chosen;
    if (chosen < 1 || chosen >= static_cast<int>(g_backgrounds.state.size())) return;
    if (g_backgrounds.state[static_cast<size_t>(chosen)] != State::StandingIn) return;
    g_backgrounds.state[static_cast<size_t>(chosen)] = State::Fetching;
    emscripten_async_wget_data(name(chosen).c_str(), reinterpret_cast<void*>(static_cast<intptr_t>(chosen)), arrived,
                               failed);
}

bool ready(int n) {
    if (n < 1 || n >= static_cast<int>(g_backgrounds.state.size())) return false;
    const State s = g_backgrounds.state[static_cast<size_t>(n)];
    return s == State::InPackage || s == State::Arrived;
}

}  // namespace lazybackgrounds
