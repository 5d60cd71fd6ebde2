#include "foundation/files/autostart_entry.h"
#include "mainwindow/main_category_read_view.h"
#include "mainwindow/main_run_window.h"
#include "mainwindow/program_folder.h"
#include "mainwindow/program_launch.h"
#include "mainwindow/program_start.h"
#include "mainwindow/text_dialog.h"
#include "platform/qt/qt_platform.h"
#include "publishing/article_step.h"
#include "publishing/category_reader.h"
#include "publishing/failure_record.h"
#include "publishing/service_settings.h"
#include "publishing/update_run.h"
#include "publishing_windows/countdown_clock.h"
#include "publishing_windows/main_engine_windows.h"
#include "publishing_windows/service_window_host.h"
#include "tools/batch_tools_window.h"
#include "tools/scheduler_windows.h"

#include <QApplication>

int main(int argc, char** argv) {
    const ProgramFolderSources folderSources = programFolderSources(argc, argv);
    QApplication application(argc, argv);
    installQtPlatform();
    TextDialogViewer textDialogViewer;
    setTextViewer(&textDialogViewer);
    // Released after the windows, when every worker has ended.
    ProgramGlobals globals;
    const std::unique_ptr<MainWindowController> windows = startProgram(globals, folderSources);
    if (!windows)
        return 1;
    loadServiceSettings(globals.settingsStore);
    MainRunWindow runWindow(windows->parts(), windows->editor(), windows->shell(), *windows,
                            [&](const std::string& logFileName) { windows->resetLogWindow(logFileName); });
    UpdateRun run({globals.siteList, globals.runLog, globals.run, globals.settingsStore,
                   globals.configuration, globals.programFolder, runWindow},
                  updateOneArticle);
    globals.run.installControl(&run);
    MainCategoryReadView categoryView(windows->parts(), windows->editor().categoryTree());
    CategoryReader categoryReader(categoryView, loginFailureRecordPath(globals.programFolder));
    windows->installCategoryReader(&categoryReader);
    ServiceWindowHost serviceWindow(windows->mainWindow(), globals.settingsStore,
                                    globals.configuration.configDirty);
    windows->installServiceWindowOpener(&serviceWindow);
    BatchToolsOpener batchTools(windows->mainWindow(),
                                {.main = windows->parts(),
                                 .editor = windows->editor(),
                                 .run = globals.run,
                                 .categoryReader = &categoryReader,
                                 .loginFailurePath = loginFailureRecordPath(globals.programFolder)});
    windows->installBatchToolsOpener([&batchTools] { batchTools.open(); });
    QtCountdownClock countdownClock;
    MainEngineWindows engineWindows(windows->mainWindow(), globals.programFolder, globals.run,
                                    countdownClock);
    windows->installEngineWindows(&engineWindows);
    runWindow.installEngineWindows(&engineWindows);
    categoryView.installEngineWindows(&engineWindows);
    const AutostartEntry autostart = programAutostartEntry();
    SchedulerWindows scheduler(windows->mainWindow(), {globals.settingsStore,
                                                       globals.configuration,
                                                       globals.programFolder,
                                                       windows->parts().widgets,
                                                       globals.run,
                                                       autostart,
                                                       programFilePath(),
                                                       {}});
    windows->installScheduler(&scheduler);
    const int exitCode = QApplication::exec();
    windows->installScheduler(nullptr);
    windows->installEngineWindows(nullptr);
    windows->installBatchToolsOpener(nullptr);
    windows->installServiceWindowOpener(nullptr);
    windows->installCategoryReader(nullptr);
    globals.run.installControl(nullptr);
    setTextViewer(nullptr);
    return exitCode;
}
