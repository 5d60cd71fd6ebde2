#include "publishing_windows/shutdown_countdown_window.h"

#include "platform/qt/qt_text.h"
#include "ui_shutdown_countdown_window.h"

ShutdownCountdownWindow::ShutdownCountdownWindow(CountdownClock& clock, std::function<void()> powerOff,
                                                 QWidget* owner)
    : QDialog(owner), form_(std::make_unique<Ui::ShutdownCountdownWindow>()) {
    form_->setupUi(this);
    controls_ = std::make_unique<QtControlRegistry>(*this);
    ShutdownCountdownView view{[this](const std::string& label) { form_->标签1->setText(qtFromGbk(label)); },
                               [this] { done(Rejected); }};
    countdown_ = std::make_unique<ShutdownCountdown>(clock, std::move(powerOff), std::move(view));
    connect(form_->按钮停止, &QPushButton::clicked, this, [this] { countdown_->stop(); });
    connect(form_->按钮立即, &QPushButton::clicked, this, [this] { countdown_->powerOffNow(); });
}

ShutdownCountdownWindow::~ShutdownCountdownWindow() = default;

void ShutdownCountdownWindow::reject() {
    countdown_->stop();
}
