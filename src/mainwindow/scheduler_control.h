#pragma once

// The scheduler window, which stands above the main window: the program's start-up puts it in.
class SchedulerControl {
public:
    virtual ~SchedulerControl() = default;

    // "图片框计划" / "超级链接框计划": loads the window when it is not there and shows it (it may be hidden).
    virtual void showSchedulerWindow() = 0;
    // The main window's first show: loads the window and starts its task when the settings ask for it.
    virtual void onMainWindowFirstShown() = 0;
    // The configuration save: the schedule is saved with it while the window is there.
    virtual void saveScheduleIfLoaded() = 0;
};
