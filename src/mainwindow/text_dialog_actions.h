#pragma once

#include "mainwindow/text_dialog_request.h"

#include <optional>
#include <string>

class ControlRegistry;
class WindowWidgets;

// The text of a file for the text dialog: the text reader's (any supported encoding, gzip unpacked) up to
// its first zero. Empty for a file that cannot be read; none for a file too large to fill a text box.
std::optional<std::string> importableFileText(const std::string& path);

// What the text dialog's buttons and close box do, on the dialog's controls.
class TextDialogActions {
public:
    TextDialogActions(const TextDialogRequest& request, ControlRegistry& controls, WindowWidgets& widgets)
        : request_(request), controls_(controls), widgets_(widgets) {}

    // "恢复": back to the starting text; a message when there is none.
    void restore();
    // "清空".
    void clear();
    // "粘贴": the clipboard's text replaces the whole text; without text on the clipboard nothing changes.
    void paste();
    // "内容" (contents) and "文件名": the chosen files' contents or paths appended, one per line. The buttons
    // are disabled meanwhile and the dialog refuses to close, since the windows keep processing events.
    void importFiles(bool contents);
    // "确定": the text to hand back.
    std::string acceptedText() const;
    // The close box: asks before dropping edits in input mode; never while files are imported.
    bool mayClose();

    bool isImporting() const { return importing_; }

private:
    std::string text() const;
    void setText(const std::string& text);
    void setButtonsEnabled(bool enabled);
    void appendImportedFile(const std::string& path, bool contents, bool& firstPiece);

    const TextDialogRequest& request_;
    ControlRegistry& controls_;
    WindowWidgets& widgets_;
    bool importing_ = false;
};
