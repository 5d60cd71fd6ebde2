#pragma once

#include "mainwindow/list_buttons.h"
#include "mainwindow/log_window.h"
#include "mainwindow/main_window.h"
#include "mainwindow/main_window_parts.h"
#include "mainwindow/main_window_shell.h"
#include "mainwindow/qt_window_widgets.h"
#include "mainwindow/service_window_opener.h"
#include "mainwindow/site_editor.h"
#include "mainwindow/site_list_operations.h"
#include "sites/category_read_control.h"
#include "sites/run_log.h"

#include <memory>

class QSystemTrayIcon;
struct ProgramGlobals;

// The program's windows put together: the main window and the log window made from their forms and wired to
// the main window's logic, and the tray icon, which stays until the program ends.
class MainWindowController final : public ShellWindows, public LogView {
public:
    // Creates the windows and runs the main window's creation (the log window starts hidden).
    explicit MainWindowController(ProgramGlobals& globals);
    ~MainWindowController() override;
    MainWindowController(const MainWindowController&) = delete;
    MainWindowController& operator=(const MainWindowController&) = delete;

    void show();
    MainWindow& mainWindow() { return mainWindow_; }
    // None once the program is closing.
    LogWindow* logWindow() { return logWindow_.get(); }
    MainWindowParts& parts() { return parts_; }
    SiteEditor& editor() { return editor_; }
    SiteListOperations& siteListOperations() { return siteListOperations_; }
    MainWindowShell& shell() { return shell_; }

    // Reached by "按钮读取栏目列表"; none until the start-up installs it, the button then does nothing.
    void installCategoryReader(CategoryReadControl* reader) { categoryReader_ = reader; }
    // Reached by "图片框接口" and "超级链接框接口"; none until the start-up installs it.
    void installServiceWindowOpener(ServiceWindowOpener* opener) { serviceWindowOpener_ = opener; }

    // The log window for a new run: no rows, the run log's file name on "按钮定位日志".
    void resetLogWindow(const std::string& logFileName);

    bool isMainWindowVisible() const override;
    void hideMainWindow() override;
    void bringMainWindowToFront() override;
    void bringLogWindowToFront() override;
    void hideLogWindow() override;
    void closeLogWindow() override;
    bool isTrayAvailable() const override;
    void showTrayIcon(const std::string& tip) override;
    void endProgram() override;

    void appendLogRow(const std::string& time, const std::string& site, const std::string& message) override;

private:
    void wireMainWindow();
    void wireLogWindow();
    void wireServiceWindowLinks();
    void startBanner();
    void moveBanner();

    ProgramGlobals& globals_;
    MainWindow mainWindow_;
    std::unique_ptr<LogWindow> logWindow_;
    QtWindowWidgets widgets_{mainWindow_};
    MainWindowParts parts_;
    SiteEditor editor_{parts_};
    ListButtons listButtons_{parts_};
    SiteListOperations siteListOperations_{parts_, editor_};
    MainWindowShell shell_;
    std::unique_ptr<QSystemTrayIcon> tray_;
    int bannerDirection_ = 0;
    CategoryReadControl* categoryReader_ = nullptr;
    ServiceWindowOpener* serviceWindowOpener_ = nullptr;
};
