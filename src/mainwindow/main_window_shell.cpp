/*
 * Decides how the main window starts, closes and answers the tray, and leaves the showing and
 * hiding to ShellWindows. Start-up restores the options and site list before the editor shows a
 * site. Closing moves closing_ from No through WaitingForRun to Done, and back to No if the save
 * is refused. The log button's caption records whether the log window is open, so code that shows
 * or hides that window has to keep it in step.
 */
#include "mainwindow/main_window_shell.h"

#include "foundation/files/system_wrappers.h"
#include "foundation/text/text_primitives.h"
#include "mainwindow/configuration_save.h"
#include "mainwindow/main_window_parts.h"
#include "mainwindow/program_start.h"
#include "mainwindow/site_editor.h"
#include "mainwindow/window_widgets.h"
#include "platform/controls.h"
#include "platform/file_system.h"
#include "platform/gbk_literal.h"
#include "platform/prompts.h"
#include "platform/system_actions.h"
#include "sites/site_list.h"
#include "sites/site_list_persistence.h"
#include "sites/update_run_state.h"

namespace {

// These match the codes the tray icon's owner sends; a double click arrives as 2 and is ignored.
constexpr int kTrayLeftButtonUp = 1;
constexpr int kTrayMenu = 3;

constexpr int kBannerMargin = 20;

const std::string& articleFolderBoxName() {
    return GBK("编辑框文章目录");
}

const std::string& logButtonName() {
    return GBK("按钮查看日志");
}

} // namespace

void MainWindowShell::onMainWindowCreated() {
    // No site is shown yet, so the index is cleared before selectSite puts the first one in the
    // editor.
    editor_.setShownSiteIndex(-1);
    systemActions().restrictToFirstProcessor();
    restoreMainWindowOptions(parts_);
    const int currentItem = persistSiteList(parts_.settings, false, parts_.sites, parts_.siteListBox());
    updateSiteListCaption(parts_);
    parts_.siteListBox().setSelectedIndex(currentItem);
    editor_.selectSite(false);
    // Qt sends no click when a program sets a check box, so the rule is applied by hand to the
    // restored state.
    applyGlobalQuotaRule();
    // Taken after loading, so the fingerprint describes the list as the user first sees it.
    parts_.configuration.savedSiteListFingerprint = siteListFingerprint(parts_);
    windows_.showTrayIcon(productName());
}

// A second close while the run is waited for is refused: the first one goes on.
bool MainWindowShell::onMainWindowClosing() {
    // During the wait this answers false; after Done it answers true, so a repeated close passes
    // without asking or saving again.
    if (closing_ != Closing::No)
        return closing_ == Closing::Done;
    // An open shutdown countdown counts as a run, even when the start button's caption says none
    // is active.
    const bool runActive = isRunActive(parts_.widgets) || run_.countdownOpen;
    if (runActive && !prompts().askYesNo(GBK("当前正在更新中，请问是否还继续退出？"), {}))
        return false;
    // Nothing is saved or released while a site worker may still use it.
    closing_ = Closing::WaitingForRun;
    if (runActive)
        run_.stopAndWait();
    // Set before the windows are hidden, so from here a close of the log window is let through
    // instead of only hiding it.
    closing_ = Closing::Done;
    windows_.hideMainWindow();
    windows_.hideLogWindow();
    // The log window stays until the save is through, so a program that goes on keeps its rows.
    if (!saveConfigurationBeforeExit(parts_, editor_)) {
        // The program goes on, so the next close must start afresh. The log window was hidden
        // above, and its button has to say so.
        closing_ = Closing::No;
        parts_.widgets.setCaption(logButtonName(), GBK("查看日志"));
        windows_.bringMainWindowToFront();
        return false;
    }
    windows_.closeLogWindow();
    windows_.endProgram();
    return true;
}

void MainWindowShell::onTrayEvent(int eventCode) {
    // A click brings a hidden window back or hides a visible one. It is hidden only while a tray
    // exists, as the icon is the way to get it back.
    if (eventCode == kTrayLeftButtonUp) {
        if (!windows_.isMainWindowVisible())
            windows_.bringMainWindowToFront();
        else if (windows_.isTrayAvailable())
            windows_.hideMainWindow();
    } else if (eventCode == kTrayMenu) {
        // The answer isn't needed: onMainWindowClosing ends the program itself when the close goes
        // through.
        if (prompts().askOkCancel(GBK("确定要退出本软件《") + productName() + GBK("》吗？"), {}))
            onMainWindowClosing();
    }
}

void MainWindowShell::toggleLogWindow() {
    if (parts_.widgets.caption(logButtonName()) == GBK("查看日志")) {
        parts_.widgets.setCaption(logButtonName(), GBK("关闭日志"));
        windows_.bringLogWindowToFront();
    } else {
        parts_.widgets.setCaption(logButtonName(), GBK("查看日志"));
        windows_.hideLogWindow();
    }
}

bool MainWindowShell::onLogWindowClosing() {
    if (closing_ == Closing::Done)
        return true;
    // The window is hidden and the close refused, so its rows are still there when the log is
    // opened again.
    windows_.hideLogWindow();
    parts_.widgets.setCaption(logButtonName(), GBK("查看日志"));
    return false;
}

void MainWindowShell::applyGlobalQuotaRule() {
    const Control* quota = parts_.controls.find(GBK("选择框全局更新数量"));
    // The number box is usable only while its check box is ticked; a missing check box counts as
    // unticked.
    parts_.widgets.setEnabled(GBK("编辑框全局更新数量"), quota && quota->isChecked());
}

void MainWindowShell::chooseArticleFolder() {
    Control* folderBox = parts_.controls.find(articleFolderBoxName());
    if (!folderBox)
        return;
    const std::string folder = pickFolder(folderBox->text());
    // An empty answer leaves the folder already entered in place.
    if (!folder.empty())
        folderBox->setText(folder);
}

// The folder itself is opened, not its parent with the folder selected.
void MainWindowShell::openArticleFolder() {
    if (const Control* folderBox = parts_.controls.find(articleFolderBoxName()))
        openInExplorer(folderBox->text(), true, true);
}

void locateRunLog(const std::string& runLogPath) {
    // Before a log has been written there is no file to show, and the button does nothing.
    if (pathExists(runLogPath))
        openInExplorer(runLogPath, true);
}

std::string pickFolder(const std::string& initialFolder, const std::string& title, bool includeFiles) {
    return trimSpaces(
        prompts().chooseFolder(initialFolder, title.empty() ? GBK("请选择一个文件夹") : title, includeFiles));
}

// Moves one pixel and turns round once the margin is passed. With contactRight 100 the left limit
// is 120: from 120 the banner goes to 119 and gets direction 0, rightwards. With batchToolsLeft
// 400 the right limit is 380: a banner 80 wide goes from 300 to 301, its right edge reaches 381,
// and it gets direction 1, leftwards.
BannerStep nextBannerStep(int left, int width, int direction, int contactRight, int batchToolsLeft) {
    if (direction == 1) {
        --left;
        return {left, left < contactRight + kBannerMargin ? 0 : 1};
    }
    ++left;
    return {left, left + width > batchToolsLeft - kBannerMargin ? 1 : 0};
}
