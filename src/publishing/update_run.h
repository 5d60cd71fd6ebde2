#pragma once

#include "publishing/site_worker.h"
#include "sites/update_run_state.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct ConfigurationState;
class RunLog;
class RunWindow;
class SettingsStore;
class SiteList;

// What a site-group update works on.
struct UpdateRunSetup {
    SiteList& sites;
    RunLog& log;
    UpdateRunState& state;
    SettingsStore& settings;
    ConfigurationState& configuration;
    std::string programFolder;
    RunWindow& window;
    // Starts a site worker's thread; throws std::system_error when the system cannot start one.
    std::function<ThreadHandle(std::function<void()>)> startThread = ThreadHandle::start;
};

// The site-group update behind "按钮开始更新": one run over every enabled site, each on a worker thread of
// its own (independent mode, so many at a time) or all on the user-interface thread, one article per site per
// cycle (synchronized mode). Its waits keep the windows usable, so a further click stops the run.
class UpdateRun final : public RunControl {
public:
    UpdateRun(UpdateRunSetup setup, ArticleStep articleStep);

    // Idle: runs the whole run and returns at its end. Running: asks for the stop and returns at once.
    void toggleUpdateRun(bool fromScheduler) override;
    // "按钮停止更新": the selected site stops at its next article.
    void stopSelectedSite() override;

private:
    void startRun();
    void endRun(bool fromScheduler, int posted, std::int64_t elapsedMs);
    void launchSites();
    void openRunLog();
    void resetSites();
    void launchWorker(int siteIndex);
    void waitForFreeWorkerSlot();
    void runSyncCycle();
    void finishRun();
    void logSummary();

    UpdateRunSetup setup_;
    ArticleStep articleStep_;
    std::unique_ptr<SiteRun> run_;
    std::int64_t startMs_ = 0;
};

// Milliseconds as one number with one unit, as the summaries give the duration: "999 毫秒", "1.5 分".
std::string formatDuration(std::int64_t milliseconds);
