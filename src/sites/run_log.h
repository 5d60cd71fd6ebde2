#pragma once

#include "foundation/files/file_bytes.h"

#include <mutex>
#include <optional>
#include <string>

class SiteList;

// The list of the log window, as the run log sees it. Called on the user-interface thread only.
class LogView {
public:
    virtual ~LogView() = default;
    // Appends a row and scrolls it into view.
    virtual void appendLogRow(const std::string& time, const std::string& site,
                              const std::string& message) = 0;
};

// The run log: every line goes into the log file of the current run, when one is open, and into the log
// window's list. Lines of different threads never mix, and the rows appear in the order of the file's lines.
class RunLog {
public:
    explicit RunLog(const SiteList& sites) : sites_(sites) {}
    ~RunLog();
    RunLog(const RunLog&) = delete;
    RunLog& operator=(const RunLog&) = delete;

    // The list that receives the rows; none until the log window exists.
    void setView(LogView* view);

    // Creates the file or empties it, and makes it the current run's log; false when it cannot be opened.
    bool openFile(const std::string& path);
    void closeFile();
    bool isFileOpen() const;
    // The path of the last log opened, empty until then.
    std::string path() const;

    // One line about the site at the 1-based position, or with 0 about the run as a whole; an empty message
    // writes a separator line into the file. Never fails towards the caller: a failed file write is skipped.
    void writeLogLine(const std::string& message, int siteIndex = 0);

    // domain(user) of the site at the 1-based position; empty outside the list.
    std::string siteDisplayName(int siteIndex) const;

private:
    std::unique_lock<std::recursive_mutex> takeLogLock();
    void writeFileLine(const std::string& line);

    const SiteList& sites_;
    // Held for one whole line, file and row; the innermost lock of the program.
    mutable std::recursive_mutex logLock_;
    LogView* view_ = nullptr;
    int descriptor_ = -1;
    std::optional<FileOutput> output_;
    std::string path_;
};

// The run log of the program, installed by the start-up; lines written while none is installed are dropped.
void installRunLog(RunLog* log);
void writeLogLine(const std::string& message, int siteIndex = 0);
