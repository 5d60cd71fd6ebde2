#include "foundation/tree/tree_item_table.h"

#include "platform/gbk_literal.h"
#include "platform/tree_content.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <vector>

namespace {

// The record of "x": image 1, selected image 2, value 7, check state 1, level 1.
const std::string kRecordX = hexBytes("78 00 01000000 02000000 07000000 00 0000 20 01000000");

std::string record(const std::string& text, std::int32_t value, std::uint8_t checkStateByte,
                   std::int32_t level, std::int32_t image = 0, std::uint8_t flags = 0) {
    std::string bytes;
    appendTreeContentRecord(bytes, {text, image, image, value, flags, checkStateByte, level});
    return bytes;
}

TreeItemTable tableOf(const std::string& bytes) {
    TreeItemTable table;
    table.loadBytes(bytes);
    return table;
}

// a[3], b[4] (ticked), c[12]: category records as the category tree stores them.
TreeItemTable bracketTable() {
    return tableOf(record("a[3]", 3, 16, 1) + record("b[4]", 4, 32, 1) + record("c[12]", 12, 16, 1));
}

// root, x under it, y under x, z under root.
TreeItemTable familyTable() {
    return tableOf(record("root", 1, 16, 1) + record("x", 2, 16, 2) + record("y", 3, 16, 3) +
                   record("z", 4, 16, 2));
}

TEST(TreeContent, RecordLayoutIsTwentyTwoBytesForOneLetter) {
    TreeItemTable table;
    EXPECT_EQ(table.addItem("x", 1, 2, 7, 0, 1, 1), 1);
    EXPECT_EQ(toHex(table.getBytes()), toHex(kRecordX));
    EXPECT_EQ(kRecordX.size(), 22u);

    const std::vector<TreeContentItem> items = readTreeContent(kRecordX);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0], (TreeContentItem{"x", 1, 2, 7, 0, 32, 1}));
    EXPECT_EQ(writeTreeContent(items), kRecordX);
}

TEST(TreeContent, AddItemNormalisesCheckStateLevelAndFlags) {
    struct Case {
        int checkState;
        std::int32_t level;
        int flags;
        std::uint8_t checkStateByte;
        std::int32_t storedLevel;
        std::uint8_t storedFlags;
    };
    const std::vector<Case> cases = {
        {0, 1, 0, 16, 1, 0}, {2, 3, 2, 48, 3, 2},   {3, 1, 0x103, 64, 1, 3},
        {9, 0, 0, 64, 1, 0}, {-1, -5, 1, 64, 1, 1},
    };
    for (const Case& c : cases) {
        TreeItemTable table;
        table.addItem("t", 0, 0, 0, c.flags, c.checkState, c.level);
        const std::vector<TreeContentItem> items = readTreeContent(table.getBytes());
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].checkStateByte, c.checkStateByte) << c.checkState;
        EXPECT_EQ(items[0].level, c.storedLevel) << c.level;
        EXPECT_EQ(items[0].flags, c.storedFlags) << c.flags;
    }
}

TEST(TreeContent, WalkEndsAtBytesThatAreNoRecord) {
    const std::string two = record("A", 1, 16, 1) + record("B", 2, 16, 1);
    struct Case {
        std::string bytes;
        std::size_t items;
    };
    const std::vector<Case> cases = {
        {"", 0},
        {two + "lone text", 2},
        {two + hexBytes("43 00 01 02"), 2},
        {two.substr(0, two.size() - 1), 1},
        {std::string(1, '\0'), 0},
        {std::string(21, '\0'), 1},
        {record("", 0, 0, 1) + record(GBK("栏目"), 5, 32, 2), 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(readTreeContent(c.bytes).size(), c.items) << toHex(c.bytes);
        std::vector<std::string> texts;
        EXPECT_EQ(tableOf(c.bytes).allTexts(texts), static_cast<int>(c.items));
    }
}

TEST(TreeContent, TextIsCappedAtACharacterBoundary) {
    const std::string zhong = GBK("中");
    struct Case {
        std::string text;
        std::size_t kept;
    };
    const std::vector<Case> cases = {
        {std::string(509, 'a') + zhong, 509},
        {std::string(508, 'a') + zhong + "b", 510},
        {std::string(600, 'a'), 510},
        {std::string(510, 'a'), 510},
        // The euro sign and 0xFF are one byte each.
        {std::string(509, 'a') + "\x80" + "b", 510},
        {std::string(508, 'a') + "\xFF" + zhong, 509},
        {"ab" + std::string(1, '\0') + "cd", 2},
    };
    for (const Case& c : cases) {
        const std::string capped = capTreeItemText(c.text);
        EXPECT_EQ(capped, c.text.substr(0, c.kept)) << c.text.size();
        const std::vector<TreeContentItem> items =
            readTreeContent(writeTreeContent({{c.text, 0, 0, 9, 0, 16, 1}}));
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].text, capped);
        EXPECT_EQ(items[0].value, 9);
    }
    // The table keeps what it is given, except what a zero byte would cut off anyway.
    TreeItemTable table;
    table.addItem(std::string(600, 'a'));
    table.addItem("ab" + std::string(1, '\0') + "cd", 0, 0, 5);
    const std::vector<TreeContentItem> items = readTreeContent(table.getBytes());
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].text.size(), 600u);
    EXPECT_EQ(items[1].text, "ab");
    EXPECT_EQ(items[1].value, 5);
}

TEST(TreeItemTableFind, FindsContainedExactPatternAndWildcardTexts) {
    const TreeItemTable table = bracketTable();
    struct Case {
        std::string text;
        ItemMatch match;
        int index;
        std::string found;
    };
    const std::vector<Case> cases = {
        {"[4]", {}, 1, "b[4]"},
        {"[1]", {}, -1, ""},
        {"B[4", {}, 1, "b[4]"},
        {"B[4", {.ignoreCase = false}, -1, ""},
        {"", {}, 0, "a[3]"},
        {"C[12]", {.exact = true}, 2, "c[12]"},
        {"C[12]", {.ignoreCase = false, .exact = true}, -1, ""},
        {"[4", {.exact = true}, -1, ""},
        {"\\[1\\d\\]", {.pattern = true}, 2, "c[12]"},
        {"[ab]\\[", {.exact = true, .pattern = true}, -1, ""},
        {"[ab]\\[\\d\\]", {.exact = true, .pattern = true}, 0, "a[3]"},
        {"c*", {.exact = true, .wildcard = true}, 2, "c[12]"},
        {"*12", {.wildcard = true}, 2, "c[12]"},
        {"*12", {.exact = true, .wildcard = true}, -1, ""},
        {"?[4]", {.exact = true, .wildcard = true}, 1, "b[4]"},
        {"(", {.pattern = true}, -1, ""},
    };
    for (const Case& c : cases) {
        std::string found = "stale";
        EXPECT_EQ(table.findItem(c.text, found, c.match), c.index) << c.text;
        EXPECT_EQ(found, c.found) << c.text;
    }

    std::string found;
    EXPECT_EQ(table.findItem("[", found, {}, 0), 1);
    EXPECT_EQ(table.findItem("[", found, {}, 2), -1);
    TreeItemTable exact = tableOf(record("ABC", 1, 16, 1));
    EXPECT_EQ(exact.findItem("abc", found, {.exact = true}), 0);
    EXPECT_EQ(exact.findItem("abc", found, {.ignoreCase = false, .exact = true}), -1);
}

TEST(TreeItemTableFind, NamesACategoryByItsId) {
    const TreeItemTable table =
        tableOf(record(GBK("新闻中心[12]"), 12, 16, 1) + record(GBK("公司新闻[13]"), 13, 32, 2) +
                record(GBK("下载[14]"), 14, 48, 1));
    std::string found;
    const std::atomic<int> stop{0};
    EXPECT_EQ(table.findItem("[13]", found, {}, {}, {}, nullptr, &stop), 1);
    EXPECT_EQ(found, GBK("公司新闻[13]"));
    EXPECT_EQ(found.substr(0, found.find('[')), GBK("公司新闻"));
    const std::atomic<int> stopped{1};
    EXPECT_EQ(table.findItem("[13]", found, {}, {}, {}, nullptr, &stopped), -1);
    EXPECT_EQ(found, "");
}

TEST(TreeItemTableFind, WantedLevelGivesTheAncestor) {
    const TreeItemTable table = familyTable();
    std::string found;
    int level = 0;
    EXPECT_EQ(table.findItem("y", found, {}, {}, 2, &level), 1);
    EXPECT_EQ(found, "x");
    EXPECT_EQ(level, 2);
    EXPECT_EQ(table.findItem("x", found, {}, {}, 2, &level), 1);
    EXPECT_EQ(table.findItem("z", found, {}, {}, 2, &level), 3);
    EXPECT_EQ(table.findItem("y", found, {}, 1, 2, &level), -1);
    EXPECT_EQ(found, "");
    EXPECT_EQ(table.findItem("root", found, {}, {}, 3, &level), -1);
    EXPECT_EQ(table.findItem("none", found, {}, {}, {}, &level), -1);
    EXPECT_EQ(level, 2);
}

TEST(TreeItemTableFind, BackwardFindsTheLastMatchBelowTheLimit) {
    const TreeItemTable table = bracketTable();
    std::string found;
    EXPECT_EQ(table.findItemBackward("[", found), 2);
    EXPECT_EQ(found, "c[12]");
    EXPECT_EQ(table.findItemBackward("[", found, {}, 2), 1);
    EXPECT_EQ(table.findItemBackward("B[4]", found, {.exact = true}), 1);
    EXPECT_EQ(table.findItemBackward("q", found), -1);
    EXPECT_EQ(found, "a[3]");
    EXPECT_EQ(table.findItemBackward("[", found, {}, 0), -1);
    EXPECT_EQ(found, "");
    const std::atomic<int> stopped{1};
    EXPECT_EQ(table.findItemBackward("[", found, {}, {}, &stopped), -1);
}

TEST(TreeItemTableCheckStates, ListsAndSetsCheckStates) {
    TreeItemTable table = bracketTable();
    std::vector<int> indices;
    std::vector<std::int32_t> values;
    EXPECT_EQ(table.listByCheckState(indices, false, &values), 1);
    EXPECT_EQ(indices, std::vector<int>{1});
    EXPECT_EQ(values, std::vector<std::int32_t>{4});
    EXPECT_EQ(table.listByCheckState(indices, true), 2);
    EXPECT_EQ(indices, (std::vector<int>{0, 2}));

    table.setCheckStates(false, {3, 12});
    EXPECT_EQ(table.listByCheckState(indices, false, &values), 2);
    EXPECT_EQ(values, (std::vector<std::int32_t>{3, 12}));
    table.setCheckStates(true);
    EXPECT_EQ(table.listByCheckState(indices, true), 3);
    table.setCheckStates(false, {}, 0);
    EXPECT_EQ(table.listByCheckState(indices), 0);

    TreeItemTable toggled = tableOf(record("a", 1, 16, 1) + record("b", 2, 32, 1) + record("c", 3, 48, 1) +
                                    record("d", 4, 0, 1) + record("e", 5, 64, 1, 1));
    toggled.setCheckStates(false, {}, {}, true);
    std::vector<std::uint8_t> bytes;
    for (const TreeContentItem& item : readTreeContent(toggled.getBytes()))
        bytes.push_back(item.checkStateByte);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{32, 16, 16, 16, 16}));
    toggled.setCheckStates(false, {}, 1);
    EXPECT_EQ(readTreeContent(toggled.getBytes()).back().checkStateByte, 48);
    EXPECT_EQ(readTreeContent(toggled.getBytes()).front().checkStateByte, 32);
}

TEST(TreeItemTableLists, ListsByLevelUnderAParentAndAfterAnIndex) {
    const TreeItemTable table = familyTable();
    std::vector<int> indices;
    struct Case {
        std::int32_t level;
        std::optional<int> parent;
        std::optional<int> after;
        int result;
        std::vector<int> listed;
    };
    const std::vector<Case> cases = {
        {2, {}, {}, 2, {1, 3}}, {2, 0, {}, 2, {1, 3}}, {3, 1, {}, 1, {2}},
        {2, 1, {}, 1, {3}},     {3, 3, {}, 0, {}},     {2, 9, {}, 0, {}},
        {2, {}, 1, 1, {1, 3}},  {2, {}, 0, 0, {1}},    {1, 0, {}, 0, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(table.listByLevel(indices, c.level, c.parent, c.after), c.result) << c.level;
        EXPECT_EQ(indices, c.listed) << c.level;
    }
}

TEST(TreeItemTableLists, ListsByField) {
    TreeItemTable table;
    table.addItem("a", 1, 2, 10, kTreeItemExpanded | kTreeItemBold);
    table.addItem("b", 0, 2, 11, kTreeItemBold, 0, 2);
    table.addItem("c", 1, 0, 10, kTreeItemExpanded, 0, 2);
    std::vector<int> indices = {99};
    EXPECT_EQ(table.listExpanded(indices), 2);
    EXPECT_EQ(indices, (std::vector<int>{0, 2}));
    EXPECT_EQ(table.listByImage(indices, 1), 2);
    EXPECT_EQ(indices, (std::vector<int>{0, 2}));
    EXPECT_EQ(table.listBySelectedImage(indices, 2), 2);
    EXPECT_EQ(indices, (std::vector<int>{0, 1}));
    EXPECT_EQ(table.listByValue(indices, 11), 1);
    EXPECT_EQ(indices, std::vector<int>{1});
    std::vector<std::int32_t> values;
    EXPECT_EQ(table.allValues(values), 3);
    EXPECT_EQ(values, (std::vector<std::int32_t>{10, 11, 10}));
    std::vector<std::string> texts;
    EXPECT_EQ(table.allTexts(texts), 3);
    EXPECT_EQ(texts, (std::vector<std::string>{"a", "b", "c"}));
}

TEST(TreeItemTablePath, FollowsSegmentsByLevel) {
    // A character whose second byte is a backslash does not split a path.
    const std::string trailBackslash = hexBytes("81 5C");
    const TreeItemTable table = familyTable();
    struct Case {
        std::string path;
        int index;
    };
    const std::vector<Case> cases = {
        {"anything\\x\\y", 2}, {"root\\z\\y", 3}, {"root", 0}, {"root\\q", 0}, {"", -1}, {"\\x", 1},
        {"r\\x\\", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(table.findItemByPath(c.path), c.index) << c.path;

    const TreeItemTable slashes =
        tableOf(record("top", 1, 16, 1) + record("a\\b", 2, 16, 2) + record(trailBackslash, 3, 16, 3));
    EXPECT_EQ(slashes.findItemByPath("t\\a%5Cb"), 1);
    EXPECT_EQ(slashes.findItemByPath("t\\a%5cb\\" + trailBackslash), 2);
    EXPECT_EQ(TreeItemTable().findItemByPath("a"), -1);
}

TEST(TreeItemTableState, EmptyTableClearAndCounter) {
    TreeItemTable table;
    std::string found;
    std::vector<int> indices;
    EXPECT_EQ(table.findItem("", found), -1);
    EXPECT_EQ(table.findItemBackward("", found), -1);
    EXPECT_EQ(table.listByCheckState(indices), 0);
    EXPECT_EQ(table.listByLevel(indices, 1), 0);
    EXPECT_EQ(table.getBytes(), "");

    EXPECT_EQ(table.addItem("a"), 1);
    EXPECT_EQ(table.addItem("b"), 2);
    table.loadBytes(kRecordX);
    EXPECT_EQ(table.addItem("c"), 3);
    EXPECT_EQ(table.getBytes().size(), 44u);
    TreeItemTable copy = table;
    table.clear();
    EXPECT_EQ(table.getBytes(), "");
    EXPECT_EQ(table.addItem("d"), 0);
    EXPECT_EQ(copy.getBytes().size(), 44u);
}

} // namespace
