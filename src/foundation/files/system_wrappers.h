#pragma once

#include "platform/thread_handle.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

// Asks the desktop to open a file, folder or URL with its handler; failures are silent. The desktop opens
// documents and addresses without arguments, so parameters are not passed on (as the shell ignores them for
// anything that is not a program).
void shellOpen(const std::string& target, std::string_view parameters = {});

// Shows the path in the file manager: by default with the file selected in its folder; with root the file's
// folder is opened; with runPrograms the path itself is opened, except that a path ending in ".exe" cannot be
// started here and gives false. The file manager decides about new windows, the folder tree and the window
// mode (newWindow and windowMode are taken for the callers' sake only), and the call returns once the request
// was handed over, waiting for nothing. True when the request was handed over.
bool openInExplorer(const std::string& path, bool newWindow = false, bool runPrograms = false,
                    bool root = false, bool wait = false, int windowMode = 2);

// A re-entrant lock: the thread that holds it may enter it again. Copies share one lock, which lives as long
// as its last copy; only createLock makes one.
class Lock {
private:
    Lock() : mutex_(std::make_shared<std::recursive_mutex>()) {}
    std::shared_ptr<std::recursive_mutex> mutex_;

    friend Lock createLock();
    friend void enterLock(const Lock& lock);
    friend void leaveLock(const Lock& lock);
};

Lock createLock();
void enterLock(const Lock& lock);
void leaveLock(const Lock& lock);

// Starts a thread that runs routine(parameter) at once; the thread's id goes to threadId when it is given.
// Dropping the handle lets the thread run on.
ThreadHandle startThread(std::function<void(int)> routine, int parameter, std::uint64_t* threadId = nullptr);

// Waits in steps of 10 ms, letting the windows process their events in or after each step (see
// waitHandlingEvents), until the milliseconds are counted or the watched flag is non-zero. Whole steps are
// counted (5 ms waits 10 ms; 0 or less returns at once) and the time spent on events after a step is not.
// Without a flag the full time is waited.
void waitInterruptible(int milliseconds, const std::atomic<int>* watchedFlag = nullptr);
