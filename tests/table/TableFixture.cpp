#include "tests/table/TableFixture.h"

#include "game/persistence/SettingsKlondike.h"
#include "game/rules/KlondikeManager.h"
#include "game/table/UIManagerKlondike.h"

namespace table_test {

engine::headless::Harness::Options harnessOptions(engine::Size frameSize) {
    engine::headless::Harness::Options options;
    options.frameSize = frameSize;
    options.resourceRoot = QD_RESOURCE_ROOT;
    options.loadSpriteSheets = true;
    return options;
}

TableTest::TableTest(engine::Size frameSize) : harness(harnessOptions(frameSize)) {}

void TableTest::SetUp() {
    // The singletons live for the whole program; each test starts them afresh
    // in place, after the harness has set up the screen they read.
    *settingsKlondike() = SettingsKlondike();
    *KlondikeManager::getInstance() = KlondikeManager();
    delete UIManagerKlondike::instance;
    UIManagerKlondike::instance = new UIManagerKlondike();
}

void TableTest::TearDown() {
    delete UIManagerKlondike::instance;
    UIManagerKlondike::instance = nullptr;
}

void TableTest::frames(int count, float dt) {
    for (int i = 0; i < count; ++i) harness.step(dt);
}

}  // namespace table_test
