#pragma once

#include "mainwindow/qt_window_widgets.h"
#include "platform/qt/qt_controls.h"
#include "publishing_windows/service_window_logic.h"

#include <QTimer>
#include <QWidget>

#include <atomic>
#include <memory>

class SettingsStore;

namespace Ui {
class ServiceSettingsWindow;
}

// The service settings window as its form defines it, wired to its logic. It restores its controls when it
// is made and deletes itself once it is closed and no preview or batch of it is running any more.
class ServiceSettingsWindow final : public QWidget {
    Q_OBJECT

public:
    ServiceSettingsWindow(SettingsStore& store, std::atomic<bool>& configDirty, QWidget* owner);
    ~ServiceSettingsWindow() override;

    Ui::ServiceSettingsWindow& form() { return *form_; }
    QtControlRegistry& controls() { return *controls_; }
    ServiceWindowLogic& logic() { return *logic_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void wireButtons();
    void wireLinks();
    void showKeys(bool shown);
    // Runs a handler that may process events; a close that came meanwhile releases the window afterwards.
    template <typename Handler> void runBusy(Handler handler);
    void releaseWhenIdle();

    std::unique_ptr<Ui::ServiceSettingsWindow> form_;
    std::unique_ptr<QtControlRegistry> controls_;
    std::unique_ptr<QtWindowWidgets> widgets_;
    std::unique_ptr<ServiceWindowLogic> logic_;
    QTimer hintTimer_;
};
