#include "app/shell/DesktopShortcuts.h"

#include "game/screens/KlondikeGameScene.h"
#include "game/screens/MenuKlondike.h"
#include "game/screens/StatisticsBox.h"

using engine::KeyCode;
using Tap = engine::Widget::TouchEventType;

namespace {

// Over the game screen only: the splash has no statistics to speak of yet.
bool showStatistics(const engine::sdl::KeyEventInfo& key) {
    if (!KlondikeGameScene::running()) return false;
    if (!key.pressed && !key.repeat) StatisticsBox::show();
    return true;
}

}  // namespace

bool handleDesktopShortcut(const engine::sdl::KeyEventInfo& key) {
    if (key.alt) return false;
    using Handler = void (MenuKlondike::*)(engine::Ref*, Tap);
    Handler handler = nullptr;
    if (key.key == KeyCode::KEY_Z && key.ctrl)
        handler = &MenuKlondike::touchEventUndoButton;
    else if (key.ctrl || key.shift)
        return false;
    else if (key.key == KeyCode::KEY_H)
        handler = &MenuKlondike::touchEventHintButton;
    else if (key.key == KeyCode::KEY_N)
        handler = &MenuKlondike::touchEventNewGameButton;
    else if (key.key == KeyCode::KEY_R)
        handler = &MenuKlondike::touchEventReplayButton;
    else if (key.key == KeyCode::KEY_O)
        handler = &MenuKlondike::touchEventOptionButton;
    else if (key.key == KeyCode::KEY_S)
        return showStatistics(key);
    if (!handler) return false;
    KlondikeGameScene* game = KlondikeGameScene::running();
    MenuKlondike* menu = game ? game->menuLayer : nullptr;
    if (!menu) return false;  // the splash: nothing to act on yet
    // The key acts on its release, as a tap acts when the finger lifts.
    if (!key.pressed && !key.repeat) (menu->*handler)(nullptr, Tap::ENDED);
    return true;
}
