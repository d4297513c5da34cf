package org.quillmoor.desk;

/**
 * An activity built without the dialog and the advertisement: the library must
 * carry on when it cannot find either method.
 */
public final class AppActivity {
    private AppActivity() {}

    public static native void onMessageBoxResult(int result);
}
