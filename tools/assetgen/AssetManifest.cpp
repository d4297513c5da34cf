#include "tools/assetgen/AssetManifest.h"

#include <unordered_map>

namespace assets {
namespace {

// Sizes in design units (one texture pixel each). The corner label, the corner
// symbol and the centre picture are sized to share the card as the face
// composition places them: label top-left, symbol top-right, picture at the
// bottom, so none of them overlaps another.
// The corner label is wider than tall so that "10" keeps the shape of its
// digits beside the single glyphs; the symbol still clears it.
constexpr int kLabelW = 96, kLabelH = 80;
constexpr int kSmallSuit = 60;
constexpr int kPictureW = 136, kPictureH = 144;
// The bar and its buttons are sized for a finger: a touch area over 9 mm tall
// on the narrowest phone we lay out for, whose 1280 design units are some
// 64 mm wide (9 mm is 181 units there). Play and hint sit where
// the menu's layout puts them; the outer two reach the bar's ends, so these
// widths leave the four drawn buttons equal gaps (see barButton).
constexpr int kBarH = 196;
constexpr int kBarButtonH = 184;
constexpr int kOptionButtonW = 322, kPlayHintButtonW = 260, kUndoButtonW = 258;
constexpr int kRoundButton = 184;
// The pills are drawn smaller than their touch areas, which the menu pads to
// a finger's height; the play popup holds three rows of those (four where
// More Games and Statistics both stand, the fourth below).
constexpr int kWideButtonW = 460, kWideButtonH = 140;
constexpr int kPopupRow = 276, kPopupW = 560, kPopupH = 3 * kPopupRow - 20;
constexpr int kChoice = 180;
constexpr int kBackgroundW = 720, kBackgroundH = 1280;

// Collects entries in call order and fills in the kind and the matching `where` word. Members that
// a helper leaves out keep the zero defaults of AssetEntry.
class Builder {
public:
    void sheet(std::string_view name) { add({AssetKind::Sheet, std::string(kWhereSheet), std::string(name)}); }
    void frame(std::string_view sheet, std::string name, int w, int h) {
        add({AssetKind::Frame, std::string(sheet), std::move(name), w, h});
    }
    void image(std::string name, int w, int h) {
        add({AssetKind::ImageFile, std::string(kWhereImage), std::move(name), w, h});
    }
    // The entry is filled by position, so the two zeros for width and height are needed to bring
    // the length to `seconds`.
    void sound(std::string name, double seconds) {
        add({AssetKind::Sound, std::string(kWhereSound), std::move(name), 0, 0, seconds});
    }
    void font(std::string name) { add({AssetKind::Font, std::string(kWhereFont), std::move(name)}); }
    void licence(std::string name) { add({AssetKind::Licence, std::string(kWhereLicence), std::move(name)}); }
    void icon(std::string name, int size) {
        add({AssetKind::Icon, std::string(kWhereIcon), std::move(name), size, size});
    }
    // Moves the list out and so ends the builder's use; build() calls it last.
    std::vector<AssetEntry> take() { return std::move(entries_); }

private:
    void add(AssetEntry e) { entries_.push_back(std::move(e)); }
    std::vector<AssetEntry> entries_;
};

// Adds 54 frames: 5 whole cards, 4 small suits, 4 centre suits, 12 face pictures, 26 corner labels
// and 3 others. The names are joined from the word lists, so changing a word there renames frames
// here.
void addCardSheet(Builder& b) {
    const auto s = kSheetCard;
    b.frame(s, "card_size.png", kCardWidth, kCardHeight);
    b.frame(s, "card_bg_0.png", kCardWidth, kCardHeight);
    b.frame(s, "card_red_0.png", kCardWidth, kCardHeight);
    b.frame(s, "card_yellow_0.png", kCardWidth, kCardHeight);
    b.frame(s, "card_back_1.png", kCardWidth, kCardHeight);
    // The small symbol and the centre picture of a suit differ in name by one letter:
    // "spade_m_0.png" and "spade_b_0.png".
    for (const auto& suit : suitWords()) b.frame(s, suit + "_m_0.png", kSmallSuit, kSmallSuit);
    for (const auto& suit : suitWords()) b.frame(s, suit + "_b_0.png", kPictureW, kPictureH);
    for (const auto& face : faceWords())
        for (const auto& suit : suitWords())
            b.frame(s, std::string(face).append("_").append(suit).append("_0.png"), kPictureW, kPictureH);
    // Two colours of 13 ranks, such as "10_b_0.png". Here the middle letter marks the colour,
    // while in the suit names above it tells the two sizes apart.
    for (const char* colour : {"_b_", "_r_"})
        for (const auto& rank : rankTexts()) b.frame(s, rank + colour + "0.png", kLabelW, kLabelH);
    b.frame(s, "des-card-baground_0.png", kCardWidth, kCardHeight);
    b.frame(s, "des-A-baground_0.png", 100, 120);
    b.frame(s, "btn-rotate.png", 110, 110);
}

void addMenuSheets(Builder& b) {
    const auto m1 = kSheetMenu1;
    b.frame(m1, "thanh_ngang.png", 1280, kBarH);
    const std::pair<const char*, int> barButtons[] = {{"btn_option", kOptionButtonW},
                                                      {"btn_play", kPlayHintButtonW},
                                                      {"btn_hint", kPlayHintButtonW},
                                                      {"btn_undo", kUndoButtonW}};
    for (const auto& [name, width] : barButtons) {
        b.frame(m1, std::string(name) + ".png", width, kBarButtonH);
        b.frame(m1, std::string(name) + "_press.png", width, kBarButtonH);
    }
    b.frame(m1, "btn_info.png", kRoundButton, kRoundButton);
    b.frame(m1, "popup_play.png", kPopupW, kPopupH);
    for (const char* name : {"btn_newgame", "btn_replay", "btn_statistics"}) {
        b.frame(m1, std::string(name) + ".png", kWideButtonW, kWideButtonH);
        b.frame(m1, std::string(name) + "_press.png", kWideButtonW, kWideButtonH);
    }
    b.frame(m1, "auto_complete.png", 440, 120);
    b.frame(m1, "auto_complete_press.png", 440, 120);

    const auto m2 = kSheetMenu2;
    b.frame(m2, "screen_option.png", kOptionPanelW, kOptionPanelH + kOptionBottomMargin);
    b.frame(m2, "btn_close.png", 110, 110);
    b.frame(m2, "optionselectbg.png", 680, 220);
    b.frame(m2, "green.png", kChoice, kChoice);
    b.frame(m2, "orange.png", kChoice, kChoice);
    b.frame(m2, "stroke_black.png", 204, 204);
}

std::vector<AssetEntry> build() {
    Builder b;
    b.sheet(kSheetCard);
    b.sheet(kSheetMenu1);
    b.sheet(kSheetMenu2);
    addCardSheet(b);
    addMenuSheets(b);

    for (int n = 1; n <= 3; ++n) b.image("background_" + std::to_string(n) + ".png", kBackgroundW, kBackgroundH);
    b.image("public/btn_back.png", kRoundButton, kRoundButton);
    b.image("public/more_games.png", kWideButtonW, kWideButtonH);
    // Only where More Games stands too, so a file of its own that the web leaves out.
    b.image("public/popup_play_tall.png", kPopupW, kPopupH + kPopupRow);
    b.image("public/icon_bg2.png", kChoice, kChoice);
    b.image("public/btn_optionsmall.png", 160, 80);
    b.image("public/btn_optionsmall_press.png", 160, 80);

    b.sound("sounds/dealcard.wav", 0.70);
    b.sound("sounds/place_card1.wav", 0.18);
    b.sound("sounds/place_card2.wav", 0.30);
    b.sound("sounds/score.mp3", 0.80);
    b.sound("sounds/button_click.mp3", 0.08);
    b.sound("sounds/victory.mp3", 1.50);

    b.font("fonts/arial.ttf");
    b.licence("fonts/LICENSE-LiberationSans.txt");

    for (int size : {48, 64, 128, 256, 512}) b.icon("icons/quillmoor-desk-" + std::to_string(size) + ".png", size);
    return b.take();
}

}  // namespace

// A local static is built on the first call, even with several threads, and does not depend on the
// start-up order of other files. References and pointers into it stay valid until the program
// ends.
const std::vector<AssetEntry>& manifest() {
    static const std::vector<AssetEntry> entries = build();
    return entries;
}

const AssetEntry* findAsset(std::string_view name) {
    // The keys are views of the entries' own names, so no text is copied. If a name occurred
    // twice, emplace would keep the first entry.
    static const auto index = [] {
        std::unordered_map<std::string_view, const AssetEntry*> m;
        for (const auto& e : manifest()) m.emplace(e.name, &e);
        return m;
    }();
    // The match is exact and covers all kinds at once: "public/btn_back.png" is found,
    // "btn_back.png" is not.
    auto it = index.find(name);
    return it == index.end() ? nullptr : it->second;
}

std::vector<std::string> sheetNames() {
    return {std::string(kSheetCard), std::string(kSheetMenu1), std::string(kSheetMenu2)};
}

std::string textureNameOfSheet(std::string_view sheet) {
    std::string s(sheet);
    constexpr std::string_view ext = ".plist";
    // The length test comes first because the subtraction would wrap on a shorter name. A name
    // without the ending is kept whole, so "table" gives "table.png".
    if (s.size() > ext.size() && s.compare(s.size() - ext.size(), ext.size(), ext) == 0)
        s.resize(s.size() - ext.size());
    return s + ".png";
}

// The index is the card's value, so the order must not change; "10" stands at index 9.
const std::vector<std::string>& rankTexts() {
    static const std::vector<std::string> r = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
    return r;
}

const std::vector<std::string>& suitWords() {
    static const std::vector<std::string> s = {"spade", "club", "diamond", "heart"};
    return s;
}

// The index is the value minus 10: the Queen, value 11, is at index 1.
const std::vector<std::string>& faceWords() {
    static const std::vector<std::string> f = {"Jack", "Queen", "King"};
    return f;
}

}  // namespace assets
