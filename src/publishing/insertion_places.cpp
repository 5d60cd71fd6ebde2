/*
 * Works out where a word may be put into a text without splitting numbers, Latin words or markup.
 * The constructor notes where each character ends, collects the stretches of places that must stay
 * closed, then sorts and merges them. After that, place only reads this state: it moves a drawn
 * place off a Latin word first and out of a closed stretch second. Places and characters count
 * from 1 while byte offsets count from 0, and byteAt and characterAtByte convert between them. The
 * text is held as a view, so its bytes must outlive the object.
 */
#include "publishing/insertion_places.h"

#include "foundation/text/text_helpers.h"
#include "foundation/text/text_primitives.h"
#include "platform/gbk_literal.h"

#include <algorithm>
#include <array>

namespace {

// Limits the scan after an "&": a name or number with more characters than this is not followed by
// ";" at the limit and so counts as plain text.
constexpr std::size_t kLongestEntityName = 32;

bool isAsciiLetterOrDigit(char byte) {
    return (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
}

bool isHexDigit(char byte) {
    return (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'f') || (byte >= 'A' && byte <= 'F');
}

// Punctuation that joins letters and digits into one run ("3.14", "a@b.com", "010-1234"); the brackets of
// tags never do, so a run ends where markup begins.
bool joinsRun(char byte) {
    return byte > ' ' && byte < 0x7F && !isAsciiLetterOrDigit(byte) && byte != '<' && byte != '>';
}

// A date or time written with Chinese units stays one run: the unit belongs to the number in front of it.
bool isDateUnit(std::string_view character) {
    static const std::array<std::string, 8> units = {GBK("年"), GBK("月"), GBK("日"), GBK("号"),
                                                     GBK("时"), GBK("点"), GBK("分"), GBK("秒")};
    return std::find(units.begin(), units.end(), character) != units.end();
}

bool startsWithIgnoringCase(std::string_view text, std::size_t at, std::string_view prefix) {
    return at + prefix.size() <= text.size() && equalsIgnoreCase(text.substr(at, prefix.size()), prefix);
}

// Just past the first occurrence of the wanted text at or after the byte offset; the text's end when none.
std::size_t endOfNext(std::string_view text, std::string_view wanted, std::size_t from, bool ignoreCase) {
    // findText counts positions from 1, hence the 1 added to the offset going in and taken off the
    // result coming out.
    const int found = findText(text, wanted, static_cast<int>(from) + 1, ignoreCase);
    return found < 0 ? text.size() : static_cast<std::size_t>(found) - 1 + wanted.size();
}

// "<script" or "<style" as an element's opening tag, not the start of a longer name.
bool opensRawTextElement(std::string_view text, std::size_t at, std::string_view name) {
    if (!startsWithIgnoringCase(text, at + 1, name))
        return false;
    // The character after the name decides: "<style>" and "<style type" open the element,
    // "<styles>" does not. A text that ends right after the name counts as opening too.
    const std::size_t next = at + 1 + name.size();
    return next == text.size() || std::string_view(" \t\r\n\f/>").find(text[next]) != std::string_view::npos;
}

std::size_t rawTextElementEnd(std::string_view text, std::size_t at, std::string_view name) {
    const std::string closing = "</" + std::string(name);
    // The search starts behind the opening name, so the whole content, with any brackets in it,
    // belongs to the stretch. Without a closing tag the stretch runs to the end of the text.
    const std::size_t closingEnd = endOfNext(text, closing, at + 1 + name.size(), true);
    return closingEnd == text.size() ? closingEnd : endOfNext(text, ">", closingEnd, false);
}

// A tag runs from "<" to the next ">" with no other bracket between them; npos when no ">" comes first.
std::size_t plainTagEnd(std::string_view text, std::size_t at) {
    for (std::size_t i = at + 1; i < text.size(); i += characterLength(text, i)) {
        if (text[i] == '>')
            return i + 1;
        if (text[i] == '<')
            break;
    }
    return std::string_view::npos;
}

// Just past the markup that starts with the "<" at the offset; npos when it starts none.
std::size_t markupEnd(std::string_view text, std::size_t at) {
    if (text.compare(at, 4, "<!--") == 0)
        return endOfNext(text, "-->", at + 4, false);
    // Must come before the plain tag: plainTagEnd would stop at the ">" of the opening tag and
    // leave the script or style text open to words.
    for (std::string_view name : {"script", "style"})
        if (opensRawTextElement(text, at, name))
            return rawTextElementEnd(text, at, name);
    // In "a < b <i>" the first "<" meets another "<" before a ">" and is plain text; the second
    // one opens the tag.
    return plainTagEnd(text, at);
}

// Just past the named or numeric entity that starts with the "&" at the offset; npos when it is none.
std::size_t entityEnd(std::string_view text, std::size_t at) {
    std::size_t i = at + 1;
    const bool numeric = i < text.size() && text[i] == '#';
    const bool hexadecimal = numeric && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X');
    // Steps over "#" or "#x", so that nameStart is the first character of the name or number
    // itself.
    i += numeric ? (hexadecimal ? 2 : 1) : 0;
    const std::size_t nameStart = i;
    auto belongs = [&](char byte) {
        // A named entity must begin with a letter: "&frac12;" is one, "&12;" is not.
        if (!numeric)
            return isAsciiLetterOrDigit(byte) && (i > nameStart || !(byte >= '0' && byte <= '9'));
        return hexadecimal ? isHexDigit(byte) : byte >= '0' && byte <= '9';
    };
    while (i < text.size() && i - nameStart < kLongestEntityName && belongs(text[i]))
        ++i;
    // At least one character and the closing ";" are required, so "&;" and the "&" in "a=1&b=2"
    // stay plain text.
    if (i == nameStart || i >= text.size() || text[i] != ';')
        return std::string_view::npos;
    return i + 1;
}

} // namespace

InsertionPlaces::InsertionPlaces(std::string_view text, bool keepMarkupWhole)
    : text_(text), ends_(characterEnds(text)) {
    // Both guards only append to guarded_, and their stretches may overlap or be out of order;
    // mergeGuarded has to come last to give guardedAt the sorted, separate stretches it relies on.
    guardAsciiRuns();
    if (keepMarkupWhole)
        guardMarkup();
    mergeGuarded();
}

InsertionPlaces::Placement InsertionPlaces::place(int drawn, std::string_view word) const {
    Placement placement{drawn, std::string(word)};
    // Has to precede the guard check: the space it finds may lie inside a tag, between two
    // attributes, and the check then moves the word out of the tag.
    moveOffLatinWord(placement.after, placement.text);
    const Guarded* guarded = guardedAt(placement.after);
    if (!guarded)
        return placement;
    const int at = placement.after;
    // The open places around a stretch are first - 1 and last + 1. With places 3 to 6 closed, a
    // word at 4 goes to 2 and a word at 5 goes to 7.
    placement.after = at - guarded->first < guarded->last + 1 - at ? guarded->first - 1 : guarded->last + 1;
    // The text may carry a space added by moveOffLatinWord; taking the word afresh drops it. After
    // a plain ASCII run the space is kept.
    if (guarded->markup)
        placement.text = std::string(word);
    return placement;
}

void InsertionPlaces::guardAsciiRuns() {
    // Characters count from 1, so 0 means that no run is open.
    int runFirst = 0;
    int runLast = 0;
    auto closeRun = [&] {
        // Place h lies after character h, so a run of characters 1 to 4, such as "3.14", closes
        // places 1 to 3. A run of one character has no place inside it.
        if (runLast > runFirst)
            guarded_.push_back({runFirst, runLast - 1, false});
        runFirst = runLast = 0;
    };
    bool afterDigit = false;
    for (int position = 1; position <= characterCount(); ++position) {
        const std::size_t begin = byteAt(position - 1);
        const std::string_view character = text_.substr(begin, byteAt(position) - begin);
        const char byte = character.front();
        const bool single = character.size() == 1;
        // A date unit counts only directly after a digit. In "2024年1月5日" each unit extends the run
        // and the next digit carries on, while a unit in ordinary prose ends any open run.
        if ((single && isAsciiLetterOrDigit(byte)) || (afterDigit && isDateUnit(character))) {
            runFirst = runFirst == 0 ? position : runFirst;
            runLast = position;
        } else if (!single || !joinsRun(byte)) {
            closeRun();
        }
        afterDigit = single && byte >= '0' && byte <= '9';
    }
    closeRun();
}

void InsertionPlaces::guardMarkup() {
    std::size_t i = 0;
    while (i < text_.size()) {
        const std::size_t end = text_[i] == '<'   ? markupEnd(text_, i)
                                : text_[i] == '&' ? entityEnd(text_, i)
                                                  : std::string_view::npos;
        // A "<" or "&" that starts no markup is passed like any other character, and the search
        // goes on right behind it.
        if (end == std::string_view::npos) {
            i += characterLength(text_, i);
            continue;
        }
        guardBytes(i, end);
        i = end;
    }
}

void InsertionPlaces::guardBytes(std::size_t begin, std::size_t end) {
    const int first = characterAtByte(begin);
    // The end offset is exclusive, so end - 1 is the stretch's last byte. A tag "<b>" made of
    // characters 5 to 7 closes places 5 and 6; places 4 and 7, just outside it, stay open.
    const int last = std::min(characterAtByte(end - 1), characterCount());
    if (last > first)
        guarded_.push_back({first, last - 1, true});
}

void InsertionPlaces::mergeGuarded() {
    std::sort(guarded_.begin(), guarded_.end(),
              [](const Guarded& a, const Guarded& b) { return a.first < b.first; });
    std::vector<Guarded> merged;
    for (const Guarded& stretch : guarded_) {
        // Stretches that merely touch are joined as well: with 1 to 3 and 4 to 6 kept apart, a
        // word leaving the first one forward would land on 4, inside the second.
        if (merged.empty() || stretch.first > merged.back().last + 1) {
            merged.push_back(stretch);
            continue;
        }
        merged.back().last = std::max(merged.back().last, stretch.last);
        // One markup part makes the whole stretch markup, which decides in place whether a
        // trailing space is dropped.
        merged.back().markup = merged.back().markup || stretch.markup;
    }
    guarded_ = std::move(merged);
}

const InsertionPlaces::Guarded* InsertionPlaces::guardedAt(int place) const {
    // Finds the first stretch that begins after the place; as the stretches are sorted and do not
    // overlap, only the one before it can contain the place.
    auto after = std::upper_bound(guarded_.begin(), guarded_.end(), place,
                                  [](int value, const Guarded& stretch) { return value < stretch.first; });
    if (after == guarded_.begin())
        return nullptr;
    const Guarded& candidate = *std::prev(after);
    return place <= candidate.last ? &candidate : nullptr;
}

int InsertionPlaces::characterAtByte(std::size_t byte) const {
    // The first end offset greater than the byte belongs to the character that holds it. With ends
    // 2 and 3, byte 1 is in character 1 and byte 2 in character 2.
    return static_cast<int>(std::upper_bound(ends_.begin(), ends_.end(), byte) - ends_.begin()) + 1;
}

bool InsertionPlaces::isCharacterStart(std::size_t byte) const {
    return byte == 0 || std::binary_search(ends_.begin(), ends_.end(), byte);
}

int InsertionPlaces::spaceBackward(int from) const {
    // The number returned is that of the space character itself, which is also the place right
    // after it; -1 means there is none. A match inside a longer character is skipped and the
    // search goes on before it.
    std::size_t limit = byteAt(from);
    while (limit > 0) {
        const std::size_t found = text_.rfind(' ', limit - 1);
        if (found == std::string_view::npos)
            return -1;
        if (isCharacterStart(found))
            return characterAtByte(found);
        limit = found;
    }
    return -1;
}

int InsertionPlaces::spaceForward(int from) const {
    for (std::size_t found = text_.find(' ', byteAt(from - 1)); found != std::string_view::npos;
         found = text_.find(' ', found + 1))
        if (isCharacterStart(found))
            return characterAtByte(found);
    return -1;
}

void InsertionPlaces::moveOffLatinWord(int& place, std::string& text) const {
    // Place 0 has no character before it to look at.
    if (place < 1 || place > characterCount())
        return;
    const char first = toLowerAscii(text_.substr(byteAt(place - 1), 1)).front();
    if (first == ' ') {
        text += ' ';
        return;
    }
    if (first < 'a' || first > 'z')
        return;
    const int before = spaceBackward(place);
    const int after = spaceForward(place);
    // With spaces at characters 4 and 10, a word drawn at 6 goes back to 4 (2 against 4), and one
    // drawn at 7 goes on to 10 (3 against 3).
    if (before != -1 && (after == -1 || place - before < after - place))
        place = before;
    else if (after != -1)
        place = after;
    // Also added when no space was found and the place did not move; place may then still shift
    // the word to an end of the run.
    text += ' ';
}
