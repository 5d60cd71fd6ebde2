/*
 * Compares the pinyin conversion and the letters-only filter with exact results for GBK texts,
 * mostly from tables of cases. The conversion is also run with a step function, which is called as
 * it proceeds and can end it early.
 */
#include "tools/pinyin_conversion.h"

#include "platform/gbk_literal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The separator stands between a syllable and its neighbour, while a run of other characters stays
// whole: "abc" between two Chinese characters gives "Guo abc Ren". None is put next to a line
// break.
TEST(ConvertToPinyin, WritesSyllablesInEachCase) {
    struct Case {
        std::string text;
        int mode;
        bool initials;
        std::string pinyin;
    };
    const std::vector<Case> cases = {
        {GBK("中国abc人"), PinyinEachCapital, false, "Zhong Guo abc Ren"},
        {GBK("中国人"), PinyinFirstCapital, false, "Zhong guo ren"},
        {GBK("中国人"), PinyinUpperCase, false, "ZHONG GUO REN"},
        {GBK("中国人"), PinyinLowerCase, false, "zhong guo ren"},
        {GBK("中国人"), PinyinEachCapital, true, "Z G R"},
        {GBK("中国人"), PinyinUpperCase, true, "Z G R"},
        {GBK("中国, 2021"), PinyinEachCapital, false, "Zhong Guo , 2021"},
        // Only the first Chinese character of the whole text is capitalised, wherever it stands.
        {GBK("中国\r\n人民"), PinyinFirstCapital, false, "Zhong guo\r\nren min"},
        {GBK("ab中国"), PinyinFirstCapital, false, "ab Zhong guo"},
        // Lines end at LF, with or without CR, and come back joined by CR LF; the last break is dropped.
        {GBK("中\n\n国\r\n"), PinyinLowerCase, false, "zhong\r\n\r\nguo"},
        {GBK("a\r中"), PinyinLowerCase, false, "a\r zhong"},
        // Characters without a reading stay as they are: full-width forms, GBK outside GB2312, a lone byte.
        {GBK("Ａ中丂") + "\xFF", PinyinLowerCase, false, GBK("Ａ") + " zhong " + GBK("丂") + "\xFF"},
        {GBK("中国\n"), PinyinUnchanged, true, GBK("中国\n")},
        {"", PinyinEachCapital, false, ""},
    };
    for (const Case& test : cases)
        EXPECT_EQ(convertToPinyin(test.text, test.mode, test.initials, " "), test.pinyin)
            << test.pinyin << " (mode " << test.mode << ")";
    // The separator is the caller's choice and joins the trailing letter too.
    EXPECT_EQ(convertToPinyin(GBK("中国a"), PinyinLowerCase, false, "-"), "zhong-guo-a");
}

TEST(ConvertToPinyin, RunsTheStepAfterEveryCharacterAndStopsWhenItSaysSo) {
    int steps = 0;
    const auto counting = [&steps] {
        ++steps;
        return true;
    };
    // The line break takes no step: two Chinese characters and one letter make three.
    EXPECT_EQ(convertToPinyin(GBK("中a\r\n国"), PinyinLowerCase, false, " ", counting), "zhong a\r\nguo");
    EXPECT_EQ(steps, 3);

    steps = 0;
    const auto stopAtSecond = [&steps] { return ++steps < 2; };
    // Returning false gives up the whole result: the syllables already converted are not handed
    // back.
    EXPECT_EQ(convertToPinyin(GBK("中国人"), PinyinLowerCase, false, " ", stopAtSecond), std::nullopt);
    EXPECT_EQ(steps, 2);
}

TEST(KeepLettersOnly, KeepsBlanksAndLineBreaksWhenAsked) {
    struct Case {
        std::string text;
        bool blanks;
        bool lineBreaks;
        std::string kept;
    };
    // In "Zhong Guo , 2021" the comma and the digits go but the blanks on both sides of the comma
    // stay, so two blanks end the result. A tab is dropped when blanks are not kept.
    const std::vector<Case> cases = {
        {"Z G R", false, false, "ZGR"},
        {"Zhong Guo , 2021", true, false, "Zhong Guo  "},
        {GBK("中国 ab\r\ncd，") + "\t", false, false, "abcd"},
        {GBK("中国 ab\r\ncd，"), false, true, "ab\r\ncd"},
        {GBK("中国 ab\r\ncd"), true, true, " ab\r\ncd"},
        {"", true, true, ""},
    };
    for (const Case& test : cases)
        EXPECT_EQ(keepLettersOnly(test.text, test.blanks, test.lineBreaks), test.kept) << test.kept;
}

} // namespace
