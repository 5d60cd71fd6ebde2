#pragma once

#include "platform/qt/qt_controls.h"

#include <QIcon>
#include <QWidget>

#include <functional>
#include <memory>

namespace Ui {
class LogWindow;
}

// The run log window as its form defines it: the log list with its three columns and the two buttons below
// it.
class LogWindow final : public QWidget {
    Q_OBJECT

public:
    explicit LogWindow(QWidget* parent = nullptr);
    ~LogWindow() override;

    Ui::LogWindow& form() { return *form_; }
    QtControlRegistry& controls() { return *controls_; }
    // The picture at the start of every row: a pencil on a page.
    const QIcon& rowPicture() const { return rowPicture_; }

    // Asked whenever the window is to close; it stays open when the handler answers false.
    void setCloseHandler(std::function<bool()> handler) { closeHandler_ = std::move(handler); }

protected:
    void closeEvent(QCloseEvent* event) override;
    // The message column follows the window's width.
    void resizeEvent(QResizeEvent* event) override;

private:
    std::unique_ptr<Ui::LogWindow> form_;
    std::unique_ptr<QtControlRegistry> controls_;
    std::function<bool()> closeHandler_;
    QIcon rowPicture_;
};
