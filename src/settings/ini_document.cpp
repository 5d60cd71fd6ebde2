#include "settings/ini_document.h"

#include "settings/flat_ini.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {

constexpr std::size_t npos = std::string::npos;
constexpr std::string_view kLineBreak = "\r\n";

std::size_t hashOf(std::string_view key) {
    return std::hash<std::string_view>{}(key);
}

bool holdsLineBreak(std::string_view text) {
    return text.find(kLineBreak) != npos;
}

bool startsWithBracket(std::string_view text) {
    return !text.empty() && text.front() == '[';
}

// The line's text before its first "=", when it has one.
std::optional<std::string_view> keyOfLine(std::string_view line) {
    const std::size_t equals = line.find('=');
    if (equals == npos)
        return std::nullopt;
    return line.substr(0, equals);
}

bool lineHoldsKey(std::string_view line, std::string_view key) {
    return line.size() > key.size() && line.compare(0, key.size(), key) == 0 && line[key.size()] == '=';
}

bool lineStartsWithHeader(std::string_view line, std::string_view section) {
    return line.size() >= section.size() + 2 && line[0] == '[' &&
           line.compare(1, section.size(), section) == 0 && line[section.size() + 1] == ']';
}

} // namespace

// A block's text holds its lines joined by CR LF; the CR LF before the next block is not part of it.
struct IniDocument::Block {
    std::string text;
    std::vector<std::size_t> lineStarts;
    // Open addressing over the lines from the second on: 1 + the line of the first line of each key, 0 free.
    std::vector<std::uint32_t> keySlots;
    std::size_t keyCount = 0;
    std::size_t index = 0;
    // The text between the "[" and the first "]" of the first line.
    std::optional<std::string> name;

    // A little room to spare lets values grow in place, so that rewriting a document does not leave the old
    // texts of its blocks behind as scattered free memory.
    explicit Block(std::string_view bytes) {
        text.reserve(bytes.size() + bytes.size() / 16);
        text.assign(bytes);
        reindex();
    }

    std::size_t lineCount() const { return lineStarts.size(); }
    std::size_t lineEnd(std::size_t line) const {
        return line + 1 < lineStarts.size() ? lineStarts[line + 1] - 2 : text.size();
    }
    std::string_view line(std::size_t line) const {
        return std::string_view(text).substr(lineStarts[line], lineEnd(line) - lineStarts[line]);
    }

    void reindex() {
        lineStarts.assign(1, 0);
        for (std::size_t at = text.find(kLineBreak); at != npos; at = text.find(kLineBreak, at + 2))
            lineStarts.push_back(at + 2);
        lineStarts.shrink_to_fit();
        keySlots.assign(slotCountFor(lineCount()), 0);
        keyCount = 0;
        for (std::size_t l = 1; l < lineCount(); ++l)
            indexKeyLine(l);
        name.reset();
        const std::string_view first = line(0);
        if (const std::size_t close = first.find(']'); startsWithBracket(first) && close != npos)
            name = std::string(first.substr(1, close - 1));
    }

    // Grows the text by an eighth when it must, rather than doubling it: thousands of blocks would otherwise
    // take twice the memory of the document after a round of longer values.
    void spliceText(std::size_t start, std::size_t erased, std::string_view inserted) {
        const std::size_t size = text.size() - erased + inserted.size();
        if (size <= text.capacity()) {
            text.replace(start, erased, inserted);
            return;
        }
        std::string grown;
        grown.reserve(size + size / 8);
        grown.append(text, 0, start).append(inserted).append(text, start + erased);
        text.swap(grown);
    }

    // The first line from the second on whose key is the given one (which holds no "=").
    std::optional<std::size_t> findKeyLine(std::string_view key) const {
        const std::size_t mask = keySlots.size() - 1;
        for (std::size_t slot = hashOf(key) & mask; keySlots[slot] != 0; slot = (slot + 1) & mask) {
            const std::size_t candidate = keySlots[slot] - 1;
            if (keyOfLine(line(candidate)) == key)
                return candidate;
        }
        return std::nullopt;
    }

    void indexKeyLine(std::size_t lineIndex) {
        const auto key = keyOfLine(line(lineIndex));
        if (!key || findKeyLine(*key))
            return;
        if (4 * (keyCount + 1) > 3 * keySlots.size())
            growSlots();
        putInSlot(*key, lineIndex);
        ++keyCount;
    }

private:
    // Slots stay at most three quarters full.
    static std::size_t slotCountFor(std::size_t lines) {
        std::size_t count = 8;
        while (3 * count < 4 * lines)
            count *= 2;
        return count;
    }

    void putInSlot(std::string_view key, std::size_t lineIndex) {
        const std::size_t mask = keySlots.size() - 1;
        std::size_t slot = hashOf(key) & mask;
        while (keySlots[slot] != 0)
            slot = (slot + 1) & mask;
        keySlots[slot] = static_cast<std::uint32_t>(lineIndex + 1);
    }

    void growSlots() {
        std::vector<std::uint32_t> previous(keySlots.size() * 2, 0);
        previous.swap(keySlots);
        for (std::uint32_t entry : previous)
            if (entry != 0)
                putInSlot(*keyOfLine(line(entry - 1)), entry - 1);
    }
};

IniDocument::IniDocument() : IniDocument(std::string_view()) {}

IniDocument::IniDocument(std::string_view bytes) {
    assign(bytes);
}

IniDocument::~IniDocument() = default;

void IniDocument::assign(std::string_view bytes) {
    blocks_ = splitIntoBlocks(bytes);
    blocksByName_.clear();
    renumberFrom(0);
    for (const auto& block : blocks_)
        addName(block.get());
    size_ = bytes.size();
}

IniDocument::BlockList IniDocument::splitIntoBlocks(std::string_view text) {
    BlockList blocks;
    std::size_t blockBegin = 0;
    for (std::size_t at = text.find(kLineBreak); at != npos; at = text.find(kLineBreak, at + 2)) {
        if (at + 2 < text.size() && text[at + 2] == '[') {
            blocks.push_back(std::make_unique<Block>(text.substr(blockBegin, at - blockBegin)));
            blockBegin = at + 2;
        }
    }
    blocks.push_back(std::make_unique<Block>(text.substr(blockBegin)));
    return blocks;
}

std::string IniDocument::text() const {
    std::string bytes;
    bytes.reserve(size_);
    forEachPiece(0, [&](std::string_view piece) {
        bytes.append(piece);
        return true;
    });
    return bytes;
}

bool IniDocument::forEachPiece(std::size_t from, const std::function<bool(std::string_view)>& sink) const {
    std::size_t start = 0;
    for (std::size_t b = 0; b < blocks_.size(); ++b) {
        const std::string_view text(blocks_[b]->text);
        const std::size_t end = start + text.size();
        if (from < end && !sink(text.substr(from > start ? from - start : 0)))
            return false;
        if (b + 1 == blocks_.size())
            break;
        if (from < end + 2 && !sink(kLineBreak.substr(from > end ? from - end : 0)))
            return false;
        start = end + 2;
    }
    return true;
}

IniDocument::Block* IniDocument::findSection(std::string_view section) const {
    const auto named = blocksByName_.find(section.substr(0, section.find(']')));
    if (named == blocksByName_.end())
        return nullptr;
    for (Block* block : named->second)
        if (lineStartsWithHeader(block->line(0), section))
            return block;
    return nullptr;
}

std::vector<std::string> IniDocument::sectionNames(std::string_view prefix) const {
    std::vector<std::string> names;
    for (const auto& block : blocks_) {
        // Later blocks of a name are never reached.
        if (block->name && block->name->starts_with(prefix) &&
            blocksByName_.find(*block->name)->second.front() == block.get())
            names.push_back(*block->name);
    }
    return names;
}

// The first line of a block after the first is a header line when it ends with "]" and a line break follows
// it.
bool IniDocument::isHeaderLine(std::size_t blockIndex) const {
    const Block& block = *blocks_[blockIndex];
    const std::string_view first = block.line(0);
    return blockIndex > 0 && first.size() >= 2 && first.back() == ']' &&
           (block.lineCount() > 1 || blockIndex + 1 < blocks_.size());
}

// A section's keys are its own lines, then those of following blocks whose first line is no header line, up
// to and including the first line of the next block that has one.
std::optional<IniDocument::KeyHit> IniDocument::findKey(Block& section, std::string_view key) const {
    const bool plainKey = key.find('=') == npos;
    auto findInLines = [&](const Block& block) -> std::optional<std::size_t> {
        if (plainKey)
            return block.findKeyLine(key);
        for (std::size_t l = 1; l < block.lineCount(); ++l)
            if (lineHoldsKey(block.line(l), key))
                return l;
        return std::nullopt;
    };
    if (const auto line = findInLines(section))
        return KeyHit{&section, *line};
    for (std::size_t b = section.index + 1; b < blocks_.size(); ++b) {
        Block& block = *blocks_[b];
        if (lineHoldsKey(block.line(0), key))
            return KeyHit{&block, 0};
        if (isHeaderLine(b))
            return std::nullopt;
        if (const auto line = findInLines(block))
            return KeyHit{&block, *line};
    }
    return std::nullopt;
}

std::optional<std::string> IniDocument::readItem(std::string_view section, std::string_view key) const {
    if (holdsLineBreak(section) || holdsLineBreak(key)) {
        std::string flat = text();
        return FlatIniText(flat).readItem(section, key);
    }
    Block* block = findSection(section);
    if (!block)
        return std::nullopt;
    const auto hit = findKey(*block, key);
    if (!hit)
        return std::nullopt;
    const std::string_view line = hit->block->line(hit->line);
    return std::string(line.substr(key.size() + 1));
}

int IniDocument::writeItem(std::string_view section, std::string_view key, std::string_view value) {
    if (holdsLineBreak(section) || holdsLineBreak(key))
        return applyPlainRules([&](FlatIniText& plain) { return plain.writeItem(section, key, value); });
    Block* block = findSection(section);
    if (!block) {
        std::string added = size_ == 0 ? "" : std::string(kLineBreak);
        added.append("[").append(section).append("]\r\n").append(key).append("=").append(value);
        replaceAt(blocks_.size() - 1, blocks_.back()->text.size(), 0, added);
        return 0;
    }
    if (const auto hit = findKey(*block, key))
        replaceValue(*hit, key.size(), value);
    else
        appendKeyLine(*block, key, value);
    return 0;
}

void IniDocument::replaceValue(const KeyHit& hit, std::size_t keyLength, std::string_view value) {
    Block& block = *hit.block;
    const std::size_t start = block.lineStarts[hit.line] + keyLength + 1;
    const std::size_t oldLength = block.lineEnd(hit.line) - start;
    // Inside a line after the first, a value without CR LF changes neither lines nor keys nor names.
    if (hit.line == 0 || holdsLineBreak(value)) {
        replaceAt(block.index, start, oldLength, value);
        return;
    }
    recordChange(block.index, start, oldLength, value.size());
    block.spliceText(start, oldLength, value);
    for (std::size_t l = hit.line + 1; l < block.lineCount(); ++l)
        block.lineStarts[l] = block.lineStarts[l] + value.size() - oldLength;
    size_ = size_ + value.size() - oldLength;
}

void IniDocument::appendKeyLine(Block& section, std::string_view key, std::string_view value) {
    std::string added(kLineBreak);
    added.append(key).append("=").append(value);
    // A line that begins with "[" or breaks in two would change the blocks.
    if (startsWithBracket(key) || holdsLineBreak(value)) {
        replaceAt(section.index, section.text.size(), 0, added);
        return;
    }
    recordChange(section.index, section.text.size(), 0, added.size());
    section.spliceText(section.text.size(), 0, added);
    section.lineStarts.push_back(section.text.size() - added.size() + 2);
    section.indexKeyLine(section.lineCount() - 1);
    size_ += added.size();
}

int IniDocument::deleteItem(std::string_view section, std::string_view key) {
    if (holdsLineBreak(section) || holdsLineBreak(key))
        return applyPlainRules([&](FlatIniText& plain) { return plain.deleteItem(section, key); });
    Block* block = findSection(section);
    if (!block)
        return 1;
    if (key.empty()) {
        // Up to and including the CR LF before the next header line, or to the end.
        std::size_t next = block->index + 1;
        while (next < blocks_.size() && !isHeaderLine(next))
            ++next;
        const std::size_t erased =
            next < blocks_.size() ? bytesBetween(block->index, next) : size_ - blockStart(block->index);
        replaceAt(block->index, 0, erased, {});
        return 0;
    }
    const auto hit = findKey(*block, key);
    if (!hit)
        return 2;
    // The line goes together with the CR LF in front of it.
    const Block& holder = *hit->block;
    if (hit->line > 0) {
        const std::size_t from = holder.lineStarts[hit->line] - 2;
        replaceAt(holder.index, from, holder.lineEnd(hit->line) - from, {});
    } else {
        const Block& previous = *blocks_[holder.index - 1];
        replaceAt(previous.index, previous.text.size(), 2 + holder.line(0).size(), {});
    }
    return 0;
}

int IniDocument::renameSection(std::string_view oldName, std::string_view newName) {
    if (holdsLineBreak(oldName))
        return applyPlainRules([&](FlatIniText& plain) { return plain.renameSection(oldName, newName); });
    const Block* block = findSection(oldName);
    if (!block)
        return 1;
    replaceAt(block->index, 1, oldName.size(), newName);
    return 0;
}

int IniDocument::renameKey(std::string_view section, std::string_view oldKey, std::string_view newKey) {
    if (holdsLineBreak(section) || holdsLineBreak(oldKey))
        return applyPlainRules([&](FlatIniText& plain) { return plain.renameKey(section, oldKey, newKey); });
    Block* block = findSection(section);
    if (!block)
        return 1;
    const auto hit = findKey(*block, oldKey);
    if (!hit)
        return 2;
    const std::size_t start = hit->block->lineStarts[hit->line];
    replaceAt(hit->block->index, start, hit->block->line(hit->line).find('='), newKey);
    return 0;
}

int IniDocument::applyPlainRules(const std::function<int(FlatIniText&)>& operation) {
    std::string flat = text();
    FlatIniText plain(flat);
    const int result = operation(plain);
    for (const DocumentEdit& edit : plain.edits())
        replace(edit.offset, edit.erased, edit.inserted);
    return result;
}

void IniDocument::replace(std::size_t offset, std::size_t erased, std::string_view inserted) {
    std::size_t start = 0;
    std::size_t block = 0;
    while (block + 1 < blocks_.size() && offset >= start + blocks_[block]->text.size() + 2)
        start += blocks_[block++]->text.size() + 2;
    replaceAt(block, offset - start, erased, inserted);
}

// The general edit: the blocks it touches are joined, edited and split again.
void IniDocument::replaceAt(std::size_t blockIndex, std::size_t offset, std::size_t erased,
                            std::string_view inserted) {
    if (erased == 0 && inserted.empty())
        return;
    recordChange(blockIndex, offset, erased, inserted.size());
    std::size_t first = blockIndex;
    std::size_t last = blockIndex;
    std::size_t joinedLength = blocks_[first]->text.size();
    while (offset + erased > joinedLength)
        joinedLength += 2 + blocks_[++last]->text.size();
    std::string joined;
    joined.reserve(joinedLength + inserted.size() - erased);
    for (std::size_t b = first; b <= last; ++b) {
        if (b > first)
            joined.append(kLineBreak);
        joined.append(blocks_[b]->text);
    }
    joined.replace(offset, erased, inserted);
    // Text no longer beginning with "[" belongs to the block before.
    if (first > 0 && !startsWithBracket(joined)) {
        --first;
        joined.insert(0, blocks_[first]->text + std::string(kLineBreak));
    }
    replaceBlocks(first, last, splitIntoBlocks(joined));
    size_ = size_ + inserted.size() - erased;
}

void IniDocument::replaceBlocks(std::size_t first, std::size_t last, BlockList fresh) {
    for (std::size_t b = first; b <= last; ++b)
        removeName(blocks_[b].get());
    const bool sameCount = fresh.size() == last - first + 1;
    const std::size_t freshCount = fresh.size();
    blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(first),
                  blocks_.begin() + static_cast<std::ptrdiff_t>(last + 1));
    blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(first),
                   std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
    if (sameCount) {
        for (std::size_t b = first; b < first + freshCount; ++b)
            blocks_[b]->index = b;
    } else {
        renumberFrom(first);
    }
    for (std::size_t b = first; b < first + freshCount; ++b)
        addName(blocks_[b].get());
}

void IniDocument::renumberFrom(std::size_t first) {
    for (std::size_t b = first; b < blocks_.size(); ++b)
        blocks_[b]->index = b;
}

void IniDocument::addName(Block* block) {
    if (!block->name)
        return;
    auto& list = blocksByName_[*block->name];
    const auto place =
        std::upper_bound(list.begin(), list.end(), block->index,
                         [](std::size_t index, const Block* other) { return index < other->index; });
    list.insert(place, block);
}

void IniDocument::removeName(Block* block) {
    if (!block->name)
        return;
    const auto named = blocksByName_.find(*block->name);
    auto& list = named->second;
    list.erase(std::find(list.begin(), list.end(), block));
    if (list.empty())
        blocksByName_.erase(named);
}

std::size_t IniDocument::blockStart(std::size_t blockIndex) const {
    return bytesBetween(0, blockIndex);
}

// Bytes from the start of the first block to the start of the end block.
std::size_t IniDocument::bytesBetween(std::size_t firstBlock, std::size_t endBlock) const {
    std::size_t bytes = 0;
    for (std::size_t b = firstBlock; b < endBlock; ++b)
        bytes += blocks_[b]->text.size() + 2;
    return bytes;
}

void IniDocument::setChangeTracking(bool on) {
    trackChanges_ = on;
    changes_.clear();
}

std::vector<DocumentChange> IniDocument::takeChanges() {
    return std::exchange(changes_, {});
}

void IniDocument::recordChange(std::size_t blockIndex, std::size_t offset, std::size_t erased,
                               std::size_t inserted) {
    if (trackChanges_)
        changes_.push_back(DocumentChange{blockStart(blockIndex) + offset, erased, inserted});
}
