#pragma once

namespace engine::sdl {
class SdlRunner;
}

// What the page's end-to-end test and its bench read of the game, through
// three exported functions (the page never needs them):
//   qd_probe_state()  a JSON object: the window in CSS and device pixels and the
//                     renderer's output, the scene, whether the table is dealt and
//                     at rest, the piles, a legal move or two with the CSS
//                     points to drag between, the dialog, the win screen, the
//                     play clock's seconds and the frames stepped and presented so far;
//   qd_probe_frame()  a JSON object: the address, size and pitch of the
//                     software renderer's frame (the pixels the canvas must show);
//   qd_probe_win(p)   puts every card on its foundation and lets the board's
//                     own completion check start the real win animation
//                     (p = 2: its four waves; 1: one card a second).
namespace pageprobe {

void install(engine::sdl::SdlRunner& runner);

}  // namespace pageprobe
