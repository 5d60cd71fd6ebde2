#pragma once

#include "platform/thread_handle.h"

#include <atomic>
#include <mutex>
#include <vector>

// The start and stop switch of the update run and the stop of one site, put in by the program's start-up:
// the engine stands above the windows.
class RunControl {
public:
    virtual ~RunControl() = default;
    virtual void toggleUpdateRun(bool fromScheduler) = 0;
    virtual void stopSelectedSite() = 0;
};

// What the whole program must be able to do with an update run: start and stop it and wait for its site
// workers.
class UpdateRunState {
public:
    // Non-zero stops the whole run: the workers check it between their steps.
    std::atomic<int> stopAllFlag{0};
    // A job of the batch tools runs over the site list: no run starts under it.
    std::atomic<bool> batchJobActive{false};
    // Set while the power-off countdown of an ended run is open: the countdown holds the run, so no other
    // run starts and closing the program asks as during a run.
    std::atomic<bool> countdownOpen{false};

    // A site worker of the run, waited for when the run is stopped.
    void addWorker(ThreadHandle worker);

    // Sets the stop flag and waits until every worker ended; the windows keep processing events meanwhile,
    // since a worker may be waiting for the user-interface thread.
    void stopAndWait();
    // Whether stopAndWait was called: the program is ending, so the run ends without its final message.
    bool isEnding() const { return ending_.load(); }
    // Waits until every worker ended, leaving the stop flag as it is; the windows keep processing events.
    void joinWorkers();

    // None until the start-up installs the engine; the buttons then do nothing.
    void installControl(RunControl* control) { control_ = control; }
    RunControl* control() const { return control_; }

private:
    RunControl* control_ = nullptr;
    std::atomic<bool> ending_{false};
    std::mutex mutex_;
    std::vector<ThreadHandle> workers_;
};
