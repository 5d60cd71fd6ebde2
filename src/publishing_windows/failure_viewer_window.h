#pragma once

#include "platform/qt/qt_controls.h"

#include <QDialog>

#include <memory>

namespace Ui {
class FailureViewerWindow;
}

struct FailureView;

// The failure viewer as its form defines it: the page rendered in the upper half, its text in the lower.
class FailureViewerWindow final : public QDialog {
    Q_OBJECT

public:
    FailureViewerWindow(const FailureView& view, QWidget* owner);
    ~FailureViewerWindow() override;

    Ui::FailureViewerWindow& form() { return *form_; }
    QtControlRegistry& controls() { return *controls_; }

private:
    std::unique_ptr<Ui::FailureViewerWindow> form_;
    std::unique_ptr<QtControlRegistry> controls_;
};
