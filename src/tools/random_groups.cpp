/*
 * Maps the two kinds of random group onto randomText, translating the table choice into its mask.
 */
#include "tools/random_groups.h"

#include "foundation/random/random_text.h"

namespace {

int tableMask(int table) {
    switch (table) {
    case CommonHanzi:
        return CommonTable;
    case LessCommonHanzi:
        return LessCommonTable;
    default:
        return FrequentTable;
    }
}

} // namespace

std::string randomAlphanumeric(int length, bool fullWidth, bool noDigits, bool noLowerCase,
                               bool noUpperCase) {
    // With all three kinds off, noUpperCase && !upperCaseOnly is true && false, so upper case
    // stays on and the group has letters to draw from.
    const bool upperCaseOnly = noDigits && noLowerCase;
    return randomText(length, fullWidth, false, noDigits, noLowerCase, noUpperCase && !upperCaseOnly, true);
}

std::string randomHanzi(int length, int table, bool traditional) {
    return randomText(length, false, traditional, true, true, true, false, tableMask(table));
}
