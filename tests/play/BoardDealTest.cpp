/*
 * Runs the board on simulated frames and checks how deals, resumed games and layout changes look
 * and when touch is accepted. A test starts or resumes a game, advances time with step or advance,
 * and uses settle before comparing positions with the model. The sprites follow the model with a
 * delay, so a check made earlier sees cards in flight. Tests that loop over independent cases call
 * SetUp and reset the harness themselves.
 */
#include <functional>

#include "BoardFixture.h"
#include "engine/core/Director.h"
#include "engine/core/Sprite.h"

using namespace engine;

namespace play_test {
namespace {

TEST_F(BoardTest, BothDealOrdersDealEveryCardAndOpenTouchAt0725) {
    for (int order : {1, 2}) {
        SCOPED_TRACE(order);
        // The seed must be set before the deal that uses it. The first round builds the scene and
        // so deals through it; the second deals again on the same board, which covers both ways
        // in.
        seedForDealOrder(order);
        if (!board) {
            Scene* s = KlondikeGameScene::createScene();
            scene = static_cast<KlondikeGameScene*>(s->getChildren().front());
            board = scene->boardLayer;
            Director::getInstance()->runWithScene(s);
        } else {
            board->DoDealNewGame();
        }
        harness->audio().clear();
        // The deal starts with the next frame; the second card of column 1 is
        // the 8th card dealt row by row, the 3rd column by column.
        step(0.025f);
        EXPECT_FALSE(board->touchInputEnabled);
        EXPECT_FALSE(board->hintEnabled);
        Vec2 stock = pilePoint(PILE_STOCK);
        const std::string secondOfColumn1 = pileText(1).substr(pileText(1).find(' ') + 1);
        for (int i = 0; i < 3; ++i) step(0.025f);  // t = 0.1
        // At 0.1 seconds the 3rd card has left the stock but the 8th has not, so this one sprite
        // tells the two deal orders apart.
        bool moved = card(secondOfColumn1)->getPosition() != stock;
        EXPECT_EQ(moved, order == 2);
        // Four frames have passed, and 24 more make 28 x 0.025 = 0.7, the last frame before touch
        // opens.
        for (int i = 0; i < 24; ++i) step(0.025f);  // t = 0.7
        EXPECT_FALSE(board->touchInputEnabled);
        step(0.025f);  // t = 0.725
        EXPECT_TRUE(board->touchInputEnabled);
        EXPECT_TRUE(board->hintEnabled);
        settle();

        EXPECT_EQ(settings()->gameState, GAME_STATE_PLAYING);
        EXPECT_TRUE(settings()->isGameResume);
        const float h = cardSize().height;
        for (int c = 0; c <= 6; ++c) {
            const CardList& column = model()->listPile[c];
            ASSERT_EQ(column.size(), static_cast<size_t>(c + 1));
            for (size_t k = 0; k < column.size(); ++k) {
                CardSpriteKlondike* s = board->cardSprites[column[k].cardId];
                // Only the last card of a column is face up. The cards above it are face down and
                // overlap by 0.2 of a card height, so the card at index 3 lies 0.6 heights below
                // the top of its column.
                EXPECT_EQ(s->isFaceUp, k == column.size() - 1);
                EXPECT_EQ(s->getCardZOrder(), static_cast<int>(k));
                EXPECT_NEAR(s->getPositionY(), pilePoint(c).y - 0.2f * static_cast<float>(k) * h, 0.01);
                EXPECT_FLOAT_EQ(s->getPositionX(), pilePoint(c).x);
            }
        }
        const CardList& stockPile = model()->listPile[PILE_STOCK];
        ASSERT_EQ(stockPile.size(), 24u);
        for (size_t k = 0; k < 24; ++k) {
            CardSpriteKlondike* s = board->cardSprites[stockPile[k].cardId];
            // Stock cards share one point, so the z order alone puts the back of the list, the
            // next card to draw, on top.
            EXPECT_EQ(s->getPosition(), stock);
            EXPECT_EQ(s->getLocalZOrder(), static_cast<int>(k));
            EXPECT_FALSE(s->isFaceUp);
        }
        expectTableMatchesModel();
    }
}

TEST_F(BoardTest, ANewDealPlaysTheDealSoundAndAReplayDealsTheSameOrder) {
    start();
    settle();
    EXPECT_EQ(sounds(), std::vector<std::string>{"sounds/dealcard.wav"});
    std::vector<std::string> dealt;
    for (int p = 0; p < NUM_PILES; ++p) dealt.push_back(pileText(p));
    // A draw changes stock and waste, so the comparison after the replay shows that the deal was
    // really restored and the move counter cleared.
    board->DoMoveCardFromStockToWaste(model()->listPile[PILE_STOCK].back().cardId);
    settle();
    board->DoReplayGame();
    settle();
    for (int p = 0; p < NUM_PILES; ++p) EXPECT_EQ(pileText(p), dealt[p]);
    expectTableMatchesModel();
    EXPECT_EQ(settings()->currentMove, 0);
}

// Whatever was timed to give touch back before a deal began must not do it
// while the deal's cards still fly.
TEST_F(BoardTest, TouchComesBackOnlyWhenTheDealsOwnCardsHaveLanded) {
    struct Case {
        const char* name;
        std::function<void(BoardTest*)> before;
    };
    // Each action leaves something of its own under way when the next deal starts. They take the
    // test as an argument because the table is built once, before any case has a board.
    const Case cases[] = {
        {"a deal", [](BoardTest* t) { t->board->DoDealNewGame(); }},
        {"a column move", [](BoardTest* t) { t->drag(t->at("8H"), t->at("9C")); }},
        {"a refused tap", [](BoardTest* t) { t->tap(t->at("5D")); }},
        {"an undo",
         [](BoardTest* t) {
             t->tap(t->pilePoint(PILE_STOCK));
             t->settle();
             t->scene->DoUnDoGame();
         }},
        {"a turn of the stock",
         [](BoardTest* t) {
             // The whole stock is moved to the waste in the model itself, so the tap finds an
             // empty stock and turns the waste over.
             t->model()->listPile[PILE_WASTE] = t->model()->listPile[PILE_STOCK];
             t->model()->listPile[PILE_STOCK].clear();
             t->tap(t->pilePoint(PILE_STOCK));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Run by hand so that each case begins anew; the harness is released again at the end of
        // the round.
        SetUp();
        board = nullptr;
        resumeWith({{0, "8H"}, {1, "9C"}, {2, "5D"}});
        c.before(this);
        // One frame lets the earlier action begin before the deal interrupts it.
        step();
        board->DoDealNewGame();
        // Touch opens 0.725 seconds into a deal. At 0.5 an older timer could already have fired,
        // but the deal cannot have finished; at 0.75 it must have.
        advance(0.5);
        EXPECT_FALSE(board->touchInputEnabled);
        EXPECT_FALSE(board->hintEnabled);
        advance(0.25);
        EXPECT_TRUE(board->touchInputEnabled);
        EXPECT_TRUE(board->hintEnabled);
        settle();
        expectTableMatchesModel();
        harness.reset();
    }
}

TEST_F(BoardTest, AResumedGameShowsRunsWideAndTheWasteFanned) {
    resumeWith({{0, "KS* QH JC TD"}, {7, "AH 2H"}, {PILE_WASTE, "5S 4C 3D 2S 9H"}});
    const float h = cardSize().height;
    EXPECT_EQ(at("KS"), pilePoint(0));
    EXPECT_NEAR(at("QH").y, pilePoint(0).y - 0.2f * h, 0.01);
    // The step depends on the card above: 0.2 heights below the face-down KS, 0.4 below a face-up
    // card. That puts QH, JC and TD at 0.2, 0.6 and 1.0 heights below the pile point.
    EXPECT_NEAR(at("JC").y, at("QH").y - 0.4f * h, 0.01);
    EXPECT_NEAR(at("TD").y, at("JC").y - 0.4f * h, 0.01);
    EXPECT_EQ(at("AH"), pilePoint(7));
    EXPECT_EQ(at("2H"), pilePoint(7));
    const auto& fan = ui()->wasteFanPositions;
    // The waste is listed from its top card, so 5S takes the first fan position. The fan has room
    // for three cards and the rest are hidden.
    EXPECT_EQ(at("5S"), fan[0]);
    EXPECT_EQ(at("4C"), fan[1]);
    EXPECT_EQ(at("3D"), fan[2]);
    EXPECT_FALSE(card("2S")->isVisible());
    EXPECT_FALSE(card("9H")->isVisible());
    // The top card of the fan lies above the ones under it.
    EXPECT_GT(card("5S")->getLocalZOrder(), card("4C")->getLocalZOrder());
    EXPECT_TRUE(board->touchInputEnabled);
    expectTableMatchesModel();
    // A resume plays no deal sound.
    EXPECT_TRUE(sounds().empty());
}

TEST_F(BoardTest, ResumeOnlyWhenTheLastSaveCompleted) {
    struct Case {
        bool saveOk;
        bool resumes;
    };
    for (Case c : {Case{true, true}, Case{false, false}}) {
        SetUp();
        // A saved game in the model as the readers would have left it.
        KlondikeManager* m = model();
        // Deals and draws in the model alone, before a board exists. The one card in the waste
        // marks this game, since a new deal leaves the waste empty.
        m->DoDealNewGame();
        m->doMoveCardFromStockToWaste({m->listPile[PILE_STOCK].back().cardId, false}, false);
        std::string waste = pileText(PILE_WASTE);
        settings()->isGameResume = true;
        settings()->isGameSaveOk = c.saveOk;
        board = nullptr;
        start();
        settle();
        EXPECT_EQ(pileText(PILE_WASTE) == waste, c.resumes);
        // A new deal plays its sound and a resume does not, so silence confirms which path the
        // board took.
        EXPECT_EQ(sounds().empty(), c.resumes);
        harness.reset();
    }
}

TEST_F(BoardTest, LeftHandedMirrorsTheTopRowDuringPlay) {
    resumeWith({{7, "AS"}, {8, "AH"}, {PILE_WASTE, "5S 4C"}});
    auto count = [&](int tag) { return children(tag); };
    settings()->isLeftHanded = true;
    scene->updateForLeftHanded(true);
    settle();
    // The stock moves over column 0 and the first foundation over column 3, while the columns stay
    // where they are. Markers and cards must follow, and the waste now fans out to the right of
    // the stock.
    EXPECT_EQ(pilePoint(PILE_STOCK).x, pilePoint(0).x);
    EXPECT_FLOAT_EQ(pilePoint(7).x, pilePoint(3).x);
    EXPECT_EQ(board->getChildByTag(TAG_STOCK_MARKER)->getPosition(), pilePoint(PILE_STOCK));
    EXPECT_EQ(board->getChildByTag(TAG_RECYCLE_SIGN)->getPosition(), pilePoint(PILE_STOCK));
    EXPECT_EQ(at("AS"), pilePoint(7));
    EXPECT_EQ(at("AH"), pilePoint(8));
    EXPECT_GT(at("5S").x, pilePoint(PILE_STOCK).x);
    expectTableMatchesModel();

    settings()->isLeftHanded = false;
    scene->updateForLeftHanded(false);
    settle();
    EXPECT_EQ(pilePoint(PILE_STOCK).x, pilePoint(6).x);
    // Counted after two changes of layout: markers must be moved or replaced, not added a second
    // time.
    for (int tag : {TAG_FOUNDATION_MARKER, TAG_ACE_MARK}) EXPECT_EQ(count(tag), 4);
    for (int tag : {TAG_STOCK_MARKER, TAG_RECYCLE_SIGN}) EXPECT_EQ(count(tag), 1);
    expectTableMatchesModel();
}

TEST_F(BoardTest, BackgroundChangeKeepsOneStretchedBackground) {
    start();
    // The last colour returns to one used before, so going back is covered as well as going
    // forward.
    for (int colour : {1, 2, 3, 2}) {
        settings()->bgColor = colour;
        scene->changeBg();
        EXPECT_EQ(children(TAG_BACKGROUND), 1);
        auto* bg = static_cast<Sprite*>(board->getChildByTag(TAG_BACKGROUND));
        EXPECT_EQ(bg->getResourceName(), "background_" + std::to_string(colour) + ".png");
        Size s = bg->getContentSize();
        // A zero width would mean the image has no size, and the scale check below would have
        // nothing to work with.
        ASSERT_GT(s.width, 0);
        // Width and height are scaled separately, so the image fills the visible area even when
        // its proportions differ.
        EXPECT_FLOAT_EQ(bg->getScaleX() * s.width, board->visibleSize.width);
        EXPECT_FLOAT_EQ(bg->getScaleY() * s.height, board->visibleSize.height);
        EXPECT_EQ(bg->getLocalZOrder(), Z_BACKGROUND);
    }
}

}  // namespace
}  // namespace play_test
