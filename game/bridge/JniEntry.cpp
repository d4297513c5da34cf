// The library's side of the app's Java activity: the JVM hands itself over when
// it loads the library, and the activity delivers dialog answers here.
#ifdef QD_HAVE_JNI

#include <jni.h>

#include "engine/core/Director.h"
#include "engine/core/JavaBridge.h"
#include "game/bridge/MyExtDialog.h"

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    engine::java::setJavaVM(vm);
    return JNI_VERSION_1_6;
}

// A static native method of org.quillmoor.desk.AppActivity; its class argument
// is not needed. The activity answers on a thread of its choosing (on Android
// its UI thread), while the handlers flush the store and end the director,
// which belong to the game's thread: the answer waits there for the next frame.
extern "C" JNIEXPORT void JNICALL Java_org_quillmoor_desk_AppActivity_onMessageBoxResult(JNIEnv* /*env*/,
                                                                                         jclass /*cls*/, jint result) {
    const int answer = static_cast<int>(result);
    engine::Director::getInstance()->runOnMainLoop([answer] { MyExt::onMessageBoxResult(answer); });
}

#endif  // QD_HAVE_JNI
