package org.quillmoor.desk.probe;

/** Test-only entry points of the probe library: a headless engine and read-backs. */
final class Native {
    private Native() {}

    /** A fresh headless engine with an empty store in a new temporary directory. */
    static native void setUp(String resourceRoot);

    static native void tearDown();

    /** One frame of the game's loop, which delivers the answers given since the last one. */
    static native void step();

    /** The game screen's back-key flow: save, flush, quit prompt. */
    static native boolean openQuitPrompt();

    /** A win screen for a game that brings the total of wins to this number. */
    static native boolean openWinScreen(int totalWins);

    static native void requestAd();

    static native boolean hasPendingAnswer();

    static native boolean isEndRequested();

    /** A boolean of the store file as it is on disk: 1 true, 0 false, -1 absent. */
    static native int storedBool(String key);

    /** The links handed to the platform, one a line. */
    static native String openedUrls();
}
