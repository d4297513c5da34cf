#pragma once

#include <string>
#include <vector>

#include "engine/core/JavaBridge.h"
#include "game/bridge/MyExtDialog.h"
#include "tests/play/BoardFixture.h"

namespace winnability_test {

// The dealt table, settled and silent, where the solver's answers are met:
// the game's two-button boxes are recorded, and any left open are cancelled
// at the end so that no handler outlives the test.
class AnsweringBoardTest : public play_test::BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        settings()->isSoundOn = false;
        start();
        settle();
        engine::java::registerStandIn(MyExt::kActivityClass, "showAlertDialog",
                                      "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
                                      [this](const std::vector<std::string>& args) { dialogs.push_back(args); });
    }
    void TearDown() override {
        while (MyExt::hasPendingMessageBoxCallback()) MyExt::onMessageBoxResult(MyExt::MSGBOX_RESULT_CANCEL);
        BoardTest::TearDown();
    }

    std::vector<std::vector<std::string>> dialogs;
};

}  // namespace winnability_test
