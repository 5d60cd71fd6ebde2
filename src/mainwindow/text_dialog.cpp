#include "mainwindow/text_dialog.h"

#include "mainwindow/text_dialog_window.h"
#include "platform/window_thread.h"

#include <QApplication>
#include <QTimer>

#include <atomic>

namespace {

constexpr int kCloseCheckMs = 100;

std::atomic<bool> textDialogOpen{false};

// The owner only while it is still a window of the program.
QWidget* existingWindow(ControlHandle owner) {
    if (owner == 0)
        return nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (reinterpret_cast<ControlHandle>(static_cast<const QObject*>(window)) == owner)
            return window;
    return nullptr;
}

struct DialogOutcome {
    bool accepted = false;
    std::string text;
};

DialogOutcome runTextDialog(const TextDialogRequest& request, ControlHandle owner,
                            const std::function<bool()>& closeWhen) {
    TextDialogWindow window(request, existingWindow(owner));
    QTimer closeCheck;
    if (closeWhen) {
        QObject::connect(&closeCheck, &QTimer::timeout, &window, [&] {
            if (closeWhen())
                window.done(QDialog::Rejected);
        });
        closeCheck.start(kCloseCheckMs);
    }
    window.exec();
    return {window.accepted(), window.acceptedText()};
}

} // namespace

bool showTextDialog(const TextDialogCall& call, std::string* result, const std::function<bool()>& closeWhen) {
    if (textDialogOpen.exchange(true))
        return false;
    const TextDialogRequest request = makeTextDialogRequest(call, result != nullptr);
    DialogOutcome outcome;
    runOnUiThread([&] { outcome = runTextDialog(request, call.owner, closeWhen); });
    textDialogOpen.store(false);
    if (outcome.accepted && result)
        *result = std::move(outcome.text);
    return outcome.accepted;
}

void TextDialogViewer::showText(const std::string& text, const std::function<bool()>& giveUp) {
    if (giveUp && giveUp())
        return;
    TextDialogCall call;
    call.initialText = text;
    showTextDialog(call, nullptr, giveUp);
}
