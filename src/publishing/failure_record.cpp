/*
 * Makes the writers of one failure record within this process take turns: a turn object holds the
 * lock registered for its path as long as it lives, and a replacement takes such a turn around the
 * atomic write. The locks are recursive, so a thread that holds a turn while it reads a record can
 * call replaceFailureRecord without blocking itself.
 */
#include "publishing/failure_record.h"

#include "foundation/files/file_bytes.h"
#include "platform/gbk_literal.h"

#include <map>
#include <memory>
#include <mutex>

namespace {

// One lock per file, kept for the life of the process: the records are a handful of fixed files.
std::recursive_mutex& lockOf(const std::string& path) {
    static std::mutex registryMutex;
    static std::map<std::string, std::unique_ptr<std::recursive_mutex>> locks;
    const std::lock_guard guard(registryMutex);
    // The text of the path is the key, so the writers of one file must spell its path alike to
    // share a lock.
    auto& lock = locks[path];
    if (!lock)
        lock = std::make_unique<std::recursive_mutex>();
    // Stays valid after the registry is unlocked: entries are not erased, and each mutex has its
    // own heap allocation.
    return *lock;
}

} // namespace

FailureRecordTurn::FailureRecordTurn(const std::string& path) : mutex_(lockOf(path)) {
    mutex_.lock();
}

FailureRecordTurn::~FailureRecordTurn() {
    mutex_.unlock();
}

bool replaceFailureRecord(const std::string& path, std::string_view bytes) {
    const FailureRecordTurn turn(path);
    return replaceFileAtomically(path, bytes);
}

std::string loginFailureRecordPath(const std::string& programFolder) {
    return programFolder + "/" + GBK("登录失败.htm");
}

std::string postFailureRecordPath(const std::string& programFolder) {
    return programFolder + "/" + GBK("更新失败.htm");
}
