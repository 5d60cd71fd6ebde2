#pragma once

#include "platform/qt/qt_controls.h"
#include "publishing_windows/shutdown_countdown.h"

#include <QDialog>

#include <functional>
#include <memory>

namespace Ui {
class ShutdownCountdownWindow;
}

class CountdownClock;

// "更新完毕，准备关机..": the countdown of a finished run to the power-off, counting from its creation.
// Closing it in any way stops the countdown as "按钮停止" does.
class ShutdownCountdownWindow final : public QDialog {
    Q_OBJECT

public:
    ShutdownCountdownWindow(CountdownClock& clock, std::function<void()> powerOff, QWidget* owner);
    ~ShutdownCountdownWindow() override;

    Ui::ShutdownCountdownWindow& form() { return *form_; }
    QtControlRegistry& controls() { return *controls_; }
    const ShutdownCountdown& countdown() const { return *countdown_; }

    // The close box and Esc.
    void reject() override;

private:
    std::unique_ptr<Ui::ShutdownCountdownWindow> form_;
    std::unique_ptr<QtControlRegistry> controls_;
    std::unique_ptr<ShutdownCountdown> countdown_;
};
