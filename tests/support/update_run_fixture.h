#pragma once

#include "mainwindow/main_run_window.h"
#include "mainwindow/main_window_controller.h"
#include "mainwindow/main_window_harness.h"
#include "mainwindow/program_start.h"
#include "publishing/update_run.h"
#include "stubs/stub_cms.h"
#include "support/test_support.h"
#include "ui_main_window.h"

#include <memory>
#include <string>
#include <vector>

// The real main window offscreen in a program folder of its own, with prompts and system actions replaced
// and an update run on its start button, for the run's tests and its benchmark.
class UpdateRunFixture {
public:
    explicit UpdateRunFixture(int sitesAtATime);
    ~UpdateRunFixture();
    UpdateRunFixture(const UpdateRunFixture&) = delete;
    UpdateRunFixture& operator=(const UpdateRunFixture&) = delete;

    // Installs a run with this article step and thread starter on the start button.
    void useStep(ArticleStep step, decltype(UpdateRunSetup::startThread) startThread = ThreadHandle::start);

    // A record of a stub site under a host name of its own (the worker-thread engine keeps cookies per host,
    // so sites must not share one), enabled, with the stub's user and password. The host resolves to the
    // stub from the next setTestHostResolution(hosts) on.
    SiteRecord stubSiteRecord(StubCms& cms, CmsSiteSetup setup, int quota);
    // Lists and ticks the records; the 1-based index of the last one.
    int addRecords(std::vector<SiteRecord> sites);

    // Presses the start button; the run ends before the press returns.
    void runToTheEnd() { form().按钮开始更新->click(); }

    Ui::MainWindow& form() { return controller->mainWindow().form(); }
    std::string settingsPath() const { return (folder.path() / "settings.ini").string(); }

    TemporaryFolder folder;
    ScriptedPrompts prompts;
    RecordingActions actions;
    ProgramGlobals globals;
    std::unique_ptr<MainWindowController> controller;
    std::unique_ptr<MainRunWindow> runWindow;
    std::unique_ptr<UpdateRun> run;
    // "host:port:127.0.0.1" of every stub site made.
    std::vector<std::string> hosts;
};
