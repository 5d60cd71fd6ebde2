#include "publishing_windows/service_window_host.h"

void ServiceWindowHost::openServiceWindow() {
    // A closed window that a preview still holds is on its way out.
    if (window_ && window_->logic().isClosed())
        window_ = nullptr;
    if (!window_)
        window_ = new ServiceSettingsWindow(store_, configDirty_, &owner_);
    window_->show();
    window_->raise();
    window_->activateWindow();
}
