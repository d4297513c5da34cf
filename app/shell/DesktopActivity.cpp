/*
 * Routes two of the game's Java activity calls to native handlers. An alert goes to the runner's
 * dialog, and the button's result comes back through MyExt::onMessageBoxResult.
 */
#include "app/shell/DesktopActivity.h"

#include "engine/backend/sdl/SdlRunner.h"
#include "engine/core/JavaBridge.h"
#include "game/bridge/MyExtDialog.h"
#include "game/persistence/SaveCycle.h"
#include "game/persistence/SettingsKlondike.h"

namespace {

// Compared for equality with the message the game passes: if the two wordings differ, the quit
// prompt appears without the save error.
constexpr const char* kQuitQuestion = "Are you sure you want to close the game?";

}  // namespace

void DesktopActivity::install(engine::sdl::SdlRunner& runner) {
    // The handler keeps a reference to the runner, so the runner must outlive every call the game
    // makes through it.
    engine::java::registerStandIn(MyExt::kActivityClass, "showAlertDialog",
                                  "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
                                  [&runner](const std::vector<std::string>& a) {
                                      // Title, message and two button labels, as in the signature;
                                      // with any other count no dialog opens and no result is
                                      // delivered.
                                      if (a.size() != 4) return;
                                      // The quit prompt follows a save: one that failed is said there, before OK loses
                                      // the session.
                                      std::string message = a[1];
                                      const std::string& error = settingsKlondike()->lastSaveError();
                                      if (message == kQuitQuestion && !error.empty())
                                          message += "\n\n" + SaveCycle::failureMessage(error);
                                      runner.showDialog(a[0], message, a[2], a[3],
                                                        [](int result) { MyExt::onMessageBoxResult(result); });
                                  });
    engine::java::registerStandIn(MyExt::kActivityClass, "showAdmob", "()V", [](const std::vector<std::string>&) {});
}
