#include "text_dialog_driver.h"

#include "platform/gbk_literal.h"
#include "ui_text_dialog_window.h"

#include <QApplication>
#include <QTimer>

namespace {

constexpr int kPollMs = 5;

} // namespace

TextDialogWindow* openTextDialog() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<TextDialogWindow*>(window); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

void whenTextDialogOpens(std::function<void(TextDialogWindow&)> action) {
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(kPollMs);
    QObject::connect(timer, &QTimer::timeout, [timer, action = std::move(action)] {
        TextDialogWindow* dialog = openTextDialog();
        if (!dialog)
            return;
        timer->stop();
        timer->deleteLater();
        action(*dialog);
    });
    timer->start();
}

std::string dialogText(TextDialogWindow& dialog) {
    return dialog.controls().find(GBK("编辑框正文"))->text();
}

void typeIntoDialog(TextDialogWindow& dialog, const std::string& text) {
    dialog.controls().find(GBK("编辑框正文"))->setText(text);
}

void acceptTextDialogWith(TextDialogWindow& dialog, const std::string& text) {
    typeIntoDialog(dialog, text);
    dialog.form().按钮确定->click();
}
