#include "game/bridge/CloseGameCallback.h"

#include "engine/core/Director.h"

// The settings were saved and flushed before the prompt opened.
void CloseGameCallback::onResult(MyExt::_msgBoxResultType result) {
    if (result == MyExt::MSGBOX_RESULT_OK) engine::Director::getInstance()->end();
}
