#pragma once

// The native side of the two-button dialog that the app's Java activity shows.
// The answer comes back later, through onMessageBoxResult, to the handler that
// is pending at that moment; the bridge owns that handler until then.
namespace MyExt {

struct _msgBox {
    const char* title = "";
    const char* message = "";
    const char* positiveButton = "";
    const char* negativeButton = "";
};

enum _msgBoxResultType : int {
    MSGBOX_RESULT_CANCEL = 0,
    MSGBOX_RESULT_OK = 1,
};

class MessageBoxCallback {
public:
    virtual void onResult(_msgBoxResultType result) = 0;
    virtual ~MessageBoxCallback() = default;
};

class Dialog {
public:
    // Makes `callback` the pending handler (deleting the one it replaces) and
    // asks the activity to show the dialog.
    static void openMessageDialog(const _msgBox& box, MessageBoxCallback* callback);
};

// Delivers an answer to the pending handler, then deletes it. The JNI entry
// point of the activity's native method calls this.
void onMessageBoxResult(int result);
// Whether a handler waits for an answer (for tests).
bool hasPendingMessageBoxCallback();
// Whether the activity was asked to show the dialog a handler waits on: an
// activity without the method shows none, and nothing covers the table.
bool isMessageDialogShown();

// The app's activity class and its package id.
constexpr const char* kActivityClass = "org/quillmoor/desk/AppActivity";
constexpr const char* kPackageId = "org.quillmoor.desk";

}  // namespace MyExt
