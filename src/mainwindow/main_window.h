#pragma once

#include "platform/qt/qt_controls.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace Ui {
class MainWindow;
}

class QTimer;

// The main window and site editor as its form defines it: every control with its name, caption, items and
// starting state, the two file dialogs whose last file names the window keeps, and the banner timer of the
// top strip (not started). What the controls do is wired by the code that uses the window.
class MainWindow final : public QWidget {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    Ui::MainWindow& form() { return *form_; }
    QtControlRegistry& controls() { return *controls_; }

    // Asked whenever the window is to close; it stays open when the handler answers false.
    void setCloseHandler(std::function<bool()> handler) { closeHandler_ = std::move(handler); }
    QTimer& bannerTimer() { return *bannerTimer_; }
    // Run once, from the event loop after the window was first shown, so whatever the start-up installs
    // after showing the window is there by then.
    void setFirstShownHandler(std::function<void()> handler) { firstShownHandler_ = std::move(handler); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void decorateTopStrip();

    std::unique_ptr<Ui::MainWindow> form_;
    QTimer* bannerTimer_ = nullptr;
    // Made last, so it lists the file dialogs too; destroyed before the controls it refers to.
    std::unique_ptr<QtControlRegistry> controls_;
    std::function<bool()> closeHandler_;
    std::function<void()> firstShownHandler_;
    bool shownBefore_ = false;
};
