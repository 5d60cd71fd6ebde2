#include "mainwindow/main_category_read_view.h"
#include "mainwindow/main_run_window.h"
#include "mainwindow/program_folder.h"
#include "mainwindow/program_launch.h"
#include "mainwindow/program_start.h"
#include "platform/qt/qt_platform.h"
#include "publishing/article_step.h"
#include "publishing/category_reader.h"
#include "publishing/failure_record.h"
#include "publishing/service_settings.h"
#include "publishing/update_run.h"
#include "publishing_windows/service_window_host.h"

#include <QApplication>

int main(int argc, char** argv) {
    const ProgramFolderSources folderSources = programFolderSources(argc, argv);
    QApplication application(argc, argv);
    installQtPlatform();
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
    const int exitCode = QApplication::exec();
    windows->installServiceWindowOpener(nullptr);
    windows->installCategoryReader(nullptr);
    globals.run.installControl(nullptr);
    return exitCode;
}
