#include "mainwindow/text_dialog_request.h"

#include "platform/gbk_literal.h"

namespace {

std::string requestPrompt(const std::optional<std::string>& prompt, bool inputMode) {
    if (!prompt)
        return {};
    if (!prompt->empty())
        return *prompt;
    return inputMode ? GBK("请输入数据：") : GBK("以下为信息详情：");
}

} // namespace

TextDialogRequest makeTextDialogRequest(const TextDialogCall& call, bool inputMode) {
    TextDialogRequest request;
    request.prompt = requestPrompt(call.prompt, inputMode);
    request.caption = !call.caption.empty() ? call.caption : inputMode ? GBK("输入：") : GBK("信息：");
    request.initialText = call.initialText;
    request.inputMode = call.inputMode;
    request.wantedWidth = static_cast<float>(call.width);
    request.wantedHeight = static_cast<float>(call.height);
    request.infoMode = !inputMode;
    request.scrollBars = call.scrollBars;
    request.margin = call.margin;
    request.maximised = call.maximised;
    request.fileButtons = call.fileButtons;
    return request;
}

const std::string& textDialogMessageTitle() {
    return GBK("砚汀：");
}
