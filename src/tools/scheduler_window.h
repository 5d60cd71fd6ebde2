#pragma once

#include "platform/qt/qt_controls.h"
#include "tools/scheduler.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace Ui {
class SchedulerWindow;
}

class QTimer;

// The scheduler window as its form defines it, with the task's timer "时钟计划任务" (stopped).
class SchedulerWindow final : public QWidget {
    Q_OBJECT

public:
    explicit SchedulerWindow(QWidget* parent = nullptr);
    ~SchedulerWindow() override;

    Ui::SchedulerWindow& form() { return *form_; }
    QtControlRegistry& controls() { return *controls_; }
    QTimer& taskTimer() { return *taskTimer_; }

    // Asked whenever the window is to close; it stays open when the handler answers false.
    void setCloseHandler(std::function<bool()> handler) { closeHandler_ = std::move(handler); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::unique_ptr<Ui::SchedulerWindow> form_;
    QTimer* taskTimer_ = nullptr;
    std::unique_ptr<QtControlRegistry> controls_;
    std::function<bool()> closeHandler_;
};

// The date picker and the timer of the window for the scheduler's logic.
class QtSchedulerView final : public SchedulerView {
public:
    explicit QtSchedulerView(SchedulerWindow& window) : window_(window) {}

    DateTime pickedDate() const override;
    void setPickedDate(const DateTime& moment) override;
    bool isTimerRunning() const override;
    void setTimerRunning(bool running) override;

private:
    SchedulerWindow& window_;
};
