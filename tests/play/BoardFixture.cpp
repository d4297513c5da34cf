/*
 * Puts a real Klondike scene under test control and compares its sprites with the card model.
 * SetUp replaces the singletons, start builds the scene, and resumeWith overwrites the dealt model
 * with a chosen position and makes the board lay it out again. Tests then act through the harness
 * and check the result with expectTableMatchesModel. The helpers that look at cards or at the
 * board need start or resumeWith first, because SetUp leaves board and scene null.
 */
#include "BoardFixture.h"

#include "engine/core/Director.h"
#include "engine/core/Random.h"
#include "engine/core/Store.h"
#include "game/screens/MenuKlondike.h"
#include "tests/rules/RulesFixture.h"

using namespace engine;

namespace play_test {

int id(const std::string& token) {
    return rules_test::cardIdOf(token);
}

// Tests that loop over cases call this again for each one, so it must replace whatever the last
// case left behind. board and scene are plain pointers into the old scene and are cleared along
// with it.
void BoardTest::SetUp() {
    const auto o = headless::Harness::Options::withResources(QD_RESOURCE_ROOT);
    board = nullptr;
    scene = nullptr;
    harness.reset();  // one harness at a time: it owns the engine's backends
    harness = std::make_unique<headless::Harness>(o);
    delete KlondikeManager::getInstance();
    KlondikeManager::releaseInstance();
    delete SettingsKlondike::instance;
    SettingsKlondike::instance = new SettingsKlondike();
    settings()->bgColor = 3;
    delete UIManagerKlondike::instance;
    UIManagerKlondike::instance = nullptr;
}

void BoardTest::TearDown() {
    harness.reset();
    delete UIManagerKlondike::instance;
    UIManagerKlondike::instance = nullptr;
}

void BoardTest::start() {
    Scene* s = KlondikeGameScene::createScene();
    ASSERT_NE(s, nullptr);
    scene = static_cast<KlondikeGameScene*>(s->getChildren().front());
    board = scene->boardLayer;
    Director::getInstance()->runWithScene(s);
    step();
}

// A star marks a face-down card. Columns and the stock are written bottom first, the waste top
// first. With {1, "9S* 8H 7C"} alone, 9S lies hidden at the bottom, 7C is on top and the other 49
// cards go to the stock.
void BoardTest::resumeWith(const Layout& piles, int gameMode) {
    if (!board) start();
    settle();
    KlondikeManager* m = model();
    for (auto& p : m->listPile) p.clear();
    m->listMoveUndo.clear();
    m->numOfCardIsUp = 0;
    std::vector<bool> placed(NUM_CARDS, false);
    for (const auto& [p, text] : piles) {
        m->listPile.at(p) = rules_test::cardsOf(text);
        for (const auto& c : m->listPile.at(p)) placed.at(c.cardId) = true;
    }
    // Cards the layout does not name wait face down in the stock.
    for (int i = 0; i < NUM_CARDS; ++i)
        if (!placed[i]) m->listPile[PILE_STOCK].push_back({i, false});
    for (int p = PILE_TABLEAU_FIRST; p <= PILE_FOUNDATION_LAST; ++p)
        for (const auto& c : m->listPile[p]) m->numOfCardIsUp += c.isUp ? 1 : 0;
    settings()->gameMode = gameMode;
    settings()->gameState = GAME_STATE_PLAYING;
    // A resume takes the face-up count and the counters from the store.
    Store::getInstance()->setIntegerForKey("KEY_NUMOFCARDISUPKLONDIKE", m->numOfCardIsUp);
    board->DoResumeGame();
    board->checkAutoComplete();
    advance(0.25);
    // The resume may have made sounds; dropping them lets a test compare sounds() with its own
    // touches only.
    harness->audio().clear();
}

// Tries seeds until the first randomInt(1, 2) gives the order, then seeds again so that the next
// draw repeats that value. The order must be 1 or 2, as the loop has no other end.
void BoardTest::seedForDealOrder(int order) {
    for (uint32_t seed = 1;; ++seed) {
        seedRandom(seed);
        if (randomInt(1, 2) == order) {
            seedRandom(seed);
            return;
        }
    }
}

Vec2 BoardTest::at(const std::string& token) const {
    return card(token)->getPosition();
}

std::string BoardTest::pileText(int pile) const {
    return rules_test::textOf(model()->listPile.at(pile));
}

int BoardTest::children(int tag) const {
    int n = 0;
    for (Node* c : board->getChildren()) n += c->getTag() == tag ? 1 : 0;
    return n;
}

void BoardTest::expectTableMatchesModel() const {
    std::vector<int> seen(NUM_CARDS, 0);
    for (int p = 0; p < NUM_PILES; ++p) {
        const CardList& cards = model()->listPile.at(p);
        for (size_t k = 0; k < cards.size(); ++k) {
            const CardDataKlondike& c = cards[k];
            ASSERT_GE(c.cardId, 0);
            ASSERT_LT(c.cardId, NUM_CARDS);
            ++seen[c.cardId];
            CardSpriteKlondike* s = board->cardSprites[c.cardId];
            EXPECT_EQ(s->getNumberOfRunningActions(), 0u) << "card " << c.cardId;
            EXPECT_EQ(s->getPosition(), s->getCardPosition()) << "card " << c.cardId << " pile " << p;
            EXPECT_EQ(s->isFaceUp, c.isUp) << "card " << c.cardId << " pile " << p;
            Vec2 expected;
            if (p == PILE_WASTE) {
                // Index 0 is the top of the waste. With five cards, indexes 0, 1 and 2 take their
                // own slots, while 3 and 4 share the third slot and must be hidden.
                expected = ui()->wasteFanPositions[std::min<size_t>(k, 2)];
                EXPECT_EQ(s->isVisible(), true == (k < 3)) << "waste card " << k;
            } else {
                expected = board->getPositionOfCardByIndexInTableau(p, static_cast<int>(k));
                EXPECT_TRUE(s->isVisible()) << "card " << c.cardId;
                // Stacked cards lie in pile order: the top one shows.
                EXPECT_EQ(s->getLocalZOrder(), static_cast<int>(k)) << "card " << c.cardId << " pile " << p;
            }
            EXPECT_NEAR(s->getCardPosition().x, expected.x, 0.01) << "card " << c.cardId << " pile " << p;
            EXPECT_NEAR(s->getCardPosition().y, expected.y, 0.01) << "card " << c.cardId << " pile " << p;
        }
    }
    // A count of 0 means a lost card and 2 a doubled one, which the position checks alone could
    // miss.
    for (int i = 0; i < NUM_CARDS; ++i) EXPECT_EQ(seen[i], 1) << "card " << i;
}

}  // namespace play_test
