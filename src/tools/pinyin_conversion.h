#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// How the syllables are written: 0 the text is left as it is, 1 only the first Chinese character of the whole
// text capitalised, 2 every syllable capitalised, 3 all upper case, 4 all lower case.
enum PinyinCase : int {
    PinyinUnchanged = 0,
    PinyinFirstCapital = 1,
    PinyinEachCapital = 2,
    PinyinUpperCase = 3,
    PinyinLowerCase = 4,
};

// The text with each GB2312 Chinese character replaced by its reading (only its first letter with
// initialsOnly) and every other character kept. The separator follows each syllable that does not end its
// line and precedes one that follows a kept character; lines come back joined by CR LF, without a line break
// at the end. afterCharacter runs after every character; when it answers false the conversion is abandoned
// and nothing comes back.
std::optional<std::string> convertToPinyin(std::string_view text, int caseMode, bool initialsOnly,
                                           std::string_view separator,
                                           const std::function<bool()>& afterCharacter = {});

// Everything but the Latin letters removed, blanks and CR and LF kept when asked.
std::string keepLettersOnly(std::string_view text, bool keepBlanks, bool keepLineBreaks);
