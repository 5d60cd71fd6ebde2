#include "foundation/tree/json_scanner.h"

#include "foundation/regex/regex_matcher.h"
#include "foundation/text/text_helpers.h"
#include "foundation/text/text_primitives.h"
#include "platform/event_pump.h"
#include "platform/gbk_literal.h"

#include <algorithm>

namespace {

// What a member or value scan gives when it runs out.
const std::string& ranOut() {
    return GBK("超出");
}

// The stripping operations walk GBK text character by character and test a class of characters at a
// character start. Stretches they keep are copied in one piece.
inline bool isFullWidthSpace(std::string_view text, std::size_t at) {
    return text[at] == '\xA1' && at + 1 < text.size() && text[at + 1] == '\xA1';
}

inline bool isByte(std::string_view text, std::size_t at, char byte) {
    return at < text.size() && text[at] == byte;
}

inline bool isLineBreak(std::string_view text, std::size_t at) {
    return isByte(text, at, '\n') || isByte(text, at, '\r');
}

using ByteSet = std::array<bool, 256>;

constexpr ByteSet byteSet(std::string_view bytes) {
    ByteSet set{};
    for (const char c : bytes)
        set[static_cast<unsigned char>(c)] = true;
    return set;
}

// White space as a pattern's \s reads it (TAB to CR and the space), blanks, and blanks with the quote; each
// also holds the full-width space, whose first byte is listed.
constexpr ByteSet kWhiteSpaceBytes = byteSet("\t\n\v\f\r \xA1");
constexpr ByteSet kBlankBytes = byteSet("\t \xA1");
constexpr ByteSet kBlankOrQuoteBytes = byteSet("\t \"\xA1");

template <const ByteSet& bytes> inline bool isMember(std::string_view text, std::size_t at) {
    const char c = text[at];
    return bytes[static_cast<unsigned char>(c)] && (c != '\xA1' || isFullWidthSpace(text, at));
}

constexpr auto isWhiteSpace = isMember<kWhiteSpaceBytes>;
constexpr auto isBlank = isMember<kBlankBytes>;
constexpr auto isBlankOrQuote = isMember<kBlankOrQuoteBytes>;

using CharacterClass = bool (*)(std::string_view, std::size_t);

// The end of the run of a class of characters that starts at a character start. The last run found is
// remembered: asked again from inside it, the answer is the same, so walking through a run costs its length
// once.
template <CharacterClass member> class RunFinder {
public:
    struct Run {
        std::size_t end = 0;
        bool endsWithLineBreak = false;
    };

    explicit RunFinder(std::string_view text) : text_(text) {}

    bool startsAt(std::size_t at) const { return at < text_.size() && member(text_, at); }

    Run from(std::size_t at) {
        if (at >= start_ && at < run_.end)
            return run_;
        start_ = at;
        std::size_t last = at;
        std::size_t end = at;
        while (end < text_.size() && member(text_, end)) {
            last = end;
            end += characterLength(text_, end);
        }
        run_ = {end, isLineBreak(text_, last)};
        return run_;
    }

private:
    std::string_view text_;
    std::size_t start_ = 0;
    Run run_;
};

// The text with some stretches left out, each given once and in order.
class Omissions {
public:
    explicit Omissions(std::string_view text) : text_(text) {}

    void omit(std::size_t from, std::size_t to) {
        kept_.append(text_, copied_, from - copied_);
        copied_ = to;
    }

    std::string result() && {
        if (copied_ == 0)
            return std::string(text_);
        kept_.append(text_, copied_);
        return std::move(kept_);
    }

private:
    std::string_view text_;
    std::string kept_;
    std::size_t copied_ = 0;
};

bool isOpener(char c) {
    return c == '[' || c == '{' || c == '"';
}

bool isCloser(char c) {
    return c == ']' || c == '}' || c == '"';
}

// What trim leaves empty: a text of blanks only.
bool onlyBlanks(std::string_view text) {
    for (std::size_t at = 0; at < text.size(); at += characterLength(text, at))
        if (!isBlank(text, at))
            return false;
    return true;
}

} // namespace

std::string elementLabel(int number) {
    return "[" + std::to_string(number) + "]";
}

std::string jsonEscape(std::string_view text) {
    std::string escaped = replaceText(text, "\\", "\\\\");
    escaped = replaceText(escaped, "\r\n", "\\n");
    escaped = replaceText(escaped, "\n", "\\n");
    escaped = replaceText(escaped, "\r", "\\n");
    escaped = replaceText(escaped, "\"", "\\\"");
    escaped = replaceText(escaped, "\t", "\\t");
    return replaceText(escaped, "/", "\\/");
}

void JsonScanner::clearBuffers() {
    textBytes_.clear();
    window_ = {1, 0};
    for (std::vector<int>& positions : tokenPositions_)
        positions.clear();
    balanceMarks_.clear();
    tokenHints_.fill(0);
    fromMarkHint_ = 0;
    toMarkHint_ = 0;
    fromQuoteHint_ = 0;
    toQuoteHint_ = 0;
    nestingDepth_ = 0;
}

std::string JsonScanner::normaliseQuotes(std::string_view text) {
    const std::string paired = replaceText(text, "\\\\", "\\|\\|");
    std::string out;
    out.reserve(paired.size() + paired.size() / 8);
    bool afterBackslash = false;
    for (std::size_t at = 0; at < paired.size();) {
        const std::size_t length = characterLength(paired, at);
        const char c = paired[at];
        if (length == 1 && c == '\'') {
            out += afterBackslash ? '\'' : '"';
        } else {
            if (length == 1 && c == '"' && !afterBackslash)
                out += '\\';
            out.append(paired, at, length);
        }
        afterBackslash = length == 1 && c == '\\';
        at += length;
    }
    return replaceText(out, "\\|\\|", "\\\\");
}

std::string JsonScanner::valueAt(std::string_view text, std::string_view path, bool zeroBased) {
    if (path.empty() || parsePath(path) == 0)
        return loadWithinLimits(text) ? compact(text) : std::string();
    zeroBased_ = zeroBased;
    segmentIndex_ = 1;
    foundValue_.clear();
    std::vector<JsonMember> members;
    std::vector<std::string> elements;
    JsonKind kind = JsonKind::Value;
    if (classify(text, &members, &elements, &kind) < 0)
        return {};
    descend(kind, members, elements);
    return restoreEscapes(unquote(foundValue_));
}

// Follows the segments down from the listed members or elements, loading each value on the way; the value
// named by the last segment is kept in foundValue_.
void JsonScanner::descend(JsonKind kind, std::vector<JsonMember>& members,
                          std::vector<std::string>& elements) {
    while (true) {
        const std::string* value = kind == JsonKind::Array ? walkArray(elements) : walkObject(members);
        if (!value)
            return;
        if (segmentIndex_ == segments_.size()) {
            foundValue_ = *value;
            return;
        }
        ++segmentIndex_;
        // The lists are refilled from the value, so it must not live in them.
        const std::string inner = *value;
        kind = kindOf(inner);
        if (kind == JsonKind::Object)
            objectMembers(inner, members);
        else if (kind == JsonKind::Array)
            arrayElements(inner, elements);
        else
            return;
    }
}

const std::string* JsonScanner::walkObject(const std::vector<JsonMember>& members) const {
    const std::string& segment = segments_[segmentIndex_ - 1];
    for (const JsonMember& member : members)
        if (member.name == segment)
            return &member.value;
    return nullptr;
}

const std::string* JsonScanner::walkArray(const std::vector<std::string>& elements) const {
    const std::string& segment = segments_[segmentIndex_ - 1];
    for (std::size_t i = 0; i < elements.size(); ++i)
        if (elementLabel(static_cast<int>(i) + (zeroBased_ ? 0 : 1)) == segment)
            return &elements[i];
    return nullptr;
}

std::string JsonScanner::unquote(std::string_view text) {
    Omissions out(text);
    RunFinder<isWhiteSpace> spaces(text);
    RunFinder<isBlankOrQuote> edges(text);
    bool lineStart = true;
    for (std::size_t at = 0; at < text.size();) {
        if (!isWhiteSpace(text, at) && text[at] != '"') {
            lineStart = false;
            at += characterLength(text, at);
            continue;
        }
        // The alternatives in the order a pattern tries them at this character: white space with the quote
        // after it, a quote with the white space after it, blanks and quotes at a line's start or end.
        if (spaces.startsAt(at)) {
            const std::size_t end = spaces.from(at).end;
            if (isByte(text, end, '"')) {
                out.omit(at, end + 1);
                at = end + 1;
                lineStart = false;
                continue;
            }
        }
        if (text[at] == '"' && spaces.startsAt(at + 1)) {
            const auto run = spaces.from(at + 1);
            out.omit(at, run.end);
            at = run.end;
            lineStart = run.endsWithLineBreak;
            continue;
        }
        if (edges.startsAt(at)) {
            const std::size_t end = edges.from(at).end;
            if (lineStart || end == text.size() || isLineBreak(text, end)) {
                out.omit(at, end);
                at = end;
                lineStart = false;
                continue;
            }
        }
        lineStart = isLineBreak(text, at);
        at += characterLength(text, at);
    }
    return std::move(out).result();
}

std::string JsonScanner::trim(std::string_view text) {
    Omissions out(text);
    RunFinder<isBlank> blanks(text);
    bool lineStart = true;
    for (std::size_t at = 0; at < text.size();) {
        if (!isBlank(text, at)) {
            lineStart = isLineBreak(text, at);
            at += characterLength(text, at);
            continue;
        }
        const std::size_t end = blanks.from(at).end;
        if (lineStart || end == text.size() || isLineBreak(text, end))
            out.omit(at, end);
        at = end;
        lineStart = false;
    }
    return std::move(out).result();
}

int JsonScanner::classify(std::string_view text, std::vector<JsonMember>* members,
                          std::vector<std::string>* elements, JsonKind* kind) {
    std::vector<JsonMember> unusedMembers;
    std::vector<std::string> unusedElements;
    std::vector<JsonMember>& memberList = members ? *members : unusedMembers;
    std::vector<std::string>& elementList = elements ? *elements : unusedElements;
    memberList.clear();
    elementList.clear();
    JsonKind found = JsonKind::Value;
    const bool loaded = loadReply(text, found);
    if (kind)
        *kind = found;
    if (!loaded)
        return -1;
    return found == JsonKind::Array ? arrayElements(elementList) : objectMembers(memberList);
}

bool JsonScanner::loadReply(std::string_view text, JsonKind& kind) {
    kind = JsonKind::Value;
    if (!loadWithinLimits(text))
        return false;
    if (nextToken(OpenBrace, 1) == -1 && nextToken(OpenBracket, 1) == -1)
        load("[" + std::string(text) + "]");
    const int brace = nextToken(OpenBrace, 1);
    const int bracket = nextToken(OpenBracket, 1);
    const bool array = brace == -1 || (bracket != -1 && bracket < brace);
    kind = array ? JsonKind::Array : JsonKind::Object;
    return true;
}

std::string JsonScanner::takeLoadedText() {
    std::string text = std::move(textBytes_);
    clearBuffers();
    // A reply's index is as large as the reply; the next load builds its own.
    for (std::vector<int>& positions : tokenPositions_)
        std::vector<int>().swap(positions);
    std::vector<BalanceMark>().swap(balanceMarks_);
    return text;
}

std::size_t JsonScanner::memberAndElementBound() const {
    return tokenPositions_[Comma].size() + tokenPositions_[OpenBrace].size() +
           tokenPositions_[OpenBracket].size() + 1;
}

std::string_view JsonScanner::spanText(std::string_view text, JsonSpan span) {
    const auto from = static_cast<std::size_t>(span.from);
    return text.substr(from, static_cast<std::size_t>(span.to) - from - 1);
}

std::string JsonScanner::spanValue(std::string_view text, JsonSpan span) {
    return trim(spanText(text, span));
}

JsonKind JsonScanner::spanKind(std::string_view text, JsonSpan span) {
    const std::string_view value = spanText(text, span);
    std::size_t first = 0;
    while (first < value.size() && isBlank(value, first))
        first += characterLength(value, first);
    return kindOf(value.substr(first));
}

// The searches see the stretch alone, as if it had been loaded by itself: the tokens outside it do not
// exist and its end is the end of the text.
void JsonScanner::narrowTo(JsonSpan span) {
    window_ = {span.from + 1, span.to - 1};
}

void JsonScanner::widenToWholeText() {
    window_ = {1, textLength()};
}

int JsonScanner::memberSpans(JsonSpan within, std::vector<JsonMemberSpan>& list) {
    narrowTo(within);
    list.clear();
    int position = nextToken(OpenBrace, 1);
    while (position != -1) {
        pumpEvents();
        std::string name = memberName(position, position);
        if (position == -1)
            break;
        const int colon = position;
        position = valueEnd(colon);
        if (position == -1)
            break;
        list.push_back({std::move(name), {colon, position}});
    }
    widenToWholeText();
    return static_cast<int>(list.size());
}

int JsonScanner::elementSpans(JsonSpan within, std::vector<JsonSpan>& list) {
    narrowTo(within);
    list.clear();
    for (int start = nextToken(OpenBracket, 1); start != -1;) {
        pumpEvents();
        int end = start;
        do {
            const int comma = nextToken(Comma, end + 1);
            end = comma != -1 ? comma : nextToken(CloseBracket, end + 1);
        } while (end != -1 && !isBalanced(start, end));
        if (end == -1)
            break;
        list.push_back({start, end});
        start = end;
    }
    if (list.size() == 1 && onlyBlanks(spanText(textBytes_, list.front())))
        list.clear();
    widenToWholeText();
    return static_cast<int>(list.size());
}

int JsonScanner::objectMembers(std::vector<JsonMember>& list) {
    std::vector<JsonMemberSpan> spans;
    memberSpans(loadedSpan(), spans);
    list.clear();
    for (JsonMemberSpan& member : spans)
        list.push_back({std::move(member.name), spanValue(textBytes_, member.value)});
    return static_cast<int>(list.size());
}

int JsonScanner::objectMembers(std::string_view text, std::vector<JsonMember>& list) {
    load(text);
    return objectMembers(list);
}

int JsonScanner::arrayElements(std::vector<std::string>& list) {
    std::vector<JsonSpan> spans;
    elementSpans(loadedSpan(), spans);
    list.clear();
    for (const JsonSpan& span : spans)
        list.push_back(spanValue(textBytes_, span));
    return static_cast<int>(list.size());
}

int JsonScanner::arrayElements(std::string_view text, std::vector<std::string>& list) {
    load(text);
    return arrayElements(list);
}

JsonKind JsonScanner::kindOf(std::string_view text) {
    if (text.empty())
        return JsonKind::Value;
    if (text.front() == '[')
        return JsonKind::Array;
    return text.front() == '{' ? JsonKind::Object : JsonKind::Value;
}

JsonKind JsonScanner::firstToken(std::string_view text, int* position) {
    JsonKind first = JsonKind::Value;
    int firstPosition = -1;
    for (const auto& [token, kind] : {std::pair{"{", JsonKind::Object}, std::pair{"[", JsonKind::Array},
                                      std::pair{"\"", JsonKind::Value}}) {
        const int found = findText(text, token);
        if (found != -1 && (firstPosition == -1 || found < firstPosition)) {
            firstPosition = found;
            first = kind;
        }
    }
    if (position)
        *position = firstPosition;
    return first;
}

namespace {

// A dot that lies inside a quoted name: a double quote between the segment start and the dot without a
// second one before the dot.
bool dotInsideQuotes(std::string_view path, int segmentStart, int dot) {
    const int open = findText(path, "\"", segmentStart + 1);
    if (open == -1 || open >= dot)
        return false;
    const int close = findText(path, "\"", open + 1);
    return close == -1 || close >= dot;
}

} // namespace

int JsonScanner::parsePath(std::string_view path) {
    const std::string restored = restoreQuotes(path);
    const int length = static_cast<int>(restored.size());
    segments_.clear();
    int segmentStart = 0;
    for (int dot = 0;;) {
        dot = findText(restored, ".", dot + 1);
        const bool lastPass = dot == -1;
        if (lastPass)
            dot = length + 1;
        if (!dotInsideQuotes(restored, segmentStart, dot)) {
            const std::string_view segment(restored.data() + segmentStart,
                                           static_cast<std::size_t>(dot - segmentStart - 1));
            segments_.push_back(unquote(segment));
            segmentStart = dot;
        }
        if (lastPass)
            break;
    }
    return static_cast<int>(segments_.size());
}

int JsonScanner::getSegments(std::vector<std::string>& list) const {
    list = segments_;
    return static_cast<int>(list.size());
}

std::string JsonScanner::bracketForm(std::string_view path, int mode) {
    RegexMatcher matcher;
    if (mode == 0) {
        matcher.create("\\.(\\[\\d+\\])");
        return matcher.replace(path, "$1");
    }
    if (mode == 1) {
        matcher.create("([^\\.])(\\[\\d+\\])(\\.?)");
        return matcher.replace(path, "$1.$2$3");
    }
    return {};
}

namespace {

// Where a string value that starts after the opening quote at the index ends: the index of its closing
// quote, or the text's size when none comes.
std::size_t stringEnd(std::string_view text, std::size_t afterQuote) {
    bool escaped = false;
    for (std::size_t at = afterQuote; at < text.size();) {
        const std::size_t length = characterLength(text, at);
        if (length == 1 && text[at] == '"' && !escaped)
            return at;
        escaped = length == 1 && text[at] == '\\' && !escaped;
        at += length;
    }
    return text.size();
}

} // namespace

std::string JsonScanner::compact(std::string_view text) {
    Omissions out(text);
    RunFinder<isWhiteSpace> spaces(text);
    char previous = 0;
    for (std::size_t at = 0; at < text.size();) {
        if (!isWhiteSpace(text, at)) {
            const std::size_t length = characterLength(text, at);
            previous = length == 1 ? text[at] : 0;
            at += length;
            if (previous == '"')
                at = std::min(stringEnd(text, at) + 1, text.size());
            continue;
        }
        const std::size_t end = spaces.from(at).end;
        if (isCloser(previous) || (end < text.size() && isOpener(text[end])))
            out.omit(at, end);
        at = end;
        previous = ' ';
    }
    return std::move(out).result();
}

std::string JsonScanner::protectEscapes(std::string_view text) {
    if (text.find('\\') == std::string_view::npos)
        return std::string(text);
    std::string protectedText = replaceText(text, "\\\\", "\\|\\|");
    protectedText = replaceText(protectedText, "\\\"", "#SYH#");
    return replaceText(protectedText, "\\|\\|", "\\\\");
}

std::string JsonScanner::restoreEscapes(std::string_view text) {
    return replaceText(text, "#SYH#", "\\\"");
}

void JsonScanner::load(std::string_view text) {
    clearBuffers();
    textBytes_ = compact(protectEscapes(text));
    indexOutsideStrings();
    widenToWholeText();
}

bool JsonScanner::loadWithinLimits(std::string_view text) {
    if (text.size() > kMaxReplyBytes) {
        clearBuffers();
        return false;
    }
    load(text);
    return nestingDepth_ <= kMaxNesting;
}

namespace {

// The token number of each byte (in the order of the scanner's tokens), -1 for the others.
constexpr std::array<std::int8_t, 256> kTokenOfByte = [] {
    std::array<std::int8_t, 256> table{};
    table.fill(-1);
    constexpr std::string_view tokenBytes = "{}[]\":,";
    for (std::size_t i = 0; i < tokenBytes.size(); ++i)
        table[static_cast<unsigned char>(tokenBytes[i])] = static_cast<std::int8_t>(i);
    return table;
}();

// The first double quote at a character start from the character start on, or npos. The byte after one that
// is not a lead byte always starts a character, so a quote starts one when the run of lead bytes in front of
// it is even.
std::size_t nextQuote(std::string_view text, std::size_t from) {
    while (from < text.size()) {
        const std::size_t quote = text.find('"', from);
        if (quote == std::string_view::npos)
            return quote;
        std::size_t runStart = quote;
        while (runStart > from && isLeadByte(text[runStart - 1]))
            --runStart;
        if ((quote - runStart) % 2 == 0)
            return quote;
        from = quote + 1;
    }
    return std::string_view::npos;
}

} // namespace

// One walk over the loaded text at character starts: the quotes are paired from the start, the walk jumps
// from each opening quote to its partner (a last quote without one leaves the rest to be read on), and every
// structural byte outside the strings is indexed.
void JsonScanner::indexOutsideStrings() {
    BalanceMark counts{0, 0, 0};
    int depth = 0;
    const auto record = [&](Token token, std::size_t at) {
        counts.position = static_cast<int>(at) + 1;
        tokenPositions_[token].push_back(counts.position);
        switch (token) {
        case OpenBrace:
            ++counts.braces;
            ++depth;
            break;
        case CloseBrace:
            --counts.braces;
            --depth;
            break;
        case OpenBracket:
            ++counts.brackets;
            ++depth;
            break;
        case CloseBracket:
            --counts.brackets;
            --depth;
            break;
        default:
            return;
        }
        depth = std::max(depth, 0);
        nestingDepth_ = std::max(nestingDepth_, depth);
        balanceMarks_.push_back(counts);
    };
    for (std::size_t at = 0; at < textBytes_.size();) {
        if (isLeadByte(textBytes_[at])) {
            at += 2;
            continue;
        }
        const std::int8_t index = kTokenOfByte[static_cast<unsigned char>(textBytes_[at])];
        if (index < 0) {
            ++at;
            continue;
        }
        record(static_cast<Token>(index), at);
        if (index == Quote) {
            const std::size_t close = nextQuote(textBytes_, at + 1);
            if (close != std::string::npos) {
                record(Quote, close);
                at = close;
            }
        }
        ++at;
    }
}

namespace {

// The index of the first item that is not below the value, searched outward from the index found last time:
// the scans move forward through the text, so a search costs about the logarithm of the distance moved.
template <typename Item, typename Below>
std::size_t lowerBoundNear(const std::vector<Item>& items, int value, std::size_t& hint, Below below) {
    const std::size_t count = items.size();
    std::size_t low = 0;
    std::size_t high = std::min(hint, count);
    std::size_t step = 1;
    if (high < count && below(items[high], value)) {
        // Everything before low is below the value.
        low = high + 1;
        while (low + step - 1 < count && below(items[low + step - 1], value)) {
            low += step;
            step *= 2;
        }
        high = std::min(low + step - 1, count);
    } else {
        // Nothing from high on is below the value.
        while (high >= step && !below(items[high - step], value)) {
            high -= step;
            step *= 2;
        }
        low = high >= step ? high - step + 1 : 0;
    }
    const auto found = std::lower_bound(items.begin() + static_cast<std::ptrdiff_t>(low),
                                        items.begin() + static_cast<std::ptrdiff_t>(high), value, below);
    hint = static_cast<std::size_t>(found - items.begin());
    return hint;
}

} // namespace

int JsonScanner::nextToken(Token token, int from) const {
    const std::vector<int>& positions = tokenPositions_[token];
    const std::size_t found = lowerBoundNear(positions, std::max(from, window_.first), tokenHints_[token],
                                             [](int position, int at) { return position < at; });
    return found == positions.size() || positions[found] > window_.last ? -1 : positions[found];
}

bool JsonScanner::tokenAt(int position, Token token) const {
    return position >= 1 && nextToken(token, position) == position;
}

// The last balance mark that lies before the position, or null.
const JsonScanner::BalanceMark* JsonScanner::lastMarkBefore(int position, std::size_t& hint) const {
    const std::size_t after = lowerBoundNear(
        balanceMarks_, position, hint, [](const BalanceMark& mark, int at) { return mark.position < at; });
    return after == 0 ? nullptr : &balanceMarks_[after - 1];
}

bool JsonScanner::isBalanced(int from, int to) const {
    if (from == -1 || to == -1)
        return false;
    static constexpr BalanceMark kNone{0, 0, 0};
    const BalanceMark* before = lastMarkBefore(from + 1, fromMarkHint_);
    const BalanceMark* last = lastMarkBefore(to, toMarkHint_);
    const BalanceMark& first = before ? *before : kNone;
    const BalanceMark& end = last ? *last : kNone;
    const bool bracketsBalanced =
        end.position <= first.position || (end.braces == first.braces && end.brackets == first.brackets);
    return bracketsBalanced && quotesBetween(from, to) % 2 == 0;
}

std::size_t JsonScanner::quotesBetween(int from, int to) const {
    const std::vector<int>& quotes = tokenPositions_[Quote];
    const auto below = [](int position, int at) { return position < at; };
    const std::size_t first = lowerBoundNear(quotes, std::max(from + 1, 1), fromQuoteHint_, below);
    const std::size_t end = lowerBoundNear(quotes, to, toQuoteHint_, below);
    return end > first ? end - first : 0;
}

std::string JsonScanner::memberName(int position, int& next) const {
    int start = position;
    if (!tokenAt(start, OpenBrace) && !tokenAt(start, Comma)) {
        const int brace = nextToken(OpenBrace, start);
        if (brace != -1)
            start = brace;
    }
    const int nameOpen = nextToken(Quote, start);
    const int nameClose = nextToken(Quote, nameOpen + 1);
    int colon = nextToken(Colon, start + 1);
    // A colon between the name's quotes belongs to the name.
    if (colon != -1 && colon >= nameOpen && colon <= nameClose)
        colon = nextToken(Colon, nameClose + 1);
    next = colon;
    if (colon == -1)
        return ranOut();
    return unquote(slice(start, colon));
}

std::string JsonScanner::memberValue(int position, int& next) const {
    next = valueEnd(position);
    return next == -1 ? ranOut() : slice(position, next);
}

int JsonScanner::valueEnd(int position) const {
    const int textEnd = window_.last + 1;
    int from = position;
    int last = 0;
    while (true) {
        const int comma = nextToken(Comma, from + 1);
        const int closeBrace = nextToken(CloseBrace, from + 1);
        int candidate = comma != -1 && (closeBrace == -1 || comma < closeBrace) ? comma
                        : closeBrace != -1                                      ? closeBrace
                                                                                : textEnd;
        const int openBracket = nextToken(OpenBracket, from + 1);
        const int openBrace = nextToken(OpenBrace, from + 1);
        // A nested array or object before the candidate: try its first closing byte instead.
        const bool nested =
            (openBracket != -1 && openBracket < candidate) || (openBrace != -1 && openBrace < candidate);
        if (nested) {
            candidate = openBracket != -1 && openBracket < candidate
                            ? nextToken(CloseBracket, openBracket + 1)
                            : nextToken(CloseBrace, openBrace + 1);
            if (candidate == -1)
                break;
        } else {
            if (candidate <= last)
                break;
            last = candidate;
        }
        if (isBalanced(position, candidate))
            return candidate;
        from = candidate;
    }
    return -1;
}

std::string JsonScanner::slice(int from, int to, bool inclusive) const {
    const int first = std::max(inclusive ? from : from + 1, window_.first);
    const int last = std::min(inclusive ? to : to - 1, window_.last);
    if (last < first)
        return {};
    return textBytes_.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1));
}

bool JsonScanner::evenQuotes(int from, int to) const {
    return quotesBetween(from, to) % 2 == 0;
}
