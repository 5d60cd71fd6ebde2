#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Text helpers over GBK text (see text_primitives.h for the character model and position rules).

// lineBreakMode: 0 line breaks count nothing, 1 a CR LF pair counts one, 2 each CR and LF counts one (any
// other value acts as 1). A lead byte that ends the text counts nothing.
int countChars(std::string_view text, int lineBreakMode = 1);

// The first n characters, or with n below 0 all but the last |n|; a shorter text comes back whole.
std::string leftChars(std::string_view text, int n, int lineBreakMode = 1);

// The last n characters, or with n below 0 all but the first |n|. Characters are counted from the start, so
// one is never cut.
std::string rightChars(std::string_view text, int n, int lineBreakMode = 1);

// The longest start of the text that holds at most maxBytes bytes and ends between two characters, so that a
// byte limit never splits a double-byte character.
std::string_view leftBytesWholeChars(std::string_view text, std::size_t maxBytes);

// The byte offset just past each character, as countChars counts them (a CR LF pair is one character; a
// lead byte that ends the text belongs to none).
std::vector<std::size_t> characterEnds(std::string_view text);

// The count characters from the 1-based character start on, counted as countChars counts them; fewer when the
// text ends first, nothing for a count below 1 or a start past the last character.
std::string midChars(std::string_view text, int start, int count);

// Replaces search item i by replacement item i, item after item; both lists are split by the separator ("|"
// also when it is given empty); count 0 or below replaces every occurrence.
std::string batchReplace(std::string_view text, std::string_view searchList,
                         std::string_view replacementList = {}, bool caseSensitive = false,
                         bool reuseFirstReplacement = false, std::string_view separator = "|", int count = 0);

// The text between two markers, walking a page: the position goes in and comes out (-2: nothing more to
// find). Markers are searched ignoring ASCII case; their doubled apostrophes are double quotes unless
// literalMarkers, and a second attempt drops the double quotes. An empty marker stands for the start or the
// end of the text; positions then count with the sentinel in front. Offsets move the edges of the result
// (negative ones into the markers), never outside the text. In reverse the start marker is the nearest one in
// front of the end marker, and must lie beyond previousEnd.
std::string textBetween(std::string_view text, std::string_view startMarker, std::string_view endMarker,
                        int& position, bool reverse = false, int startOffset = 0, int endOffset = 0,
                        bool literalMarkers = false, int* previousEnd = nullptr);

// The single-attempt twin of textBetween, without the -2 state; empty markers and restored quotes are written
// back to the caller's markers. In reverse the walk runs from the end, the position becoming the start
// marker's.
std::string textBetweenSimple(std::string_view text, std::string& startMarker, std::string& endMarker,
                              int startOffset = 0, int endOffset = 0, int* position = nullptr,
                              bool reverse = false, bool restoreMarkerQuotes = false);

// Tests the "[fg]"-separated list against the text: every item (or, in any mode, one of them) must occur.
bool containsListItems(std::string_view text, std::string_view list, bool anyMode = false);

// Tests the words of a list against the text (substring or whole text, also each word's traditional form when
// asked); empty words are skipped. `splitWords`, when it holds words, is used instead of the list; when it is
// empty it receives the split list. A matching word ends the test with true in any mode and whenever the hit
// is asked for. hitPosition is the result of the last test made (-1 when no word was tested).
bool matchWordList(std::string_view text, std::string_view wordList, bool anyMode = false,
                   std::string_view separator = "|", std::string* hit = nullptr, int* hitPosition = nullptr,
                   bool alsoTraditional = false, std::vector<std::string>* splitWords = nullptr,
                   bool ignoreCase = true, bool wholeText = false);

// Every pair of apostrophes becomes one double quote.
std::string restoreQuotes(std::string_view text);

// CRC-32 (the one of zlib) as upper-case hexadecimal without leading zeros; empty input gives an empty text.
std::string crc32Hex(std::string_view bytes);

// Digits 0-9 and letters A-Z (either case, A = 10), anything else 0; nothing is validated. The value wraps
// around at 32 bits (two's complement) after each digit.
std::int32_t parseBaseN(std::string_view text, int base);

// Upper-case hexadecimal of the 32-bit value without leading zeros.
std::string intToHex(std::int32_t value);
