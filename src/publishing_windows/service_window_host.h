#pragma once

#include "mainwindow/service_window_opener.h"
#include "publishing_windows/service_settings_window.h"

#include <QPointer>

#include <atomic>

class SettingsStore;

// The service settings window, owned by the main window and made anew each time it was closed.
class ServiceWindowHost final : public ServiceWindowOpener {
public:
    ServiceWindowHost(QWidget& owner, SettingsStore& store, std::atomic<bool>& configDirty)
        : owner_(owner), store_(store), configDirty_(configDirty) {}

    void openServiceWindow() override;
    // None while the window is not open.
    ServiceSettingsWindow* window() const { return window_; }

private:
    QWidget& owner_;
    SettingsStore& store_;
    std::atomic<bool>& configDirty_;
    QPointer<ServiceSettingsWindow> window_;
};
