#pragma once

#include "sites/run_window.h"

#include <functional>
#include <string>

class EngineWindows;
struct MainWindowParts;
class MainWindowShell;
class ShellWindows;
class SiteEditor;

// The run's view of the real main window, through its logic's parts.
class MainRunWindow final : public RunWindow {
public:
    // resetLogWindow empties the log window's rows and shows the file name on its locate button.
    MainRunWindow(MainWindowParts& parts, SiteEditor& editor, MainWindowShell& shell, ShellWindows& windows,
                  std::function<void(const std::string& logFileName)> resetLogWindow)
        : parts_(parts), editor_(editor), shell_(shell), windows_(windows),
          resetLogWindow_(std::move(resetLogWindow)) {}

    std::string text(const std::string& control) const override;
    bool isTicked(const std::string& control) const override;
    int selectedIndex(const std::string& control) const override;
    std::string caption(const std::string& control) const override;
    void setCaption(const std::string& control, const std::string& caption) override;
    void setEnabled(const std::string& control, bool enabled) override;
    void setShown(const std::string& control, bool shown) override;
    void setTag(const std::string& control, const std::string& tag) override;
    int siteItemCount() const override;
    bool isSiteItemTicked(int item) const override;
    void setSiteItemEnabled(int item, bool enabled) override;
    int selectedSiteItem() const override;
    void saveConfiguration() override;
    void openLogWindow(const std::string& logFileName) override;
    void closeLogWindow() override;
    void showMessage(const std::string& text) override;
    // Opens nothing until the start-up installs the engine's windows.
    void runShutdownCountdown() override;
    void siteFinished(int item) override;
    void runEnded() override;

    void installEngineWindows(EngineWindows* windows) { engineWindows_ = windows; }

private:
    // No run and a configuration on disk, or one the user chose to lose.
    bool readyForPowerOff();

    MainWindowParts& parts_;
    SiteEditor& editor_;
    MainWindowShell& shell_;
    ShellWindows& windows_;
    std::function<void(const std::string&)> resetLogWindow_;
    EngineWindows* engineWindows_ = nullptr;
};
