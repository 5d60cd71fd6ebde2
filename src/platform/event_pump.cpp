#include "platform/event_pump.h"

#include <chrono>
#include <thread>

namespace {

thread_local void (*threadPump)() = nullptr;
thread_local void (*threadWait)(int milliseconds) = nullptr;
thread_local std::chrono::steady_clock::time_point lastPump;

constexpr auto kPumpInterval = std::chrono::milliseconds(10);

} // namespace

void pumpEvents() {
    if (!threadPump)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (now - lastPump < kPumpInterval)
        return;
    lastPump = now;
    threadPump();
    // The pump may run for a long time (a modal dialog); count the interval from its end.
    lastPump = std::chrono::steady_clock::now();
}

void installEventPump(void (*pump)()) {
    threadPump = pump;
}

void waitHandlingEvents(int milliseconds) {
    if (threadWait) {
        threadWait(milliseconds);
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    pumpEvents();
}

void installEventWait(void (*wait)(int milliseconds)) {
    threadWait = wait;
}
