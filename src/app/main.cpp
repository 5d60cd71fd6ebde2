#include "mainwindow/program_folder.h"
#include "mainwindow/program_launch.h"
#include "mainwindow/program_start.h"
#include "platform/qt/qt_platform.h"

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
    return QApplication::exec();
}
