#pragma once

#include "platform/gbk_characters.h"

#include <string>
#include <string_view>
#include <vector>

// The primitives every GBK text operation rests on. A character is a lead byte (0x81-0xFE) with the byte after
// it, or any other single byte; matches are tried only at character starts. Positions count bytes from 1;
// -1 means not found. Ignoring case folds only the ASCII letters, never the second byte of a character (B0 41
// and B0 61 are different characters). The searches, replace and split take time linear in the text.

// The first occurrence at or after the start position (0 or below: the start of the text), counting character
// starts from that position. An empty wanted text is found at 1 in a non-empty text.
int findText(std::string_view text, std::string_view wanted, int start = 1, bool ignoreCase = false);

// The last occurrence that ends before the position (its last byte at position - 1 or earlier), or the last
// in the whole text when the position is -1; character starts are counted from the first byte.
int findTextBackward(std::string_view text, std::string_view wanted, int before = -1,
                     bool ignoreCase = false);

// Replaces, from left to right without overlaps, the first count occurrences (all when count is 0 or below).
std::string replaceText(std::string_view text, std::string_view wanted, std::string_view replacement,
                        int count = 0, bool ignoreCase = false);

// Pieces between separators; an empty piece between two separators or before a leading one is kept, an empty
// piece after a final separator is dropped, and an empty text gives no pieces.
std::vector<std::string> splitText(std::string_view text, std::string_view separator);

// A-Z lowered, never a second byte of a double-byte character.
std::string toLowerAscii(std::string_view text);
bool equalsIgnoreCase(std::string_view a, std::string_view b);

// Reads a number the way the program reads numbers from text: leading blanks and a sign are allowed,
// full-width digits count as digits, reading stops at the first other byte, and a text without digits reads
// as 0. Values beyond the 32-bit range are held at its ends.
int readInteger(std::string_view text);

// Half-width spaces and the full-width space (A1 A1) taken off both ends; nothing else.
std::string trimSpaces(std::string_view text);
