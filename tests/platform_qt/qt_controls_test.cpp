#include "platform/gbk_literal.h"
#include "platform/qt/qt_controls.h"
#include "platform/qt/qt_item_roles.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/qt_tree_content.h"
#include "platform/tree_content.h"
#include "support/test_support.h"
#include "ui_control_test_form.h"

#include <QAction>
#include <QCoreApplication>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <deque>
#include <memory>

namespace {

// The test form has one control of every kind outside and inside the group box "分组框1" (whose radio
// buttons form a button group); the file dialog and colour picker objects are added as the windows add them.
class QtControls : public ::testing::Test {
protected:
    QtControls() {
        ui.setupUi(&form);
        new FileDialogControl(GBK("通用对话框内"), ui.分组框1);
        new ColourPickerControl(GBK("颜色选择器内"), ui.分组框1);
        new FileDialogControl(GBK("通用对话框外"), &form);
        new ColourPickerControl(GBK("颜色选择器外"), &form);
        registry = std::make_unique<QtControlRegistry>(form);
    }

    Control& control(const std::string& name) {
        Control* found = registry->find(name);
        EXPECT_NE(found, nullptr) << toHex(name);
        return *found;
    }

    QWidget form;
    Ui::ControlTestForm ui;
    std::unique_ptr<QtControlRegistry> registry;
};

ControlHandle handleOf(const QObject* object) {
    return reinterpret_cast<ControlHandle>(object);
}

TEST_F(QtControls, ListsEveryControlInFormOrderWithKindAndParent) {
    using K = ControlKind;
    const std::pair<const char8_t*, ControlKind> kinds[] = {
        {u8"按钮", K::Button},          {u8"编辑框", K::EditBox},
        {u8"编辑框多行", K::EditBox},   {u8"选择框", K::CheckBox},
        {u8"单选框甲", K::RadioButton}, {u8"单选框乙", K::RadioButton},
        {u8"组合框", K::ComboBox},      {u8"组合框可编辑", K::ComboBox},
        {u8"列表框", K::ListBox},       {u8"选择列表框", K::CheckListBox},
        {u8"树型框", K::TreeView},      {u8"标签", K::Other},
    };
    std::vector<std::pair<std::string, ControlKind>> expected;
    auto addSet = [&](const char8_t* suffix) {
        for (const auto& [name, kind] : kinds)
            expected.emplace_back(gbkFromUtf8(std::u8string(name) + suffix), kind);
    };
    addSet(u8"外");
    expected.emplace_back(GBK("按钮假"), K::Other); // a label, whatever its name says
    expected.emplace_back(GBK("编辑框禁止"), K::EditBox);
    expected.emplace_back(GBK("分组框1"), K::Other);
    addSet(u8"内");
    expected.emplace_back(GBK("通用对话框内"), K::FileDialog);
    expected.emplace_back(GBK("颜色选择器内"), K::ColourPicker);
    expected.emplace_back(GBK("通用对话框外"), K::FileDialog);
    expected.emplace_back(GBK("颜色选择器外"), K::ColourPicker);

    std::vector<std::pair<std::string, ControlKind>> listed;
    for (const auto& listedControl : registry->controls())
        listed.emplace_back(listedControl->name(), listedControl->kind());
    EXPECT_EQ(listed, expected);

    EXPECT_EQ(registry->windowHandle(), handleOf(&form));
    EXPECT_EQ(control(GBK("按钮外")).parentHandle(), handleOf(&form));
    EXPECT_EQ(control(GBK("树型框内")).parentHandle(), handleOf(ui.分组框1));
    EXPECT_EQ(control(GBK("通用对话框内")).parentHandle(), handleOf(ui.分组框1));
    EXPECT_EQ(control(GBK("分组框1")).handle(), handleOf(ui.分组框1));
    EXPECT_EQ(registry->find(GBK("分组框布局")), nullptr) << "a layout is no control";
}

TEST_F(QtControls, TagsComeFromTheFormAndKeepTheirBytes) {
    EXPECT_EQ(control(GBK("按钮外")).tag(), GBK("标记外"));
    EXPECT_EQ(control(GBK("编辑框禁止")).tag(), GBK("禁止保存"));
    EXPECT_EQ(control(GBK("编辑框外")).tag(), "");
    const std::string notGbk = hexBytes("D6 D0 81 30 FF 41");
    control(GBK("按钮内")).setTag(notGbk);
    EXPECT_EQ(toHex(control(GBK("按钮内")).tag()), toHex(notGbk));
    control(GBK("通用对话框外")).setTag(GBK("禁止保存"));
    EXPECT_EQ(control(GBK("通用对话框外")).tag(), GBK("禁止保存"));
}

TEST_F(QtControls, EditBoxTextCrossesAsGbkWithCrLf) {
    Control& line = control(GBK("编辑框外"));
    EXPECT_EQ(line.text(), GBK("文字外"));
    line.setText(GBK("中文ab"));
    EXPECT_EQ(ui.编辑框外->text(), QString::fromUtf8(u8"中文ab"));

    Control& lines = control(GBK("编辑框多行内"));
    lines.setText(GBK("甲\r\n乙\r\n"));
    EXPECT_EQ(ui.编辑框多行内->toPlainText(), QString::fromUtf8(u8"甲\n乙\n"));
    EXPECT_EQ(lines.text(), GBK("甲\r\n乙\r\n"));
    ui.编辑框多行内->setPlainText(QStringLiteral("a\nb"));
    EXPECT_EQ(lines.text(), "a\r\nb");

    lines.appendText(GBK("丙\r\n丁"));
    lines.appendText("\r\ne");
    EXPECT_EQ(lines.text(), GBK("a\r\nb丙\r\n丁\r\ne"));
    EXPECT_FALSE(ui.编辑框多行内->document()->isUndoAvailable()) << "as for a text set from code";
}

TEST_F(QtControls, OwnControlObjectsKeepTheirValues) {
    Control& dialog = control(GBK("通用对话框外"));
    EXPECT_EQ(dialog.text(), "");
    dialog.setText(GBK("/家/站点.ini"));
    EXPECT_EQ(dialog.text(), GBK("/家/站点.ini"));
    Control& colour = control(GBK("颜色选择器内"));
    colour.setColour(0x00FF8000);
    EXPECT_EQ(colour.colour(), 0x00FF8000);
    EXPECT_EQ(control(GBK("颜色选择器外")).colour(), 0);
}

TEST_F(QtControls, ComboBoxTypeSelectionTextAndItems) {
    Control& list = control(GBK("组合框外"));
    Control& editable = control(GBK("组合框可编辑内"));
    EXPECT_EQ(list.comboType(), kDropDownListCombo);
    EXPECT_EQ(editable.comboType(), 1);

    list.setSelectedIndex(2);
    EXPECT_EQ(list.selectedIndex(), 2);
    EXPECT_EQ(list.text(), GBK("丙"));
    list.setSelectedIndex(3);
    EXPECT_EQ(list.selectedIndex(), -1) << "an index beyond the items selects none";
    list.setText(GBK("乙"));
    EXPECT_EQ(list.selectedIndex(), 1) << "a drop-down list takes a text by its item";
    list.setText(GBK("丁"));
    EXPECT_EQ(list.selectedIndex(), 1);

    editable.setText(GBK("自填"));
    EXPECT_EQ(editable.text(), GBK("自填"));
    EXPECT_EQ(ui.组合框可编辑内->currentText(), QString::fromUtf8(u8"自填"));

    const std::vector<ListItem> items = {{GBK("子"), 5}, {GBK("丑"), -1}, {GBK("寅"), 0}};
    list.setItems(items);
    editable.setItems(items);
    EXPECT_EQ(list.items(), items);
    EXPECT_EQ(ui.组合框外->itemData(0, kItemValueRole).toInt(), 5);
    EXPECT_EQ(list.selectedIndex(), 1) << "rebuilding keeps the selection";
    EXPECT_EQ(editable.text(), GBK("自填")) << "and the content text";
    list.setItems({});
    EXPECT_EQ(list.selectedIndex(), -1);
    EXPECT_EQ(control(GBK("组合框内")).items(),
              (std::vector<ListItem>{{GBK("甲")}, {GBK("乙")}, {GBK("丙")}}));
}

TEST_F(QtControls, ListBoxesAndCheckListBoxes) {
    Control& checkList = control(GBK("选择列表框外"));
    EXPECT_EQ(checkList.items(), (std::vector<ListItem>{{GBK("甲"), 0, true}, {GBK("乙"), 0, false}}));
    const std::vector<ListItem> sites = {{"a.com(x)", 3, true}, {"b.com(y)", 0, false}};
    checkList.setItems(sites);
    EXPECT_EQ(checkList.items(), sites);
    EXPECT_EQ(ui.选择列表框外->item(0)->checkState(), Qt::Checked);
    ui.选择列表框外->item(1)->setCheckState(Qt::Checked);
    EXPECT_TRUE(checkList.items()[1].checked);

    Control& list = control(GBK("列表框内"));
    list.setItems({{GBK("丙"), 7, true}});
    EXPECT_EQ(list.items(), (std::vector<ListItem>{{GBK("丙"), 7, false}}))
        << "a list box has no check marks";
    EXPECT_FALSE(ui.列表框内->item(0)->data(Qt::CheckStateRole).isValid());

    checkList.setSelectedIndex(1);
    EXPECT_EQ(checkList.selectedIndex(), 1);
    checkList.setSelectedIndex(5);
    EXPECT_EQ(checkList.selectedIndex(), -1);
    EXPECT_TRUE(ui.选择列表框外->selectedItems().isEmpty());
}

struct RadioPair {
    const char8_t* first;
    const char8_t* second;
};

// Outside the group box the pair is exclusive as siblings, inside as a button group; Qt refuses to clear the
// selected button of either, but a restored state may have none selected.
TEST_F(QtControls, RadioGroupsTakeTheStateAsked) {
    for (const RadioPair& pair :
         {RadioPair{u8"单选框甲外", u8"单选框乙外"}, RadioPair{u8"单选框甲内", u8"单选框乙内"}}) {
        Control& first = control(gbkFromUtf8(pair.first));
        Control& second = control(gbkFromUtf8(pair.second));
        ASSERT_TRUE(first.isChecked());
        first.setChecked(false);
        EXPECT_FALSE(first.isChecked());
        EXPECT_FALSE(second.isChecked());
        second.setChecked(true);
        first.setChecked(true);
        EXPECT_TRUE(first.isChecked());
        EXPECT_FALSE(second.isChecked()) << "selecting one clears its mate";
    }
    EXPECT_TRUE(ui.单选框甲外->autoExclusive());
    EXPECT_TRUE(ui.单选组->exclusive());
    // The exclusion still holds for the user.
    ui.单选框乙内->click();
    EXPECT_FALSE(ui.单选框甲内->isChecked());
}

TEST_F(QtControls, SettingValuesRaisesNoHandler) {
    std::deque<int> heard; // stays in place as it grows
    auto watch = [&](auto* sender, auto signal) {
        int& count = heard.emplace_back(0);
        QObject::connect(sender, signal, &form, [&count] { ++count; });
    };
    watch(ui.编辑框外, &QLineEdit::textChanged);
    watch(ui.编辑框多行外, &QPlainTextEdit::textChanged);
    watch(ui.选择框外, &QCheckBox::toggled);
    for (QRadioButton* radio : {ui.单选框甲外, ui.单选框乙外, ui.单选框甲内, ui.单选框乙内})
        watch(radio, &QRadioButton::toggled);
    watch(ui.单选组, &QButtonGroup::buttonToggled);
    watch(ui.组合框外, &QComboBox::currentIndexChanged);
    watch(ui.组合框可编辑外, &QComboBox::currentTextChanged);
    watch(ui.选择列表框外, &QListWidget::itemChanged);
    watch(ui.选择列表框外, &QListWidget::currentRowChanged);
    watch(ui.树型框外, &QTreeWidget::itemChanged);
    watch(ui.树型框外, &QTreeWidget::itemExpanded);
    watch(ui.树型框外, &QTreeWidget::currentItemChanged);

    control(GBK("编辑框外")).setText("a");
    control(GBK("编辑框多行外")).setText("a\r\nb");
    control(GBK("编辑框多行外")).appendText("c");
    control(GBK("选择框外")).setChecked(false);
    control(GBK("单选框乙外")).setChecked(true);
    control(GBK("单选框乙外")).setChecked(false);
    control(GBK("单选框乙内")).setChecked(true);
    control(GBK("单选框乙内")).setChecked(false);
    control(GBK("组合框外")).setSelectedIndex(2);
    control(GBK("组合框外")).setItems({{"x"}});
    control(GBK("组合框可编辑外")).setText("y");
    control(GBK("组合框可编辑外")).setItems({{"z"}});
    control(GBK("选择列表框外")).setItems({{"s", 1, true}});
    control(GBK("选择列表框外")).setSelectedIndex(0);
    TreeViewItem expanded{-1, "t"};
    expanded.expanded = true;
    control(GBK("树型框外")).setTreeItems({expanded, {0, "u", 0, 0, 0, false, false, 1}});
    control(GBK("树型框外")).setSelectedIndex(1);
    for (std::size_t i = 0; i < heard.size(); ++i)
        EXPECT_EQ(heard[i], 0) << "signal " << i;

    ui.选择框外->setChecked(true); // a change that does not come through the controls is heard
    EXPECT_EQ(heard[2], 1);
}

// 新闻[12] (ticked, expanded), under it 国内[13] (image 1, state 2: no box) and 地方[15] (unticked), then
// 体育[14] in bold without a check box.
const char* const kCategoryTreeHex = "D0 C2 CE C5 5B 31 32 5D 00"
                                     " 00 00 00 00  00 00 00 00  0C 00 00 00  02 00 00 20  01 00 00 00"
                                     " B9 FA C4 DA 5B 31 33 5D 00"
                                     " 01 00 00 00  01 00 00 00  0D 00 00 00  00 00 00 30  02 00 00 00"
                                     " B5 D8 B7 BD 5B 31 35 5D 00"
                                     " 00 00 00 00  00 00 00 00  0F 00 00 00  00 00 00 10  02 00 00 00"
                                     " CC E5 D3 FD 5B 31 34 5D 00"
                                     " 00 00 00 00  00 00 00 00  0E 00 00 00  01 00 00 00  01 00 00 00";

TEST_F(QtControls, TreeWidgetTakesAndGivesTreeContentByteForByte) {
    Control& tree = control(GBK("树型框内"));
    const std::string bytes = hexBytes(kCategoryTreeHex);
    tree.setTreeContent(bytes);
    EXPECT_EQ(toHex(tree.treeContent()), toHex(bytes));

    QTreeWidget& widget = *ui.树型框内;
    ASSERT_EQ(widget.topLevelItemCount(), 2);
    QTreeWidgetItem& news = *widget.topLevelItem(0);
    ASSERT_EQ(news.childCount(), 2);
    EXPECT_EQ(news.text(0), QString::fromUtf8(u8"新闻[12]"));
    EXPECT_EQ(news.checkState(0), Qt::Checked);
    EXPECT_TRUE(news.isExpanded());
    EXPECT_EQ(news.data(0, kItemValueRole).toInt(), 12);
    EXPECT_FALSE(news.child(0)->data(0, Qt::CheckStateRole).isValid()) << "state 2 shows no box";
    EXPECT_EQ(news.child(0)->data(0, kItemImageRole).toInt(), 1);
    EXPECT_EQ(news.child(1)->checkState(0), Qt::Unchecked);
    EXPECT_TRUE(widget.topLevelItem(1)->font(0).bold());
    EXPECT_FALSE(widget.topLevelItem(1)->data(0, Qt::CheckStateRole).isValid());

    // What the user changes shows in the bytes: ticking 地方[15], collapsing 新闻[12].
    news.child(1)->setCheckState(0, Qt::Checked);
    news.setExpanded(false);
    std::string changed = bytes;
    changed[8 + 13] = 0;              // the first record's flags
    changed[29 + 29 + 8 + 16] = 0x20; // the third record's check-state byte
    EXPECT_EQ(toHex(tree.treeContent()), toHex(changed));

    EXPECT_EQ(tree.selectedIndex(), -1);
    tree.setSelectedIndex(2);
    EXPECT_EQ(widget.currentItem(), news.child(1));
    EXPECT_EQ(tree.selectedIndex(), 2);
    EXPECT_EQ(treeWidgetItemAt(widget, 4), nullptr);
}

TEST_F(QtControls, TreeWidgetCheckStatesChangeInPlace) {
    Control& tree = control(GBK("树型框内"));
    tree.setTreeContent(hexBytes(kCategoryTreeHex));
    EXPECT_EQ(tree.treeItemMarks(),
              (std::vector<TreeItemMarks>{{0, 12, 1}, {1, 13, 2}, {0, 15, 0}, {0, 14, -1}}));
    bool raised = false;
    QObject::connect(ui.树型框内, &QTreeWidget::itemChanged, [&] { raised = true; });
    // A box goes away and comes back; the last item keeps its state.
    tree.setTreeCheckStates({2, 1, 1});
    EXPECT_EQ(tree.treeItemMarks(),
              (std::vector<TreeItemMarks>{{0, 12, 2}, {1, 13, 1}, {0, 15, 1}, {0, 14, -1}}));
    EXPECT_FALSE(ui.树型框内->topLevelItem(0)->data(0, Qt::CheckStateRole).isValid());
    EXPECT_EQ(ui.树型框内->topLevelItem(0)->child(0)->checkState(0), Qt::Checked);
    EXPECT_EQ(readTreeContent(tree.treeContent())[0].checkStateByte, 0x30);
    EXPECT_FALSE(raised);
}

TEST_F(QtControls, TreeWidgetFromTheFormAndFromItems) {
    Control& tree = control(GBK("树型框外"));
    const std::vector<TreeViewItem> formItems = tree.treeItems();
    ASSERT_EQ(formItems.size(), 2u);
    EXPECT_EQ(formItems[1].parent, 0);
    EXPECT_EQ(formItems[1].text, GBK("枝"));
    EXPECT_EQ(formItems[1].checkState, -1);

    // Items given out of tree order are placed under their parents and read back in tree order.
    tree.setTreeItems({{-1, "a"}, {-1, "b"}, {0, "c"}, {5, "d"}});
    std::vector<std::string> texts;
    for (const TreeViewItem& item : tree.treeItems())
        texts.push_back(item.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"a", "c", "b", "d"}));
    setTreeWidgetContent(*ui.树型框外, "");
    EXPECT_EQ(ui.树型框外->topLevelItemCount(), 0);
    EXPECT_EQ(treeWidgetContent(*ui.树型框外), "");
}

// A damaged category tree: one item per level, 1 to 27,000, each expanded or each collapsed.
std::string chainOfLevels(int levels, bool expanded) {
    std::string bytes;
    for (int level = 1; level <= levels; ++level)
        appendTreeContentRecord(bytes, {"x", 0, 0, level, expanded ? kTreeItemExpanded : std::uint8_t{0},
                                        checkStateByteFor(0), level});
    return bytes;
}

int shownDepth(const QTreeWidgetItem* item) {
    int depth = 0;
    while ((item = item->parent()))
        ++depth;
    return depth;
}

// The view lays out and deletes its items recursively: a deep tree must not reach it as it is, yet the
// content read back is the content put in.
TEST_F(QtControls, TreeWidgetShowsATooDeepTreeAtItsDeepestLevelAndKeepsItsContent) {
    for (const bool expanded : {true, false}) {
        SCOPED_TRACE(expanded);
        const std::string bytes = chainOfLevels(27000, expanded);
        auto window = std::make_unique<QWidget>();
        auto* tree = new QTreeWidget(window.get());
        setTreeWidgetContent(*tree, bytes);
        window->show();
        QCoreApplication::processEvents();
        EXPECT_EQ(shownDepth(treeWidgetItemAt(*tree, 62)), 62);
        EXPECT_EQ(shownDepth(treeWidgetItemAt(*tree, 63)), 63);
        EXPECT_EQ(shownDepth(treeWidgetItemAt(*tree, 26999)), 63);
        EXPECT_EQ(treeWidgetItemAt(*tree, 26999)->data(0, kItemValueRole).toInt(), 27000);
        EXPECT_TRUE(treeWidgetContent(*tree) == bytes);
        window.reset();
    }
}

TEST_F(QtControls, WindowPlacement) {
    registry->setPlacement({0, 40, 30, 300, 200});
    WindowPlacement placement = registry->placement();
    EXPECT_EQ(placement.state, 0);
    EXPECT_EQ(placement.left, 40);
    EXPECT_EQ(placement.top, 30);
    EXPECT_EQ(placement.width, 300);
    EXPECT_EQ(placement.height, 200);
    registry->setPlacement({3, 0, 0, 10, 10});
    placement = registry->placement();
    EXPECT_EQ(placement.state, 3);
    EXPECT_EQ(placement.width, 300) << "a maximised window keeps its bounds";
    registry->setPlacement({2});
    EXPECT_EQ(registry->placement().state, 2);
}

TEST(QtMenuItems, CaptionAndTickWithoutHandlers) {
    QAction action(qtFromGbk(GBK("显示托盘")));
    action.setCheckable(true);
    int toggled = 0;
    QObject::connect(&action, &QAction::toggled, [&toggled] { ++toggled; });
    QtMenuItem item(action);
    EXPECT_EQ(item.caption(), GBK("显示托盘"));
    item.setChecked(true);
    EXPECT_TRUE(item.isChecked());
    EXPECT_EQ(toggled, 0);
}

} // namespace
