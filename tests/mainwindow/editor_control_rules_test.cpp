#include "main_window_harness.h"

#include "mainwindow/editor_control_rules.h"
#include "platform/gbk_literal.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class EditorControlRules : public ::testing::Test {
public:
    Control& control(const std::string& name) { return harness.control(name); }
    bool enabled(const std::string& name) const { return harness.form.widgets.isEnabled(name); }
    std::string caption(const std::string& name) const { return harness.form.widgets.caption(name); }
    void tick(const std::string& name, bool ticked = true) { control(name).setChecked(ticked); }
    void choose(const std::string& combo, int item) { control(combo).setSelectedIndex(item); }

    MainWindowHarness harness;
};

struct RuleCase {
    const char* what;
    std::function<void(EditorControlRules&)> set;
    std::vector<std::string> enabled;
    std::vector<std::string> disabled;
};

TEST_F(EditorControlRules, OptionStatesGiveTheEnabledControls) {
    const std::string keywordButton = GBK("按钮输入关键词组");
    const std::vector<std::string> keywordCounts = {GBK("编辑框关键词数1"), GBK("编辑框关键词数2")};
    const auto with = [](std::vector<std::string> names, const std::string& more) {
        names.push_back(more);
        return names;
    };
    const std::vector<RuleCase> cases = {
        {"replace image off",
         [](auto& t) { t.tick(GBK("选择框替换图片"), false); },
         {},
         {GBK("编辑框替换图片序号"), GBK("按钮替换图片组")}},
        {"replace image on",
         [](auto& t) { t.tick(GBK("选择框替换图片")); },
         {GBK("编辑框替换图片序号"), GBK("按钮替换图片组")},
         {}},
        {"no schedule",
         [](auto& t) { t.choose(GBK("组合框定时类型"), 0); },
         {},
         {GBK("编辑框定时值"), GBK("选择框首篇立即显示"), GBK("编辑框当天时间")}},
        {"schedule in hours",
         [](auto& t) { t.choose(GBK("组合框定时类型"), 3); },
         {GBK("编辑框定时值"), GBK("选择框首篇立即显示")},
         {GBK("编辑框当天时间")}},
        {"schedule in days",
         [](auto& t) { t.choose(GBK("组合框定时类型"), 4); },
         {GBK("编辑框定时值"), GBK("选择框首篇立即显示"), GBK("编辑框当天时间")},
         {}},
        {"schedule without a selection",
         [](auto& t) { t.choose(GBK("组合框定时类型"), -1); },
         {GBK("编辑框定时值")},
         {GBK("编辑框当天时间")}},
        {"matching words",
         [](auto& t) { t.choose(GBK("组合框关键词方式"), 9); },
         with(keywordCounts, keywordButton),
         {}},
        {"built-in extraction",
         [](auto& t) { t.choose(GBK("组合框关键词方式"), 1); },
         keywordCounts,
         {keywordButton}},
        {"the title",
         [](auto& t) { t.choose(GBK("组合框关键词方式"), 2); },
         {},
         with(keywordCounts, keywordButton)},
        {"the category name",
         [](auto& t) { t.choose(GBK("组合框关键词方式"), 5); },
         {},
         with(keywordCounts, keywordButton)},
        {"two to five title characters",
         [](auto& t) { t.choose(GBK("组合框关键词方式"), 10); },
         {},
         with(keywordCounts, keywordButton)},
        {"no keyword mode",
         [](auto& t) { t.choose(GBK("组合框关键词方式"), -1); },
         {},
         with(keywordCounts, keywordButton)},
        {"tag random words",
         [](auto& t) { t.choose(GBK("组合框标签方式"), 0); },
         {GBK("按钮输入标签组"), GBK("编辑框标签数1"), GBK("编辑框标签数2")},
         {}},
        {"tag from the first line",
         [](auto& t) { t.choose(GBK("组合框标签方式"), 4); },
         {},
         {GBK("按钮输入标签组"), GBK("编辑框标签数1"), GBK("编辑框标签数2")}},
        {"short title by the lexer",
         [](auto& t) { t.choose(GBK("组合框标题方式"), 6); },
         {GBK("编辑框标题数1"), GBK("编辑框标题数2")},
         {GBK("按钮输入标题组")}},
        {"short title left empty",
         [](auto& t) { t.choose(GBK("组合框标题方式"), 3); },
         {},
         {GBK("按钮输入标题组"), GBK("编辑框标题数1"), GBK("编辑框标题数2")}},
        {"body insertion off",
         [](auto& t) {
             t.tick(GBK("选择框随机插入关键词"), false);
             t.tick(GBK("选择框关键词与标签同步"), false);
         },
         {},
         {GBK("按钮输入关键词列表"), GBK("编辑框插入次数1"), GBK("选择框每次换词"),
          GBK("选择框关键词与标签同步")}},
        {"body insertion on",
         [](auto& t) {
             t.tick(GBK("选择框随机插入关键词"));
             t.tick(GBK("选择框关键词与标签同步"), false);
         },
         {GBK("按钮输入关键词列表"), GBK("编辑框插入次数1"), GBK("编辑框插入次数2"), GBK("选择框每次换词"),
          GBK("选择框关键词与标签同步")},
         {}},
        {"body insertion from the tags",
         [](auto& t) {
             t.tick(GBK("选择框随机插入关键词"));
             t.tick(GBK("选择框关键词与标签同步"));
         },
         {GBK("选择框关键词与标签同步")},
         {GBK("按钮输入关键词列表"), GBK("编辑框插入次数1"), GBK("编辑框插入次数2"), GBK("选择框每次换词")}},
        {"tail insertion with blocks",
         [](auto& t) {
             t.tick(GBK("选择框尾部插入关键词"));
             t.tick(GBK("选择框尾部调用文章块"));
         },
         {GBK("按钮输入尾部关键词列表"), GBK("编辑框尾部插入次数1"), GBK("编辑框尾部插入次数2"),
          GBK("选择框尾部每次换词"), GBK("选择框尾部调用文章块"), GBK("编辑框尾部分块符")},
         {}},
        {"tail insertion without blocks",
         [](auto& t) {
             t.tick(GBK("选择框尾部插入关键词"));
             t.tick(GBK("选择框尾部调用文章块"), false);
         },
         {GBK("选择框尾部调用文章块")},
         {GBK("编辑框尾部分块符")}},
        {"blocks without tail insertion",
         [](auto& t) {
             t.tick(GBK("选择框尾部插入关键词"), false);
             t.tick(GBK("选择框尾部调用文章块"));
         },
         {},
         {GBK("按钮输入尾部关键词列表"), GBK("选择框尾部调用文章块"), GBK("编辑框尾部分块符")}},
        {"title insertion on",
         [](auto& t) { t.tick(GBK("选择框标题插入关键词")); },
         {GBK("按钮输入标题关键词列表"), GBK("编辑框插入概率"), GBK("组合框标题插入方式"),
          GBK("编辑框标题插入分隔符")},
         {}},
        {"title insertion off",
         [](auto& t) { t.tick(GBK("选择框标题插入关键词"), false); },
         {},
         {GBK("按钮输入标题关键词列表"), GBK("编辑框插入概率"), GBK("组合框标题插入方式"),
          GBK("编辑框标题插入分隔符")}},
        {"custom titles on",
         [](auto& t) { t.tick(GBK("选择框指定标题")); },
         {GBK("按钮输入标题列表"), GBK("选择框删除标题"), GBK("选择框按顺序调用")},
         {}},
        {"custom titles off",
         [](auto& t) { t.tick(GBK("选择框指定标题"), false); },
         {},
         {GBK("按钮输入标题列表"), GBK("选择框删除标题"), GBK("选择框按顺序调用")}},
    };
    for (const RuleCase& test : cases) {
        test.set(*this);
        refreshEditorControls(harness.parts);
        for (const std::string& name : test.enabled)
            EXPECT_TRUE(enabled(name)) << test.what << ": " << toHex(name);
        for (const std::string& name : test.disabled)
            EXPECT_FALSE(enabled(name)) << test.what << ": " << toHex(name);
    }
}

TEST_F(EditorControlRules, TheTailCaptionsFollowTheBlockOptionAlone) {
    tick(GBK("选择框尾部插入关键词"), false);
    tick(GBK("选择框尾部调用文章块"));
    refreshEditorControls(harness.parts);
    EXPECT_FALSE(enabled(GBK("选择框尾部调用文章块")));
    EXPECT_TRUE(control(GBK("选择框尾部调用文章块")).isChecked());
    EXPECT_EQ(caption(GBK("选择框尾部插入关键词")), GBK("尾部插入文章块"));
    EXPECT_EQ(caption(GBK("按钮输入尾部关键词列表")), GBK("输入文章路径列表.."));
    tick(GBK("选择框尾部调用文章块"), false);
    refreshTailBlockControls(harness.parts);
    EXPECT_EQ(caption(GBK("选择框尾部插入关键词")), GBK("尾部插入关键词"));
    EXPECT_EQ(caption(GBK("按钮输入尾部关键词列表")), GBK("输入关键词列表.."));
}

TEST_F(EditorControlRules, ShowingASiteAppliesTheRules) {
    harness.writeSettingsFile(
        iniLines({GBK("[站点配置]"), GBK("站点数=1"), GBK("现行项=0"), GBK("[站点序号_1]"), GBK("用户=u"),
                  GBK("密码=p"), GBK("域名=a.cn"), GBK("替换图片=真"), GBK("尾部关键词插入=假"),
                  GBK("尾部调用文章块=真"), GBK("定时类型=4")}));
    harness.startUp();
    EXPECT_TRUE(enabled(GBK("按钮替换图片组")));
    EXPECT_TRUE(enabled(GBK("编辑框当天时间")));
    EXPECT_FALSE(enabled(GBK("选择框尾部调用文章块")));
    EXPECT_EQ(caption(GBK("选择框尾部插入关键词")), GBK("尾部插入文章块"));
    // With no site selected the rules still follow the controls.
    harness.form.widgets.setEnabled(GBK("按钮替换图片组"), false);
    control(GBK("选择列表框")).setSelectedIndex(-1);
    harness.editor.selectSite(false);
    EXPECT_TRUE(enabled(GBK("按钮替换图片组")));
}

} // namespace
