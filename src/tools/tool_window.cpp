#include "tools/tool_window.h"

#include <QCloseEvent>

namespace {

// Where the tool forms place their windows on the screen.
constexpr QPoint kFormPosition(50, 50);

} // namespace

ToolWindow::ToolWindow(QWidget& owner) : QWidget(&owner, Qt::Window) {
    move(kFormPosition);
}

void ToolWindow::closeEvent(QCloseEvent* event) {
    if (!isClosing())
        closing();
    event->accept();
    if (!isBusy())
        deleteLater();
}

void ToolWindow::jobReturned() {
    if (isClosing())
        deleteLater();
}
