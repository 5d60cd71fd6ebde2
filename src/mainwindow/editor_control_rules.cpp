/*
 * Enables and disables the editor's dependent controls from a fixed table of rules. Each rule
 * joins a condition, read from the controls' present ticks and selections, with the names of the
 * controls it governs. refreshEditorControls applies the whole table and then
 * refreshTailBlockControls, which also swaps captions and can be called alone. Nothing is
 * remembered between calls, so a refresh can be repeated at will and has to follow a change of an
 * option to show its effect.
 */
#include "mainwindow/editor_control_rules.h"

#include "mainwindow/main_window_parts.h"
#include "mainwindow/window_widgets.h"
#include "platform/controls.h"
#include "platform/gbk_literal.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// A control that is not found counts as not ticked, so the rules depending on it disable their
// controls.
bool isTicked(const ControlRegistry& controls, const std::string& name) {
    const Control* control = controls.find(name);
    return control && control->isChecked();
}

// -1 when no item is selected.
int selectedItem(const ControlRegistry& controls, const std::string& name) {
    const Control* control = controls.find(name);
    return control ? control->selectedIndex() : -1;
}

bool isOneOf(int value, std::initializer_list<int> values) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

// Word modes whose words come from the site's own group list: random words and matching words.
bool usesWordGroup(int mode) {
    return isOneOf(mode, {0, 9});
}

// Word modes that take a number of words: the group list, the built-in and the outside extractions.
bool takesWordCount(int mode) {
    return isOneOf(mode, {0, 1, 6, 7, 8, 9});
}

// A rule sets its controls both ways, enabling them when the condition is false. A control
// therefore belongs in one rule only: in two, the later rule would overwrite the earlier one's
// result.
struct ControlRule {
    // The controls are disabled while it holds.
    std::function<bool(const ControlRegistry&)> disables;
    std::vector<std::string> controls;
};

// The lambda holds its own copy of the option name, because the rule lives on in the static table
// after the argument is gone.
ControlRule notTicked(const std::string& option, std::vector<std::string> controls) {
    return {[option](const ControlRegistry& c) { return !isTicked(c, option); }, std::move(controls)};
}

// With nothing selected the item is -1, which neither mode list contains, so the controls are
// disabled.
ControlRule modeWithout(const std::string& combo, bool (*keeps)(int), std::vector<std::string> controls) {
    return {[combo, keeps](const ControlRegistry& c) { return !keeps(selectedItem(c, combo)); },
            std::move(controls)};
}

// For a word mode combo, item 9 enables both the group button and the count boxes, item 6 only the
// count boxes, and item 2 neither. For the schedule combo, item 0 disables all three of its
// controls, item 1 leaves only the time of day box disabled, and item 4 enables all three.
std::vector<ControlRule> buildRules() {
    const std::string schedule = GBK("组合框定时类型");
    return {
        notTicked(GBK("选择框替换图片"), {GBK("编辑框替换图片序号"), GBK("按钮替换图片组")}),
        {[schedule](const ControlRegistry& c) { return selectedItem(c, schedule) == 0; },
         {GBK("编辑框定时值"), GBK("选择框首篇立即显示")}},
        {[schedule](const ControlRegistry& c) { return selectedItem(c, schedule) != 4; },
         {GBK("编辑框当天时间")}},
        modeWithout(GBK("组合框关键词方式"), usesWordGroup, {GBK("按钮输入关键词组")}),
        modeWithout(GBK("组合框关键词方式"), takesWordCount,
                    {GBK("编辑框关键词数1"), GBK("编辑框关键词数2")}),
        modeWithout(GBK("组合框标签方式"), usesWordGroup, {GBK("按钮输入标签组")}),
        modeWithout(GBK("组合框标签方式"), takesWordCount, {GBK("编辑框标签数1"), GBK("编辑框标签数2")}),
        modeWithout(GBK("组合框标题方式"), usesWordGroup, {GBK("按钮输入标题组")}),
        modeWithout(GBK("组合框标题方式"), takesWordCount, {GBK("编辑框标题数1"), GBK("编辑框标题数2")}),
        {[](const ControlRegistry& c) {
             // Two reasons disable the body word list: the insertion is off, or the words are
             // synchronised with the tags. The next rule offers the synchronising option only
             // while the insertion is on.
             return !isTicked(c, GBK("选择框随机插入关键词")) || isTicked(c, GBK("选择框关键词与标签同步"));
         },
         {GBK("按钮输入关键词列表"), GBK("编辑框插入次数1"), GBK("编辑框插入次数2"), GBK("选择框每次换词")}},
        notTicked(GBK("选择框随机插入关键词"), {GBK("选择框关键词与标签同步")}),
        notTicked(GBK("选择框尾部插入关键词"),
                  {GBK("按钮输入尾部关键词列表"), GBK("编辑框尾部插入次数1"), GBK("编辑框尾部插入次数2"),
                   GBK("选择框尾部每次换词"), GBK("选择框尾部调用文章块")}),
        notTicked(GBK("选择框标题插入关键词"), {GBK("按钮输入标题关键词列表"), GBK("编辑框插入概率"),
                                                GBK("组合框标题插入方式"), GBK("编辑框标题插入分隔符")}),
        notTicked(GBK("选择框指定标题"),
                  {GBK("按钮输入标题列表"), GBK("选择框删除标题"), GBK("选择框按顺序调用")}),
    };
}

const std::vector<ControlRule>& rules() {
    // Built at the first call and then reused; the conditions take the registry as an argument, so
    // the table holds no control state.
    static const std::vector<ControlRule> built = buildRules();
    return built;
}

} // namespace

void refreshEditorControls(MainWindowParts& parts) {
    for (const ControlRule& rule : rules()) {
        const bool enabled = !rule.disables(parts.controls);
        for (const std::string& control : rule.controls)
            parts.widgets.setEnabled(control, enabled);
    }
    refreshTailBlockControls(parts);
}

void refreshTailBlockControls(MainWindowParts& parts) {
    // The same tick makes ListButtons::onListButtonClicked open the article path editor, so the
    // captions must follow it to name what the button edits.
    const bool blocks = isTicked(parts.controls, GBK("选择框尾部调用文章块"));
    // The separator needs both ticks, the captions just the block tick: with blocks ticked and the
    // insertion off, the box is disabled while the captions speak of article blocks.
    parts.widgets.setEnabled(GBK("编辑框尾部分块符"),
                             blocks && isTicked(parts.controls, GBK("选择框尾部插入关键词")));
    parts.widgets.setCaption(GBK("选择框尾部插入关键词"),
                             blocks ? GBK("尾部插入文章块") : GBK("尾部插入关键词"));
    parts.widgets.setCaption(GBK("按钮输入尾部关键词列表"),
                             blocks ? GBK("输入文章路径列表..") : GBK("输入关键词列表.."));
}
