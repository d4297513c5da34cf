#pragma once

#include "game/bridge/MyExtDialog.h"

// The rate prompt's answer: OK records the rating and opens the store page.
class RateGameCallback : public MyExt::MessageBoxCallback {
public:
    void onResult(MyExt::_msgBoxResultType result) override;
};
