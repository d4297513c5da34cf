#pragma once

// The page's frame loop: the browser's frame callback while something moves,
// and a single timer while the table rests. The frame callback wakes the page,
// its compositor and the GPU process at every display frame even when nothing
// is drawn, so at rest the game asks to be stepped only when the picture can
// next change, and anything from outside the loop (input, a worker's answer,
// the page shown again, the test's probe) wakes it at once.
namespace frameloop {

// Runs `frame` from the browser's frame callback; main() returns, the loop stays.
void start(void (*frame)());
void stop();
// Back to the frame callback from the next display frame on. Cheap when
// already there.
void wake();
// The next frame in `ms` milliseconds (unless woken first); the audio context
// rests meanwhile (it mixes silence on the page's thread for as long as it runs).
void rest(double ms);
bool resting();

}  // namespace frameloop
