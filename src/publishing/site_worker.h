#pragma once

#include "http/http_session.h"
#include "publishing/article_sources.h"
#include "publishing/published_addresses.h"
#include "publishing/run_lock.h"
#include "publishing/shared_caches.h"
#include "sites/site_record.h"

#include <atomic>
#include <functional>
#include <string>

struct ConfigurationState;
class RunWindow;
class SettingsStore;
class SiteList;
class SiteRun;

// One article of a site (1-based index): posts it and counts it; false only when the site has just failed
// its tenth post in a row. A step that finds the site done (stopped, out of articles, its quota reached)
// finishes it.
using ArticleStep = std::function<bool(SiteRecord& site, int siteIndex, SiteRun& run)>;

// What the sites of one run share, made when the run starts and dropped when it ends: the mode, the lock and
// the caches of an independent run, the counts, and the steps of a site from its login to its finish.
class SiteRun final : private InlineTitlesSink {
public:
    struct Setup {
        SiteList& sites;
        RunWindow& window;
        SettingsStore& settings;
        ConfigurationState& configuration;
        std::string programFolder;
        const std::atomic<int>& stopAllFlag;
        bool independentMode = true;
        ArticleStep articleStep;
    };

    explicit SiteRun(Setup setup);
    SiteRun(const SiteRun&) = delete;
    SiteRun& operator=(const SiteRun&) = delete;

    // Logs the site in (three attempts) and, on a first pass (0 or 1), loads its lists and fixes its start
    // values. False when the site is not ready: it has been finished, or was finished already.
    bool prepareSite(SiteRecord& site, int siteIndex, int pass);
    // The body of the site's worker thread in an independent run: up to three login passes, each followed by
    // article steps until the site is done or fails ten posts in a row.
    void siteWorker(int siteIndex);
    // Ends the site for the run; a second call does nothing.
    void finishSite(int siteIndex);

    // The number of articles the site is to post in this run: the global quota when it is ticked, else the
    // site's own; 0 or less means all it has.
    int siteQuota(const SiteRecord& site) const;

    bool independentMode() const { return independentMode_; }
    bool stopAll() const { return stopAllFlag_.load() != 0; }
    const std::atomic<int>& stopAllFlag() const { return stopAllFlag_; }
    // "组合框访问方式" as it is now: the user may change it during the run.
    AccessMethod accessMethod() const;
    SharedCaches& caches() { return caches_; }
    RunLock& runLock() { return runLock_; }
    RunWindow& window() { return window_; }
    SettingsStore& settings() { return settings_; }
    const std::string& programFolder() const { return programFolder_; }
    // Closed by the run once every worker has been joined.
    AddressLogs& addressLogs() { return addressLogs_; }

    // Sites started and not yet finished.
    std::atomic<int> runningSiteCount{0};
    // Articles posted by all sites in this run.
    std::atomic<int> postedTotal{0};

private:
    bool logIn(SiteRecord& site, int siteIndex, int pass);
    void loadLists(SiteRecord& site, int siteIndex);
    void fixStartValues(SiteRecord& site);
    void logArticleCount(const SiteRecord& site, int siteIndex);
    void keepInlineTitles(int siteIndex, const std::string& titlesLeft) override;

    SiteList& sites_;
    RunWindow& window_;
    SettingsStore& settings_;
    ConfigurationState& configuration_;
    std::string programFolder_;
    std::string loginFailurePath_;
    const std::atomic<int>& stopAllFlag_;
    bool independentMode_;
    ArticleStep articleStep_;
    RunLock runLock_;
    SharedCaches caches_{runLock_};
    AddressLogs addressLogs_{programFolder_, runLock_};
};
