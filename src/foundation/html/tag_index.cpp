#include "foundation/html/tag_index.h"

#include "foundation/text/text_primitives.h"
#include "platform/event_pump.h"

#include <algorithm>

namespace {

bool refusesTagEnd(char byte) {
    return (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z');
}

std::string closingTagOf(std::string_view name) {
    std::string closing = "</";
    closing.append(name);
    closing += '>';
    return closing;
}

// Whether a character starts at the position, given that one starts at `known` before it: the lead bytes in
// front of it pair up.
bool startsCharacter(std::string_view bytes, std::size_t known, std::size_t at) {
    std::size_t runStart = at;
    while (runStart > known && isLeadByte(bytes[runStart - 1]))
        --runStart;
    return (at - runStart) % 2 == 0;
}

} // namespace

TagIndex::TagIndex(std::string searchBytes) : bytes_(std::move(searchBytes)) {
    const std::string_view bytes(bytes_);
    std::size_t nextStart = bytes.find('<');
    std::size_t nextEnd = bytes.find('>');
    // The byte after any "<" or ">" starts a character, whether that one was a character or a second byte.
    std::size_t characterStart = 0;
    while (nextStart != npos || nextEnd != npos) {
        const bool isStart = nextStart < nextEnd;
        const std::size_t at = isStart ? nextStart : nextEnd;
        if (startsCharacter(bytes, characterStart, at)) {
            (isStart ? tagStarts_ : tagEnds_).push_back(at);
            pumpEvents();
        }
        characterStart = at + 1;
        (isStart ? nextStart : nextEnd) = bytes.find(bytes[at], at + 1);
    }
}

std::size_t TagIndex::nextOpening(std::string_view name, std::size_t from) {
    const std::vector<std::size_t>& openings = tagsOf(name).openings;
    const auto found = std::lower_bound(openings.begin(), openings.end(), from);
    return found == openings.end() ? npos : *found;
}

std::size_t TagIndex::nextTagEnd(std::size_t after) const {
    const auto found = std::upper_bound(tagEnds_.begin(), tagEnds_.end(), after);
    return found == tagEnds_.end() ? npos : *found;
}

std::size_t TagIndex::elementEnd(std::string_view name, std::size_t start, std::size_t headLength) {
    const NameTags& tags = tagsOf(name);
    const auto firstClosing = std::upper_bound(tags.closings.begin(), tags.closings.end(), start);
    const auto closingsBefore = static_cast<std::ptrdiff_t>(firstClosing - tags.closings.begin());
    const auto openingsBefore = static_cast<std::ptrdiff_t>(
        std::upper_bound(tags.openings.begin(), tags.openings.end(), start) - tags.openings.begin());
    const std::ptrdiff_t wanted = openingsBefore - closingsBefore;
    const auto balance = std::lower_bound(tags.balances.begin(), tags.balances.end(),
                                          std::make_pair(wanted, static_cast<std::size_t>(closingsBefore)));
    if (balance == tags.balances.end() || balance->first != wanted)
        return start + headLength;
    return tags.closings[balance->second] + name.size() + 3;
}

const TagIndex::NameTags& TagIndex::tagsOf(std::string_view name) {
    auto found = names_.find(name);
    if (found == names_.end())
        found = names_.emplace(std::string(name), listTags(name)).first;
    return found->second;
}

TagIndex::NameTags TagIndex::listTags(std::string_view name) const {
    NameTags tags;
    const std::string closing = closingTagOf(name);
    for (const std::size_t at : tagStarts_) {
        pumpEvents();
        // With an empty name a closing tag "</>" also counts as an opening one.
        if (isAcceptedOpening(at, name))
            tags.openings.push_back(at);
        if (bytes_.compare(at, closing.size(), closing) == 0)
            tags.closings.push_back(at);
    }
    std::size_t openingsInFront = 0;
    for (std::size_t j = 0; j < tags.closings.size(); ++j) {
        while (openingsInFront < tags.openings.size() && tags.openings[openingsInFront] < tags.closings[j])
            ++openingsInFront;
        tags.balances.emplace_back(
            static_cast<std::ptrdiff_t>(openingsInFront) - static_cast<std::ptrdiff_t>(j), j);
    }
    std::sort(tags.balances.begin(), tags.balances.end());
    return tags;
}

bool TagIndex::isAcceptedOpening(std::size_t at, std::string_view name) const {
    if (bytes_.compare(at + 1, name.size(), name) != 0)
        return false;
    const std::size_t after = at + 1 + name.size();
    return name.empty() || after == bytes_.size() || !refusesTagEnd(bytes_[after]);
}
