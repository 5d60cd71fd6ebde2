#include "foundation/regex/regex_matcher.h"

#include "foundation/regex/pattern_cache.h"
#include "foundation/regex/replacement_template.h"
#include "foundation/text/text_primitives.h"
#include "platform/code_page.h"

#include <vector>

struct RegexPatternObject {
    std::u16string pattern;
    bool global = true;
    std::shared_ptr<const CompiledPattern> compiled; // empty when the pattern is refused
};

struct RegexMatchList {
    std::u16string subject;
    int groupCount = 0;
    std::vector<MatchSpans> matches;
};

namespace {

// ICU counts the limit in steps of its match engine, each a fraction of a millisecond: a runaway match ends
// after a second or two, far above what an honest scan of a large page takes.
constexpr int32_t kMatchTimeLimit = 5000;

constexpr std::string_view kWildcardSpecials = "\\^$+.{}[]=()-\"";
constexpr std::string_view kEscapeSpecials = "\\^$+.{}[]=()?*|\"";
constexpr std::string_view kEscapeSpecialsKeepBar = "\\^$+.{}[]=()?*\"";
constexpr std::string_view kEscapeSpecialsKeepGroups = "\\^$+.{}[]=?*\"";

// One pass at GBK character starts, which gives what replacing each special in turn (the backslash first)
// gives.
std::string escapeCharacters(std::string_view text, std::string_view specials, bool wildcard = false) {
    std::string escaped;
    escaped.reserve(text.size() + text.size() / 8);
    for (std::size_t index = 0; index < text.size();) {
        const std::size_t length = characterLength(text, index);
        const char c = text[index];
        if (length == 1 && specials.find(c) != std::string_view::npos)
            escaped += '\\';
        if (length == 1 && wildcard && (c == '*' || c == '?'))
            escaped += '.';
        escaped.append(text.substr(index, length));
        index += length;
    }
    return escaped;
}

std::u16string toUtf16(std::string_view gbk) {
    return decodeToUtf16(gbk, Charset::Gbk);
}

std::string toGbk(std::u16string_view units) {
    return encodeFromUtf16(units, Charset::Gbk);
}

// Calls the visitor with the spans of each match in turn (only the first when not global). False when
// matching failed: the time limit ran out or ICU reported an error.
template <typename Visitor>
bool forEachMatch(const RegexPatternObject& object, std::u16string_view subject, Visitor visit) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString text(false, subject.data(), static_cast<int32_t>(subject.size()));
    const std::unique_ptr<icu::RegexMatcher> matcher(object.compiled->icuPattern->matcher(text, status));
    if (U_FAILURE(status))
        return false;
    matcher->setTimeLimit(kMatchTimeLimit, status);
    const int groupCount = object.compiled->groupCount;
    MatchSpans spans(2 * static_cast<std::size_t>(groupCount + 1));
    while (matcher->find(status)) {
        for (int group = 0; group <= groupCount; ++group) {
            spans[2 * group] = matcher->start(group, status);
            spans[2 * group + 1] = matcher->end(group, status);
        }
        visit(spans);
        if (!object.global)
            break;
    }
    return U_SUCCESS(status);
}

} // namespace

std::string RegexMatcher::escapeWildcard(std::string_view text) {
    return escapeCharacters(text, kWildcardSpecials, true);
}

std::string RegexMatcher::escape(std::string_view text) {
    return escapeCharacters(text, kEscapeSpecials);
}

std::string RegexMatcher::escapeKeepBar(std::string_view text) {
    return escapeCharacters(text, kEscapeSpecialsKeepBar);
}

std::string RegexMatcher::escapeKeepGroups(std::string_view text) {
    return escapeCharacters(text, kEscapeSpecialsKeepGroups);
}

bool RegexMatcher::create(std::string_view pattern, bool ignoreCase, bool multiline, bool global) {
    auto object = std::make_shared<RegexPatternObject>();
    object->pattern = toUtf16(pattern);
    object->global = global;
    object->compiled = compileVbscriptPattern(object->pattern, ignoreCase, multiline);
    regExp_ = std::move(object);
    return true;
}

int RegexMatcher::execute(std::string_view subject) {
    matches_.reset();
    if (!regExp_ || !regExp_->compiled)
        return 0;
    auto list = std::make_shared<RegexMatchList>();
    list->subject = toUtf16(subject);
    list->groupCount = regExp_->compiled->groupCount;
    const bool matched = forEachMatch(*regExp_, list->subject,
                                      [&](const MatchSpans& spans) { list->matches.push_back(spans); });
    if (!matched)
        return 0;
    matches_ = std::move(list);
    return matchCount();
}

std::string RegexMatcher::pattern() const {
    return regExp_ ? toGbk(regExp_->pattern) : std::string();
}

std::string RegexMatcher::replace(std::string_view subject, std::string_view replacement) const {
    return tryReplace(subject, replacement).value_or(std::string());
}

std::optional<std::string> RegexMatcher::tryReplace(std::string_view subject,
                                                    std::string_view replacement) const {
    if (!regExp_ || !regExp_->compiled)
        return std::nullopt;
    const std::u16string text = toUtf16(subject);
    const ReplacementTemplate expansion(toUtf16(replacement), regExp_->compiled->groupCount);
    std::u16string replaced;
    replaced.reserve(text.size());
    std::size_t copied = 0;
    const bool matched = forEachMatch(*regExp_, text, [&](const MatchSpans& spans) {
        replaced.append(text, copied, static_cast<std::size_t>(spans[0]) - copied);
        expansion.appendExpansion(replaced, text, spans);
        copied = static_cast<std::size_t>(spans[1]);
    });
    if (!matched)
        return std::nullopt;
    replaced.append(text, copied);
    return toGbk(replaced);
}

int RegexMatcher::matchCount() const {
    return matches_ ? static_cast<int>(matches_->matches.size()) : 0;
}

std::string RegexMatcher::match(int matchNumber) const {
    return capture(matchNumber, 0, nullptr);
}

std::string RegexMatcher::subMatch(int matchNumber, int groupNumber) const {
    return subMatchWithPosition(matchNumber, groupNumber, nullptr);
}

int RegexMatcher::subMatchCount() const {
    return matchCount() > 0 ? matches_->groupCount : 0;
}

std::string RegexMatcher::matchWithPosition(int matchNumber, int* position) const {
    return capture(matchNumber, 0, position);
}

std::string RegexMatcher::subMatchWithPosition(int matchNumber, int groupNumber, int* position) const {
    if (groupNumber < 1) {
        if (position)
            *position = 0;
        return {};
    }
    return capture(matchNumber, groupNumber, position);
}

std::string RegexMatcher::capture(int matchNumber, int group, int* position) const {
    if (position)
        *position = 0;
    if (matchNumber < 1 || matchNumber > matchCount() || group > matches_->groupCount)
        return {};
    const MatchSpans& spans = matches_->matches[static_cast<std::size_t>(matchNumber - 1)];
    if (position)
        *position = spans[0];
    const int32_t start = spans[2 * group];
    if (start < 0)
        return {};
    return toGbk(std::u16string_view(matches_->subject).substr(start, spans[2 * group + 1] - start));
}
