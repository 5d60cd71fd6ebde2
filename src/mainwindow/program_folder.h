#pragma once

#include <string>

// Where the program keeps its settings, byte values, logs, failure records and address files.
struct ProgramFolderSources {
    std::string homeOption;       // --home DIR
    std::string homeEnvironment;  // YANTING_HOME
    std::string executableFolder; // the folder of the program file
    std::string dataHome;         // XDG_DATA_HOME
    std::string userHome;         // HOME
};

// The sources as the command line and the environment give them, as GBK paths.
ProgramFolderSources programFolderSources(int argc, const char* const* argv);

// The first of: the --home folder, YANTING_HOME, the executable's folder when it is writable, the data home's
// "yanting-updater" (the data home being ~/.local/share when XDG_DATA_HOME is not set). Without a trailing
// "/".
std::string chooseProgramFolder(const ProgramFolderSources& sources);

// Creates the folder and the folders above it where missing; false when it cannot be made.
bool ensureFolder(const std::string& folder);

// The settings file of the product in the folder.
std::string settingsFilePath(const std::string& folder, const std::string& productName);

// Holds the program folder for this process: an exclusive flock on a lock file in it, which the system
// releases when the process ends, however it ends.
class ProgramFolderLock {
public:
    ProgramFolderLock() = default;
    ~ProgramFolderLock();
    ProgramFolderLock(const ProgramFolderLock&) = delete;
    ProgramFolderLock& operator=(const ProgramFolderLock&) = delete;

    // False when another process holds the folder. A folder where the lock file can be neither made nor
    // opened is taken without a lock: nothing can be saved there anyway.
    bool take(const std::string& folder);

private:
    int descriptor_ = -1;
};

// Removes from the folder the temporary files that writes of ours (AtomicFileWriter) leave when the process
// is killed midway: ".~write-PID-N.tmp", which can hold passwords. Only the holder of the folder's lock may
// call this, so no other copy of the program is writing there; a file whose process still runs is kept all
// the same, since a write into the folder from elsewhere (an export) takes no lock.
void removeLeftoverWrites(const std::string& folder);
