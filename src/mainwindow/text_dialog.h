#pragma once

#include "mainwindow/text_dialog_request.h"
#include "platform/text_viewer.h"

#include <functional>
#include <string>

// Opens the program's text dialog modally and returns once it has closed: true when it was closed with
// "确定", result then holding the edited text (else it is left alone). Without result the dialog shows the
// text read-only. Only one text dialog is open at any time: a call while one is open returns false at once,
// from any thread. A call from a worker runs the dialog on the user-interface thread and waits for it.
// closeWhen, when given, is asked now and then while the dialog is open; true closes it as its close box
// would, dropping edits.
bool showTextDialog(const TextDialogCall& call, std::string* result = nullptr,
                    const std::function<bool()>& closeWhen = {});

// The program's text viewer: the text dialog in information mode.
class TextDialogViewer final : public TextViewer {
public:
    void showText(const std::string& text, const std::function<bool()>& giveUp) override;
};
