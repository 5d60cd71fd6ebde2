#include "foundation/tree/json_scanner.h"
#include "platform/gbk_literal.h"
#include "support/json_stripping_reference.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Ours must remove exactly what the defining patterns remove, over texts made of the characters the patterns
// care about: every white space, the full-width space, quotes, brackets, line breaks, GBK
// characters whose second byte looks like a bracket or a space ("\x81\x5D", "\xB0\xA1" then "\xA1\xB0"),
// and the one-byte characters 0x80 and 0xFF. Compaction applies its patterns outside string values only.
std::vector<std::string> randomJsonishPieces(std::mt19937& random) {
    static const std::vector<std::string> pieces = {
        " ",  "\t", "\n", "\r", "\v", "\f",        "\"",       "\xA1\xA1", "[",
        "]",  "{",  "}",  "a",  ":",  ",",         "\x81\x5D", "\xB0\xA1", "\xA1\xB0",
        "  ", "\"", "\"", "'",  "\\", "\xA1\xA1 ", "\x80",     "\xFF"};
    std::uniform_int_distribution<std::size_t> length(0, 16);
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    std::vector<std::string> text;
    for (std::size_t n = length(random); n > 0; --n)
        text.push_back(pieces[pick(random)]);
    return text;
}

std::string joined(const std::vector<std::string>& pieces) {
    std::string text;
    for (const std::string& piece : pieces)
        text += piece;
    return text;
}

TEST(JsonScannerStripping, RemovesWhatItsPatternsRemove) {
    const std::string unquotePattern = GBK("[\\s　]+''|''[\\s　]+|^[ 　''\\t]+|[ 　''\\t]+$");
    const std::string trimPattern = GBK("^[ 　\\t]+|[ 　\\t]+$");
    std::mt19937 random(20240601);
    for (int i = 0; i < 4000; ++i) {
        const std::vector<std::string> pieces = randomJsonishPieces(random);
        const std::string text = joined(pieces);
        ASSERT_EQ(toHex(JsonScanner::unquote(text)), toHex(patternReplace(unquotePattern, text)))
            << toHex(text);
        ASSERT_EQ(toHex(JsonScanner::trim(text)), toHex(patternReplace(trimPattern, text))) << toHex(text);
        ASSERT_EQ(toHex(JsonScanner::compact(text)), toHex(compactOutsideStrings(pieces))) << toHex(text);
    }
}

TEST(JsonScannerStripping, UnquoteTakesAStringsQuotesAndTheSpacesNextToThem) {
    EXPECT_EQ(JsonScanner::unquote(R"("abc")"), "abc");
    EXPECT_EQ(JsonScanner::unquote(R"(" x ")"), "x");
    EXPECT_EQ(JsonScanner::unquote(R"("a b")"), "a b");
    // A quote takes the white space after it, line breaks included.
    EXPECT_EQ(JsonScanner::unquote("\"a\"\r\n\t\"b\" "), "a\"b");
    EXPECT_EQ(JsonScanner::trim(GBK(" \t　值　\n  b ")), GBK("值\nb"));
}

TEST(JsonScannerStripping, CompactKeepsSpacesBetweenOtherCharacters) {
    EXPECT_EQ(JsonScanner::compact("{ \"a\" : [ 1 , 2 ] ,\n \"b\" : true }"),
              "{\"a\":[ 1 , 2 ],\"b\": true }");
    // A bracket that is the second byte of a character is no bracket.
    EXPECT_EQ(toHex(JsonScanner::compact(GBK("癩 x"))), toHex(GBK("癩 x")));
}

TEST(JsonScannerStripping, CompactLeavesStringValuesAlone) {
    EXPECT_EQ(toHex(JsonScanner::compact(GBK(R"({"w" : "城市, [分站] { x } " })"))),
              toHex(GBK(R"({"w":"城市, [分站] { x } "})")));
    // An escaped quote does not end the string; the quote after two backslashes does.
    EXPECT_EQ(JsonScanner::compact(R"({"a":"x\" [ y" , "b":"\\" [ 1 ]})"),
              R"({"a":"x\" [ y","b":"\\"[ 1 ]})");
    // What a rewriting service sends back reaches the caller as it was written.
    JsonScanner scanner;
    EXPECT_EQ(toHex(scanner.valueAt(GBK(R"({"data":"城市, [分站]"})"), "data")), toHex(GBK("城市, [分站]")));
}

TEST(JsonScannerEscapes, EscapedQuotesAreProtectedAndRestored) {
    EXPECT_EQ(JsonScanner::protectEscapes(R"(a\"b\\"c\\\"d)"), R"(a#SYH#b\\"c\\#SYH#d)");
    EXPECT_EQ(JsonScanner::restoreEscapes("a#SYH#b"), R"(a\"b)");
    // What a pair of backslashes is held as for the time of the operation comes out as a pair.
    EXPECT_EQ(JsonScanner::protectEscapes(R"(\|\|)"), R"(\\)");
    // 0x5C as the second byte of a character escapes nothing.
    EXPECT_EQ(toHex(JsonScanner::protectEscapes(GBK("乗\""))), toHex(GBK("乗\"")));
}

TEST(JsonScannerEscapes, NormaliseQuotesTurnsApostropheStringsIntoDoubleQuotedOnes) {
    EXPECT_EQ(JsonScanner::normaliseQuotes(R"({'a':'say "hi"','b':'it\'s'})"),
              R"({"a":"say \"hi\"","b":"it\'s"})");
    EXPECT_EQ(JsonScanner::normaliseQuotes(R"('\\')"), R"("\\")");
}

TEST(JsonScannerEscapes, JsonEscapeWritesARequestString) {
    EXPECT_EQ(jsonEscape("a\\b\"c\td/e"), R"(a\\b\"c\td\/e)");
    EXPECT_EQ(jsonEscape("1\r\n2\n\r3\r4"), R"(1\n2\n\n3\n4)");
    EXPECT_EQ(jsonEscape(std::string("\x01", 1) + GBK("中文")), std::string("\x01", 1) + GBK("中文"));
}

TEST(JsonScannerSplit, ListsMembersWithTheirRawValues) {
    JsonScanner scanner;
    std::vector<JsonMember> members;
    ASSERT_EQ(scanner.objectMembers(R"({"a":1,"b":"x, y","c":[1,2]})", members), 3);
    EXPECT_EQ(members[0].name, "a");
    EXPECT_EQ(members[0].value, "1");
    EXPECT_EQ(members[1].name, "b");
    EXPECT_EQ(members[1].value, R"("x, y")");
    EXPECT_EQ(members[2].name, "c");
    EXPECT_EQ(members[2].value, "[1,2]");

    ASSERT_EQ(scanner.objectMembers(R"({"a":{"b":1},"c":2})", members), 2);
    EXPECT_EQ(members[0].value, R"({"b":1})");
    EXPECT_EQ(members[1].value, "2");

    // A colon or brace inside a name or a string value is no structure.
    ASSERT_EQ(scanner.objectMembers(R"({"a:b":"}{,:","c" : [ {"d":[]} ] })", members), 2);
    EXPECT_EQ(members[0].name, "a:b");
    EXPECT_EQ(members[0].value, R"("}{,:")");
    EXPECT_EQ(members[1].value, R"([{"d":[]}])");

    EXPECT_EQ(scanner.objectMembers("{}", members), 0);
    EXPECT_EQ(scanner.objectMembers("no object here", members), 0);
}

TEST(JsonScannerSplit, ListsArrayElements) {
    JsonScanner scanner;
    std::vector<std::string> elements;
    ASSERT_EQ(scanner.arrayElements("[[1,2],[3,4]]", elements), 2);
    EXPECT_EQ(elements, (std::vector<std::string>{"[1,2]", "[3,4]"}));
    ASSERT_EQ(scanner.arrayElements(R"([ "a" , {"b":[1,2]},3 ])", elements), 3);
    EXPECT_EQ(elements, (std::vector<std::string>{R"("a")", R"({"b":[1,2]})", "3"}));
    EXPECT_EQ(scanner.arrayElements("[]", elements), 0);
    EXPECT_EQ(scanner.arrayElements("[ ]", elements), 0);
    ASSERT_EQ(scanner.arrayElements("[,]", elements), 2);
    EXPECT_EQ(elements, (std::vector<std::string>{"", ""}));
}

TEST(JsonScannerSplit, UnbalancedTextsGiveWhatBalancesAndStop) {
    JsonScanner scanner;
    std::vector<JsonMember> members;
    EXPECT_EQ(scanner.objectMembers(R"({"a":1,"b":[1,2)", members), 1);
    EXPECT_EQ(scanner.objectMembers(R"({"a":"open)", members), 0);
    std::vector<std::string> elements;
    EXPECT_EQ(scanner.arrayElements("[1,[2,3", elements), 1);
    EXPECT_EQ(scanner.arrayElements("[[[", elements), 0);
}

TEST(JsonScannerSplit, ClassifyReadsObjectsArraysAndBareValues) {
    JsonScanner scanner;
    std::vector<JsonMember> members;
    std::vector<std::string> elements;
    JsonKind kind = JsonKind::Value;
    EXPECT_EQ(scanner.classify(R"( {"a":[1]} )", &members, &elements, &kind), 1);
    EXPECT_EQ(kind, JsonKind::Object);
    EXPECT_EQ(scanner.classify(R"([{"a":1},2])", &members, &elements, &kind), 2);
    EXPECT_EQ(kind, JsonKind::Array);
    EXPECT_EQ(scanner.classify("123", &members, &elements, &kind), 1);
    EXPECT_EQ(kind, JsonKind::Array);
    EXPECT_EQ(elements, std::vector<std::string>{"123"});
    EXPECT_EQ(scanner.classify(R"("[not an array]")", &members, &elements, &kind), 1);
    EXPECT_EQ(elements, std::vector<std::string>{R"("[not an array]")"});
}

TEST(JsonScannerSplit, PositionOperationsOnTheLoadedText) {
    JsonScanner scanner;
    scanner.load(R"({"k":"v,}","n":[1,{}]})");
    //              1234567890123456789012
    EXPECT_TRUE(scanner.isBalanced(1, 22));
    EXPECT_FALSE(scanner.isBalanced(1, 20));
    EXPECT_FALSE(scanner.isBalanced(1, -1));
    EXPECT_FALSE(scanner.evenQuotes(1, 4));
    EXPECT_TRUE(scanner.evenQuotes(1, 11));
    int next = 0;
    EXPECT_EQ(scanner.memberName(1, next), "k");
    EXPECT_EQ(next, 5);
    EXPECT_EQ(scanner.memberValue(5, next), R"("v,}")");
    EXPECT_EQ(next, 11);
    EXPECT_EQ(scanner.memberName(11, next), "n");
    EXPECT_EQ(scanner.memberValue(next, next), "[1,{}]");
    EXPECT_EQ(scanner.memberName(next, next), GBK("超出"));
    EXPECT_EQ(next, -1);
    EXPECT_EQ(scanner.slice(1, 5), R"("k")");
    EXPECT_EQ(scanner.slice(1, 5, true), R"({"k":)");
    EXPECT_EQ(scanner.slice(20, 40), "]}");
}

TEST(JsonScannerTokens, KindAndFirstToken) {
    EXPECT_EQ(JsonScanner::kindOf("[1]"), JsonKind::Array);
    EXPECT_EQ(JsonScanner::kindOf("{}"), JsonKind::Object);
    EXPECT_EQ(JsonScanner::kindOf(" {}"), JsonKind::Value);
    EXPECT_EQ(JsonScanner::kindOf(""), JsonKind::Value);
    int position = 0;
    EXPECT_EQ(JsonScanner::firstToken(R"(x [ { ")", &position), JsonKind::Array);
    EXPECT_EQ(position, 3);
    EXPECT_EQ(JsonScanner::firstToken(R"(x "[ {)", &position), JsonKind::Value);
    EXPECT_EQ(position, 3);
    EXPECT_EQ(JsonScanner::firstToken("plain", &position), JsonKind::Value);
    EXPECT_EQ(position, -1);
}

TEST(JsonScannerPaths, SegmentsSplitAtDotsOutsideQuotes) {
    JsonScanner scanner;
    std::vector<std::string> segments;
    EXPECT_EQ(scanner.parsePath(R"(a."b.c".d)"), 3);
    scanner.getSegments(segments);
    EXPECT_EQ(segments, (std::vector<std::string>{"a", "b.c", "d"}));
    EXPECT_EQ(scanner.parsePath("a.''b.c''. d "), 3);
    scanner.getSegments(segments);
    EXPECT_EQ(segments, (std::vector<std::string>{"a", "b.c", "d"}));
    EXPECT_EQ(scanner.parsePath("items.[2].item"), 3);
    EXPECT_EQ(scanner.parsePath("a..b"), 3);
    // A quote left open swallows the rest.
    EXPECT_EQ(scanner.parsePath(R"(a."b.c)"), 1);
}

TEST(JsonScannerPaths, BracketFormMovesTheDotOfElementSegments) {
    EXPECT_EQ(JsonScanner::bracketForm("data.[0].title", 0), "data[0].title");
    EXPECT_EQ(JsonScanner::bracketForm("data[0].title", 1), "data.[0].title");
    EXPECT_EQ(JsonScanner::bracketForm("data[0][1]", 1), "data.[0][1]");
    EXPECT_EQ(JsonScanner::bracketForm("data.[0].title", 1), "data.[0].title");
    EXPECT_EQ(JsonScanner::bracketForm("data[0]", 2), "");
}

TEST(JsonScannerValueAt, ReadsMembersElementsAndWholeValues) {
    JsonScanner scanner;
    const std::string text = R"({"name":"abc","count":3,"items":[{"item":"a"},{"item":"b"}],"t":" x "})";
    EXPECT_EQ(scanner.valueAt(text, "name"), "abc");
    EXPECT_EQ(scanner.valueAt(text, "count"), "3");
    EXPECT_EQ(scanner.valueAt(text, "missing"), "");
    EXPECT_EQ(scanner.valueAt(text, "items.[2].item"), "b");
    EXPECT_EQ(scanner.valueAt(text, "items.[1].item", true), "b");
    EXPECT_EQ(scanner.valueAt(text, "items.[3].item"), "");
    EXPECT_EQ(scanner.valueAt(text, "items[1].item"), "");
    EXPECT_EQ(scanner.valueAt(text, "items.[1]"), R"({"item":"a"})");
    EXPECT_EQ(scanner.valueAt(text, "count.more"), "");
    EXPECT_EQ(scanner.valueAt(text, "t"), "x");
    EXPECT_EQ(scanner.valueAt(" { \"a\" : 1 } ", ""), "{\"a\": 1 }");
    EXPECT_EQ(scanner.valueAt(R"([10,[20,30]])", "[2].[1]"), "20");
}

TEST(JsonScannerValueAt, GivesAnEscapedQuoteBackWithItsBackslash) {
    JsonScanner scanner;
    const std::string text = R"({"say":"he said \"hi\", then left","path":"a\\b"})";
    EXPECT_EQ(scanner.valueAt(text, "say"), R"(he said \"hi\", then left)");
    EXPECT_EQ(scanner.valueAt(text, "path"), R"(a\\b)");
    std::vector<JsonMember> members;
    scanner.objectMembers(text, members);
    EXPECT_EQ(members[0].value, R"("he said #SYH#hi#SYH#, then left")");
}

TEST(JsonScannerValueAt, ReadsTheTokenReply) {
    JsonScanner scanner;
    const std::string reply =
        R"({"refresh_token":"25.b55fe1d287227ca97aab219bb249b8ab.315360000.1798284651.282335-8574074",)"
        "\r\n"
        R"( "expires_in":2592000, "session_key":"9mzdWT\/VH8O5M0rpcjYl3s9rN3qY+bq",)"
        R"( "access_token":"24.6c5e1ff107f0e8bcef8c46d3424a0e78.2592000.1485516651.282335-8574074",)"
        R"( "scope":"public brain_all_scope wise_adapt", "session_secret":"2ca66d464545c77a4767f709873be4"})";
    EXPECT_EQ(scanner.valueAt(reply, "access_token"),
              "24.6c5e1ff107f0e8bcef8c46d3424a0e78.2592000.1485516651.282335-8574074");
    EXPECT_EQ(scanner.valueAt(reply, "expires_in"), "2592000");
    EXPECT_EQ(scanner.valueAt(R"({"error":"invalid_client","error_description":"unknown client id"})",
                              "access_token"),
              "");
}

TEST(JsonScannerValueAt, ReadsUploadRepliesWithChineseNames) {
    JsonScanner scanner;
    // GBK text after the reply was decoded; the second bytes of 乗 and 癩 are a backslash and "]".
    const std::string upload =
        GBK(R"({"state":"SUCCESS","url":"\/uploads\/image\/20240601\/1717200000123.jpg",)") +
        GBK(R"("title":"乗癩 图片.jpg","original":"深圳 北京.jpg","type":".jpg","size":53421})");
    EXPECT_EQ(scanner.valueAt(upload, "url"), R"(\/uploads\/image\/20240601\/1717200000123.jpg)");
    EXPECT_EQ(toHex(scanner.valueAt(upload, "title")), toHex(GBK("乗癩 图片.jpg")));
    EXPECT_EQ(scanner.valueAt(upload, "size"), "53421");
    const std::string thumbnail =
        GBK(R"({"code":1,"msg":"上传成功","image_name":"\/uploads\/thumb\/20240601\/a1b2.png"})");
    EXPECT_EQ(scanner.valueAt(thumbnail, "image_name"), R"(\/uploads\/thumb\/20240601\/a1b2.png)");
    EXPECT_EQ(toHex(scanner.valueAt(thumbnail, "msg")), toHex(GBK("上传成功")));
}

TEST(JsonScannerLimits, RefusesRepliesBeyondTheSizeAndNestingLimits) {
    JsonScanner scanner;
    const auto nested = [](int depth) {
        return std::string(static_cast<std::size_t>(depth), '[') + "1" +
               std::string(static_cast<std::size_t>(depth), ']');
    };
    EXPECT_EQ(scanner.valueAt(nested(512), "[1]"), nested(511));
    EXPECT_EQ(scanner.valueAt(nested(513), "[1]"), "");
    EXPECT_EQ(scanner.valueAt(nested(513), ""), "");
    EXPECT_EQ(scanner.classify(nested(513)), -1);
    // Unbalanced openers nest as deep as they are many.
    EXPECT_EQ(scanner.valueAt("{\"a\":1," + std::string(600, '{'), "a"), "");
    // Brackets inside strings nest nothing.
    EXPECT_EQ(scanner.valueAt("{\"a\":\"" + std::string(600, '[') + "\"}", "a"), std::string(600, '['));

    std::string large = R"({"a":1,"pad":")";
    large.resize(JsonScanner::kMaxReplyBytes - 2, 'x');
    large += "\"}";
    EXPECT_EQ(scanner.valueAt(large, "a"), "1");
    large.insert(large.size() - 2, "x");
    EXPECT_EQ(scanner.valueAt(large, "a"), "");
    EXPECT_EQ(scanner.classify(large), -1);
}

} // namespace
