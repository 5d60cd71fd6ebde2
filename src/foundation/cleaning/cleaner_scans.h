#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// Direct scans for the text cleaner's steps on the path every posted article takes. Each gives what the
// regular expression named beside it gives (matched as the matcher does: leftmost, every match, letters in
// either case), or what batchReplace gives for the list named, in one linear pass over the GBK characters:
// without the round trip through UTF-16, without the backtracking that makes some of these patterns slow on
// unclosed brackets or long words, and without a pass per list item. They work on the characters of the text
// model (a lead byte 0x81-0xFE takes the byte after it; 0x80 and 0xFF stand alone), which on well-formed GBK
// are the matcher's characters.

// The first character start at or after the character start `from` that holds the ASCII byte, or npos.
std::size_t findAsciiCharacter(std::string_view text, char byte, std::size_t from);

// batchReplace of "<p|</p>|<br>|</ br>|</br>|<br />" by the same tags with a CR LF in front (letters in
// either case; the tag comes out as written in the list).
std::string breakBeforeParagraphTags(std::string_view text);

// batchReplace of "Width>|Height>|Width<|Height<" by "Width＞|Height＞|Width＜|Height＜" (letters in either
// case).
std::string protectSizeBrackets(std::string_view text);

// "<[\s\S]+?>" replaced by nothing.
std::string removeTagRuns(std::string_view text);

// "<a[\s\S]+?>[\s\S]+?/a>|<[\s\S]+?>" replaced by nothing.
std::string removeWholeLinksAndTagRuns(std::string_view text);

// "<a[\s\S]+?>[\s\S]+?/a>" replaced by nothing.
std::string removeWholeLinks(std::string_view text);

// "\s|　" replaced by nothing.
std::string removeWhitespaceCharacters(std::string_view text);

// "([a-zA-Z]+://|www.)[^\u4e00-\u9fa5\s'<>"]+" replaced by nothing.
std::string removeWebAddresses(std::string_view text);

// "(.+?)(-|_|—).+" replaced by "$1".
std::string cutLinesAtFirstSeparator(std::string_view text);

// "(\d+)(point)(\d+)" replaced by "$1replacement$3", where point is any of the given characters.
std::string replacePointsBetweenDigits(std::string_view text, std::initializer_list<std::string_view> points,
                                       std::string_view replacement);

// "q([^q]+)q" replaced by "open$1close", for the single-byte quote q.
std::string replaceQuotePairs(std::string_view text, char quote, std::string_view open,
                              std::string_view close);
