#include "game/bridge/MyExtDialog.h"

#include <string>
#include <vector>

#include "engine/core/JavaBridge.h"

namespace MyExt {
namespace {

// The one handler waiting for an answer; owned by the bridge.
MessageBoxCallback* g_pending = nullptr;
bool g_shown = false;

constexpr const char* kShowAlertDialog = "showAlertDialog";
constexpr const char* kShowAlertDialogSignature =
    "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";

std::string text(const char* s) {
    return s ? std::string(s) : std::string();
}

}  // namespace

void Dialog::openMessageDialog(const _msgBox& box, MessageBoxCallback* callback) {
    if (callback != g_pending) {
        // Taken out before deleting: a destructor that opened a dialog must
        // not find itself still pending.
        MessageBoxCallback* replaced = g_pending;
        g_pending = callback;
        delete replaced;
    }
    // Without the activity's method there is no dialog; the handler stays
    // pending until a newer request replaces it.
    g_shown = engine::java::callStaticVoidMethod(
        kActivityClass, kShowAlertDialog, kShowAlertDialogSignature,
        {text(box.title), text(box.message), text(box.positiveButton), text(box.negativeButton)});
}

void onMessageBoxResult(int result) {
    MessageBoxCallback* handler = g_pending;
    if (!handler) return;
    // Detached while it runs: a handler that opens the next dialog makes that
    // one pending, and the answered handler is still freed exactly once.
    g_pending = nullptr;
    handler->onResult(static_cast<_msgBoxResultType>(result));
    if (g_pending != handler) delete handler;
}

bool hasPendingMessageBoxCallback() {
    return g_pending != nullptr;
}

bool isMessageDialogShown() {
    return g_pending != nullptr && g_shown;
}

}  // namespace MyExt
