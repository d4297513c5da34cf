#pragma once

// A player who starts the game from a terminal sees only what the game itself
// has to say. Call once, before SDL opens the display and the audio device.
//   ALSA prints every failure of its own to stderr (eight lines on a machine
//   without a sound card, where the game simply plays no sound): its error
//   printer is silenced.
//   Without XDG_RUNTIME_DIR no Wayland compositor can be reached, and the
//   Wayland client library says so on stderr when SDL tries: SDL is pointed
//   at X11 alone then, unless the user chose a video driver.
void quietTerminal();
