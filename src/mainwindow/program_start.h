#pragma once

#include "mainwindow/main_window_parts.h"
#include "mainwindow/program_folder.h"
#include "settings/settings_store.h"
#include "sites/run_log.h"
#include "sites/site_list.h"
#include "sites/update_run_state.h"

#include <string>

// "砚汀·墨栈城市分站文章更新器": it names the settings file, the tray tip and the exit question.
const std::string& productName();

// The main window's caption: the product name and its version.
const std::string& mainWindowTitle();

// The program's globals, made before anything else and released when the program ends (after every worker
// ended). Making them installs the run log for writeLogLine and makes the shared word segmenter.
struct ProgramGlobals {
    ProgramGlobals();
    ~ProgramGlobals();
    ProgramGlobals(const ProgramGlobals&) = delete;
    ProgramGlobals& operator=(const ProgramGlobals&) = delete;

    // Released last: the folder is this process's until everything else is gone.
    ProgramFolderLock folderLock;
    SettingsStore settingsStore;
    SiteList siteList;
    ConfigurationState configuration;
    RunLog runLog{siteList};
    UpdateRunState run;
    // Where the settings file, its byte values, the logs and the address files lie; set by commonInit.
    std::string programFolder;
};

// Opens the settings store on the product's settings file in the program folder, in memory mode for the
// program itself; the folder is created when missing. False when the folder cannot be made.
bool commonInit(ProgramGlobals& globals, const std::string& programFolder,
                SettingsStoreMode mode = SettingsStoreMode::Memory);

// Makes the program folder this process's: the folder is made when missing and locked, and what killed writes
// left in it and in its byte value folder is removed. False, after telling the user once, when another copy
// of the program holds the folder; nothing in it is then changed.
bool claimProgramFolder(ProgramGlobals& globals, const std::string& programFolder);
