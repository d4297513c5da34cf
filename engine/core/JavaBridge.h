#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine::java {

// Static Java methods by class, name and signature. Inside a JVM the call
// goes through JNI; elsewhere through native stand-ins registered under the
// same names. Either way a method that does not exist is "not found".

// The JVM handed to the library by JNI_OnLoad (a JavaVM*); null on a desktop.
void setJavaVM(void* vm);
void* getJavaVM();

using StandIn = std::function<void(const std::vector<std::string>& stringArgs)>;
void registerStandIn(const std::string& className, const std::string& method, const std::string& signature, StandIn fn);
void clearStandIns();

// Calls a static void method whose parameters are all strings (or none).
// Returns false when the class or the method cannot be found.
bool callStaticVoidMethod(const std::string& className, const std::string& method, const std::string& signature,
                          const std::vector<std::string>& stringArgs = {});

}  // namespace engine::java
