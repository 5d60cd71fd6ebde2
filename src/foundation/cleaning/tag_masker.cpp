#include "foundation/cleaning/tag_masker.h"

#include "platform/event_pump.h"

#include <cstring>
#include <string_view>

namespace {

struct TagRange {
    std::size_t begin;
    std::size_t end; // one past the ">"
};

const char* lastByteBefore(std::string_view text, char byte, std::size_t end) {
    return end == 0 ? nullptr : static_cast<const char*>(memrchr(text.data(), byte, end));
}

// The tags from the end of the text backwards: each ">" closes the tag that opens at the nearest "<" before
// it, unless another ">" lies between them; a ">" or "<" without its partner is plain text.
std::vector<TagRange> findTagsFromEnd(std::string_view text) {
    std::vector<TagRange> tags;
    const char* close = lastByteBefore(text, '>', text.size());
    while (close) {
        pumpEvents();
        const auto closeIndex = static_cast<std::size_t>(close - text.data());
        const char* open = lastByteBefore(text, '<', closeIndex);
        if (!open)
            break;
        const auto openIndex = static_cast<std::size_t>(open - text.data());
        // The first ">" after the "<" ends the tag; the later ones are plain text.
        const char* firstClose = static_cast<const char*>(std::memchr(open, '>', closeIndex - openIndex + 1));
        tags.push_back({openIndex, static_cast<std::size_t>(firstClose - text.data()) + 1});
        close = lastByteBefore(text, '>', openIndex);
    }
    return tags;
}

// The default placeholder, unless the text holds a 0xFF byte of its own: then a run of it next to a
// placeholder could not be told apart from the placeholder, and ten of the first byte from the control bytes
// (tab to CR left out, which cleaning removes) that the text does not hold take its place.
std::string placeholderFor(std::string_view text) {
    if (text.find('\xFF') == std::string_view::npos)
        return TagMasker::defaultPlaceholder();
    bool held[0x80] = {};
    for (const char byte : text)
        if (static_cast<unsigned char>(byte) < 0x80)
            held[static_cast<unsigned char>(byte)] = true;
    for (char byte = 0x01; byte < 0x20; ++byte)
        if (!held[static_cast<unsigned char>(byte)] && (byte < '\t' || byte > '\r'))
            return std::string(10, byte);
    return TagMasker::defaultPlaceholder();
}

} // namespace

const std::string& TagMasker::defaultPlaceholder() {
    static const std::string placeholder(10, '\xFF');
    return placeholder;
}

std::string TagMasker::mask(std::string_view text, std::string_view placeholder, bool discard) {
    const bool defaultInUse = placeholder.empty();
    placeholder_ = defaultInUse ? placeholderFor(text) : std::string(placeholder);
    removedTags_.clear();
    const std::vector<TagRange> tags = findTagsFromEnd(text);
    const std::string_view replacement = discard && defaultInUse ? std::string_view() : placeholder_;

    std::string masked;
    masked.reserve(text.size());
    std::size_t copied = 0;
    for (auto tag = tags.rbegin(); tag != tags.rend(); ++tag) {
        masked.append(text.substr(copied, tag->begin - copied));
        masked.append(replacement);
        copied = tag->end;
    }
    masked.append(text.substr(copied));

    if (!discard) {
        removedTags_.reserve(tags.size());
        for (const TagRange& tag : tags)
            removedTags_.emplace_back(text.substr(tag.begin, tag.end - tag.begin));
    }
    return masked;
}

std::string TagMasker::restore(std::string_view text, bool appendLeftovers) const {
    if (placeholder_.empty())
        return std::string(text);
    auto nextTag = removedTags_.rbegin();

    std::string restored;
    restored.reserve(text.size());
    std::size_t copied = 0;
    for (; nextTag != removedTags_.rend(); ++nextTag) {
        const std::size_t at = text.find(placeholder_, copied);
        if (at == std::string_view::npos)
            break;
        restored.append(text.substr(copied, at - copied));
        // Searching goes on after the inserted tag, so a placeholder inside a tag is not filled here.
        restored.append(*nextTag);
        copied = at + placeholder_.size();
    }
    restored.append(text.substr(copied));
    if (!appendLeftovers)
        return restored;

    // Each leftover fills the first placeholder of the whole text, if one turned up, before it is appended.
    // Nothing before searchFrom can hold a placeholder: the text there has been searched and is unchanged.
    std::size_t searchFrom = 0;
    for (; nextTag != removedTags_.rend(); ++nextTag) {
        const std::size_t at = restored.find(placeholder_, searchFrom);
        const std::size_t changedFrom = at == std::string::npos ? restored.size() : at;
        if (at == std::string::npos)
            restored.append(*nextTag);
        else
            restored.replace(at, placeholder_.size(), *nextTag);
        searchFrom = changedFrom >= placeholder_.size() ? changedFrom - placeholder_.size() + 1 : 0;
    }
    return restored;
}
