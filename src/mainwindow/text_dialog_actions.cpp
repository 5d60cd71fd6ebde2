#include "mainwindow/text_dialog_actions.h"

#include "foundation/files/file_bytes.h"
#include "foundation/files/gzip.h"
#include "foundation/files/text_files.h"
#include "mainwindow/window_widgets.h"
#include "platform/controls.h"
#include "platform/event_pump.h"
#include "platform/file_system.h"
#include "platform/gbk_literal.h"
#include "platform/prompts.h"

#include <filesystem>
#include <system_error>

namespace {

const std::string& textBoxName() {
    return GBK("编辑框正文");
}

const std::vector<std::string>& dialogButtons() {
    static const std::vector<std::string> buttons{GBK("按钮恢复"), GBK("按钮清空"),   GBK("按钮粘贴"),
                                                  GBK("按钮文件"), GBK("按钮文件名"), GBK("按钮确定"),
                                                  GBK("按钮取消")};
    return buttons;
}

bool isTooLargeToImport(const std::string& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(nativePath(path), error);
    return !error && size > kGunzipLimit;
}

FileDialogRequest importDialog(bool contents) {
    return {GBK("选择多个文件，将导入其") + (contents ? GBK("文件内容") : GBK("文件路径")),
            GBK("文本文本|*.txt;*.text;*.ini;*.htn;*.html|全部文件|*.*"),
            {},
            {}};
}

} // namespace

std::optional<std::string> importableFileText(const std::string& path) {
    if (isTooLargeToImport(path))
        return std::nullopt;
    return bytesToText(readTextWithEncoding(path));
}

std::string TextDialogActions::text() const {
    const Control* box = controls_.find(textBoxName());
    return box ? box->text() : std::string();
}

void TextDialogActions::setText(const std::string& text) {
    if (Control* box = controls_.find(textBoxName()))
        box->setText(text);
}

void TextDialogActions::restore() {
    if (request_.initialText.empty())
        prompts().showMessage(GBK("启动值为空！"), textDialogMessageTitle());
    else
        setText(request_.initialText);
}

void TextDialogActions::clear() {
    setText({});
}

void TextDialogActions::paste() {
    if (const std::optional<std::string> clipboard = prompts().clipboardText())
        setText(*clipboard);
}

void TextDialogActions::setButtonsEnabled(bool enabled) {
    for (const std::string& button : dialogButtons())
        widgets_.setEnabled(button, enabled);
}

void TextDialogActions::appendImportedFile(const std::string& path, bool contents, bool& firstPiece) {
    std::string piece = path;
    if (contents) {
        const std::optional<std::string> fileText = importableFileText(path);
        if (!fileText) {
            prompts().showMessage(GBK("文件超过64MB，不能导入：") + path, textDialogMessageTitle());
            return;
        }
        piece = *fileText;
    }
    setText(text() + (firstPiece ? "" : "\r\n") + piece);
    firstPiece = false;
}

void TextDialogActions::importFiles(bool contents) {
    const std::vector<std::string> files = prompts().chooseFilesToOpen(importDialog(contents));
    if (files.empty())
        return;
    bool firstPiece = text().empty();
    importing_ = true;
    setButtonsEnabled(false);
    for (const std::string& file : files) {
        appendImportedFile(file, contents, firstPiece);
        pumpEvents();
    }
    setButtonsEnabled(true);
    importing_ = false;
}

std::string TextDialogActions::acceptedText() const {
    return text();
}

bool TextDialogActions::mayClose() {
    if (importing_)
        return false;
    if (request_.infoMode || text() == request_.initialText)
        return true;
    return prompts().askYesNo(GBK("内容已被改动，是否要放弃？"), textDialogMessageTitle());
}
