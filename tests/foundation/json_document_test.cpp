/*
 * Tests the JSON tree and the path queries on it. parse turns a reply into nodes in text order
 * under a root named JSON, which is node 1; countAt and valueAt walk dotted paths through them,
 * and set changes or adds nodes afterwards. A random test compares the tree with one built by
 * splitting each value afresh with JsonScanner, which can also answer paths straight from the
 * text. Since the replies are GBK, several checks turn on which byte ends a value.
 */
#include "foundation/tree/json_document.h"
#include "platform/gbk_literal.h"
#include "platform/tree_content.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

// What the lexer answers (after the reply was decoded to GBK): words with nested arrays of their parts.
std::string lexerReply() {
    return GBK(R"({"log_id":6813437158371928530,"text":"百度是一家高科技公司","items":[)") +
           GBK(R"({"loc_details":[],"byte_offset":0,"uri":"","pos":"","ne":"ORG","item":"百度",)") +
           GBK(R"("basic_words":["百度"],"byte_length":4,"formal":""},)") +
           GBK(R"({"loc_details":[],"byte_offset":4,"uri":"","pos":"v","ne":"","item":"是",)") +
           GBK(R"("basic_words":["是"],"byte_length":2,"formal":""},)") +
           GBK(R"({"loc_details":[],"byte_offset":10,"uri":"","pos":"n","ne":"","item":"高科技公司",)") +
           GBK(R"("basic_words":["高","科技","公司"],"byte_length":10,"formal":""}]})");
}

// One node as the tests compare it. type is the JsonKind as a number, in the expectations 0 for a
// plain value, 1 for an object and 2 for an array.
struct NodeShape {
    std::string name;
    int level;
    int type;
    std::string value;
};

std::vector<NodeShape> shapeOf(const TreeStore& tree) {
    std::vector<TreeNode> nodes;
    tree.allNodes(nodes);
    std::vector<NodeShape> shape;
    for (const TreeNode& node : nodes)
        shape.push_back({node.name, node.level, node.type, node.value});
    return shape;
}

void expectShape(const JsonDocument& document, const std::vector<NodeShape>& expected) {
    const std::vector<NodeShape> shape = shapeOf(document.copyTree());
    // ASSERT in a helper leaves just the helper, but that is enough to keep the loop from reading
    // past the shorter list.
    ASSERT_EQ(shape.size(), expected.size());
    for (std::size_t i = 0; i < shape.size(); ++i) {
        EXPECT_EQ(shape[i].name, expected[i].name) << "node " << i + 1;
        EXPECT_EQ(shape[i].level, expected[i].level) << "node " << i + 1;
        EXPECT_EQ(shape[i].type, expected[i].type) << "node " << i + 1;
        if (!expected[i].value.empty()) {
            EXPECT_EQ(shape[i].value, expected[i].value) << "node " << i + 1;
        }
    }
}

TEST(JsonDocumentParse, BuildsOneNodePerMemberAndElementInTextOrder) {
    JsonDocument document;
    const std::string text = R"({"items":[{"item":"a"},{"item":"b"}], "n" : 1})";
    ASSERT_TRUE(document.parse(text));
    // The tree holds raw value texts: a string keeps its quotes here, which valueAt takes off. A
    // container comes before its children, and its value is the text it was cut from.
    expectShape(document, {{"JSON", 1, 1, text},
                           {"items", 2, 2, R"([{"item":"a"},{"item":"b"}])"},
                           {"[1]", 3, 1, R"({"item":"a"})"},
                           {"item", 4, 0, R"("a")"},
                           {"[2]", 3, 1, R"({"item":"b"})"},
                           {"item", 4, 0, R"("b")"},
                           {"n", 2, 0, "1"}});

    ASSERT_TRUE(document.parse("[[1],2]", true));
    expectShape(document,
                {{"JSON", 1, 2, "[[1],2]"}, {"[0]", 2, 2, "[1]"}, {"[0]", 3, 0, "1"}, {"[1]", 2, 0, "2"}});
}

// The tree built by loading every object and array value on its own and splitting it again.
void addReferenceNodes(JsonScanner& scanner, const std::string& name, const std::string& value, int level,
                       bool zeroBased, std::vector<NodeShape>& nodes) {
    // The node is stored before its children, which gives the text order the parsed tree is
    // compared in. The value is split again from its own text at each level, so no positions are
    // needed from the level above.
    const JsonKind kind = JsonScanner::kindOf(value);
    nodes.push_back({name, level, static_cast<int>(kind), value});
    if (kind == JsonKind::Object) {
        std::vector<JsonMember> members;
        scanner.objectMembers(value, members);
        for (const JsonMember& member : members)
            addReferenceNodes(scanner, member.name, member.value, level + 1, zeroBased, nodes);
    } else if (kind == JsonKind::Array) {
        std::vector<std::string> elements;
        scanner.arrayElements(value, elements);
        for (std::size_t i = 0; i < elements.size(); ++i)
            addReferenceNodes(scanner, elementLabel(static_cast<int>(i) + (zeroBased ? 0 : 1)), elements[i],
                              level + 1, zeroBased, nodes);
    }
}

std::vector<NodeShape> referenceTree(const std::string& text, bool zeroBased) {
    JsonScanner scanner;
    std::vector<JsonMember> members;
    std::vector<std::string> elements;
    JsonKind kind = JsonKind::Value;
    scanner.classify(text, &members, &elements, &kind);
    std::vector<NodeShape> nodes = {{"JSON", 1, static_cast<int>(kind), text}};
    for (const JsonMember& member : members)
        addReferenceNodes(scanner, member.name, member.value, 2, zeroBased, nodes);
    for (std::size_t i = 0; i < elements.size(); ++i)
        addReferenceNodes(scanner, elementLabel(static_cast<int>(i) + (zeroBased ? 0 : 1)), elements[i], 2,
                          zeroBased, nodes);
    return nodes;
}

std::string randomReply(std::mt19937& random) {
    // Mostly broken JSON: brackets and quotes that need not pair, escaped quotes, and the
    // double-byte character 81 5D, whose second byte has the value of a closing square bracket and
    // must not be read as one.
    static const std::vector<std::string> pieces = {
        "{",     "}",    "[",      "]",        "\"",       "\"a\"",   ":",    ",",
        " ",     "\n  ", "\r\n\t", "\xA1\xA1", "1",        "\\",      "\\\"", "\\|",
        "#SYH#", "\x80", "\xFF",   "\x81\x5D", "\xB0\xA1", "{\"k\":", "[1,"};
    // Each piece opens at most one level, so 30 pieces stay far below the depth at which parse
    // refuses a text, and the test can demand success each round.
    std::uniform_int_distribution<std::size_t> length(0, 30);
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    std::string text;
    for (std::size_t n = length(random); n > 0; --n)
        text += pieces[pick(random)];
    return text;
}

TEST(JsonDocumentParse, TreeIsTheOneOfLoadingEveryValueOnItsOwn) {
    std::mt19937 random(20240611);
    JsonDocument document;
    for (int i = 0; i < 3000; ++i) {
        const std::string text = randomReply(random);
        const bool zeroBased = i % 2 == 1;
        ASSERT_TRUE(document.parse(text, zeroBased)) << toHex(text);
        const std::vector<NodeShape> expected = referenceTree(text, zeroBased);
        const std::vector<NodeShape> shape = shapeOf(document.copyTree());
        ASSERT_EQ(shape.size(), expected.size()) << toHex(text);
        for (std::size_t n = 0; n < shape.size(); ++n) {
            ASSERT_EQ(shape[n].name, expected[n].name) << toHex(text) << " node " << n + 1;
            ASSERT_EQ(shape[n].level, expected[n].level) << toHex(text) << " node " << n + 1;
            ASSERT_EQ(shape[n].type, expected[n].type) << toHex(text) << " node " << n + 1;
            ASSERT_EQ(toHex(shape[n].value), toHex(expected[n].value)) << toHex(text) << " node " << n + 1;
        }
    }
}

// 0x80 (the euro sign) and 0xFF are characters of one byte: the delimiter right after them is read.
TEST(JsonDocumentParse, OneByteCharactersBeforeDelimiters) {
    JsonDocument document;
    ASSERT_TRUE(document.parse("{\"a\":\"5\x80\",\"b\":\"x\"}"));
    EXPECT_EQ(document.countAt(""), 2);
    // Taken for a lead byte, 0x80 would swallow the closing quote, and a would run on into the
    // member b.
    EXPECT_EQ(toHex(document.valueAt("a")), "35 80");
    EXPECT_EQ(document.valueAt("b"), "x");

    struct Case {
        std::string text; // "~" stands for the byte
        std::string path;
        std::string value;
    };
    // The byte stands before a closing quote, an escaped quote, a comma, a blank, both closing
    // brackets and a colon. In the last case the escaped quote is part of a name, where the path
    // has to spell it #SYH#; in a value, as in the third case, it is returned as written.
    const std::vector<Case> cases = {
        {R"({"a":"5~","b":"x"})", "a", "5~"},
        {R"({"a":"~","b":"x"})", "a", "~"},
        {R"({"a":"5~\"q","b":"x"})", "a", R"(5~\"q)"},
        {R"({"a":5~,"b":"x"})", "a", "5~"},
        {R"({"a":5~ ,"b":"x"})", "a", "5~"},
        {R"({"a":"5~ 6","b":"x"})", "a", "5~ 6"},
        {R"({"a":[5~],"b":"x"})", "a.[1]", "5~"},
        {R"({"a":{"c":5~},"b":"x"})", "a.c", "5~"},
        {R"({"a~":5,"b":"x"})", "a~", "5"},
        {R"({a~:5,"b":"x"})", "a~", "5"},
        {R"({"a~ c":5,"b":"x"})", "a~ c", "5"},
        {R"({"a~\"c":5,"b":"x"})", R"(a~#SYH#c)", "5"},
    };
    for (const char byte : {'\x80', '\xFF'}) {
        for (const Case& item : cases) {
            const auto withByte = [byte](std::string text) {
                std::replace(text.begin(), text.end(), '~', byte);
                return text;
            };
            const std::string text = withByte(item.text);
            ASSERT_TRUE(document.parse(text)) << toHex(text);
            EXPECT_EQ(document.countAt(""), 2) << toHex(text);
            EXPECT_EQ(toHex(document.valueAt(withByte(item.path))), toHex(withByte(item.value)))
                << toHex(text);
            EXPECT_EQ(document.valueAt("b"), "x") << toHex(text);
            JsonScanner scanner;
            EXPECT_EQ(toHex(scanner.valueAt(text, withByte(item.path))), toHex(withByte(item.value)))
                << toHex(text);
            EXPECT_EQ(scanner.valueAt(text, "b"), "x") << toHex(text);
        }
        const std::string array = std::string("[5") + byte + ",\"x\"]";
        ASSERT_TRUE(document.parse(array));
        EXPECT_EQ(toHex(document.valueAt("[1]")), toHex(std::string("5") + byte));
        EXPECT_EQ(document.valueAt("[2]"), "x");
    }
}

// However deep a value sits, the tree answers it and keeps the text once.
TEST(JsonDocumentParse, DeepNestingIsAnsweredFromOneText) {
    // The string holds a comma and both closing brackets, which must not end anything while inside
    // quotes.
    const std::string text = std::string(300, '[') + R"("x , ] }")" + std::string(300, ']');
    JsonDocument document;
    ASSERT_TRUE(document.parse(text));
    std::string path = "[1]";
    // The loop adds 299 segments to the first, one for each bracket. The node count of 301 is the
    // root, 299 inner arrays and the string.
    for (int level = 1; level < 300; ++level)
        path += ".[1]";
    EXPECT_EQ(document.valueAt(path), "x , ] }");
    EXPECT_EQ(document.valueAt("[1]"), text.substr(1, text.size() - 2));
    EXPECT_EQ(document.copyTree().nodeCount(), 301);
}

TEST(JsonDocumentParse, ATextThatIsNoJsonStillGivesARoot) {
    JsonDocument document;
    ASSERT_TRUE(document.parse("plain words"));
    EXPECT_EQ(document.countAt(""), 1);
    EXPECT_EQ(document.valueAt("[1]"), "plain words");
    ASSERT_TRUE(document.parse(""));
    EXPECT_EQ(document.countAt(""), 0);
}

TEST(JsonDocumentParse, QuotesCanBeNormalisedFirst) {
    JsonDocument document;
    ASSERT_TRUE(document.parse(R"({'title':'say "hi"'})", false, true));
    // With the third argument true, single quotes serve as delimiters, so the double quotes inside
    // the value have to be escaped to stay part of it.
    EXPECT_EQ(document.valueAt("title"), R"(say \"hi\")");
}

TEST(JsonDocumentQuery, ReadsItemsByCountAndPosition) {
    JsonDocument document;
    ASSERT_TRUE(document.parse(R"({"items":[{"item":"a"},{"item":"b"}]})"));
    EXPECT_EQ(document.countAt("items"), 2);
    EXPECT_EQ(document.valueAt("items.[1].item"), "a");
    EXPECT_EQ(document.valueAt("items.[2].item"), "b");
    EXPECT_EQ(document.valueAt("items.[3].item"), "");
    // Reading needs the dot before a bracket; without it the path finds nothing.
    EXPECT_EQ(document.valueAt("items[1].item"), "");
    EXPECT_EQ(document.countAt("items.[1]"), 1);
    EXPECT_EQ(document.countAt("items.[1].item"), 0);
    EXPECT_EQ(document.countAt("items.[9]"), 0);
    EXPECT_EQ(document.valueAt("items.[2]"), R"({"item":"b"})");
    EXPECT_EQ(document.valueAt(""), R"({"items":[{"item":"a"},{"item":"b"}]})");
    int node = 0;
    EXPECT_EQ(document.countAt("items", &node), 2);
    // items is node 2, after the root; a path that leads nowhere sets the node to -1.
    EXPECT_EQ(node, 2);
    EXPECT_EQ(document.countAt("nothing", &node), 0);
    EXPECT_EQ(node, -1);

    // Parsing again replaces the tree, and numbering from 0 makes [1] the missing second element.
    ASSERT_TRUE(document.parse(R"({"items":[{"item":"a"}]})", true));
    EXPECT_EQ(document.valueAt("items.[0].item"), "a");
    EXPECT_EQ(document.valueAt("items.[1].item"), "");
}

TEST(JsonDocumentQuery, ReadsTheLexerWordsAndTheirNestedParts) {
    JsonDocument document;
    ASSERT_TRUE(document.parse(lexerReply()));
    const std::vector<std::string> words = {GBK("百度"), GBK("是"), GBK("高科技公司")};
    ASSERT_EQ(document.countAt("items"), 3);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(toHex(document.valueAt("items.[" + std::to_string(i) + "].item")),
                  toHex(words[static_cast<std::size_t>(i - 1)]));
    EXPECT_EQ(document.countAt("items.[3].basic_words"), 3);
    EXPECT_EQ(toHex(document.valueAt("items.[3].basic_words.[2]")), toHex(GBK("科技")));
    EXPECT_EQ(document.countAt("items.[1].loc_details"), 0);
    EXPECT_EQ(document.valueAt("items.[2].byte_offset"), "4");
    // Numbers are kept as text, so the 19 digits of the id come back without rounding.
    EXPECT_EQ(document.valueAt("log_id"), "6813437158371928530");
}

TEST(JsonDocumentQuery, ReadsTheOtherServiceReplies) {
    JsonDocument keywords;
    ASSERT_TRUE(
        keywords.parse(GBK(R"({"code":"0","data":{"ke":[{"score":"0.646","word":"城市分站"},)") +
                       GBK(R"({"score":"0.512","word":"文章更新"}]},"desc":"success","sid":"ltp1"})")));
    ASSERT_EQ(keywords.countAt("data.ke"), 2);
    EXPECT_EQ(toHex(keywords.valueAt("data.ke.[2].word")), toHex(GBK("文章更新")));

    JsonDocument coreWords;
    ASSERT_TRUE(coreWords.parse(GBK(R"({"errcode":"0","errmsg":"","data":["站群","墨栈","更新器"]})")));
    ASSERT_EQ(coreWords.countAt("data"), 3);
    EXPECT_EQ(toHex(coreWords.valueAt("data.[3]")), toHex(GBK("更新器")));

    JsonDocument rewritten;
    ASSERT_TRUE(rewritten.parse(GBK(R"({"errcode":0,"data":"改写后的\"文本\"\r\n第二行"})")));
    EXPECT_EQ(rewritten.valueAt("errcode"), "0");
    // Escapes in a value are not decoded: the raw literals hold a backslash and a letter for the
    // line break, and valueAt returns them as they stand.
    EXPECT_EQ(toHex(rewritten.valueAt("data")), toHex(GBK(R"(改写后的\"文本\"\r\n第二行)")));
}

TEST(JsonDocumentQuery, ReadsTheAdminArticleList) {
    JsonDocument document;
    ASSERT_TRUE(document.parse(GBK(R"([{"id":"31","title":"深圳新闻","indexurl":"\/a\/31.html"},)") + "\r\n" +
                               GBK(R"({"id":"32","title":"北京 新闻","indexurl":"\/a\/32.html"}])")));
    ASSERT_EQ(document.countAt(""), 2);
    EXPECT_EQ(toHex(document.valueAt("[2].title")), toHex(GBK("北京 新闻")));
    EXPECT_EQ(document.valueAt("[2].indexurl"), R"(\/a\/32.html)");
    EXPECT_EQ(document.valueAt("[1].indexurl"), R"(\/a\/31.html)");
}

TEST(JsonDocumentQuery, NamesWithDotsAreQuotedInPaths) {
    JsonDocument document;
    ASSERT_TRUE(document.parse(R"({"a.b":{"c":1},"items":[{"item":"x"},{"item":"y"}]})"));
    // A name that holds a dot is quoted with double quotes or with two apostrophes on each side;
    // unquoted, the dot would split it into two segments. nodePath writes the first form, so its
    // result can be used as a path again.
    EXPECT_EQ(document.valueAt(R"("a.b".c)"), "1");
    EXPECT_EQ(document.valueAt("''a.b''.c"), "1");
    int node = 0;
    document.countAt(R"("a.b".c)", &node);
    EXPECT_EQ(document.nodePath(node), R"("a.b".c)");
    document.countAt("items.[2].item", &node);
    EXPECT_EQ(document.nodePath(node), "items.[2].item");
    // The root and a node that does not exist both give an empty path, so the answer does not tell
    // them apart.
    EXPECT_EQ(document.nodePath(1), "");
    EXPECT_EQ(document.nodePath(99), "");
}

TEST(JsonDocumentQuery, AStartNodeStandsForTheFirstSegments) {
    JsonDocument document;
    ASSERT_TRUE(document.parse(R"({"items":[{"item":"a"},{"item":"b"}]})"));
    int second = 0;
    document.countAt("items.[2]", &second);
    // The start node is two steps below the root, so the first two segments of the path are
    // dropped without being compared: items.[1].item and x.y.item both come down to item inside
    // the second element. A path with nothing left after them, or an unknown start node, gives an
    // empty text.
    EXPECT_EQ(document.valueAt("items.[1].item", second), "b");
    EXPECT_EQ(document.valueAt("x.y.item", second), "b");
    EXPECT_EQ(document.valueAt("items.[2]", second), "");
    EXPECT_EQ(document.valueAt("items.[1].item", 99), "");
}

TEST(JsonDocumentQuery, RelativeQueriesJoinTheBasePath) {
    JsonDocument document;
    ASSERT_TRUE(document.parse(R"({"data":{"ke":[{"word":"w"}]}})"));
    EXPECT_EQ(document.setBasePath("data.ke"), "data.ke");
    // The base path goes before the relative one, so [1].word is looked up as data.ke.[1].word and
    // an empty relative path means the base itself.
    EXPECT_EQ(document.countAtRelative(""), 1);
    EXPECT_EQ(document.valueAtRelative("[1].word"), "w");
    document.setBasePath("");
    EXPECT_EQ(document.countAtRelative("data.ke"), 1);
    EXPECT_EQ(document.valueAtRelative("data.ke.[1].word"), "w");
}

TEST(JsonDocumentSet, CreatesMissingNodesAndLeavesTheParsedTexts) {
    JsonDocument document;
    ASSERT_TRUE(document.parse("{}"));
    ASSERT_TRUE(document.set("x.y", "v", 0));
    // The missing x is made on the way to y, as a node of type 0. The root keeps its parsed text,
    // so its value does not show the members added since.
    expectShape(document, {{"JSON", 1, 1, "{}"}, {"x", 2, 0, ""}, {"y", 3, 0, "v"}});
    EXPECT_EQ(document.valueAt("x.y"), "v");
    EXPECT_EQ(document.valueAt(""), "{}");
    ASSERT_TRUE(document.set("x", "[1]", 2));
    EXPECT_EQ(document.valueAt("x"), "[1]");
    EXPECT_EQ(document.countAt("x"), 1);

    ASSERT_TRUE(document.parse(R"({"list":[{"t":"a"}]})", true));
    // set also takes an index written without the dot before it, which the queries above do not
    // find.
    ASSERT_TRUE(document.set("list[0].t", "b", 0));
    EXPECT_EQ(document.valueAt("list.[0].t"), "b");
    ASSERT_TRUE(document.set("", "[]", 2));
    EXPECT_EQ(document.valueAt(""), "[]");

    JsonDocument unparsed;
    // Without a parse there is no root to hang a node on, so set refuses.
    EXPECT_FALSE(unparsed.set("x", "v", 0));
    EXPECT_EQ(unparsed.countAt(""), 0);
}

TEST(JsonDocumentLimits, RefusesTextsNestedDeeperThanTheLimit) {
    const auto nestedArrays = [](int depth) {
        return std::string(static_cast<std::size_t>(depth), '[') + "1" +
               std::string(static_cast<std::size_t>(depth), ']');
    };
    JsonDocument document;
    // The limit is 512 levels: 512 arrays and the number inside them make 513 nodes.
    ASSERT_TRUE(document.parse(nestedArrays(512)));
    EXPECT_EQ(document.copyTree().nodeCount(), 513);
    EXPECT_FALSE(document.parse(nestedArrays(513)));
    // A refused text also clears the tree of the earlier parse, so later queries are not answered
    // from old data.
    EXPECT_EQ(document.copyTree().nodeCount(), 0);
    EXPECT_EQ(document.valueAt(""), "");
    EXPECT_EQ(document.countAt(""), 0);

    // Brackets in member names keep the nesting the scanner measures at 2 while the values still nest one
    // inside the other: each level is {]:inner,[:[0]}, and the innermost [0] is one level deeper.
    const auto nestedThroughNames = [](int depth) {
        // Built from the inside out: depth 1 is {]:1,[:[0]}, and each further round wraps the text
        // as the member named ].
        std::string text = "1";
        for (int i = 0; i < depth; ++i)
            text = "{]:" + text + ",[:[0]}";
        return text;
    };
    // With 511 objects the innermost [0] sits at level 512 and passes; one object more puts it at
    // 513.
    ASSERT_TRUE(document.parse(nestedThroughNames(511)));
    EXPECT_EQ(document.countAt("]"), 2);
    EXPECT_EQ(document.valueAt("].[.[1]"), "0");
    EXPECT_FALSE(document.parse(nestedThroughNames(512)));
    EXPECT_EQ(document.copyTree().nodeCount(), 0);
    // The scanner builds no tree and is not held to this depth; two steps in, 510 of the 512
    // levels are left.
    EXPECT_EQ(JsonScanner().valueAt(nestedThroughNames(512), "].]"), nestedThroughNames(510));
}

TEST(JsonDocumentLimits, RefusesRepliesLargerThanTheLimit) {
    std::string large(JsonScanner::kMaxReplyBytes + 1, ' ');
    // The seven characters of a valid object are followed by blanks, so nothing but the size, one
    // byte above the limit, makes parse refuse.
    large.replace(0, 7, R"({"a":1})");
    JsonDocument document;
    EXPECT_FALSE(document.parse(large));
    EXPECT_EQ(document.valueAt("a"), "");
}

TEST(JsonDocumentTreeItems, OneItemPerNodeWithItsPositionAsValue) {
    JsonDocument document;
    ASSERT_TRUE(document.parse(R"({"a":1})"));
    // A plain value is shown joined to its name, as a:1, an object or array by its name alone.
    EXPECT_EQ(toHex(document.toTreeItemBytes()),
              toHex(std::string("JSON") + hexBytes("00 01000000 01000000 01000000 00 0000 10 01000000") +
                    "a:1" + hexBytes("00 00000000 00000000 02000000 00 0000 10 02000000")));

    ASSERT_TRUE(document.parse(GBK(R"({"items":[{"item":"他说\"好\""}],"n":[]})")));
    const std::vector<TreeContentItem> items = readTreeContent(document.toTreeItemBytes());
    const std::vector<TreeContentItem> expected = {
        {"JSON", 1, 1, 1, 0, 16, 1}, {"items", 2, 2, 2, 0, 16, 2},
        {"[1]", 1, 1, 3, 0, 16, 3},  {GBK(R"(item:"他说\"好\"")"), 0, 0, 4, 0, 16, 4},
        {"n", 2, 2, 5, 0, 16, 2},
    };
    EXPECT_EQ(items, expected);
}

TEST(JsonDocumentText, DecodeAndCapitalise) {
    // The outer quotes go and the mark #SYH# turns back into an escaped quote, the backslash
    // included.
    EXPECT_EQ(JsonDocument::decodeValue(R"("a#SYH#b")"), R"(a\"b)");
    EXPECT_EQ(JsonDocument::decodeValue("12"), "12");
    EXPECT_EQ(JsonDocument::capitalise("hELLO wORLD"), "Hello world");
    EXPECT_EQ(JsonDocument::capitalise(""), "");
    // The second byte of a double-byte first character is never a letter to change.
    EXPECT_EQ(toHex(JsonDocument::capitalise(hexBytes("81 41 41"))), "81 41 61");
}

} // namespace
