#include "platform/tree_content.h"

#include "platform/gbk_characters.h"

#include <algorithm>

namespace {

constexpr std::size_t kFieldBytes = 20;

void appendInteger(std::string& bytes, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        bytes += static_cast<char>((bits >> shift) & 0xFF);
}

std::vector<std::int32_t> levelsOf(const std::vector<TreeViewItem>& items) {
    std::vector<std::int32_t> levels(items.size(), 1);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const int parent = items[i].parent;
        if (parent >= 0 && static_cast<std::size_t>(parent) < i)
            levels[i] = levels[parent] + 1;
    }
    return levels;
}

TreeContentItem contentItemOf(const TreeViewItem& item, std::int32_t level) {
    const auto flags =
        static_cast<std::uint8_t>((item.bold ? kTreeItemBold : 0) | (item.expanded ? kTreeItemExpanded : 0));
    return {item.text, item.image, item.selectedImage, item.value, flags, checkStateByteFor(item.checkState),
            level};
}

TreeViewItem viewItemOf(const TreeContentWalker& walk, int parent) {
    TreeViewItem item;
    item.parent = parent;
    item.text = std::string(walk.text());
    item.image = walk.image();
    item.selectedImage = walk.selectedImage();
    item.value = walk.value();
    item.bold = (walk.flags() & kTreeItemBold) != 0;
    item.expanded = (walk.flags() & kTreeItemExpanded) != 0;
    item.checkState = (walk.checkStateByte() >> 4) - 1;
    return item;
}

} // namespace

bool TreeContentWalker::next() {
    start_ = nextStart_;
    if (start_ + 1 >= bytes_.size())
        return false;
    const std::size_t zero = bytes_.find('\0', start_);
    if (zero == std::string_view::npos || bytes_.size() - zero <= kFieldBytes)
        return false;
    textEnd_ = zero;
    nextStart_ = zero + 1 + kFieldBytes;
    ++index_;
    return true;
}

TreeContentItem TreeContentWalker::item() const {
    return {std::string(text()), image(), selectedImage(), value(), flags(), checkStateByte(), level()};
}

std::int32_t TreeContentWalker::integerAt(std::size_t distance) const {
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < 4; ++i)
        bits |= static_cast<std::uint32_t>(byteAt(distance + i)) << (8 * i);
    return static_cast<std::int32_t>(bits);
}

std::uint8_t checkStateByteFor(int checkState) {
    if (checkState < -1 || checkState > 14)
        checkState = 3;
    return static_cast<std::uint8_t>(16 * (checkState + 1));
}

std::string capTreeItemText(std::string_view text) {
    text = text.substr(0, text.find('\0'));
    std::size_t kept = 0;
    while (kept < text.size()) {
        // A lead byte alone in the last place is left out.
        const std::size_t length = isLeadByte(text[kept]) ? 2 : 1;
        if (kept + length > kTreeItemTextCap)
            break;
        kept += length;
    }
    return std::string(text.substr(0, std::min(kept, text.size())));
}

void appendTreeContentRecord(std::string& bytes, const TreeContentItem& item) {
    const std::string_view text(item.text);
    bytes.append(text.substr(0, text.find('\0')));
    bytes += '\0';
    appendInteger(bytes, item.image);
    appendInteger(bytes, item.selectedImage);
    appendInteger(bytes, item.value);
    bytes += static_cast<char>(item.flags);
    bytes.append(2, '\0');
    bytes += static_cast<char>(item.checkStateByte);
    appendInteger(bytes, item.level);
}

std::vector<TreeContentItem> readTreeContent(std::string_view bytes) {
    std::vector<TreeContentItem> items;
    for (TreeContentWalker walk(bytes); walk.next();)
        items.push_back(walk.item());
    return items;
}

std::string writeTreeContent(const std::vector<TreeContentItem>& items) {
    std::string bytes;
    for (TreeContentItem item : items) {
        item.text = capTreeItemText(item.text);
        appendTreeContentRecord(bytes, item);
    }
    return bytes;
}

std::string encodeTreeContent(const std::vector<TreeViewItem>& items) {
    const std::vector<std::int32_t> levels = levelsOf(items);
    std::vector<TreeContentItem> records;
    records.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        records.push_back(contentItemOf(items[i], levels[i]));
    return writeTreeContent(records);
}

std::vector<TreeViewItem> decodeTreeContent(std::string_view bytes) {
    struct Open {
        int index;
        std::int32_t level;
    };
    std::vector<TreeViewItem> items;
    std::vector<Open> open; // the item last read and its ancestors
    for (TreeContentWalker walk(bytes); walk.next();) {
        const std::int32_t level = walk.level();
        while (!open.empty() && open.back().level >= level)
            open.pop_back();
        items.push_back(viewItemOf(walk, open.empty() ? -1 : open.back().index));
        open.push_back({walk.index(), level});
    }
    return items;
}
