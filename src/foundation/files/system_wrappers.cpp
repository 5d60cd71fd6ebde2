#include "foundation/files/system_wrappers.h"

#include "foundation/files/paths.h"
#include "foundation/text/text_primitives.h"
#include "platform/event_pump.h"
#include "platform/system_actions.h"

namespace {

bool endsWithExe(std::string_view path) {
    return path.size() >= 4 && equalsIgnoreCase(path.substr(path.size() - 4), ".exe");
}

bool isRaised(const std::atomic<int>* flag) {
    return flag && flag->load() != 0;
}

} // namespace

void shellOpen(const std::string& target, std::string_view /*parameters*/) {
    if (!target.empty())
        systemActions().openWithDesktop(target);
}

bool openInExplorer(const std::string& path, bool /*newWindow*/, bool runPrograms, bool root, bool /*wait*/,
                    int /*windowMode*/) {
    const std::string target = root ? directoryPart(path) : path;
    if (target.empty() || (runPrograms && endsWithExe(target)))
        return false;
    if (runPrograms || root)
        return systemActions().openWithDesktop(target);
    return systemActions().showInFileManager(target);
}

Lock createLock() {
    return Lock();
}

void enterLock(const Lock& lock) {
    lock.mutex_->lock();
}

void leaveLock(const Lock& lock) {
    lock.mutex_->unlock();
}

ThreadHandle startThread(std::function<void(int)> routine, int parameter, std::uint64_t* threadId) {
    ThreadHandle handle =
        ThreadHandle::start([routine = std::move(routine), parameter] { routine(parameter); });
    if (threadId)
        *threadId = handle.id();
    return handle;
}

void waitInterruptible(int milliseconds, const std::atomic<int>* watchedFlag) {
    constexpr int kStepMilliseconds = 10;
    for (long long counted = 0; counted < milliseconds && !isRaised(watchedFlag);
         counted += kStepMilliseconds) {
        waitHandlingEvents(kStepMilliseconds);
    }
}
