// Test-only entry points of the probe library: they set up a headless engine
// inside the JVM and read back what the real bridge did. The library's own
// JNI_OnLoad and onMessageBoxResult come from qd_game, linked whole.
#include <jni.h>

#include <string>

#include "engine/backend/headless/Harness.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Store.h"
#include "game/bridge/MyExtDialog.h"
#include "game/persistence/SettingsKlondike.h"
#include "game/screens/KlondikeGameScene.h"
#include "game/screens/MenuKlondike.h"
#include "game/screens/WinLayerKlondike.h"
#include "game/table/UIManagerKlondike.h"

using namespace engine;

namespace {

// A plain pointer: System.exit runs static destructors in an order that would
// drain the engine's pool after it is gone, so the Java side tears down first.
headless::Harness* g_harness = nullptr;

void dropHarness() {
    delete g_harness;
    g_harness = nullptr;
}

std::string utf8(JNIEnv* env, jstring s) {
    if (!s) return {};
    const char* chars = env->GetStringUTFChars(s, nullptr);
    std::string out = chars ? chars : "";
    if (chars) env->ReleaseStringUTFChars(s, chars);
    return out;
}

void freshSingletons() {
    delete SettingsKlondike::instance;
    SettingsKlondike::instance = nullptr;
    delete UIManagerKlondike::instance;
    UIManagerKlondike::instance = nullptr;
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_org_quillmoor_desk_probe_Native_setUp(JNIEnv* env, jclass, jstring resourceRoot) {
    dropHarness();
    g_harness = new headless::Harness(headless::Harness::Options::withResources(utf8(env, resourceRoot)));
    freshSingletons();
}

JNIEXPORT void JNICALL Java_org_quillmoor_desk_probe_Native_tearDown(JNIEnv*, jclass) {
    dropHarness();
    freshSingletons();
}

// One frame of the game's loop, on the thread that calls it.
JNIEXPORT void JNICALL Java_org_quillmoor_desk_probe_Native_step(JNIEnv*, jclass) {
    if (g_harness) g_harness->step();
}

JNIEXPORT jboolean JNICALL Java_org_quillmoor_desk_probe_Native_openQuitPrompt(JNIEnv*, jclass) {
    KlondikeGameScene* scene = KlondikeGameScene::create();
    if (!scene) return JNI_FALSE;
    scene->onBackKey();
    return JNI_TRUE;
}

JNIEXPORT jboolean JNICALL Java_org_quillmoor_desk_probe_Native_openWinScreen(JNIEnv*, jclass, jint totalWins) {
    SettingsKlondike* s = settingsKlondike();
    s->currentTime = 120;
    s->totalWinStandard = totalWins;
    return WinLayerKlondike::create() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_org_quillmoor_desk_probe_Native_requestAd(JNIEnv*, jclass) {
    MenuKlondike::showOnlyAdmobFromSDKBOX();
}

JNIEXPORT jboolean JNICALL Java_org_quillmoor_desk_probe_Native_hasPendingAnswer(JNIEnv*, jclass) {
    return MyExt::hasPendingMessageBoxCallback() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL Java_org_quillmoor_desk_probe_Native_isEndRequested(JNIEnv*, jclass) {
    return Director::getInstance()->isEndRequested() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jint JNICALL Java_org_quillmoor_desk_probe_Native_storedBool(JNIEnv* env, jclass, jstring key) {
    std::string text = FileUtils::getInstance()->getStringFromFile(Store::getInstance()->getFilePath());
    std::string tag = "<key>" + utf8(env, key) + "</key>";
    size_t at = text.find(tag);
    if (at == std::string::npos) return -1;
    size_t value = text.find_first_not_of(" \t\r\n", at + tag.size());
    return value != std::string::npos && text.compare(value, 7, "<true/>") == 0 ? 1 : 0;
}

JNIEXPORT jstring JNICALL Java_org_quillmoor_desk_probe_Native_openedUrls(JNIEnv* env, jclass) {
    std::string all;
    if (g_harness)
        for (const auto& url : g_harness->backend().openedUrls) all += url + "\n";
    return env->NewStringUTF(all.c_str());
}

}  // extern "C"
