#include "platform/prompts.h"

#include "platform/gbk_literal.h"

#include <atomic>

namespace {

class SilentPrompts final : public Prompts {
public:
    void showMessage(const std::string&, const std::string&, MessageIcon) override {}
    void setClipboardText(const std::string&) override {}
};

SilentPrompts silentPrompts;
std::atomic<Prompts*> installedPrompts{nullptr};

} // namespace

std::optional<std::string> Prompts::clipboardText() {
    return std::nullopt;
}

bool Prompts::askYesNo(const std::string&, const std::string&) {
    return false;
}

bool Prompts::askOkCancel(const std::string&, const std::string&, MessageIcon) {
    return false;
}

std::string Prompts::chooseFolder(const std::string&, const std::string&, bool) {
    return {};
}

std::string Prompts::chooseFileToOpen(const FileDialogRequest&) {
    return {};
}

std::vector<std::string> Prompts::chooseFilesToOpen(const FileDialogRequest&) {
    return {};
}

std::string Prompts::chooseFileToSave(const FileDialogRequest&) {
    return {};
}

Prompts& prompts() {
    Prompts* installed = installedPrompts.load();
    return installed ? *installed : silentPrompts;
}

void setPrompts(Prompts* installed) {
    installedPrompts.store(installed);
}

const std::string& defaultMessageTitle() {
    return GBK("信息：");
}
