#pragma once

#include "platform/controls.h"

#include <optional>
#include <string>

// What a caller of the text dialog asks for. A result place chooses input mode (the text is edited and
// confirmed with "确定"); without one the dialog shows the text read-only with a single "关闭".
struct TextDialogCall {
    std::string initialText;
    // Left out: no prompt at all; given but empty: the mode's standard prompt.
    std::optional<std::string> prompt;
    // Empty: "输入：" in input mode, "信息：" in information mode.
    std::string caption;
    // The window the dialog belongs to, 0 for none; a window that no longer exists counts as none.
    ControlHandle owner = 0;
    int inputMode = 0;
    bool maximised = false;
    // The wanted width and height of the text box in pixels; 0 keeps the dialog's own size that way.
    int width = 0;
    int height = 0;
    bool scrollBars = false;
    // Around and between the parts, in pixels; 0 or less means 5.
    int margin = 0;
    // 1 shows "内容", 2 "文件名", 3 both, any other value neither.
    int fileButtons = 0;
};

// The dialog's settings as the open dialog uses them.
struct TextDialogRequest {
    std::string prompt;
    std::string caption;
    std::string initialText;
    int inputMode = 0;
    float wantedWidth = 0;
    float wantedHeight = 0;
    bool infoMode = false;
    bool scrollBars = false;
    int margin = 0;
    bool maximised = false;
    int fileButtons = 0;

    bool showsContentsButton() const { return fileButtons == 1 || fileButtons == 3; }
    bool showsFileNameButton() const { return fileButtons == 2 || fileButtons == 3; }
};

TextDialogRequest makeTextDialogRequest(const TextDialogCall& call, bool inputMode);

// The title of the text dialog's own message boxes.
const std::string& textDialogMessageTitle();
