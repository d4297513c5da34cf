#pragma once

// quillmoor-desk --solve: reads the saved game from the data directory and
// prints whether it can still be won, with the line of moves as a player
// would read it. 0 winnable, 1 no saved game or not winnable, 3 undecided.
int runSolveCommand();
