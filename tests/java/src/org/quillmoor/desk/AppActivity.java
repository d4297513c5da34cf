package org.quillmoor.desk;

import java.util.ArrayList;
import java.util.List;

/**
 * The app's activity as the native library sees it: the two static methods it
 * calls and the native method it implements. This stand-in records the calls
 * instead of showing anything, so a test can answer the dialogs itself.
 */
public final class AppActivity {
    public static final List<String[]> dialogs = new ArrayList<>();
    public static int ads = 0;

    private AppActivity() {}

    public static void showAlertDialog(String title, String message, String positive, String negative) {
        dialogs.add(new String[] {title, message, positive, negative});
    }

    public static void showAdmob() {
        ads++;
    }

    /** The user's answer: 1 for the positive button, anything else otherwise. */
    public static native void onMessageBoxResult(int result);
}
