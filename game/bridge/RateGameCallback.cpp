#include "game/bridge/RateGameCallback.h"

#include <string>

#include "engine/core/Platform.h"
#include "engine/core/Store.h"
#include "game/persistence/SettingsKlondike.h"

void RateGameCallback::onResult(MyExt::_msgBoxResultType result) {
    if (result != MyExt::MSGBOX_RESULT_OK) return;
    engine::Store* store = engine::Store::getInstance();
    store->setBoolForKey("KEYISUSERRATEDGAME", true);
    settingsKlondike()->isUserRatedGame = true;
    // At once, so a player who rated is never asked again even if the app is
    // killed before the next save.
    store->flush();
    engine::openURL(std::string("market://details?id=") + MyExt::kPackageId);
}
