/*
 * Computes where cards lie on the table from the visible size, the card size and the height of the
 * score text. setPositionOfUI fills pilePositions and then calls updatePositionForLeftHanded,
 * which moves the top row's piles sideways and rebuilds the waste fan. Card positions are then
 * looked up from those points together with the live piles in KlondikeManager, so the layout must
 * be set first.
 */
#include "game/table/UIManagerKlondike.h"

#include <cstdio>

#include "engine/core/Director.h"
#include "engine/core/Label.h"
#include "engine/core/Sprite.h"
#include "game/persistence/SettingsKlondike.h"
#include "game/rules/KlondikeManager.h"

using engine::Vec2;

UIManagerKlondike* UIManagerKlondike::instance = nullptr;

UIManagerKlondike::UIManagerKlondike() {
    engine::Director* director = engine::Director::getInstance();
    visibleSize = director->getVisibleSize();
    visibleOrigin = director->getVisibleOrigin();
    // The sprite is only a ruler; the autorelease pool takes it back.
    cardSize = engine::Sprite::createWithSpriteFrameName("card_size.png")->getContentSize();
}

// Seven cards share the width with eight equal gaps, one at each edge. With width 800 and cards
// 100 wide the gap is 12.5, so column 0 is centred at 62.5 and column 6 at 737.5.
float UIManagerKlondike::columnX(int column) const {
    const float cardW = cardSize.width;
    const float gap = (visibleSize.width - 7 * cardW) / 8;
    const auto i = static_cast<float>(column);
    return cardW * i + (gap + gap * i + 0.5f * cardW);
}

void UIManagerKlondike::setPositionOfUI() {
    // The top row starts just below the score bar, which uses the same text,
    // font and size; the label is measured and never shown.
    char scoreText[32];
    std::snprintf(scoreText, sizeof scoreText, "Score %d", 0);
    const float labelH = engine::Label::createWithTTF(scoreText, "fonts/arial.ttf", 80)->getContentSize().height;

    const float cardW = cardSize.width;
    const float cardH = cardSize.height;
    // The point is a card centre: 0.6 of a card down leaves a tenth of a card between the score
    // area and the card's top edge.
    const float topRowY = visibleOrigin.y + visibleSize.height - 0.65f * labelH - 0.5f * labelH - 0.6f * cardH;
    const float tableauY = topRowY - cardH - 0.25f * cardH;

    // Points are appended in pile number order: seven columns, four foundations, waste, stock. The
    // left-hand update indexes them by the pile constants, so this order must agree with those.
    pilePositions.clear();
    for (int column = 0; column < 7; ++column) pilePositions.emplace_back(columnX(column), tableauY);
    for (int foundation = 0; foundation < 4; ++foundation) pilePositions.emplace_back(columnX(foundation), topRowY);
    pilePositions.emplace_back(columnX(5) - 0.5f * cardW, topRowY);
    pilePositions.emplace_back(columnX(6), topRowY);

    updatePositionForLeftHanded(settingsKlondike()->isLeftHanded);
}

// Changes only x, so the hand can be switched without laying out the rows again.
void UIManagerKlondike::updatePositionForLeftHanded(bool isLeftHanded) {
    if (pilePositions.size() < NUM_PILES) return;  // nothing laid out yet
    const float cardW = cardSize.width;
    const int firstFoundationColumn = isLeftHanded ? 3 : 0;
    for (int foundation = 0; foundation < 4; ++foundation)
        pilePositions[PILE_FOUNDATION_FIRST + foundation].x = columnX(firstFoundationColumn + foundation);
    pilePositions[PILE_STOCK].x = isLeftHanded ? columnX(0) : columnX(6);
    pilePositions[PILE_WASTE].x = isLeftHanded ? columnX(1) + 0.5f * cardW : columnX(5) - 0.5f * cardW;

    // Slot 0 is the rightmost in both hands.
    const Vec2 waste = pilePositions[PILE_WASTE];
    wasteFanPositions.clear();
    wasteFanPositions.emplace_back(waste.x + 0.5f * cardW, waste.y);
    wasteFanPositions.push_back(waste);
    wasteFanPositions.emplace_back(waste.x - 0.5f * cardW, waste.y);
}

// Reads the column's current size, so the model must be changed before a position is asked for. An
// empty column yields a default point, and a single card lies on the pile point whatever the
// index. Otherwise each index step goes down a fifth of a card: index 3 with height 150 is 90
// lower.
Vec2 UIManagerKlondike::getPositionOfCardByIndexInTableau(int pile, int index) const {
    if (pile < 0 || pile >= NUM_PILES || static_cast<size_t>(pile) >= pilePositions.size()) return {};
    const Vec2 pilePoint = pilePositions[static_cast<size_t>(pile)];
    if (!isTableauPile(pile)) return pilePoint;

    const std::vector<CardList>& piles = KlondikeManager::getInstance()->listPile;
    if (static_cast<size_t>(pile) >= piles.size()) return {};
    const size_t count = piles[static_cast<size_t>(pile)].size();
    if (count == 1) return pilePoint;
    if (count >= 2 && index == 0) return pilePoint;
    if (count >= 2 && index >= 1)
        return {pilePoint.x, pilePoint.y - 0.2f * static_cast<float>(index) * cardSize.height};
    return {};
}
