#pragma once

#include <atomic>
#include <functional>
#include <memory>

class QTimer;

// The time of the power-off countdown: its one-second timer and its pause before the power-off. Tests stand
// in a clock of their own, so none waits the countdown out.
class CountdownClock {
public:
    virtual ~CountdownClock() = default;

    // onTick every periodMs from now on, until stopTicks; a new start replaces the last. Called from inside a
    // tick, stopTicks leaves the tick running to its end.
    virtual void startTicks(int periodMs, std::function<void()> onTick) = 0;
    virtual void stopTicks() = 0;
    // Waits while the windows process their events; returns early once stopFlag is non-zero.
    virtual void pause(int milliseconds, const std::atomic<int>& stopFlag) = 0;
};

// The timer "时钟1" of the user-interface thread, and a pause that keeps the windows usable.
class QtCountdownClock final : public CountdownClock {
public:
    QtCountdownClock();
    ~QtCountdownClock() override;
    QtCountdownClock(const QtCountdownClock&) = delete;
    QtCountdownClock& operator=(const QtCountdownClock&) = delete;

    void startTicks(int periodMs, std::function<void()> onTick) override;
    void stopTicks() override;
    void pause(int milliseconds, const std::atomic<int>& stopFlag) override;

private:
    std::unique_ptr<QTimer> timer_;
    std::function<void()> onTick_;
};
