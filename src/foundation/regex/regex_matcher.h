#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct RegexPatternObject;
struct RegexMatchList;

// The program's regular expressions, with VBScript's syntax and results over GBK text. Matching works on the
// text as UTF-16, so a Chinese character is one character to a pattern and a match's position counts UTF-16
// units from 0. Match and group numbers count from 1; a number outside the results gives the empty text.
//
// A pattern that is refused, and a match that runs past the time limit (catastrophic backtracking on an
// outside page), make the call fail: `replace` gives the empty text and `execute` 0.
//
// Copies share the pattern and the results of the last `execute`; since `create` and `execute` always make
// new ones, later calls on either copy never affect the other. A matcher belongs to one thread.
class RegexMatcher {
public:
    // The text escaped as a pattern: each character of the operation's set gets a backslash in front, at GBK
    // character starts only. escapeWildcard turns a file-name wildcard into an unanchored pattern ("*" any
    // run,
    // "?" at most one character, "|" still alternation); escape makes the text match itself; escapeKeepBar
    // keeps
    // "|" as alternation; escapeKeepGroups keeps "|" and the parentheses.
    static std::string escapeWildcard(std::string_view text);
    static std::string escape(std::string_view text);
    static std::string escapeKeepBar(std::string_view text);
    static std::string escapeKeepGroups(std::string_view text);

    // A new pattern object; the results of an earlier `execute` stay. Always true: a pattern is judged when
    // used.
    bool create(std::string_view pattern, bool ignoreCase = true, bool multiline = true, bool global = true);
    // Runs the pattern over the subject (all matches when global, else the first) and keeps the results.
    int execute(std::string_view subject);
    std::string pattern() const;
    // The subject with every match (the first only when not global) replaced by the expanded replacement.
    std::string replace(std::string_view subject, std::string_view replacement = {}) const;
    // As replace, but a failed call gives no text at all, so a caller can keep what it had.
    std::optional<std::string> tryReplace(std::string_view subject, std::string_view replacement = {}) const;

    int matchCount() const;
    std::string match(int matchNumber) const;
    std::string subMatch(int matchNumber, int groupNumber) const;
    // The number of groups of the first match: 0 without results.
    int subMatchCount() const;
    // As match and subMatch; the position, when asked for, receives where the whole match starts (0 for a
    // number outside the results).
    std::string matchWithPosition(int matchNumber, int* position = nullptr) const;
    std::string subMatchWithPosition(int matchNumber, int groupNumber, int* position = nullptr) const;

private:
    // Group 0 is the whole match.
    std::string capture(int matchNumber, int group, int* position) const;

    std::shared_ptr<const RegexPatternObject> regExp_;
    std::shared_ptr<const RegexMatchList> matches_;
};
