/*
 * Lets a batch job read and change its window by control name, without handling the controls
 * itself. Names are looked up on each call, and a missing control yields a neutral value or no
 * action instead of a failure. The access method and the input dialog's owner come from the main
 * window.
 */
#include "tools/batch_job_window_view.h"

#include "mainwindow/text_dialog.h"
#include "mainwindow/window_widgets.h"
#include "platform/controls.h"
#include "platform/gbk_literal.h"

void BatchJobWindowView::setCaption(const std::string& button, const std::string& caption) {
    batchWidgets_.setCaption(button, caption);
}

std::string BatchJobWindowView::text(const std::string& control) const {
    const Control* found = batchControls_.find(control);
    return found ? found->text() : std::string();
}

void BatchJobWindowView::setText(const std::string& control, const std::string& text) {
    if (Control* found = batchControls_.find(control))
        found->setText(text);
}

bool BatchJobWindowView::isTicked(const std::string& control) const {
    const Control* found = batchControls_.find(control);
    return found && found->isChecked();
}

// -1 also stands for a missing control, so callers must check before using it as an index.
int BatchJobWindowView::selectedIndex(const std::string& control) const {
    const Control* found = batchControls_.find(control);
    return found ? found->selectedIndex() : -1;
}

AccessMethod BatchJobWindowView::accessMethod() const {
    const Control* method = mainControls_.find(GBK("组合框访问方式"));
    // Falls back to the worker-thread method when the main window has no such combo box.
    return method ? method->selectedIndex() : kAccessWorkerThread;
}

std::optional<std::string> BatchJobWindowView::enterText(const std::string& caption,
                                                         const std::string& prompt,
                                                         const std::string& initialText) {
    std::string entered;
    const TextDialogCall call{.initialText = initialText,
                              .prompt = prompt,
                              .caption = caption,
                              .owner = mainControls_.windowHandle()};
    // A dialog that returns false gives nullopt, which keeps it apart from a confirmed empty text.
    if (!showTextDialog(call, &entered))
        return std::nullopt;
    return entered;
}

void BatchJobWindowView::showText(const std::string& caption, const std::string& text) {
    // Passes no result pointer, so edits made in the dialog are not returned.
    showTextDialog({.initialText = text, .prompt = std::string(), .caption = caption});
}
