/*
 * Composes the face of a card from three sprites. init checks the id, reads size and theme, and
 * passes on to CreateCardByTypeTheme, which splits the id into suit and value, turns these into
 * frame names and places the sprites around the card's centre.
 */
#include "game/table/FaceUpCardSpriteKlondike.h"

#include <cstdio>
#include <string>

#include "game/persistence/SettingsKlondike.h"
#include "game/rules/KlondikeDefines.h"
#include "game/table/UIManagerKlondike.h"

using namespace engine;

namespace {

// Indexed by suit number, so the order must agree with SUIT_DIAMOND and SUIT_HEART, which decide
// the colour.
constexpr const char* kSuitWord[] = {"spade", "club", "diamond", "heart"};

std::string frameName(const char* format, const char* word, int theme) {
    char name[64];
    std::snprintf(name, sizeof name, format, word, theme);
    return name;
}

// Values count from 0, so 1 gives "2" and 9 gives "10".
std::string rankText(int value) {
    switch (value) {
        case 0:
            return "A";
        case 10:
            return "J";
        case 11:
            return "Q";
        case 12:
            return "K";
        default: {
            char text[16];
            std::snprintf(text, sizeof text, "%d", value + 1);
            return text;
        }
    }
}

std::string centreFrame(int suit, int value, int theme) {
    const char* word = kSuitWord[suit];
    switch (value) {
        case 10:
            return frameName("Jack_%s_%d.png", word, theme);
        case 11:
            return frameName("Queen_%s_%d.png", word, theme);
        case 12:
            return frameName("King_%s_%d.png", word, theme);
        // Number cards show their suit here, as in spade_b_1.png for theme 1.
        default:
            return frameName("%s_b_%d.png", word, theme);
    }
}

}  // namespace

FaceUpCardSpriteKlondike* FaceUpCardSpriteKlondike::createCard(int cardId) {
    return createAndInit<FaceUpCardSpriteKlondike>(cardId);
}

bool FaceUpCardSpriteKlondike::init() {
    if (!Node::init()) return false;
    // A negative id would lead to a negative index into kSuitWord.
    if (cardId < 0 || cardId >= NUM_CARDS) return false;
    SettingsKlondike* settings = settingsKlondike();
    numOfSuit = settings->numOfSuit;
    cardSize = uiManagerKlondike()->getCardSize();
    CreateCardByTypeTheme(settings->cardFaceTheme);
    return true;
}

void FaceUpCardSpriteKlondike::CreateCardByTypeTheme(int theme) {
    // Ids run through the four suits before the value rises: 51 gives suit 3 and value 12, the
    // king of hearts.
    const int suit = cardId % 4;
    const int value = cardId / 4;
    const bool red = suit == SUIT_DIAMOND || suit == SUIT_HEART;
    const float w = cardSize.width;
    const float h = cardSize.height;

    suitSymbol = Sprite::createWithSpriteFrameName(frameName("%s_m_%d.png", kSuitWord[suit], theme));
    centrePicture = Sprite::createWithSpriteFrameName(centreFrame(suit, value, theme));
    rankLabel = Sprite::createWithSpriteFrameName(
        frameName(red ? "%s_r_%d.png" : "%s_b_%d.png", rankText(value).c_str(), theme));

    // Origin at the card centre: the label in the top-left corner, the symbol
    // against the right edge at the label's height, the picture on the bottom edge.
    const Size label = rankLabel->getContentSize();
    // On a card of 100 by 140 a label of 20 by 30 lands at (-40, 55), touching the left edge at
    // -50 and the top at 70.
    rankLabel->setPosition(label.width / 2 - w / 2, h / 2 - label.height / 2);
    suitSymbol->setPosition(w / 2 - suitSymbol->getContentSize().width / 2, rankLabel->getPositionY());
    // A picture 80 high on a card 140 high is centred at -30, so its lower edge meets the card's
    // at -70.
    centrePicture->setPosition(0, centrePicture->getContentSize().height / 2 - h / 2);
    centrePicture->setVisible(true);

    addChild(rankLabel);
    addChild(suitSymbol);
    addChild(centrePicture);
}
