#include "platform/text_viewer.h"

#include <atomic>

namespace {

class NoTextViewer final : public TextViewer {
public:
    void showText(const std::string&, const std::function<bool()>&) override {}
};

NoTextViewer noTextViewer;
std::atomic<TextViewer*> installedViewer{nullptr};

} // namespace

TextViewer& textViewer() {
    TextViewer* installed = installedViewer.load();
    return installed ? *installed : noTextViewer;
}

void setTextViewer(TextViewer* installed) {
    installedViewer.store(installed);
}
