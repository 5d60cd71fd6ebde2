#include "foundation/text/web_encodings.h"
#include "support/single_byte_characters.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// ---- GBK, UTF-16LE and UTF-8 ----

TEST(WebEncodings, GbkToUtf16KeepsOrDropsTheTerminatingZero) {
    EXPECT_EQ(toHex(gbkToUtf16("")), "00 00");
    EXPECT_EQ(gbkToUtf16("", true), "");
    EXPECT_EQ(toHex(gbkToUtf16(hexBytes("D6 D0 41"))), "2D 4E 41 00 00 00");
    EXPECT_EQ(toHex(gbkToUtf16(hexBytes("D6 D0 41"), true)), "2D 4E 41 00");
    EXPECT_EQ(toHex(gbkToUtf16(hexBytes("80 FF"), true)), "AC 20 F5 F8") << "code page 936's single bytes";
}

TEST(WebEncodings, Utf16ToGbk) {
    const struct {
        const char* utf16Hex;
        const char* gbkHex;
    } cases[] = {
        {"2D 4E", "D6 D0"},
        {"2D 4E 00 00", "D6 D0"},    // the terminating zero changes nothing
        {"41 00 00 00 42 00", "41"}, // the text ends at the first zero unit
        {"2D 4E 41", "D6 D0"},       // an odd last byte is ignored
        {"01 0E", "3F"},             // a Thai letter GBK cannot show
        {"3D D8 00 DE", "3F"},       // a character beyond U+FFFF
        {"00 D8 41 00", "3F 41"},    // a lone surrogate
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toHex(utf16ToGbk(hexBytes(c.utf16Hex))), c.gbkHex) << c.utf16Hex;
}

TEST(WebEncodings, Utf16ToUtf8EndsInOneZeroByte) {
    EXPECT_EQ(toHex(utf16ToUtf8(hexBytes("2D 4E 00 00"))), "E4 B8 AD 00");
    EXPECT_EQ(toHex(utf16ToUtf8(hexBytes("2D 4E"))), "E4 B8 AD 00");
    EXPECT_EQ(toHex(utf16ToUtf8(hexBytes("41 00 00 00 42 00"))), "41 00");
    EXPECT_EQ(toHex(utf16ToUtf8(hexBytes("3D D8 00 DE 00 00"))), "F0 9F 98 80 00") << "a surrogate pair";
    EXPECT_EQ(toHex(utf16ToUtf8("")), "00");
}

TEST(WebEncodings, GbkToUtf8AndBack) {
    EXPECT_EQ(gbkToUtf8(hexBytes("D6 D0 CE C4")), utf8Bytes(u8"中文") + '\0');
    EXPECT_EQ(gbkToUtf8(hexBytes("D6 D0 CE C4"), true), utf8Bytes(u8"中文"));
    EXPECT_EQ(toHex(gbkToUtf8("")), "00");
    EXPECT_EQ(gbkToUtf8("", true), "");
    EXPECT_EQ(toHex(utf8ToGbk(utf8Bytes(u8"中文"))), "D6 D0 CE C4");
    EXPECT_EQ(toHex(utf8ToGbk(gbkToUtf8(hexBytes("80 FF EE 5E")))), "80 FF EE 5E")
        << "the zero byte ends the text";
}

TEST(WebEncodings, Utf8ToGbkShowsWhatItCannotTakeAsQuestionMarks) {
    EXPECT_EQ(utf8ToGbk(utf8Bytes(u8"a\u0E01b")), "a?b");
    EXPECT_EQ(utf8ToGbk(utf8Bytes(u8"\U0001F600x")), "?x");
    EXPECT_EQ(utf8ToGbk(hexBytes("41 FF 42")), "A?B");
    EXPECT_EQ(utf8ToGbk(hexBytes("41 E4 B8")), "A?") << "a sequence cut off at the end";
    EXPECT_EQ(utf8ToGbk(hexBytes("E2 80 8B")), "?") << "an ignorable character is one GBK cannot show";
}

// ---- URL encoding ----

struct UrlEncodeCase {
    std::string text;
    bool asUtf8;
    bool keepSeparators;
    bool encodeAll;
    std::string expected;
};

TEST(WebEncodings, UrlEncode) {
    const UrlEncodeCase cases[] = {
        {" a", false, false, false, "%20a"},
        {hexBytes("D6 D0"), true, false, false, "%E4%B8%AD"},
        {hexBytes("D6 D0"), false, false, false, "%D6%D0"},
        {hexBytes("EE 5E"), false, false, false, "%EE%5E"}, // a trail byte below 0x80 is encoded too
        {"a", false, false, true, "%61"},
        {"Az09._-", false, false, false, "Az09._-"},
        {"~*+/ &=", false, false, false, "%7E%2A%2B%2F%20%26%3D"},
        {"k=v&x=y", false, true, false, "k=v&x=y"},
        {"k=v&x=y", true, true, false, "k=v&x=y"},
        {"k=v&x=y", false, true, true, "%6B=%76&%78=%79"},
        {"._-", false, false, true, "%2E%5F%2D"},
        {"", true, false, false, ""},
        {"%00", false, false, false, "%2500"}, // an encoded percent sign is not an encoded zero byte
    };
    for (const auto& c : cases)
        EXPECT_EQ(urlEncode(c.text, c.asUtf8, c.keepSeparators, c.encodeAll), c.expected) << toHex(c.text);
}

TEST(WebEncodings, UrlDecode) {
    const struct {
        std::string text;
        bool fromUtf8;
        std::string expected;
    } cases[] = {
        {"%e4%b8%ad", true, hexBytes("D6 D0")},
        {"%D6%d0", false, hexBytes("D6 D0")},
        {"%41%20a", false, "A a"},
        {"a+b", false, "a+b"},
        {"x%00y", false, "xy"}, // a decoded zero byte is dropped
        // A % without two hexadecimal digits after it stays as it is and the walk goes on with the next byte.
        {"%zz", false, "%zz"},
        {"%4G", false, "%4G"},
        {"%%41", false, "%A"},
        {"100%", false, "100%"},
        {"%4", false, "%4"},
        {"%E4%B8", true, "?"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toHex(urlDecode(c.text, c.fromUtf8)), toHex(c.expected)) << c.text;
}

// ---- JSON ----

TEST(WebEncodings, JsonUnescape) {
    const struct {
        std::string text;
        bool raw;
        std::string expected;
    } cases[] = {
        {"\\u4e2d", false, hexBytes("D6 D0")},
        {"a\\u4E2Db\\u0041", false, "a" + hexBytes("D6 D0") + "bA"},
        {"x\\u0000y", false, "x\\u0000y"},
        {"ab\\u4e2", false, "ab\\u4e2"}, // too near the end to be an escape
        {"\\u0e01", false, "?"},
        {"\\users\\u4e2g", false, "\\users\\u4e2g"}, // not four hexadecimal digits
        {"\\ud83d\\ude00!", false, "?!"},            // a surrogate pair is one character
        {"\\ud83dx\\ude00", false, "?x?"},           // lone surrogates
        {hexBytes("EE 5C") + "u4e2d", false,
         hexBytes("EE 5C") + "u4e2d"}, // 0x5C as a trail byte is no backslash
        {"a\\nb\\tc", false, "a\r\nb\tc"},
        {"a\\nb\\tc", true, "a\\nb\\tc"},
        {"\\\"q\\\" http:\\/\\/x\\n", false, "\"q\" http://x\r\n"},
        {"\\\\ \\r \\b \\f", false, "\\\\ \\r \\b \\f"},
        {"\\u4e2d\\n", true, hexBytes("D6 D0") + "\\n"},
        {"a\\u200bb", false, "a?b"},
        {"\\u20ac\\u00ad", false, "\x80?"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toHex(jsonUnescape(c.text, c.raw)), toHex(c.expected)) << c.text;
}

// ---- HTML entities ----

TEST(WebEncodings, DecodeHtmlEntities) {
    const struct {
        std::string text;
        std::string expected;
    } cases[] = {
        {"&lt;p&gt;", "<p>"},
        {"a&nbsp;b", "a b"},
        {"&#20013;&#x4e2d;&#x4E2D;", hexBytes("D6 D0 D6 D0 D6 D0")},
        {"&Alpha;&alpha;", hexBytes("A6 A1 A6 C1")},
        {"&times;&mdash;", hexBytes("A1 C1 A1 AA")},
        {"&#65;&#x41;&#0065;", "AAA"},
        {"&amp;lt;", "&lt;"}, // decoded once
        {"&&lt;", "&<"},
        {"&zzz &lt;", "&zzz <"},
        // Left as they are.
        {"&zzz; a & b &", "&zzz; a & b &"},
        {"&AMP; &Nbsp; &;", "&AMP; &Nbsp; &;"},
        {"&#9; &#0; &#; &#x;", "&#9; &#0; &#; &#x;"},
        {"&#X41;", "&#X41;"},
        {"&#-65; &#+65; &# 65;", "&#-65; &#+65; &# 65;"},
        // A numeric reference needs nothing but digits of its base up to its ";".
        {"&#12 and a long text;", "&#12 and a long text;"},
        {"&#12a; &#1F; &#x4e2dz;", "&#12a; &#1F; &#x4e2dz;"},
        {"&#12 x&lt;", "&#12 x<"},
        // Beyond U+FFFF: one question mark, whatever the number of digits.
        {"&#128512;&#x1F600;", "??"},
        {"&#x100000041;&#99999999999;", "??"},
        {"&#x00000000004e2d;", hexBytes("D6 D0")},
        {"&#xD800;", "?"},
        // Ignorable characters are characters GBK cannot show like any other.
        {"a&shy;b", "a?b"},
        {"a&#8203;b", "a?b"},
        {"a&zwnj;b", "a?b"},
        {"&euro;&#8364;&#x20AC;", "\x80\x80\x80"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toHex(decodeHtmlEntities(c.text)), toHex(c.expected)) << c.text;
}

// The euro sign and 0xFF are characters of their own, so an escape right after one is still read.
TEST(WebEncodings, SingleByteCharactersLeaveTheNextByteToTheCoding) {
    for (const std::string& single : kSingleHighBytes) {
        const std::string hex = single == "\x80" ? "%80" : "%FF";
        SCOPED_TRACE(hex);
        EXPECT_EQ(jsonUnescape(single + "\\u0041" + single + "\\\"" + single + "\\n"),
                  single + "A" + single + "\"" + single + "\r\n");
        EXPECT_EQ(decodeHtmlEntities(single + "&lt;" + single + "&#49;"), single + "<" + single + "1");
        EXPECT_EQ(urlEncode(single + "a" + single + " "), hex + "a" + hex + "%20");
        EXPECT_EQ(urlDecode(hex + "%41" + hex + "&"), single + "A" + single + "&");
        EXPECT_EQ(urlDecode(urlEncode(single + "1", true), true), single + "1");
        EXPECT_EQ(rewriteCharsetToGb2312(single + "charset=utf-8"), single + "charset=gb2312");
    }
}

TEST(WebEncodings, EveryHtml4NameIsDecoded) {
    std::ifstream file(std::filesystem::path(PROJECT_SOURCE_DIR) / "data" / "html4-entities.tsv");
    std::string line;
    int names = 0;
    while (std::getline(file, line)) {
        const std::string name = line.substr(0, line.find('\t'));
        const std::string reference = "&" + name + ";";
        EXPECT_NE(decodeHtmlEntities(reference), reference) << name;
        ++names;
    }
    EXPECT_EQ(names, 252);
    EXPECT_EQ(toHex(decodeHtmlEntities("&eacute;&deg;&hellip;")), "A8 A6 A1 E3 A1 AD");
}

// ---- Charset declaration ----

TEST(WebEncodings, RewriteCharsetToGb2312) {
    const struct {
        std::string page;
        std::string expected;
    } cases[] = {
        {"<meta charset=utf-8>", "<meta charset=gb2312>"},
        {"<meta content=\"text/html; charset=UTF-8\">", "<meta content=\"text/html; charset=gb2312\">"},
        {"<meta charset=\"UTF-8\"><meta Charset=\"Utf-8\">",
         "<meta charset=\"gb2312\"><meta charset=\"gb2312\">"},
        {"<meta charset='utf-8'>", "<meta charset='utf-8'>"},
        {"<meta charset=gbk>", "<meta charset=gbk>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rewriteCharsetToGb2312(c.page), c.expected) << c.page;
}

} // namespace
