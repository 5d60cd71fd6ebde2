/*
 * Connects the main window's buttons and help links to their actions. wireTextDialogUsers walks
 * the listButtons table, finds each button by its control name and binds its click to the list
 * kind, while onLeftPress serves widgets that are to act on the press itself. The connections
 * refer to the ListButtons object without owning it, so it must outlive the clicks.
 */
#include "mainwindow/list_button_wiring.h"

#include "mainwindow/help_text.h"
#include "mainwindow/list_buttons.h"
#include "mainwindow/main_window.h"
#include "platform/qt/qt_text.h"
#include "ui_main_window.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPushButton>

#include <functional>

namespace {

// A link acts when the left button goes down on it, as the top strip's links do.
class LeftPressFilter final : public QObject {
public:
    // The link becomes the filter's parent, so Qt deletes the filter together with the link.
    LeftPressFilter(QWidget& link, std::function<void()> action)
        : QObject(&link), action_(std::move(action)) {
        link.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // The type is tested first because the cast to QMouseEvent is valid only for a mouse
        // event.
        if (event->type() == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            action_();
            // True ends the event here, so the link does not handle the press itself; other events
            // pass on unchanged.
            return true;
        }
        return false;
    }

private:
    std::function<void()> action_;
};

} // namespace

void onLeftPress(QWidget& link, std::function<void()> action) {
    // Not a leak: the filter belongs to the link from its constructor on.
    new LeftPressFilter(link, std::move(action));
}

void wireTextDialogUsers(MainWindow& window, ListButtons& buttons) {
    for (const ListButton& button : listButtons()) {
        auto* widget = window.findChild<QPushButton*>(qtFromGbk(button.control));
        // Copied by value, since the click comes long after the loop has ended.
        const TextListKind kind = button.kind;
        QObject::connect(widget, &QPushButton::clicked,
                         [&buttons, kind] { buttons.onListButtonClicked(kind); });
    }
    Ui::MainWindow& form = window.form();
    QObject::connect(form.按钮替换图片组, &QPushButton::clicked,
                     [&buttons] { buttons.editReplacementImages(); });
    const ControlHandle owner = window.controls().windowHandle();
    QObject::connect(form.图片疑点说明, &QToolButton::clicked, [owner] { showHelpText(owner); });
    onLeftPress(*form.链接疑点说明, [owner] { showHelpText(owner); });
}
