#pragma once

class KlondikeBoardLayer;

// What the win-animation benches of the desktop program and the web page
// need to start a win on demand, written once for both.
namespace wontable {

// Every card on its foundation, Ace to King, no undo, the game playing, and
// the board resumed from it: the next checkGameComplete() wins. False, and
// nothing changed, when the model does not hold a table.
bool layOut(KlondikeBoardLayer* board);

// Seeds the shared generator so that the win animation, which draws its jump
// height first and its pattern second, draws `pattern` (1 or 2).
void seedForPattern(int pattern);

}  // namespace wontable
