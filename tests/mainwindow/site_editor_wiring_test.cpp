/*
 * Drives the real window over three sites and checks that signals from its widgets reach the site
 * list, the editor and the settings store. Tests click, tick or move the current row, then read
 * the globals or the stored settings. Prompts, system actions and key state are installed outside
 * the controller, so the fixture sets the first two before building it and resets all three after
 * destroying it.
 */
#include "main_window_harness.h"

#include "foundation/files/file_bytes.h"
#include "mainwindow/main_window_controller.h"
#include "platform/gbk_literal.h"
#include "platform/key_state.h"
#include "platform/qt/qt_text.h"
#include "sites/site_list.h"
#include "ui_main_window.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The site list and the editor options on the real window, through their widgets' signals.
class SiteEditorWiring : public ::testing::Test {
protected:
    SiteEditorWiring() {
        setPrompts(&prompts);
        setSystemActions(&actions);
        const std::string settings = (folder.path() / "settings.ini").string();
        EXPECT_TRUE(replaceFileAtomically(
            settings,
            iniLines({GBK("[站点配置]"), GBK("站点数=3"), GBK("现行项=0"), GBK("[站点序号_1]"),
                      GBK("启用=真"), GBK("用户=u"), GBK("密码=p"), GBK("域名=a.cn"), GBK("[站点序号_2]"),
                      GBK("启用=真"), GBK("用户=u"), GBK("密码=p"), GBK("域名=b.cn"), GBK("[站点序号_3]"),
                      GBK("启用=假"), GBK("用户=u"), GBK("密码=p"), GBK("域名=c.cn")})));
        // The store must be open before the controller is built, because the sites are loaded from
        // it.
        globals.settingsStore.open(settings, SettingsStoreMode::Memory);
        controller = std::make_unique<MainWindowController>(globals);
    }
    ~SiteEditorWiring() override {
        // The controller goes first, while the prompts and actions it may use are still installed.
        // The key state is reset so that a held Shift does not carry over into the next test.
        controller.reset();
        installKeyState({});
        setPrompts(nullptr);
        setSystemActions(nullptr);
    }

    Ui::MainWindow& form() { return controller->mainWindow().form(); }
    // The position counts from 1, like the section names in the settings.
    std::string stored(int position, const std::string& key) {
        return globals.settingsStore.readItem(GBK("站点序号_") + std::to_string(position), key);
    }

    TemporaryFolder folder;
    ScriptedPrompts prompts;
    RecordingActions actions;
    ProgramGlobals globals;
    std::unique_ptr<MainWindowController> controller;
};

TEST_F(SiteEditorWiring, ABoxClickedBesideTheCurrentItemTicksItsOwnSite) {
    // Row 0 is current while row 2 is ticked, so the handler must use the item that changed and
    // not the selection.
    form().选择列表框->item(2)->setCheckState(Qt::Checked);
    EXPECT_TRUE(globals.siteList.at(3)->enabled);
    EXPECT_EQ(stored(3, GBK("启用")), GBK("真"));
    EXPECT_EQ(form().选择列表框->currentRow(), 0);
    form().按钮不启->click();
    EXPECT_EQ(stored(1, GBK("启用")) + stored(3, GBK("启用")), GBK("假假"));
}

TEST_F(SiteEditorWiring, AShiftClickInTheListTicksARange) {
    // With all ticks cleared, three set ones can only come from the range. Shift reads as held
    // while the current row moves from 0 to 2, which covers rows 0 to 2.
    form().按钮不启->click();
    installKeyState([](int key) { return key == kShiftKey; });
    form().选择列表框->setCurrentRow(2);
    EXPECT_EQ(stored(1, GBK("启用")) + stored(2, GBK("启用")) + stored(3, GBK("启用")), GBK("真真真"));
    EXPECT_EQ(gbkFromQt(form().编辑框域名->text()), "c.cn");
}

TEST_F(SiteEditorWiring, TheListButtonsAndTheOptionsAreWired) {
    form().选择列表框->setCurrentRow(1);
    // b.cn moves from position 2 to 1. The delete then leaves two sites, so the added d.cn lands
    // at position 3.
    form().按钮上移->click();
    EXPECT_EQ(globals.siteList.at(1)->domain, "b.cn");
    form().按钮删除->click();
    EXPECT_EQ(globals.siteList.count(), 2);
    form().编辑框域名->setText("d.cn");
    form().按钮添加->click();
    EXPECT_EQ(globals.siteList.at(3)->domain, "d.cn");
    // Clearing the list asks first and needs a scripted yes.
    prompts.answers = {true};
    form().按钮清空->click();
    EXPECT_EQ(globals.siteList.count(), 0);

    form().选择框替换图片->click();
    EXPECT_EQ(form().按钮替换图片组->isEnabled(), form().选择框替换图片->isChecked());
    form().组合框定时类型->setCurrentIndex(4);
    // Qt sends activated only when a user picks an item, not for setCurrentIndex, so it is emitted
    // by hand; the same goes for clicked after setChecked below.
    emit form().组合框定时类型->activated(4);
    EXPECT_TRUE(form().编辑框当天时间->isEnabled());
    form().选择框尾部调用文章块->setChecked(true);
    emit form().选择框尾部调用文章块->clicked(true);
    EXPECT_EQ(gbkFromQt(form().选择框尾部插入关键词->text()), GBK("尾部插入文章块"));
}

} // namespace
