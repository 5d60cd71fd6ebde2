/*
 * Carries one site-group update from the click that starts it to the closing summary.
 * toggleUpdateRun drives the phases in a fixed order: startRun makes the SiteRun, launchSites
 * resets and starts the sites, runSyncCycle posts in turns when the run is not independent,
 * finishRun joins the workers and drops the SiteRun, and endRun reports. In an independent run the
 * sites post on worker threads while this thread waits for the running count to fall to zero. The
 * stop-all flag and the sites' finished flags link the click, the phases and the workers.
 */
#include "publishing/update_run.h"

#include "foundation/files/paths.h"
#include "foundation/files/system_wrappers.h"
#include "foundation/text/text_primitives.h"
#include "platform/event_pump.h"
#include "platform/gbk_literal.h"
#include "settings/typed_values.h"
#include "sites/configuration_state.h"
#include "sites/date_time_text.h"
#include "sites/run_log.h"
#include "sites/run_window.h"
#include "sites/site_list.h"

#include <chrono>
#include <cmath>
#include <system_error>
#include <vector>

namespace {

// The pause, in milliseconds, between two looks at the number of running sites.
constexpr int kLaunchPollMs = 100;

// The steady clock does not jump when the system time is changed; its value has meaning only as a
// difference between two calls.
std::int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The controls a run locks: what would change the list or the mode under the workers.
const std::vector<std::string>& controlsLockedByRun() {
    static const std::vector<std::string> names = {
        GBK("单选框先后独立"),  GBK("单选框同步循环"), GBK("按钮导入"), GBK("按钮导出"),
        GBK("按钮上移"),        GBK("按钮下移"),       GBK("按钮启用"), GBK("按钮不启"),
        GBK("按钮反启"),        GBK("按钮添加"),       GBK("按钮删除"), GBK("按钮清空"),
        GBK("按钮读取栏目列表")};
    return names;
}

// Full-width digits are folded to ASCII first, so a number typed in that form is read as well.
int readWholeNumber(const std::string& text) {
    return readInteger(foldFullWidth(text));
}

std::string startButton() {
    return GBK("按钮开始更新");
}

// Counts x as having reached the limit despite the float error of the divisions.
bool reaches(double x, double limit) {
    return x - limit >= -0.0000001;
}

} // namespace

UpdateRun::UpdateRun(UpdateRunSetup setup, ArticleStep articleStep)
    : setup_(std::move(setup)), articleStep_(std::move(articleStep)) {}

void UpdateRun::toggleUpdateRun(bool fromScheduler) {
    RunWindow& window = setup_.window;
    // The caption doubles as the running state: any text but the idle one means a run is under
    // way. Such a call sets the flag and leaves the ending to the run's own loops.
    if (window.caption(startButton()) != GBK("开始站群更新")) {
        window.setCaption(startButton(), GBK("正在停止中.."));
        setup_.state.stopAllFlag = 1;
        return;
    }
    // A worker of the last run may still be ending: no two runs ever share the caches or the log.
    setup_.state.joinWorkers();
    startRun();
    launchSites();
    if (!run_->independentMode() && setup_.state.stopAllFlag == 0)
        runSyncCycle();
    // Read here because finishRun destroys the SiteRun that holds the count.
    const int posted = run_->postedTotal.load();
    finishRun();
    for (const std::string& name : controlsLockedByRun())
        window.setEnabled(name, true);
    window.setShown(GBK("按钮停止更新"), false);
    window.setCaption(startButton(), GBK("开始站群更新"));
    endRun(fromScheduler, posted, nowMs() - startMs_);
}

// The caption changes first, so a click handled from here on counts as a stop. The flag is cleared
// before any site starts, or the launch loop would end at once on the last run's stop.
void UpdateRun::startRun() {
    RunWindow& window = setup_.window;
    window.setCaption(startButton(), GBK("停止站群更新"));
    setup_.state.stopAllFlag = 0;
    window.setShown(GBK("按钮停止更新"), true);
    for (const std::string& name : controlsLockedByRun())
        window.setEnabled(name, false);
    startMs_ = nowMs();
    run_ = std::make_unique<SiteRun>(
        SiteRun::Setup{setup_.sites, window, setup_.settings, setup_.configuration, setup_.programFolder,
                       setup_.state.stopAllFlag, window.isTicked(GBK("单选框先后独立")), articleStep_});
}

void UpdateRun::endRun(bool fromScheduler, int posted, std::int64_t elapsedMs) {
    // The shutdown countdown of "选择框完成关机" is not part of this version.
    if (setup_.state.isEnding())
        return;
    // A scheduled run closes the log window and returns without the message box.
    if (fromScheduler) {
        setup_.window.closeLogWindow();
        return;
    }
    setup_.window.showMessage(GBK("更新完成！总更新了 ") + std::to_string(posted) +
                              GBK(" 篇文章，更新耗费 ") + formatDuration(elapsedMs));
}

// The log file is opened before the first line is written, and the sites are reset before the
// loop, which skips any site still marked finished. In a synchronized run the sites are only
// prepared here; their articles are posted by runSyncCycle.
void UpdateRun::launchSites() {
    openRunLog();
    setup_.window.saveConfiguration();
    writeLogLine(GBK("站群更新开始，当前时间点是：") + formatDateTime(0));
    if (!run_->independentMode())
        writeLogLine(GBK("正在进行更新前的准备工作(如登录站点、读取待更新文章列表等等)..."));
    resetSites();
    run_->runningSiteCount = 0;
    for (int j = 1; j <= setup_.sites.count() && setup_.state.stopAllFlag == 0; ++j) {
        pumpEvents();
        const std::shared_ptr<SiteRecord> site = setup_.sites.at(j);
        if (!site || !site->enabled || site->finished.load())
            continue;
        // Counted before the worker exists, so the waits below cannot take a worker that is just
        // starting for none at all.
        run_->runningSiteCount.fetch_add(1);
        site->started = true;
        if (!run_->independentMode()) {
            // The result is not needed: a site that is not ready has been finished, and the cycle
            // passes over finished sites.
            run_->prepareSite(*site, j, 0);
            continue;
        }
        launchWorker(j);
        waitForFreeWorkerSlot();
    }
    // Holds an independent run here until its last site has finished, after a stop too: the
    // workers still have to end by themselves.
    while (run_->independentMode() && run_->runningSiteCount.load() > 0)
        waitInterruptible(kLaunchPollMs);
    if (setup_.state.stopAllFlag != 0)
        writeLogLine(GBK("已强制全部停止更新"));
    else if (!run_->independentMode())
        writeLogLine(GBK("更新前的准备工作已就绪"));
}

void UpdateRun::openRunLog() {
    const std::string path = setup_.programFolder + "/" + GBK("日志") + "/" + formatDateTime(0, "-") + ".txt";
    std::vector<std::string> made;
    createFolderPath(path, made);
    setup_.log.openFile(path);
    setup_.window.openLogWindow(fileNamePart(path));
}

void UpdateRun::resetSites() {
    const int items = setup_.window.siteItemCount();
    for (int i = 1; i <= items; ++i) {
        pumpEvents();
        // Window items count from 0 and sites from 1, hence i - 1 here and i below. Items disabled
        // here are enabled again by finishRun.
        if (!setup_.window.isSiteItemTicked(i - 1))
            setup_.window.setSiteItemEnabled(i - 1, false);
        const std::shared_ptr<SiteRecord> site = setup_.sites.at(i);
        if (!site)
            continue;
        site->finished.store(0);
        site->started = false;
        site->postedCount = 0;
        site->stopRequested.store(0);
        resetCachePositions(*site);
    }
}

void UpdateRun::launchWorker(int siteIndex) {
    try {
        // The worker holds a bare pointer to the run; it stays valid because finishRun joins the
        // workers before it resets run_.
        setup_.state.addWorker(
            setup_.startThread([run = run_.get(), siteIndex] { run->siteWorker(siteIndex); }));
    } catch (const std::system_error& error) {
        writeLogLine(GBK("无法启动站点的更新线程：") + error.what(), siteIndex);
        // The site was already counted as running. Without this call the count would never reach
        // zero and launchSites would wait forever.
        run_->finishSite(siteIndex);
    }
}

void UpdateRun::waitForFreeWorkerSlot() {
    waitInterruptible(kLaunchPollMs);
    // The limit is read anew on each round, so the user can change it during the run. With a limit
    // of 3, three running sites keep the wait going and two end it. A limit of 0 is never above
    // the count, so the next site starts once none is running.
    while (readWholeNumber(setup_.window.text(GBK("编辑框同时站点数"))) <= run_->runningSiteCount.load()) {
        waitInterruptible(kLaunchPollMs);
        pumpEvents();
        if (setup_.state.stopAllFlag != 0 || run_->runningSiteCount.load() == 0)
            return;
    }
}

void UpdateRun::runSyncCycle() {
    if (!setup_.window.isTicked(GBK("单选框同步循环")))
        return;
    // The loop does not test the stop flag: after a stop, the next article step of each site finds
    // it stopped and finishes it, which brings the count to zero.
    while (run_->runningSiteCount.load() != 0) {
        for (int i = 1; i <= setup_.sites.count(); ++i) {
            const std::shared_ptr<SiteRecord> site = setup_.sites.at(i);
            if (!site || !site->enabled || site->finished.load())
                continue;
            // A stop pressed during the cycle must reach the run before the next article.
            pumpEvents();
            articleStep_(*site, i, *run_);
        }
        const double seconds = parseNumber(setup_.window.text(GBK("编辑框循环间隔")));
        // The interval is read after each round, so an edit applies from the next wait; 1.5
        // seconds becomes 1500 ms.
        waitInterruptible(static_cast<int>(static_cast<float>(seconds) * 1000), &setup_.state.stopAllFlag);
    }
}

void UpdateRun::finishRun() {
    // A worker's last log line and list change go through this thread, so the join keeps serving them.
    setup_.state.joinWorkers();
    const int items = setup_.window.siteItemCount();
    for (int i = 0; i < items; ++i) {
        pumpEvents();
        setup_.window.setSiteItemEnabled(i, true);
    }
    // The summary needs run_ for the quotas and the total and needs the log file open, so both are
    // let go only after it.
    logSummary();
    run_->addressLogs().closeAddressLogs();
    run_.reset();
    setup_.log.closeFile();
    setup_.window.runEnded();
}

void UpdateRun::logSummary() {
    writeLogLine(GBK("站群更新结束，当前时间点是：") + formatDateTime(0));
    writeLogLine(GBK("下面是本次更新的站点情况一览表"));
    for (int j = 1; j <= setup_.sites.count(); ++j) {
        const std::shared_ptr<SiteRecord> site = setup_.sites.at(j);
        if (!site || !site->enabled)
            continue;
        const int quota = run_->siteQuota(*site);
        // A quota of 0 or less means all articles: with quota 0 and 120 articles read, the line
        // gives 120 as the number set.
        const int meant = quota > 0 ? quota : site->articleCount;
        writeLogLine(GBK("实际更新 ") + std::to_string(site->postedCount) + GBK(" 篇（设置更新 ") +
                         std::to_string(meant) + GBK(" 篇，读取文章数 ") +
                         std::to_string(site->articleCount) + GBK(" 篇）"),
                     j);
        pumpEvents();
    }
    writeLogLine(GBK("总更新了 ") + std::to_string(run_->postedTotal.load()) + GBK(" 篇文章，更新耗费 ") +
                 formatDuration(nowMs() - startMs_));
}

void UpdateRun::stopSelectedSite() {
    const int item = setup_.window.selectedSiteItem();
    if (item < 0) {
        setup_.window.setEnabled(GBK("按钮停止更新"), false);
        return;
    }
    // The selected item counts from 0, the site list from 1. Only a request is stored here; the
    // site ends when its worker or the cycle acts on it.
    const std::shared_ptr<SiteRecord> site = setup_.sites.at(item + 1);
    if (site && site->enabled && !site->finished.load())
        site->stopRequested.store(1);
}

std::string formatDuration(std::int64_t milliseconds) {
    // Each unit: how many of the one before make one of it, and how many of it make the next.
    struct Unit {
        double size;
        double next;
        std::string name;
    };
    static const std::vector<Unit> units = {
        {1, 1000, GBK(" 毫秒")}, {1000, 60, GBK(" 秒")}, {60, 60, GBK(" 分")}, {60, 24, GBK(" 时")},
        {24, 30, GBK(" 天")},    {30, 12, GBK(" 月")},   {12, 0, GBK(" 年")}};
    double value = static_cast<double>(milliseconds);
    std::size_t unit = 0;
    // Moves up one unit while the value fills the next: 90000 ms becomes 90 seconds, then 1.5
    // minutes, and stops there because 1.5 is below 60. The first condition ends the climb at
    // years, whose next of 0 is never compared.
    while (unit + 1 < units.size() && reaches(value, units[unit].next)) {
        ++unit;
        value /= units[unit].size;
    }
    // Rounded to two decimals only at the end, so no rounding error builds up over the divisions:
    // 3725000 ms gives 1.03 hours.
    return formatNumber(std::round(value * 100) / 100) + units[unit].name;
}
