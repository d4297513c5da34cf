package org.quillmoor.desk.probe;

import java.lang.reflect.Field;
import java.util.Arrays;
import java.util.List;

import org.quillmoor.desk.AppActivity;

/**
 * Drives the native dialog bridge from a real JVM: the library is loaded with
 * System.load, the activity's methods are found by JNI and the answers come
 * back through the exported native method.
 *
 * Arguments: "full" or "missing", the library's path, the resource root.
 */
public final class JvmBridgeTest {
    private static final String[] QUIT = {
        "Quillmoor Desk", "Are you sure you want to close the game?", "OK", "Cancel"};
    private static final String[] RATE = {
        "Quillmoor Desk",
        "If you enjoy Quillmoor Desk! Would you mind taking a moment to rate it?. Thanks for your support!",
        "OK", "Cancel"};
    private static final String STORE_PAGE = "market://details?id=org.quillmoor.desk";

    private static int passed = 0;
    private static int failed = 0;
    private static String resourceRoot;

    public static void main(String[] args) throws Exception {
        if (args.length != 3) {
            System.err.println("usage: JvmBridgeTest full|missing LIBRARY RESOURCE_ROOT");
            System.exit(2);
        }
        System.load(args[1]);
        resourceRoot = args[2];
        if (args[0].equals("full")) {
            quitPromptTextsArriveInOrderAndOkEndsTheGame();
            cancelLeavesTheGameRunning();
            rateOkIsFlushedAtOnceAndOpensTheStorePage();
            secondPromptReplacesTheFirstHandler();
            anAnswerWithNothingPendingIsIgnored();
            adsReachTheActivity();
            anAnswerFromAnotherThreadWaitsForTheGamesLoop();
        } else {
            missingMethodsAreIgnored();
        }
        Native.tearDown();
        System.out.println(passed + " passed, " + failed + " failed");
        System.exit(failed == 0 ? 0 : 1);
    }

    private static void fresh() {
        Native.tearDown();
        Native.setUp(resourceRoot);
        answer(0);  // nothing may stay pending from the last check
        clearRecord();
    }

    /** The user's answer, then the frame of the game's loop that delivers it. */
    private static void answer(int result) {
        AppActivity.onMessageBoxResult(result);
        Native.step();
    }

    private static void check(String what, boolean ok) {
        if (ok) {
            passed++;
        } else {
            failed++;
            System.err.println("FAILED: " + what);
        }
    }

    private static void quitPromptTextsArriveInOrderAndOkEndsTheGame() {
        fresh();
        check("the quit prompt opens", Native.openQuitPrompt());
        List<String[]> dialogs = recordedDialogs();
        check("one dialog shown", dialogs.size() == 1);
        check("title, message, positive, negative in order",
              dialogs.size() == 1 && Arrays.equals(dialogs.get(0), QUIT));
        check("settings flushed before the prompt", Native.storedBool("KEYISGAMESAVEOKKLONDIKE") == 1);
        check("a handler waits", Native.hasPendingAnswer());
        answer(1);
        check("OK ends the director", Native.isEndRequested());
        check("the handler is used up", !Native.hasPendingAnswer());
    }

    private static void cancelLeavesTheGameRunning() {
        fresh();
        Native.openQuitPrompt();
        answer(0);
        check("Cancel keeps the game", !Native.isEndRequested());
        check("Cancel also uses the handler up", !Native.hasPendingAnswer());
    }

    private static void rateOkIsFlushedAtOnceAndOpensTheStorePage() {
        fresh();
        check("the 25th win opens the win screen", Native.openWinScreen(25));
        List<String[]> dialogs = recordedDialogs();
        check("the rate prompt's texts", dialogs.size() == 1 && Arrays.equals(dialogs.get(0), RATE));
        check("not rated before the answer", Native.storedBool("KEYISUSERRATEDGAME") != 1);
        answer(1);
        check("rated, on disk at once", Native.storedBool("KEYISUSERRATEDGAME") == 1);
        check("the store page opened", Native.openedUrls().equals(STORE_PAGE + "\n"));
        Native.openWinScreen(50);
        check("no prompt once rated", recordedDialogs().size() == 1);
    }

    private static void secondPromptReplacesTheFirstHandler() {
        fresh();
        Native.openWinScreen(25);  // rate handler
        Native.openQuitPrompt();   // replaces it: the rate handler is deleted unheard
        check("both dialogs requested", recordedDialogs().size() == 2);
        answer(1);
        check("the first answer goes to the quit handler", Native.isEndRequested());
        check("the replaced rate handler never heard it", Native.storedBool("KEYISUSERRATEDGAME") != 1);
        check("and no store page", Native.openedUrls().isEmpty());
        check("nothing pending after one answer", !Native.hasPendingAnswer());
        answer(1);
        check("the second answer finds none", Native.storedBool("KEYISUSERRATEDGAME") != 1);
    }

    private static void anAnswerWithNothingPendingIsIgnored() {
        fresh();
        answer(1);
        answer(0);
        check("no handler, no effect", !Native.isEndRequested() && Native.openedUrls().isEmpty());
    }

    private static void adsReachTheActivity() {
        fresh();
        Native.requestAd();
        Native.requestAd();
        check("each request calls showAdmob", recordedAds() == 2);
    }

    // On a phone the activity answers on its UI thread; the handlers flush the
    // store and end the director, which only the game's thread may touch.
    private static void anAnswerFromAnotherThreadWaitsForTheGamesLoop() throws InterruptedException {
        fresh();
        Native.openQuitPrompt();
        Thread ui = new Thread(() -> AppActivity.onMessageBoxResult(1), "ui");
        ui.start();
        ui.join();
        check("not handled on the answering thread", !Native.isEndRequested() && Native.hasPendingAnswer());
        Native.step();
        check("handled in the game's next frame", Native.isEndRequested());
        check("and used up there", !Native.hasPendingAnswer());

        fresh();
        Native.openWinScreen(25);
        ui = new Thread(() -> AppActivity.onMessageBoxResult(1), "ui");
        ui.start();
        ui.join();
        check("the rate answer waits too", Native.storedBool("KEYISUSERRATEDGAME") != 1);
        Native.step();
        check("and is flushed by the game's loop", Native.storedBool("KEYISUSERRATEDGAME") == 1);
        check("which opens the store page", Native.openedUrls().equals(STORE_PAGE + "\n"));
    }

    private static void missingMethodsAreIgnored() {
        fresh();
        check("the quit flow runs without showAlertDialog", Native.openQuitPrompt());
        check("its handler stays pending", Native.hasPendingAnswer());
        Native.requestAd();  // no showAdmob either: nothing happens
        check("the game goes on", !Native.isEndRequested());
        // A late answer still reaches the pending handler.
        answer(1);
        check("the pending handler takes an answer", Native.isEndRequested());
    }

    // The full activity records calls; the bare one has no such fields.
    @SuppressWarnings("unchecked")
    private static List<String[]> recordedDialogs() {
        try {
            Field f = AppActivity.class.getField("dialogs");
            return (List<String[]>) f.get(null);
        } catch (ReflectiveOperationException e) {
            return List.of();
        }
    }

    private static int recordedAds() {
        try {
            return AppActivity.class.getField("ads").getInt(null);
        } catch (ReflectiveOperationException e) {
            return 0;
        }
    }

    private static void clearRecord() {
        List<String[]> dialogs = recordedDialogs();
        if (!dialogs.isEmpty()) dialogs.clear();
        try {
            AppActivity.class.getField("ads").setInt(null, 0);
        } catch (ReflectiveOperationException e) {
            // the bare activity keeps no record
        }
    }
}
