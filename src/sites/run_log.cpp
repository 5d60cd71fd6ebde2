#include "sites/run_log.h"

#include "foundation/files/system_wrappers.h"
#include "platform/event_pump.h"
#include "platform/file_system.h"
#include "platform/gbk_literal.h"
#include "platform/window_thread.h"
#include "sites/date_time_text.h"
#include "sites/site_list.h"

#include <atomic>
#include <fcntl.h>
#include <unistd.h>

namespace {

std::atomic<RunLog*> installedLog{nullptr};

constexpr int kSeparatorLength = 35;

} // namespace

RunLog::~RunLog() {
    closeFile();
}

void RunLog::setView(LogView* view) {
    const auto lock = takeLogLock();
    view_ = view;
}

bool RunLog::openFile(const std::string& path) {
    const auto lock = takeLogLock();
    closeFile();
    path_ = path;
    descriptor_ = ::open(nativePath(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (descriptor_ < 0)
        return false;
    output_.emplace(descriptor_, 0);
    return true;
}

void RunLog::closeFile() {
    const auto lock = takeLogLock();
    output_.reset();
    if (descriptor_ >= 0)
        ::close(descriptor_);
    descriptor_ = -1;
}

bool RunLog::isFileOpen() const {
    std::lock_guard lock(logLock_);
    return descriptor_ >= 0;
}

std::string RunLog::path() const {
    std::lock_guard lock(logLock_);
    return path_;
}

std::string RunLog::siteDisplayName(int siteIndex) const {
    const auto site = sites_.at(siteIndex);
    return site ? siteItemText(*site) : std::string();
}

// A worker simply waits. The user-interface thread keeps processing events while it waits, since the holder
// may be a worker waiting for that thread to add its row.
std::unique_lock<std::recursive_mutex> RunLog::takeLogLock() {
    std::unique_lock lock(logLock_, std::defer_lock);
    if (!isUiThread()) {
        lock.lock();
        return lock;
    }
    while (!lock.try_lock())
        waitInterruptible(10);
    return lock;
}

void RunLog::writeFileLine(const std::string& line) {
    if (output_ && output_->write(line + "\r\n"))
        output_->flush();
}

void RunLog::writeLogLine(const std::string& message, int siteIndex) {
    const std::string site = siteIndex == 0 ? GBK("全局") : siteDisplayName(siteIndex);
    {
        const auto lock = takeLogLock();
        const std::string time = formatDateTime(2);
        writeFileLine(message.empty() ? std::string(kSeparatorLength, '-')
                                      : time + '\t' + site + '\t' + message);
        if (view_)
            runOnUiThread([&] { view_->appendLogRow(time, site, message); });
    }
    // Only after the lock is given back, so a handler that logs does not wait on its own thread.
    if (isUiThread())
        pumpEvents();
}

void installRunLog(RunLog* log) {
    installedLog.store(log);
}

void writeLogLine(const std::string& message, int siteIndex) {
    if (RunLog* log = installedLog.load())
        log->writeLogLine(message, siteIndex);
}
