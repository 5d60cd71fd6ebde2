#pragma once

#include <string>

struct MainWindowParts;
class SiteEditor;
class UpdateRunState;

// The windows around the main window's logic: what only the window layer can do.
class ShellWindows {
public:
    virtual ~ShellWindows() = default;

    virtual bool isMainWindowVisible() const = 0;
    virtual void hideMainWindow() = 0;
    // Shows, restores and raises the main window and gives it the focus.
    virtual void bringMainWindowToFront() = 0;
    // Shows, restores and raises the log window and gives it the focus.
    virtual void bringLogWindowToFront() = 0;
    virtual void hideLogWindow() = 0;
    // Hides the log window and destroys it.
    virtual void closeLogWindow() = 0;
    // Whether the desktop shows tray icons; without a tray the main window is never hidden into it.
    virtual bool isTrayAvailable() const = 0;
    virtual void showTrayIcon(const std::string& tip) = 0;
    // Ends the program once the current event is handled; the tray icon goes with it.
    virtual void endProgram() = 0;
};

// The main window outside its site editor: what happens when it is created, closed and called from the tray,
// and the folder picker.
class MainWindowShell {
public:
    MainWindowShell(MainWindowParts& parts, SiteEditor& editor, UpdateRunState& run, ShellWindows& windows)
        : parts_(parts), editor_(editor), run_(run), windows_(windows) {}

    // Keeps the process on its first processor, restores the main window's own options, loads the site list,
    // shows the remembered site, takes the site list's fingerprint and puts up the tray icon.
    void onMainWindowCreated();

    // Whether the window may close. While a run is active the user is asked first; once it may close, a run
    // is stopped and waited for, the windows hidden and the configuration saved, and the program ends. A
    // save that fails asks whether to quit all the same; No brings the main window back with its edits.
    bool onMainWindowClosing();

    // 1 left button up, 2 left double click, 3 right button up or the context-menu key.
    void onTrayEvent(int eventCode);

    // The button "按钮查看日志": shows the log window ("关闭日志") or hides it ("查看日志").
    void toggleLogWindow();
    // Whether the log window may really close: while the main window is there it is only hidden.
    bool onLogWindowClosing();

    // "编辑框全局更新数量" is enabled only while "选择框全局更新数量" is ticked.
    void applyGlobalQuotaRule();

    // The article folder's ".." button: clicked picks a folder into "编辑框文章目录", pressed with the right
    // button opens the folder named there.
    void chooseArticleFolder();
    void openArticleFolder();

private:
    enum class Closing { No, WaitingForRun, Done };

    MainWindowParts& parts_;
    SiteEditor& editor_;
    UpdateRunState& run_;
    ShellWindows& windows_;
    Closing closing_ = Closing::No;
};

// The log window's "按钮定位日志": shows the run log file in the file manager, when there is one.
void locateRunLog(const std::string& runLogPath);

// The folder the user picked in the folder dialog, blanks trimmed; empty when cancelled.
std::string pickFolder(const std::string& initialFolder, const std::string& title = {},
                       bool includeFiles = false);

// The banner picture slides one pixel per tick between 20 pixels right of the contact picture and 20 pixels
// left of the batch-tools picture, turning one pixel past each bound. Direction 0 moves right, 1 left.
struct BannerStep {
    int left = 0;
    int direction = 0;
};
BannerStep nextBannerStep(int left, int width, int direction, int contactRight, int batchToolsLeft);
