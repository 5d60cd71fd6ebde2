#pragma once

#include "settings/typed_values.h"
#include "tools/time_points.h"

#include <functional>
#include <string>

class AutostartEntry;
class ControlRegistry;
class SettingsStore;
class UpdateRunState;
class WindowWidgets;
struct ConfigurationState;

// What the scheduler's logic needs of its window besides the controls and captions: the date picker and the
// task's timer.
class SchedulerView {
public:
    virtual ~SchedulerView() = default;

    virtual DateTime pickedDate() const = 0;
    virtual void setPickedDate(const DateTime& moment) = 0;
    // The timer ticks once a second while it runs.
    virtual bool isTimerRunning() const = 0;
    virtual void setTimerRunning(bool running) = 0;
};

// What the scheduler works with outside its window.
struct SchedulerSetup {
    SettingsStore& settings;
    ConfigurationState& configuration;
    std::string programFolder;
    // The main window's widgets, whose start button tells whether a run is active.
    const WindowWidgets& mainWindow;
    UpdateRunState& run;
    const AutostartEntry& autostart;
    // The program file the autostart entry starts.
    std::string programPath;
    std::function<DateTime()> clock;
};

// The file of the time points in the program folder.
std::string timePointFilePath(const std::string& programFolder);

// Whether "自动开启计划任务" asks for the task at the program's start.
bool startsTaskAtLaunch(SettingsStore& settings);

// The update a time point fired, started once its tick is over: the button of the main window pressed for the
// scheduler, unless a run became active meanwhile (the press would stop it).
void startScheduledUpdate(const WindowWidgets& mainWindow, UpdateRunState& run);

// "计划任务": the time points, the task that fires them and the start with the desktop session, on the
// controls of the scheduler window.
class Scheduler {
public:
    Scheduler(ControlRegistry& controls, WindowWidgets& widgets, SchedulerView& view, SchedulerSetup setup);

    // Fills the window from the time-point file and the settings, and takes its fingerprint.
    void onWindowCreated();
    // The window's closing: saves the schedule and marks a changed window in the configuration. False while
    // the task runs or stops: the window is then only hidden.
    bool onWindowClosing();

    void addTimePoint();
    void modifyTimePoint();
    void deleteTimePoint();
    void clearTimePoints();
    void readCurrentTime();
    void showSelectedTimePoint();
    void updateDateBoxEnabled();
    void showHelp();

    // "按钮开始任务": starts the task, or asks it to stop at the next tick.
    void toggleScheduleTask();
    // A tick of the task's timer; true when a time point fired, and the caller then starts the update once
    // the tick is over (startScheduledUpdate).
    bool onSchedulerTick();

    void toggleStartWithDesktop();
    // "选择框开始任务": its state goes into the settings at once.
    void onStartTaskBoxClicked();

    // The time-point file and the window's settings (in memory; the configuration save writes them).
    void saveSchedule();

private:
    // The time point the date box and the time box describe.
    std::string editedTimePoint() const;
    // Refuses, with a message, a time point that can never fire.
    bool acceptsTimePoint(const std::string& text) const;
    bool isTicked(const std::string& control) const;

    ControlRegistry& controls_;
    WindowWidgets& widgets_;
    SchedulerView& view_;
    SchedulerSetup setup_;
    TimePointScanner scanner_;
    std::string fingerprint_;
};
