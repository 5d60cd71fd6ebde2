#pragma once

#include <string>

// One group of digits and Latin letters (8 characters when length is below 1). Each kind left on is equally
// likely for every character; with digits and lower case both off the group is upper case, whatever
// noUpperCase says. fullWidth writes the group in GBK full-width forms.
std::string randomAlphanumeric(int length, bool fullWidth, bool noDigits, bool noLowerCase, bool noUpperCase);

// The character tables of randomHanzi.
enum HanziTable : int {
    MostCommonHanzi = 0,
    CommonHanzi = 1,
    LessCommonHanzi = 2,
};

// One group of Chinese characters drawn from a table (8 when length is below 1); a table outside the three
// draws from the most common one. traditional maps the group to traditional forms.
std::string randomHanzi(int length, int table, bool traditional);
