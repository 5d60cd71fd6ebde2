#include "publishing_windows/shutdown_countdown.h"

#include "platform/gbk_literal.h"
#include "platform/prompts.h"
#include "publishing_windows/countdown_clock.h"

namespace {

constexpr int kTickMs = 1000;
constexpr int kLastPauseMs = 500;

} // namespace

ShutdownCountdown::ShutdownCountdown(CountdownClock& clock, std::function<void()> powerOff,
                                     ShutdownCountdownView view)
    : clock_(clock), powerOff_(std::move(powerOff)), view_(std::move(view)) {
    clock_.startTicks(kTickMs, [this] { tick(); });
}

ShutdownCountdown::~ShutdownCountdown() {
    clock_.stopTicks();
}

void ShutdownCountdown::tick() {
    if (isStopped() || secondsLeft_ <= 0)
        return;
    --secondsLeft_;
    view_.showLabel(countdownLabel(secondsLeft_));
    if (secondsLeft_ > 0)
        return;
    clock_.stopTicks();
    clock_.pause(kLastPauseMs, stopped_);
    powerOffNow();
}

void ShutdownCountdown::powerOffNow() {
    if (!isStopped())
        powerOff_();
}

void ShutdownCountdown::stop() {
    if (!isStopped()) {
        stopped_ = 1;
        clock_.stopTicks();
        prompts().showMessage(GBK("已停止关机倒计时！"), {});
    }
    view_.close();
}

std::string countdownLabel(int secondsLeft) {
    return GBK("距离关机还有 ") + std::to_string(secondsLeft) + GBK(" 秒");
}
