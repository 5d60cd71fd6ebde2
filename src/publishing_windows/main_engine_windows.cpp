/*
 * Runs the engine's windows as modal dialogs on the stack, so a call returns only after its
 * window, or the message shown in place of an empty page, is closed.
 */
#include "publishing_windows/main_engine_windows.h"

#include "platform/prompts.h"
#include "platform/system_actions.h"
#include "publishing_windows/failure_viewer.h"
#include "publishing_windows/failure_viewer_window.h"
#include "publishing_windows/shutdown_countdown_window.h"
#include "sites/update_run_state.h"

void MainEngineWindows::showFailurePage(FailurePage page, const std::string& siteName) {
    const FailureView view = loadFailureView(programFolder_, page, siteName);
    if (view.page.empty()) {
        prompts().showMessage(emptyFailureText(), {});
        return;
    }
    FailureViewerWindow window(view, &owner_);
    window.exec();
}

void MainEngineWindows::runShutdownCountdown(const std::function<bool()>& readyForPowerOff) {
    ShutdownCountdownWindow window(
        clock_,
        [&] {
            // The ending check comes first, so readyForPowerOff is not even asked then.
            if (!run_.isEnding() && readyForPowerOff())
                systemActions().powerOff();
        },
        &owner_);
    window.exec();
}
