#pragma once

#include "publishing/batch_site_job.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>

class CategoryReadControl;
class ControlRegistry;
class SiteEditor;
class UpdateRunState;
class WindowWidgets;
struct MainWindowParts;

// "批处理工具": the section that keeps the batch tools window's controls.
const std::string& batchToolsSection();

// Which items of the site list a batch job works on.
enum class BatchSiteChoice { Current, Ticked, All };

// The network jobs whose work another module puts in; creation has two starts.
enum class BatchNetworkJob { CreateCategories, CreateCategoriesFromFiles, DeleteCategories, DeleteArticles };

struct BatchToolsSetup {
    // The batch tools window's controls and widgets.
    ControlRegistry& controls;
    WindowWidgets& widgets;
    MainWindowParts& main;
    SiteEditor& editor;
    UpdateRunState& run;
    // None: the category reading of the jobs reads nothing.
    CategoryReadControl* categoryReader = nullptr;
    // Where a failed login of a network job leaves its reply.
    std::string loginFailurePath;
};

// The jobs of the batch tools window over many sites of the main window's site list, on the user-interface
// thread, processing window events between steps. Each job shows a site in the main window's editor and
// either changes the editor's controls and stores the site (import, category reading, option copy) or logs
// into the site with a one-off record made from the editor's login controls (the network jobs).
//
// A job's button caption is its state: a click on a running job's button asks it to stop. One job runs at a
// time; while it runs the site list can be neither edited nor reselected and no update run starts.
class BatchTools {
public:
    // Made for each start of a network job after its button passed the job-state rule; none when the job
    // ends before it starts (a cancelled question or dialog).
    using JobMaker = std::function<std::unique_ptr<BatchSiteJob>()>;

    explicit BatchTools(BatchToolsSetup setup) : setup_(std::move(setup)) {}

    // Restores the controls from the settings and takes the window's fingerprint.
    void onWindowCreated();
    // Keeps the controls in the settings, marking the configuration changed when they differ from what the
    // window opened with. While a job runs the job is asked to stop and false is returned: the closer given
    // here is called once the job has ended.
    bool onWindowClosing(std::function<void()> closeWhenJobEnded);

    // "编辑框栏目数1" and "编辑框栏目数2" count only when every site gets different categories.
    void applyCategoryModeRule();

    void importSitesInBulk();
    void readCategoryListsInBulk();
    void copySiteConfiguration();

    void installNetworkJob(BatchNetworkJob job, JobMaker maker) { jobMakers_[job] = std::move(maker); }
    // The job-state rule, then the job made by its maker run by runNetworkJob.
    void startNetworkJob(BatchNetworkJob job);
    // Logs into each chosen site in turn and lets the job work on it; the summary is shown at the end.
    void runNetworkJob(const std::string& button, BatchSiteJob& job);

    bool isJobRunning() const { return !runningButton_.empty(); }
    BatchSiteChoice siteChoice() const;

private:
    class RunningJob;

    // The job-state rule: false, after asking a running job to stop, when the button is not idle, and false
    // when another job runs.
    bool mayStart(const std::string& button);
    // The editor jobs would grow or rewrite the site list under the run's workers.
    bool refusedDuringRun() const;
    // Shows the item in the editor when the choice takes it; false when it does not.
    bool showChosenSite(BatchSiteChoice choice, int item);
    // Walks the chosen sites, storing each one whose work answers true; the progress caption counts them.
    void runEditorJob(const std::string& button, const std::function<std::string(int count)>& progress,
                      const std::function<bool()>& work);
    void importSiteLine(const std::string& line, int number, std::string& failures, int& imported);
    // The shown site's categories read quietly and ticked when asked; false when the read gave none.
    bool readShownSiteCategories();
    std::string shownDomain() const;
    // A control of the batch tools window.
    std::string text(const std::string& control) const;
    bool isTicked(const std::string& control) const;
    bool isStopping(const std::string& button) const;

    BatchToolsSetup setup_;
    std::string fingerprint_;
    std::atomic<int> stopFlag_{0};
    std::string runningButton_;
    std::function<void()> closeWhenJobEnded_;
    std::map<BatchNetworkJob, JobMaker> jobMakers_;
};
