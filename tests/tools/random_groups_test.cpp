/*
 * Checks random text groups by their length and by the set their characters come from, since the
 * texts themselves differ from run to run. Enough is drawn in each case that every permitted kind
 * should turn up. The Chinese cases compare two-byte characters with the character tables, in
 * simplified and in traditional form.
 */
#include "tools/random_groups.h"

#include "foundation/random/character_tables.h"
#include "foundation/random/random_text.h"
#include "foundation/text/text_primitives.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

constexpr std::string_view kDigits = "0123456789";
constexpr std::string_view kLower = "abcdefghijklmnopqrstuvwxyz";
constexpr std::string_view kUpper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// The two-byte characters of a GBK text.
std::set<std::string> characterSet(const std::string& text) {
    // Walks in steps of two bytes, so the text must hold two-byte characters only: a single-byte
    // one would shift all later pairs. A last odd byte is left out.
    std::set<std::string> characters;
    for (std::size_t at = 0; at + 1 < text.size(); at += 2)
        characters.insert(text.substr(at, 2));
    return characters;
}

TEST(RandomAlphanumeric, DrawsOnlyTheKindsLeftOn) {
    struct Case {
        bool noDigits;
        bool noLower;
        bool noUpper;
        // The kinds that must appear, and together the only characters permitted.
        std::vector<std::string_view> kinds;
    };
    const std::vector<Case> cases = {
        {false, false, false, {kDigits, kLower, kUpper}},
        {true, false, false, {kLower, kUpper}},
        {false, true, false, {kDigits, kUpper}},
        {false, false, true, {kDigits, kLower}},
        {true, true, false, {kUpper}},
        {true, false, true, {kLower}},
        {false, true, true, {kDigits}},
        // With every kind off the groups are upper case.
        {true, true, true, {kUpper}},
    };
    for (const Case& test : cases) {
        std::string allowed;
        for (std::string_view kind : test.kinds)
            allowed += kind;
        std::vector<int> seen(test.kinds.size(), 0);
        // Fifty groups of six make 300 characters, so a permitted kind is hardly missed by chance.
        for (int group = 0; group < 50; ++group) {
            const std::string text = randomAlphanumeric(6, false, test.noDigits, test.noLower, test.noUpper);
            ASSERT_EQ(text.size(), 6U);
            ASSERT_EQ(text.find_first_not_of(allowed), std::string::npos) << text;
            // Adds at most one per group and kind: what counts is whether a kind occurs, not how
            // often.
            for (std::size_t kind = 0; kind < test.kinds.size(); ++kind)
                seen[kind] += text.find_first_of(test.kinds[kind]) != std::string::npos ? 1 : 0;
        }
        for (int count : seen)
            EXPECT_GT(count, 0) << "every kind left on comes up: " << allowed;
    }
}

TEST(RandomAlphanumeric, FullWidthAndLengths) {
    const std::string text = randomAlphanumeric(40, true, false, false, false);
    // Forty full-width characters take two bytes each.
    ASSERT_EQ(text.size(), 80U);
    for (std::size_t at = 0; at < text.size(); at += 2) {
        // A full-width character is 0xA3 followed by its ASCII code plus 0x80: "A", 0x41, becomes
        // A3 C1. Taking 0x80 away gives back the plain letter or digit.
        const auto trail = static_cast<unsigned char>(text[at + 1]);
        EXPECT_EQ(static_cast<unsigned char>(text[at]), 0xA3);
        EXPECT_NE(std::string_view("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")
                      .find(static_cast<char>(trail - 0x80)),
                  std::string_view::npos)
            << toHex(text.substr(at, 2));
    }
    // A length of zero or less means the default of eight characters, while one is taken as it is.
    EXPECT_EQ(randomAlphanumeric(0, false, false, false, false).size(), 8U);
    EXPECT_EQ(randomAlphanumeric(-3, false, false, false, false).size(), 8U);
    EXPECT_EQ(randomAlphanumeric(1, false, false, false, false).size(), 1U);
}

TEST(RandomHanzi, DrawsFromTheChosenTable) {
    struct Case {
        int table;
        const std::string& characters;
    };
    // The last case, 7, names no table and falls back to the most common characters.
    const std::vector<Case> cases = {{MostCommonHanzi, frequentCharacters()},
                                     {CommonHanzi, commonCharacters()},
                                     {LessCommonHanzi, lessCommonCharacters()},
                                     {7, frequentCharacters()}};
    for (const Case& test : cases) {
        const std::set<std::string> table = characterSet(test.characters);
        const std::string text = randomHanzi(300, test.table, false);
        ASSERT_EQ(text.size(), 600U);
        for (const std::string& character : characterSet(text))
            EXPECT_TRUE(table.count(character)) << test.table << ": " << toHex(character);
    }
    // The default of eight applies here too, as sixteen bytes.
    EXPECT_EQ(randomHanzi(0, MostCommonHanzi, false).size(), 16U);
}

TEST(RandomHanzi, TraditionalFormsOfTheTable) {
    const std::set<std::string> simplified = characterSet(frequentCharacters());
    const std::set<std::string> traditional = characterSet(toTraditionalChinese(frequentCharacters()));
    int changed = 0;
    // A large draw, because many characters look the same in both forms and only a changed one
    // shows that the conversion took place.
    for (const std::string& character : characterSet(randomHanzi(2000, MostCommonHanzi, true))) {
        EXPECT_TRUE(traditional.count(character)) << toHex(character);
        changed += simplified.count(character) ? 0 : 1;
    }
    EXPECT_GT(changed, 0) << "some drawn characters have a traditional form";
}

} // namespace
