#pragma once

namespace engine::sdl {
class SdlRunner;
}

// A turn of the phone or a resized window: the table laid out for another
// shape is laid out again as a fresh launch in this one would, from the game
// as saved (mid-drag the cards go back first; mid-animation the model already
// holds where they end). A game that is not in progress (the win screen) waits
// for the next deal. Called after a frame; true when the screen was rebuilt.
bool relayoutForNewShape(engine::sdl::SdlRunner& runner);
