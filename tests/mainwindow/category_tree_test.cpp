#include "main_window_harness.h"

#include "mainwindow/configuration_save.h"
#include "mainwindow/qt_category_tree.h"
#include "platform/gbk_literal.h"
#include "platform/key_state.h"
#include "platform/qt/qt_tree_content.h"
#include "platform/tree_content.h"
#include "sites/site_list.h"
#include "ui_main_window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <set>

namespace {

constexpr int kGrey = 1;

// Top items, item i with the id 10 + i; images as given (grey ones without a box), the ticked ones ticked.
std::string categoryContent(const std::vector<int>& images, const std::set<int>& ticked = {}) {
    std::vector<TreeViewItem> items;
    for (int item = 0; item < static_cast<int>(images.size()); ++item) {
        const int image = images[static_cast<std::size_t>(item)];
        const int state = image == kGrey ? 2 : (ticked.contains(item) ? 1 : 0);
        items.push_back({-1, "c" + std::to_string(item), image, image, 10 + item, false, false, state});
    }
    return encodeTreeContent(items);
}

std::string sites(int count) {
    std::vector<std::string> lines = {GBK("[站点配置]"), GBK("站点数=") + std::to_string(count),
                                      GBK("现行项=0")};
    for (int position = 1; position <= count; ++position)
        for (const std::string& line :
             {GBK("[站点序号_") + std::to_string(position) + "]", GBK("启用=真"), GBK("用户=u"),
              GBK("密码=p"), GBK("域名=site") + std::to_string(position)})
            lines.push_back(line);
    return iniLines(lines);
}

class CategoryTreeTest : public ::testing::Test {
protected:
    CategoryTreeTest() {
        harness.writeSettingsFile(sites(3));
        harness.startUp();
        wireCategoryTree(harness.form.window.form(), categories());
        harness.form.window.show();
        installKeyState([this](int key) { return key == kShiftKey && shiftHeld; });
    }
    ~CategoryTreeTest() override { installKeyState({}); }

    CategoryTree& categories() { return harness.editor.categoryTree(); }
    QTreeWidget& widget() { return *harness.form.window.form().树型框; }
    Control& tree() { return harness.control(GBK("树型框")); }

    void show(const std::vector<int>& images, const std::set<int>& ticked = {}, int current = -1) {
        categories().showCategories(categoryContent(images, ticked), current);
    }

    std::set<int> ticked() {
        std::set<int> items;
        const std::vector<TreeItemMarks> marks = tree().treeItemMarks();
        for (int item = 0; item < static_cast<int>(marks.size()); ++item)
            if (marks[static_cast<std::size_t>(item)].checkState == 1)
                items.insert(item);
        return items;
    }
    int checkState(int item) { return tree().treeItemMarks()[static_cast<std::size_t>(item)].checkState; }

    // The user's selection, as a key or a click on the text would make it.
    void select(int item) { widget().setCurrentItem(treeWidgetItemAt(widget(), item)); }

    void mouse(QEvent::Type type, Qt::MouseButton button, const QPoint& point) {
        QMouseEvent event(type, point, widget().viewport()->mapToGlobal(point), button, button,
                          Qt::NoModifier);
        QApplication::sendEvent(widget().viewport(), &event);
    }
    void click(const QPoint& point, Qt::MouseButton button = Qt::LeftButton) {
        mouse(QEvent::MouseButtonPress, button, point);
        mouse(QEvent::MouseButtonRelease, button, point);
    }
    QPoint boxOf(int item) {
        const QRect box = categoryCheckBoxRect(widget(), *treeWidgetItemAt(widget(), item));
        EXPECT_FALSE(box.isEmpty()) << "item " << item << " shows no box";
        return box.center();
    }
    QPoint textOf(int item) {
        const QRect row = widget().visualItemRect(treeWidgetItemAt(widget(), item));
        return {row.right() - 2, row.center().y()};
    }

    MainWindowHarness harness;
    bool shiftHeld = false;
};

TEST_F(CategoryTreeTest, WhileAtMostOneIsTickedTheTickFollowsTheSelection) {
    show({0, 0, 0, 0});
    select(1);
    EXPECT_EQ(ticked(), (std::set<int>{1}));
    select(3);
    EXPECT_EQ(ticked(), (std::set<int>{3}));
    // Two ticked: selecting changes no tick.
    show({0, 0, 0, 0}, {0, 1});
    select(2);
    EXPECT_EQ(ticked(), (std::set<int>{0, 1}));
}

TEST_F(CategoryTreeTest, GreyItemsAreNeverTicked) {
    // Item 1 is grey but was given a box (an old file): a click on it takes the box away.
    std::vector<TreeViewItem> items = {{-1, "a", 0, 0, 10, false, false, 1},
                                       {-1, "grey", kGrey, kGrey, 11, false, false, 0},
                                       {-1, "b", 0, 0, 12, false, false, 0}};
    tree().setTreeItems(items);
    click(boxOf(1));
    EXPECT_EQ(checkState(1), 2);
    EXPECT_TRUE(categoryCheckBoxRect(widget(), *treeWidgetItemAt(widget(), 1)).isEmpty());
    EXPECT_EQ(ticked(), (std::set<int>{0}));
    // The space bar toggles the current item's box as a click does.
    items[1].checkState = 0;
    tree().setTreeItems(items);
    tree().setSelectedIndex(1);
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
    QApplication::sendEvent(&widget(), &space);
    EXPECT_EQ(checkState(1), 2);
    // Selecting it moves no tick; the tick buttons pass it by.
    select(1);
    EXPECT_EQ(ticked(), (std::set<int>{0}));
    harness.form.window.form().按钮全选->click();
    EXPECT_EQ(ticked(), (std::set<int>{0, 2}));
    harness.form.window.form().按钮反选->click();
    EXPECT_EQ(ticked(), (std::set<int>{}));
    EXPECT_EQ(checkState(1), 2);
    harness.form.window.form().按钮反选->click();
    EXPECT_EQ(ticked(), (std::set<int>{0, 2}));
    harness.form.window.form().按钮不选->click();
    EXPECT_EQ(ticked(), (std::set<int>{}));
    EXPECT_EQ(checkState(1), 2);
}

TEST_F(CategoryTreeTest, InvertTicksTheOthers) {
    show({0, 0, 0, 0}, {0, 2});
    harness.form.window.form().按钮反选->click();
    EXPECT_EQ(ticked(), (std::set<int>{1, 3}));
}

// The box toggles first, then the item becomes current (its rule seeing the new ticks).
TEST_F(CategoryTreeTest, AClickOnABoxTogglesItBeforeTheItemBecomesCurrent) {
    show({0, 0, 0}, {0}, 0);
    click(boxOf(1));
    EXPECT_EQ(tree().selectedIndex(), 1);
    EXPECT_EQ(ticked(), (std::set<int>{0, 1}));
    // A and B ticked, B current: unticking A's box leaves B alone ticked, so the tick moves to A.
    click(boxOf(0));
    EXPECT_EQ(tree().selectedIndex(), 0);
    EXPECT_EQ(ticked(), (std::set<int>{0}));
    // A click on the text is a selection.
    click(textOf(2));
    EXPECT_EQ(tree().selectedIndex(), 2);
    EXPECT_EQ(ticked(), (std::set<int>{2}));
}

TEST_F(CategoryTreeTest, ShiftTicksFromTheAnchorToTheSelection) {
    show({0, 0, 0, 0, kGrey, 0, 0, 0, 0}, {2, 3}, 2);
    shiftHeld = true;
    select(5);
    EXPECT_EQ(ticked(), (std::set<int>{2, 3, 5}));
    EXPECT_EQ(categories().lastClickedCategoryIndex(), 5);
    select(0);
    EXPECT_EQ(ticked(), (std::set<int>{0, 1, 2, 3, 5}));
    EXPECT_EQ(checkState(4), 2);
    // Only one ticked: the tick first follows the selection, then the range is ticked.
    shiftHeld = false;
    show({0, 0, 0, 0, 0, 0, 0, 0, 0}, {8}, 2);
    shiftHeld = true;
    select(5);
    EXPECT_EQ(ticked(), (std::set<int>{2, 3, 4, 5}));
    // Up to the last item.
    select(8);
    EXPECT_EQ(ticked(), (std::set<int>{2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(CategoryTreeTest, TheAnchorStaysInsideASmallerTree) {
    show({0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {}, 8);
    EXPECT_EQ(categories().lastClickedCategoryIndex(), 8);
    // The new tree's remembered item is not one of its items.
    show({0, 0, 0}, {0, 1}, 7);
    EXPECT_EQ(tree().selectedIndex(), -1);
    EXPECT_EQ(categories().lastClickedCategoryIndex(), 2);
    shiftHeld = true;
    select(0);
    EXPECT_EQ(ticked(), (std::set<int>{0, 1, 2}));
    show({}, {}, 0);
    EXPECT_EQ(categories().lastClickedCategoryIndex(), 0);
}

// Showing a site sets the tree's current item from the program: no tick follows it, not even with Shift held
// (a Shift-click in the site list).
TEST_F(CategoryTreeTest, ShowingASiteChangesNoTick) {
    harness.globals.siteList.at(2)->categoryTreeData = categoryContent({0, 0, 0, 0, 0}, {0});
    harness.globals.siteList.at(2)->categoryTreeSelection = 4;
    shiftHeld = true;
    harness.control(GBK("选择列表框")).setSelectedIndex(1);
    harness.editor.selectSite(false);
    EXPECT_EQ(tree().selectedIndex(), 4);
    EXPECT_EQ(ticked(), (std::set<int>{0}));
    EXPECT_EQ(categories().lastClickedCategoryIndex(), 4);
    EXPECT_EQ(tree().treeContent(), categoryContent({0, 0, 0, 0, 0}, {0}));
}

TEST_F(CategoryTreeTest, StoredCategoryIdsAreTheTickedValuesInTreeOrder) {
    harness.control(GBK("选择列表框")).setSelectedIndex(0);
    show({0, 0, 0}, {}, -1);
    harness.editor.commitShownSite();
    EXPECT_EQ(harness.globals.siteList.at(1)->categoryIds, "");
    click(boxOf(2));
    click(boxOf(0));
    harness.editor.commitShownSite();
    EXPECT_EQ(harness.globals.siteList.at(1)->categoryIds, "10,12");
}

TEST_F(CategoryTreeTest, ATickReachesTheSettingsFileAtTheNextSave) {
    harness.globals.siteList.at(1)->categoryTreeData = categoryContent({0, 0, 0});
    harness.control(GBK("选择列表框")).setSelectedIndex(0);
    harness.editor.selectSite(true);
    click(boxOf(1));
    saveConfiguration(harness.parts, harness.editor, false);
    SettingsStore saved;
    saved.open(harness.settingsPath(), SettingsStoreMode::Memory);
    EXPECT_EQ(saved.readItem(GBK("站点序号_1"), GBK("栏目ID")), "11");
    EXPECT_EQ(saved.readItem(GBK("站点序号_1"), GBK("栏目选择项")), "1");
    saved.selectSection(GBK("站点序号_1"));
    EXPECT_EQ(saved.readBytes(GBK("栏目数据")), categoryContent({0, 0, 0}, {1}));
    // The other sites keep what they had.
    EXPECT_EQ(saved.readItem(GBK("站点序号_2"), GBK("栏目ID"), "none"), "");
}

TEST_F(CategoryTreeTest, ThePublicPageOfTheCurrentCategory) {
    harness.control(GBK("编辑框域名")).setText(" http://www.a.cn/ ");
    harness.control(GBK("选择框https")).setChecked(true);
    show({0, 0, 0}, {}, 2);
    mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, textOf(2));
    harness.control(GBK("选择框https")).setChecked(false);
    // A right click makes the item current first.
    click(textOf(0), Qt::RightButton);
    EXPECT_EQ(tree().selectedIndex(), 0);
    // With no current item the id is 0.
    tree().setSelectedIndex(-1);
    categories().openCategoryPage();
    EXPECT_EQ(harness.actions.opened,
              (std::vector<std::string>{"https://www.a.cn/index.php?s=index/category/index&id=12",
                                        "http://www.a.cn/index.php?s=index/category/index&id=10",
                                        "http://www.a.cn/index.php?s=index/category/index&id=0"}));
}

TEST_F(CategoryTreeTest, OnlyAWebAddressIsOpened) {
    struct Case {
        std::string domain;
        bool opened;
    };
    const std::vector<Case> cases = {
        {"www.a.cn:8080/cms", true},
        {GBK("中文.cn"), true},
        // Two-byte characters whose second byte looks like "|" or "\\".
        {"\xB0\x7C.cn", true},
        {"a.cn/\xB0\x5C", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"", false},
        {"a.cn\r\nb", false},
        {"a.cn:", false},
        {"a.cn/\"x", false},
        {"user@a.cn", false},
    };
    show({0}, {}, 0);
    for (const Case& test : cases) {
        harness.actions.opened.clear();
        harness.control(GBK("编辑框域名")).setText(test.domain);
        categories().openCategoryPage();
        EXPECT_EQ(harness.actions.opened.size(), test.opened ? 1u : 0u) << test.domain;
    }
}

} // namespace
