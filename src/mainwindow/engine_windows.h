#pragma once

#include <functional>
#include <string>

class SettingsStore;

// The pages the engine keeps of its last failures, by the number the openers of the failure viewer use.
enum class FailurePage { Login = 1, Post = 2 };

// The engine's windows that the main window opens, over the main window and modal; the start-up installs
// them, since the main window stands below the engine.
class EngineWindows {
public:
    virtual ~EngineWindows() = default;

    // The last failure page of that kind, rendered and as text, its caption led by the site's domain and
    // user; returns once it is closed. An empty or missing page is only reported.
    virtual void showFailurePage(FailurePage page, const std::string& siteName) = 0;

    // The countdown to the power-off after a run; returns once it is closed. readyForPowerOff is asked right
    // before each power-off request: false keeps the machine on.
    virtual void runShutdownCountdown(const std::function<bool()>& readyForPowerOff) = 0;
};

// The log window's view of the last failed post: the site named by the settings of the last failure.
void showLastPostFailure(EngineWindows& windows, SettingsStore& settings);
