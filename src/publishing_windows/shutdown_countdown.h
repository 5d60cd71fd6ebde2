#pragma once

#include <atomic>
#include <functional>
#include <string>

class CountdownClock;

// What the countdown shows and closes: its window.
struct ShutdownCountdownView {
    std::function<void(const std::string& label)> showLabel;
    std::function<void()> close;
};

// The 30 seconds from the end of a run to the power-off: a tick a second, then half a second in which the
// windows stay usable, then the power-off request. Stopped, it never requests one again, also when the stop
// came inside that half second. A refused power-off leaves it at 0 until its window is closed.
class ShutdownCountdown {
public:
    static constexpr int kSeconds = 30;

    // Starts the ticks at once.
    ShutdownCountdown(CountdownClock& clock, std::function<void()> powerOff, ShutdownCountdownView view);
    ~ShutdownCountdown();
    ShutdownCountdown(const ShutdownCountdown&) = delete;
    ShutdownCountdown& operator=(const ShutdownCountdown&) = delete;

    // The timer "时钟1".
    void tick();
    // "按钮立即".
    void powerOffNow();
    // "按钮停止", and any other close of the window: told to the user, then the window closes.
    void stop();

    int secondsLeft() const { return secondsLeft_; }
    bool isStopped() const { return stopped_.load() != 0; }

private:
    CountdownClock& clock_;
    std::function<void()> powerOff_;
    ShutdownCountdownView view_;
    int secondsLeft_ = kSeconds;
    std::atomic<int> stopped_{0};
};

// "距离关机还有 N 秒".
std::string countdownLabel(int secondsLeft);
