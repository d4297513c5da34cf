#pragma once

#include <string>
#include <string_view>
#include <vector>

// Every resource the game asks for, by the exact name it asks with. The generator
// draws from this list and the tests hold the generated tree and the game's
// sources against it, so a name lives in one place only.
namespace assets {

enum class AssetKind {
    Frame,      // a sprite frame inside a sprite sheet; `where` names the sheet's plist
    Sheet,      // a sprite-sheet plist itself (its texture is the plist's stem + ".png")
    ImageFile,  // a PNG loaded on its own, by path under files/
    Sound,      // an effect, by path under files/
    Font,       // a TrueType font, by path under files/
    Licence,    // a text shipped beside a font
    Icon,       // desktop-entry icons; not read by the game itself
};

inline constexpr std::string_view kSheetCard = "item_card.plist";
inline constexpr std::string_view kSheetMenu1 = "item_menu1.plist";
inline constexpr std::string_view kSheetMenu2 = "item_menu2.plist";

inline constexpr std::string_view kWhereSheet = "sheet";
inline constexpr std::string_view kWhereImage = "image file";
inline constexpr std::string_view kWhereSound = "sound";
inline constexpr std::string_view kWhereFont = "font";
inline constexpr std::string_view kWhereLicence = "licence";
inline constexpr std::string_view kWhereIcon = "icon";

struct AssetEntry {
    AssetKind kind;
    std::string where;  // the sheet's plist for a frame, otherwise one of the kWhere... words
    std::string name;   // exactly as the game asks for it
    int width = 0;      // pixel size of a picture (frames, image files, icons); 0 otherwise
    int height = 0;
    double seconds = 0;  // length of a sound; 0 otherwise
};

// The whole list, in a stable order: sheets, their frames, image files, sounds,
// the font and its licence, the icons.
const std::vector<AssetEntry>& manifest();

// The entry of that name, or null.
const AssetEntry* findAsset(std::string_view name);

// The three sheets in the order the game loads them.
std::vector<std::string> sheetNames();

// The texture file that belongs to a sheet ("item_card.plist" -> "item_card.png").
std::string textureNameOfSheet(std::string_view sheet);

// Rank texts as the card faces print them, value 0 (Ace) to 12 (King).
const std::vector<std::string>& rankTexts();

// Suit words of the file names, suit 0 (spade) to 3 (heart).
const std::vector<std::string>& suitWords();

// Face-card words of the file names, value 10 (Jack) to 12 (King).
const std::vector<std::string>& faceWords();

// The size of one card in design units; the card frame defines it for the table.
inline constexpr int kCardWidth = 160;
inline constexpr int kCardHeight = 224;

// The options panel leaves the same margin at its sides and, in transparent
// rows of its frame, under it: the popup rests on the bottom edge.
inline constexpr int kOptionPanelW = 1160, kOptionPanelH = 1260;
inline constexpr int kOptionBottomMargin = (1280 - kOptionPanelW) / 2;

}  // namespace assets
