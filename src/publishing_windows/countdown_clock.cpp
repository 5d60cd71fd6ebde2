/*
 * Turns a repeating Qt timer into calls of a stored function. The timeout is connected once, in
 * the constructor, so startTicks only has to swap that function and restart the timer.
 */
#include "publishing_windows/countdown_clock.h"

#include "foundation/files/system_wrappers.h"
#include "platform/gbk_literal.h"
#include "platform/qt/qt_text.h"

#include <QTimer>

QtCountdownClock::QtCountdownClock() : timer_(std::make_unique<QTimer>()) {
    timer_->setObjectName(qtFromGbk(GBK("时钟1")));
    QObject::connect(timer_.get(), &QTimer::timeout, [this] {
        if (onTick_)
            onTick_();
    });
}

// Defined here because the unique_ptr needs the complete QTimer to delete it.
QtCountdownClock::~QtCountdownClock() = default;

void QtCountdownClock::startTicks(int periodMs, std::function<void()> onTick) {
    onTick_ = std::move(onTick);
    timer_->start(periodMs);
}

// The tick's function stays, since a tick may be what stops the timer.
void QtCountdownClock::stopTicks() {
    timer_->stop();
}

void QtCountdownClock::pause(int milliseconds, const std::atomic<int>& stopFlag) {
    waitInterruptible(milliseconds, &stopFlag);
}
