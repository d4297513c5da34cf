/*
 * Gives two Java calls the game makes on its activity class a native answer: a dialog request goes
 * to the runner, and the chosen result comes back through MyExt.
 */
#include "app/desktop/DesktopActivity.h"

#include "engine/backend/sdl/SdlRunner.h"
#include "engine/core/JavaBridge.h"
#include "game/bridge/MyExtDialog.h"

// The handler keeps a reference to `runner`, so the runner must outlive the registration.
void DesktopActivity::install(engine::sdl::SdlRunner& runner) {
    engine::java::registerStandIn(
        MyExt::kActivityClass, "showAlertDialog",
        "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
        [&runner](const std::vector<std::string>& a) {
            if (a.size() != 4) return;
            runner.showDialog(a[0], a[1], a[2], a[3], [](int result) { MyExt::onMessageBoxResult(result); });
        });
    // An empty handler, so the call is accepted and nothing is shown.
    engine::java::registerStandIn(MyExt::kActivityClass, "showAdmob", "()V", [](const std::vector<std::string>&) {});
}
