#include "tools/scheduler_windows.h"

#include "foundation/files/autostart_entry.h"
#include "mainwindow/qt_window_widgets.h"
#include "platform/qt/qt_text.h"
#include "tools/scheduler_window.h"
#include "ui_scheduler_window.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaObject>
#include <QTimer>
#include <QWindow>

std::string programFilePath() {
    return gbkFromQt(QCoreApplication::applicationFilePath());
}

AutostartEntry programAutostartEntry() {
    return AutostartEntry(userAutostartFolder(),
                          gbkFromQt(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName()));
}

struct SchedulerWindows::Loaded {
    explicit Loaded(SchedulerSetup setup) : scheduler(window.controls(), widgets, view, std::move(setup)) {}

    SchedulerWindow window;
    QtWindowWidgets widgets{window};
    QtSchedulerView view{window};
    Scheduler scheduler;
};

SchedulerWindows::SchedulerWindows(QWidget& owner, SchedulerSetup setup)
    : owner_(owner), setup_(std::move(setup)) {}

SchedulerWindows::~SchedulerWindows() = default;

SchedulerWindow* SchedulerWindows::window() {
    return loaded_ ? &loaded_->window : nullptr;
}

Scheduler* SchedulerWindows::scheduler() {
    return loaded_ ? &loaded_->scheduler : nullptr;
}

SchedulerWindows::Loaded& SchedulerWindows::load() {
    if (loaded_)
        return *loaded_;
    loaded_ = std::make_unique<Loaded>(setup_);
    // Owned through the window system only: as a child of the main window its controls would be found by
    // the main window's own names ("按钮添加").
    loaded_->window.winId();
    if (QWindow* owner = owner_.windowHandle())
        loaded_->window.windowHandle()->setTransientParent(owner);
    wire(*loaded_);
    loaded_->scheduler.onWindowCreated();
    return *loaded_;
}

void SchedulerWindows::wire(Loaded& loaded) {
    Ui::SchedulerWindow& form = loaded.window.form();
    Scheduler& scheduler = loaded.scheduler;
    const auto onClick = [](QAbstractButton* button, auto action) {
        QObject::connect(button, &QAbstractButton::clicked, action);
    };
    onClick(form.按钮添加, [&scheduler] { scheduler.addTimePoint(); });
    onClick(form.按钮修改, [&scheduler] { scheduler.modifyTimePoint(); });
    onClick(form.按钮删除, [&scheduler] { scheduler.deleteTimePoint(); });
    onClick(form.按钮清空, [&scheduler] { scheduler.clearTimePoints(); });
    onClick(form.按钮读当前时间, [&scheduler] { scheduler.readCurrentTime(); });
    onClick(form.按钮开始任务, [&scheduler] { scheduler.toggleScheduleTask(); });
    onClick(form.按钮使用前必看, [&scheduler] { scheduler.showHelp(); });
    onClick(form.选择框日期, [&scheduler] { scheduler.updateDateBoxEnabled(); });
    onClick(form.选择框开机启动, [&scheduler] { scheduler.toggleStartWithDesktop(); });
    onClick(form.选择框开始任务, [&scheduler] { scheduler.onStartTaskBoxClicked(); });
    QObject::connect(form.选择列表框计划列表, &QListWidget::currentRowChanged,
                     [&scheduler] { scheduler.showSelectedTimePoint(); });
    // Qt delivers no tick of a timer while its previous tick runs, so the update a tick fires starts after
    // the tick, and the ticks go on during the run.
    QObject::connect(&loaded.window.taskTimer(), &QTimer::timeout, [this, &scheduler] {
        if (scheduler.onSchedulerTick())
            QMetaObject::invokeMethod(
                &owner_, [this] { startScheduledUpdate(setup_.mainWindow, setup_.run); },
                Qt::QueuedConnection);
    });
    loaded.window.setCloseHandler([this] { return onClosing(); });
}

bool SchedulerWindows::onClosing() {
    if (!loaded_->scheduler.onWindowClosing()) {
        loaded_->window.hide();
        return false;
    }
    // Released once the close event is over, not inside it.
    QTimer::singleShot(0, &owner_, [closed = std::shared_ptr<Loaded>(std::move(loaded_))] {});
    return true;
}

void SchedulerWindows::showSchedulerWindow() {
    SchedulerWindow& window = load().window;
    window.show();
    window.raise();
    window.activateWindow();
}

void SchedulerWindows::onMainWindowFirstShown() {
    if (startsTaskAtLaunch(setup_.settings))
        load().scheduler.toggleScheduleTask();
}

void SchedulerWindows::saveScheduleIfLoaded() {
    if (loaded_)
        loaded_->scheduler.saveSchedule();
}
