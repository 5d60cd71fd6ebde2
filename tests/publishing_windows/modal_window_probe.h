#pragma once

#include <QDialog>
#include <QTimer>

#include <functional>

// Runs a probe on the first modal dialog shown from now on, for tests whose call opens one and waits for it;
// the dialog is rejected after the probe unless the probe closed it.
class ModalWindowProbe {
public:
    explicit ModalWindowProbe(std::function<void(QDialog&)> probe);

    bool ran() const { return ran_; }

private:
    QTimer timer_;
    std::function<void(QDialog&)> probe_;
    bool ran_ = false;
};
