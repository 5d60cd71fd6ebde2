#pragma once

#include "mainwindow/scheduler_control.h"
#include "tools/scheduler.h"

#include <memory>
#include <string>

class AutostartEntry;
class QWidget;
class SchedulerWindow;

// The program file, and the entry of the user's autostart folder named after it.
std::string programFilePath();
AutostartEntry programAutostartEntry();

// The scheduler window of the main window: loaded on demand, only hidden while its task runs, loaded anew
// from the file and the settings once it really closed.
class SchedulerWindows final : public SchedulerControl {
public:
    // The owner is the main window: the scheduler window stays above it.
    SchedulerWindows(QWidget& owner, SchedulerSetup setup);
    ~SchedulerWindows() override;
    SchedulerWindows(const SchedulerWindows&) = delete;
    SchedulerWindows& operator=(const SchedulerWindows&) = delete;

    void showSchedulerWindow() override;
    void onMainWindowFirstShown() override;
    void saveScheduleIfLoaded() override;

    // The window and its logic while the window is there, else nullptr.
    SchedulerWindow* window();
    Scheduler* scheduler();

private:
    struct Loaded;

    Loaded& load();
    void wire(Loaded& loaded);
    bool onClosing();

    QWidget& owner_;
    SchedulerSetup setup_;
    std::unique_ptr<Loaded> loaded_;
};
