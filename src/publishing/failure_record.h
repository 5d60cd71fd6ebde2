#pragma once

#include <mutex>
#include <string>
#include <string_view>

// A failure record that several site workers write (the last failed login, the failed articles): each write
// replaces the whole file through a temporary file renamed into place, and writers of one file take turns,
// so a reader never sees two replies mixed or a half-written one. False when the file could not be written.
bool replaceFailureRecord(const std::string& path, std::string_view bytes);

// The writers of one file, for a caller that reads a record and writes it back as one step.
class FailureRecordTurn {
public:
    explicit FailureRecordTurn(const std::string& path);
    ~FailureRecordTurn();
    FailureRecordTurn(const FailureRecordTurn&) = delete;
    FailureRecordTurn& operator=(const FailureRecordTurn&) = delete;

private:
    std::recursive_mutex& mutex_;
};

// "登录失败.htm" in the program folder: the reply of the last login that failed.
std::string loginFailureRecordPath(const std::string& programFolder);

// "更新失败.htm" in the program folder: the reply of the last post that failed.
std::string postFailureRecordPath(const std::string& programFolder);
