/*
 * Polls with a timer for the active modal dialog, which works because the dialog's own event loop
 * keeps timers running while the opening call is blocked.
 */
#include "publishing_windows/modal_window_probe.h"

#include <QApplication>

namespace {

constexpr int kLookMs = 10;

} // namespace

ModalWindowProbe::ModalWindowProbe(std::function<void(QDialog&)> probe) : probe_(std::move(probe)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        // Stopped before the probe runs, since a probe that processes events could otherwise be
        // entered a second time.
        timer_.stop();
        ran_ = true;
        probe_(*dialog);
        if (dialog->isVisible())
            dialog->done(QDialog::Rejected);
    });
    timer_.start(kLookMs);
}
