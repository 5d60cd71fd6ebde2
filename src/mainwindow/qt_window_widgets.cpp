#include "mainwindow/qt_window_widgets.h"

#include "platform/qt/qt_text.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QWidget>

QWidget* QtWindowWidgets::find(const std::string& control) const {
    return form_.findChild<QWidget*>(qtFromGbk(control));
}

std::string QtWindowWidgets::caption(const std::string& control) const {
    const QWidget* widget = find(control);
    if (!widget)
        return {};
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return gbkFromQt(button->text());
    if (const auto* box = qobject_cast<const QGroupBox*>(widget))
        return gbkFromQt(box->title());
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return gbkFromQt(label->text());
    return gbkFromQt(widget->windowTitle());
}

void QtWindowWidgets::setCaption(const std::string& control, const std::string& caption) {
    QWidget* widget = find(control);
    const QString text = qtFromGbk(caption);
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        button->setText(text);
    else if (auto* box = qobject_cast<QGroupBox*>(widget))
        box->setTitle(text);
    else if (auto* label = qobject_cast<QLabel*>(widget))
        label->setText(text);
    else if (widget)
        widget->setWindowTitle(text);
}

bool QtWindowWidgets::isEnabled(const std::string& control) const {
    const QWidget* widget = find(control);
    return widget && widget->isEnabled();
}

void QtWindowWidgets::setEnabled(const std::string& control, bool enabled) {
    if (QWidget* widget = find(control))
        widget->setEnabled(enabled);
}

bool QtWindowWidgets::isShown(const std::string& control) const {
    const QWidget* widget = find(control);
    return widget && !widget->isHidden();
}

void QtWindowWidgets::setShown(const std::string& control, bool shown) {
    if (QWidget* widget = find(control))
        widget->setHidden(!shown);
}
