#pragma once

#include <mutex>
#include <optional>

// The lock that the site workers of one independent run share, made with the run and dropped with it. A
// synchronized run does everything on the user-interface thread and has none: taking it then does nothing.
// Re-entrant, so a worker that holds it for a whole step may call what takes it again. It is never held while
// a request is under way or while anything waits for the user-interface thread, other than for a log line.
class RunLock {
public:
    explicit RunLock(bool exists) {
        if (exists)
            mutex_.emplace();
    }
    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;

    bool exists() const { return mutex_.has_value(); }

    void lock() {
        if (mutex_)
            mutex_->lock();
    }
    void unlock() {
        if (mutex_)
            mutex_->unlock();
    }

private:
    std::optional<std::recursive_mutex> mutex_;
};
