/*
 * Calls static void methods by class, name and signature, choosing the route at run time. With a
 * JVM set, the call goes through JNI where that is compiled in; otherwise it goes to a table of
 * native functions under the same three strings. Callers must therefore set the JVM before the
 * first call meant for Java.
 */
#include "engine/core/JavaBridge.h"

#include <map>
#include <tuple>

#ifdef QD_HAVE_JNI
#include <jni.h>
#endif

namespace engine::java {
namespace {

void* g_vm = nullptr;

using Key = std::tuple<std::string, std::string, std::string>;
std::map<Key, StandIn>& standIns() {
    // Built on first use, so registration also works from static initialisers in other files.
    static std::map<Key, StandIn> table;
    return table;
}

#ifdef QD_HAVE_JNI
JNIEnv* currentEnv() {
    auto* vm = static_cast<JavaVM*>(g_vm);
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_EDETACHED &&
        vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK)
        return nullptr;
    return env;
}

// Most JNI functions must not be called while an exception is pending, so each lookup is followed
// by this.
bool clearPendingException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

bool callThroughJni(const std::string& className, const std::string& method, const std::string& signature,
                    const std::vector<std::string>& args) {
    JNIEnv* env = currentEnv();
    if (!env) return false;
    std::string path = className;
    // FindClass expects slashes: "a.b.C" becomes "a/b/C".
    for (char& c : path)
        if (c == '.') c = '/';
    jclass cls = env->FindClass(path.c_str());
    if (clearPendingException(env) || !cls) return false;
    jmethodID id = env->GetStaticMethodID(cls, method.c_str(), signature.c_str());
    if (clearPendingException(env) || !id) {
        env->DeleteLocalRef(cls);
        return false;
    }
    std::vector<jstring> strings;
    std::vector<jvalue> values;
    for (const auto& a : args) {
        jstring s = env->NewStringUTF(a.c_str());
        strings.push_back(s);
        jvalue v;
        v.l = s;
        values.push_back(v);
    }
    env->CallStaticVoidMethodA(cls, id, values.empty() ? nullptr : values.data());
    // An exception thrown by the method is dropped and the result stays true, because false means
    // "not found".
    clearPendingException(env);
    // A thread attached from native code has no return to Java that would free local references.
    for (jstring s : strings) env->DeleteLocalRef(s);
    env->DeleteLocalRef(cls);
    return true;
}
#endif

}  // namespace

void setJavaVM(void* vm) {
    g_vm = vm;
}
void* getJavaVM() {
    return g_vm;
}

void registerStandIn(const std::string& className, const std::string& method, const std::string& signature,
                     StandIn fn) {
    standIns()[{className, method, signature}] = std::move(fn);
}

void clearStandIns() {
    standIns().clear();
}

bool callStaticVoidMethod(const std::string& className, const std::string& method, const std::string& signature,
                          const std::vector<std::string>& stringArgs) {
#ifdef QD_HAVE_JNI
    if (g_vm) return callThroughJni(className, method, signature, stringArgs);
#endif
    auto it = standIns().find({className, method, signature});
    if (it == standIns().end() || !it->second) return false;
    auto fn = it->second;  // a stand-in may register others
    fn(stringArgs);
    return true;
}

}  // namespace engine::java
