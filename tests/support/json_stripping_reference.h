#pragma once

#include "foundation/regex/regex_matcher.h"
#include "foundation/text/text_helpers.h"
#include "platform/gbk_literal.h"

#include <string>
#include <string_view>

// The JSON scanner's stripping operations are defined by patterns (two apostrophes for a double quote, run
// in multiline mode); the tests and the fuzz target compare ours with what the patterns remove.

inline std::string patternReplace(std::string_view pattern, std::string_view text,
                                  std::string_view replacement = {}) {
    RegexMatcher matcher;
    matcher.create(restoreQuotes(pattern));
    return matcher.replace(text, replacement);
}

inline std::string compactByPatterns(std::string_view text) {
    static const std::string spaceBefore = GBK("[\\s　]+(\\[|{|'')");
    static const std::string spaceAfter = GBK("(\\]|}|'')[\\s　]+");
    return patternReplace(spaceAfter, patternReplace(spaceBefore, text, "$1"), "$1");
}

// Compaction applies its patterns to each stretch outside the strings (with the quotes that bound it) and
// leaves the inside of every string, up to a quote no backslash escapes, as it is.
template <typename Pieces> std::string compactOutsideStrings(const Pieces& pieces) {
    std::string result;
    std::string outside;
    bool inString = false;
    bool escaped = false;
    for (const std::string_view piece : pieces) {
        if (!inString) {
            outside += piece;
            if (piece == "\"") {
                result += compactByPatterns(outside);
                outside.clear();
                inString = true;
                escaped = false;
            }
        } else if (piece == "\"" && !escaped) {
            outside = piece;
            inString = false;
        } else {
            result += piece;
            escaped = piece == "\\" && !escaped;
        }
    }
    return result + compactByPatterns(outside);
}
