/*
 * Gives an update run its hold on the main window from whatever thread the run is on. Calls are
 * carried to the user-interface thread by runOnUiThread, or by onUiThread where a value comes
 * back, and there they act on the controls, the site editor or the shell. The lambdas capture
 * arguments and results by reference, so this relies on runOnUiThread returning after the call has
 * been made. The log button's caption serves as the shared record of whether the log window is
 * open.
 */
#include "mainwindow/main_run_window.h"

#include "mainwindow/configuration_save.h"
#include "mainwindow/engine_windows.h"
#include "mainwindow/main_window_parts.h"
#include "mainwindow/main_window_shell.h"
#include "mainwindow/site_editor.h"
#include "mainwindow/window_widgets.h"
#include "platform/controls.h"
#include "platform/gbk_literal.h"
#include "platform/prompts.h"
#include "platform/window_thread.h"

namespace {

// The value of a call made on the user-interface thread.
template <typename Call> auto onUiThread(Call call) {
    // The result type must be default-constructible, as the value exists before the call fills it
    // in. The lambdas return by value, so the caller keeps a copy that later changes to the
    // control don't touch.
    decltype(call()) value{};
    runOnUiThread([&] { value = call(); });
    return value;
}

} // namespace

std::string MainRunWindow::text(const std::string& control) const {
    return onUiThread([&] {
        const Control* found = parts_.controls.find(control);
        // A name the window doesn't have reads as empty text, just as isTicked answers false and
        // selectedIndex answers -1 for it.
        return found ? found->text() : std::string();
    });
}

bool MainRunWindow::isTicked(const std::string& control) const {
    return onUiThread([&] {
        const Control* found = parts_.controls.find(control);
        return found && found->isChecked();
    });
}

int MainRunWindow::selectedIndex(const std::string& control) const {
    return onUiThread([&] {
        const Control* found = parts_.controls.find(control);
        return found ? found->selectedIndex() : -1;
    });
}

std::string MainRunWindow::caption(const std::string& control) const {
    return onUiThread([&] { return parts_.widgets.caption(control); });
}

void MainRunWindow::setCaption(const std::string& control, const std::string& caption) {
    runOnUiThread([&] { parts_.widgets.setCaption(control, caption); });
}

void MainRunWindow::setEnabled(const std::string& control, bool enabled) {
    runOnUiThread([&] { parts_.widgets.setEnabled(control, enabled); });
}

void MainRunWindow::setShown(const std::string& control, bool shown) {
    runOnUiThread([&] { parts_.widgets.setShown(control, shown); });
}

void MainRunWindow::setTag(const std::string& control, const std::string& tag) {
    runOnUiThread([&] {
        if (Control* found = parts_.controls.find(control))
            found->setTag(tag);
    });
}

int MainRunWindow::siteItemCount() const {
    return onUiThread([&] { return static_cast<int>(parts_.siteListBox().items().size()); });
}

bool MainRunWindow::isSiteItemTicked(int item) const {
    return onUiThread([&] { return parts_.siteListBox().item(item).checked; });
}

void MainRunWindow::setSiteItemEnabled(int item, bool enabled) {
    runOnUiThread([&] {
        // The item is copied, changed and put back whole, so its other fields are kept. A row
        // already in the wanted state is left alone and not written again.
        ListItem listed = parts_.siteListBox().item(item);
        if (listed.enabled == enabled)
            return;
        listed.enabled = enabled;
        parts_.siteListBox().setItem(item, listed);
    });
}

int MainRunWindow::selectedSiteItem() const {
    return onUiThread([&] { return parts_.siteListBox().selectedIndex(); });
}

void MainRunWindow::saveConfiguration() {
    // The leading :: reaches the free function; the bare name would find this method itself.
    runOnUiThread([&] { ::saveConfiguration(parts_, editor_, true); });
}

void MainRunWindow::openLogWindow(const std::string& logFileName) {
    runOnUiThread([&] {
        // The rows are emptied before the window comes forward, so the last run's rows aren't
        // shown. The caption is set along with it, because closeLogWindow and the shell's toggle
        // read it to tell whether the log is open.
        resetLogWindow_(logFileName);
        parts_.widgets.setCaption(GBK("按钮查看日志"), GBK("关闭日志"));
        windows_.bringLogWindowToFront();
    });
}

void MainRunWindow::closeLogWindow() {
    runOnUiThread([&] {
        // toggleLogWindow works both ways, so calling it on a closed log would open it; the
        // caption is checked first.
        if (parts_.widgets.caption(GBK("按钮查看日志")) == GBK("关闭日志"))
            shell_.toggleLogWindow();
    });
}

void MainRunWindow::showMessage(const std::string& text) {
    runOnUiThread([&] { prompts().showMessage(text, {}); });
}

void MainRunWindow::runShutdownCountdown() {
    runOnUiThread([&] {
        // The check is handed over as a callback that holds this object, which must therefore
        // outlive the countdown.
        if (engineWindows_)
            engineWindows_->runShutdownCountdown([this] { return readyForPowerOff(); });
    });
}

// The power-off ends the program without its close, so the configuration is saved here as the close would;
// the run's own writes (the custom titles taken, say) would be lost otherwise.
bool MainRunWindow::readyForPowerOff() {
    // The run is tested first, and while one is active the && stops there, so nothing is saved
    // under a working run.
    return !isRunActive(parts_.widgets) && saveConfigurationBeforeExit(parts_, editor_);
}

void MainRunWindow::siteFinished(int item) {
    runOnUiThread([&] { editor_.onSiteFinished(item); });
}

void MainRunWindow::runEnded() {
    runOnUiThread([&] { editor_.onRunEnded(); });
}
