#pragma once

// The table backgrounds that are not the default are files of the site, not
// of the package: a phone that never chooses one never downloads it. Until a
// chosen one has arrived the default stands in under its name, so the game
// always finds a picture; when it arrives it replaces the stand-in and the
// table shows it. The service worker keeps every one fetched.
namespace lazybackgrounds {

// Before the game starts: a stand-in for every background missing from the
// package.
void install(int defaultBackground, int count);
// Once a frame: fetches the chosen background if it is a stand-in, and shows
// one that arrived once the table runs.
void poll();
// The picture of background `n` is its own (not the stand-in).
bool ready(int n);

}  // namespace lazybackgrounds
