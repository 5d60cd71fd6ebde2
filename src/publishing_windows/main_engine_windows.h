#pragma once

#include "mainwindow/engine_windows.h"

#include <string>

class CountdownClock;
class QWidget;
class UpdateRunState;

// The engine's windows over the real main window, modal.
class MainEngineWindows final : public EngineWindows {
public:
    MainEngineWindows(QWidget& owner, std::string programFolder, UpdateRunState& run, CountdownClock& clock)
        : owner_(owner), programFolder_(std::move(programFolder)), run_(run), clock_(clock) {}

    void showFailurePage(FailurePage page, const std::string& siteName) override;
    // No power-off is asked for once the program is ending.
    void runShutdownCountdown(const std::function<bool()>& readyForPowerOff) override;

private:
    QWidget& owner_;
    std::string programFolder_;
    UpdateRunState& run_;
    CountdownClock& clock_;
};
