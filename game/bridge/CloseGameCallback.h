#pragma once

#include "game/bridge/MyExtDialog.h"

// The quit prompt's answer: OK ends the director, which closes the app.
class CloseGameCallback : public MyExt::MessageBoxCallback {
public:
    void onResult(MyExt::_msgBoxResultType result) override;
};
