#include "mainwindow/text_dialog_layout.h"

#include "foundation/text/text_primitives.h"

#include <cmath>
#include <limits>

namespace {

constexpr int kDefaultMargin = 5;
// A wanted size at or below this is no wish at all.
constexpr float kNoSize = 0.0000001f;

int bytesPerLine(int width, float glyphWidth) {
    if (glyphWidth <= 0)
        return std::numeric_limits<int>::max();
    const float fitting = static_cast<float>(width) / glyphWidth;
    if (fitting >= static_cast<float>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return fitting < 1 ? 1 : static_cast<int>(fitting);
}

float linesOf(std::size_t bytes, int perLine) {
    if (bytes == 0)
        return 1;
    return std::ceil(static_cast<float>(bytes) / static_cast<float>(perLine));
}

} // namespace

int textDialogMargin(int requested) {
    return requested <= 0 ? kDefaultMargin : requested;
}

int estimateTextHeight(std::string_view text, int width, GlyphMetrics metrics) {
    const int perLine = bytesPerLine(width, metrics.glyphWidth);
    float lines = 0;
    for (const std::string& line : splitText(text, "\r\n"))
        lines += linesOf(line.size(), perLine);
    if (text.ends_with("\r\n"))
        lines += linesOf(2, perLine);
    return static_cast<int>(metrics.lineHeight * lines);
}

TextDialogLayout layoutTextDialog(DialogSize client, int margin, std::string_view prompt,
                                  GlyphMetrics metrics, const TextDialogFixedParts& parts) {
    TextDialogLayout layout;
    const int promptHeight = estimateTextHeight(prompt, client.width - 2 * margin - 2, metrics);
    layout.prompt = {margin, margin, client.width - 2 * margin, promptHeight};
    const int textTop = layout.prompt.top + promptHeight + margin;
    layout.text = {margin, textTop, layout.prompt.width, client.height - textTop - parts.toolRow.height};
    layout.toolRow = {margin, layout.text.top + layout.text.height, parts.toolRow.width,
                      parts.toolRow.height};
    const int buttonTop = layout.toolRow.top + parts.toolRow.height / 2 - parts.cancelButton.height / 2;
    layout.cancelButton = {client.width - margin - parts.cancelButton.width, buttonTop,
                           parts.cancelButton.width, parts.cancelButton.height};
    layout.okButton = {layout.cancelButton.left - parts.okButton.width, buttonTop, parts.okButton.width,
                       parts.okButton.height};
    return layout;
}

DialogSize textDialogClientSize(DialogSize current, float wantedWidth, float wantedHeight, int margin,
                                int promptHeight, int okButtonHeight) {
    DialogSize size = current;
    if (std::fabs(wantedWidth) > kNoSize)
        size.width = static_cast<int>(wantedWidth) + 2 * margin;
    if (std::fabs(wantedHeight) > kNoSize)
        size.height =
            promptHeight + 2 * margin + static_cast<int>(wantedHeight) + 3 * margin + okButtonHeight;
    return size;
}
