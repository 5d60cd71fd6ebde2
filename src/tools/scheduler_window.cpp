#include "tools/scheduler_window.h"

#include "platform/gbk_literal.h"
#include "platform/qt/qt_text.h"
#include "ui_scheduler_window.h"

#include <QCloseEvent>
#include <QSignalBlocker>
#include <QTimer>

namespace {

constexpr int kTaskTickMs = 1000;

} // namespace

SchedulerWindow::SchedulerWindow(QWidget* parent)
    : QWidget(parent), form_(std::make_unique<Ui::SchedulerWindow>()) {
    form_->setupUi(this);
    // A date picker opens on today, as the desktop's own pickers do.
    form_->日期框日期->setDate(QDate::currentDate());
    taskTimer_ = new QTimer(this);
    taskTimer_->setObjectName(qtFromGbk(GBK("时钟计划任务")));
    // A coarse timer may let a tick slip past its second.
    taskTimer_->setTimerType(Qt::PreciseTimer);
    taskTimer_->setInterval(kTaskTickMs);
    controls_ = std::make_unique<QtControlRegistry>(*this);
}

SchedulerWindow::~SchedulerWindow() = default;

void SchedulerWindow::closeEvent(QCloseEvent* event) {
    if (closeHandler_ && !closeHandler_())
        event->ignore();
    else
        event->accept();
}

DateTime QtSchedulerView::pickedDate() const {
    const QDate date = window_.form().日期框日期->date();
    return {date.year(), date.month(), date.day(), 0, 0, 0};
}

void QtSchedulerView::setPickedDate(const DateTime& moment) {
    QDateEdit& picker = *window_.form().日期框日期;
    const QSignalBlocker blocker(picker);
    picker.setDate(QDate(moment.year, moment.month, moment.day));
}

bool QtSchedulerView::isTimerRunning() const {
    return window_.taskTimer().isActive();
}

void QtSchedulerView::setTimerRunning(bool running) {
    if (running)
        window_.taskTimer().start();
    else
        window_.taskTimer().stop();
}
