#pragma once

#include "mainwindow/main_window_controller.h"

#include <memory>

struct ProgramFolderSources;
struct ProgramGlobals;

// The start-up once the application object exists and the Qt platform is installed: opens the settings of
// the program folder the sources choose (telling the user when the folder cannot be made), creates the
// windows and shows the main window with the remembered site in its editor. None when another copy of the
// program holds the folder: the user was told, and the program is to end.
std::unique_ptr<MainWindowController> startProgram(ProgramGlobals& globals,
                                                   const ProgramFolderSources& sources);
