#pragma once

// How long a table at rest (nothing moving, no input) stays as it is by
// itself: until the score bar's clock turns its second, or the autosave's
// settling second after the last move ends, and at most a second (the clock
// stands still off the table). Both the desktop loop and the page sleep that
// long instead of looking at the scene every few frames.
double secondsUntilTheTableChanges(double secondsSinceMoved);
