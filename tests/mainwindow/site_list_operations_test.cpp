/*
 * Drives the main window's site list through a test harness and checks that the views of the same
 * sites agree: the list box items, the site records, the settings held in memory and the file read
 * back after a save. A test writes a settings file, starts the window up, acts through the list
 * operations or the editor, and compares strings of ticks or item texts. List box rows count from
 * 0, while records and numbered sections count from 1, so row 2 is record 3 and section 站点序号_3.
 */
#include "main_window_harness.h"

#include "mainwindow/configuration_save.h"
#include "platform/gbk_literal.h"
#include "platform/key_state.h"
#include "sites/site_list.h"

#include <gtest/gtest.h>

namespace {

// Sites "s1.cn" to "sN.cn", each ticked as its letter in ticks says ('1' ticked), the given one current.
std::string siteListFixture(const std::string& ticks, int currentItem) {
    // The site count comes from the length of ticks, while currentItem is a row counted from 0, or
    // -1 for none. So ("1101", 3) gives four sites with the last one current.
    std::string text = iniLines({GBK("[站点配置]"), GBK("站点数=") + std::to_string(ticks.size()),
                                 GBK("现行项=") + std::to_string(currentItem)});
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        const std::string number = std::to_string(i + 1);
        // User and password are the same for every site, so the item texts differ only in the
        // domain, as in "s1.cn(u)" and "s2.cn(u)".
        text += iniLines({GBK("[站点序号_") + number + "]",
                          GBK("启用=") + (ticks[i] == '1' ? GBK("真") : GBK("假")), GBK("用户=u"),
                          GBK("密码=p"), GBK("域名=s") + number + ".cn"});
    }
    return text;
}

// Nothing is loaded until a test calls startWith(), so a test can set the key state before
// start-up. Googletest builds a new fixture, and with it a new harness, for each test.
class SiteListOperationsTest : public ::testing::Test {
protected:
    // The key state is installed by a free function and outlives the fixture. Without this reset a
    // held Shift would reach the next test in the process.
    ~SiteListOperationsTest() override { installKeyState({}); }

    void startWith(const std::string& ticks, int currentItem = 0) {
        // The file has to be in place before startUp() reads it. A second call within one test
        // starts the same harness again from the new text.
        harness.writeSettingsFile(siteListFixture(ticks, currentItem));
        harness.startUp();
    }

    Control& control(const std::string& name) { return harness.control(name); }
    Control& listBox() { return control(GBK("选择列表框")); }
    SiteListOperations& operations() { return harness.siteListOperations; }

    void holdShift(bool held) {
        // held is captured by value because the function is called long after holdShift() has
        // returned. Keys other than Shift read as up.
        installKeyState([held](int key) { return held && key == kShiftKey; });
    }
    // As the user selects an item of the list.
    void click(int item) {
        // The handler takes no row, so the new selection has to be in the box before it is called.
        listBox().setSelectedIndex(item);
        operations().onSiteListSelectionChanged();
    }
    // No run is started here: the caption of the start button alone makes the operations treat a
    // run as in progress.
    void startRun() { harness.form.widgets.setCaption(GBK("按钮开始更新"), GBK("停止站群更新")); }

    // The ticks of the items, of the records and the "启用" keys in memory, each as '1' and '0'.
    std::string itemTicks() {
        std::string ticks;
        for (const ListItem& item : listBox().items())
            ticks += item.checked ? '1' : '0';
        return ticks;
    }
    std::string recordTicks() const {
        std::string ticks;
        // Records are numbered from 1, so the loop includes count() itself.
        for (int position = 1; position <= harness.globals.siteList.count(); ++position)
            ticks += harness.globals.siteList.at(position)->enabled ? '1' : '0';
        return ticks;
    }
    // The caller gives the count, so a test can also look at a section past the last site. A key
    // that is missing reads as '0'.
    std::string storedTicks(int count) {
        std::string ticks;
        for (int position = 1; position <= count; ++position)
            ticks += harness.globals.settingsStore.readItem(GBK("站点序号_") + std::to_string(position),
                                                            GBK("启用")) == GBK("真")
                         ? '1'
                         : '0';
        return ticks;
    }
    // A blank follows each text, the last one too, so expected strings end in a blank.
    std::string itemTexts() {
        std::string texts;
        for (const ListItem& item : listBox().items())
            texts += item.text + " ";
        return texts;
    }
    std::string caption() { return harness.form.widgets.caption(GBK("分组框网站列表")); }

    // The settings file after the configuration save, read back.
    std::unique_ptr<SettingsStore> savedSettings() {
        saveConfiguration(harness.parts, harness.editor, false);
        // A second store opened on the file makes the test read what was written to disk and not
        // what the harness holds in memory.
        auto store = std::make_unique<SettingsStore>();
        store->open(harness.settingsPath(), SettingsStoreMode::Memory);
        return store;
    }

    MainWindowHarness harness;
};

TEST_F(SiteListOperationsTest, AShiftSelectionTicksFromTheAnchorToTheSelectedSite) {
    // Start-up makes the current row the anchor, here row 2. Shift with row 5 then ticks rows 2 to
    // 5, both ends included, and moves the anchor to 5.
    startWith("0000000", 2);
    EXPECT_EQ(operations().lastClickedSiteIndex(), 2);
    holdShift(true);
    click(5);
    EXPECT_EQ(itemTicks(), "0011110");
    EXPECT_EQ(recordTicks(), "0011110");
    EXPECT_EQ(storedTicks(7), "0011110");
    EXPECT_EQ(operations().lastClickedSiteIndex(), 5);
    // The range also runs upwards: from anchor 5 to row 0 it adds rows 0 and 1 to those already
    // ticked, and row 6 stays clear.
    click(0);
    EXPECT_EQ(itemTicks(), "1111110");
    holdShift(false);
    // Without Shift no tick changes, but the anchor still moves, so the next range would start at
    // row 6.
    click(6);
    EXPECT_EQ(itemTicks(), "1111110");
    EXPECT_EQ(operations().lastClickedSiteIndex(), 6);
    // Range ticks go straight to the records and the settings in memory, without marking the
    // configuration as changed.
    EXPECT_FALSE(harness.globals.configuration.configDirty);
}

TEST_F(SiteListOperationsTest, ShiftRangesReachBothEndsOfTheList) {
    startWith("00000", 4);
    holdShift(true);
    click(0);
    EXPECT_EQ(storedTicks(5), "11111");
    EXPECT_EQ(operations().lastClickedSiteIndex(), 0);
}

TEST_F(SiteListOperationsTest, SelectionsMadeByTheProgramTickNoRange) {
    // Shift is held before start-up, so the selection of row 3 made while loading would leave
    // ticks if it counted as a click.
    holdShift(true);
    startWith("00000", 3);
    EXPECT_EQ(itemTicks(), "00000");
    // A delete selects the site below.
    operations().deleteSite();
    EXPECT_EQ(itemTicks(), "0000");
    // The duplicate rule's OK selects the duplicate.
    control(GBK("编辑框域名")).setText("s1.cn");
    harness.prompts.answers = {true};
    // Row 3 is shown after the delete, and its domain is now that of row 0. The queued true
    // answers the duplicate question with OK, which selects row 0.
    harness.editor.commitShownSite();
    EXPECT_EQ(listBox().selectedIndex(), 0);
    EXPECT_EQ(itemTicks(), "0000");
    // The anchor follows selections made by the program too, so a later Shift range starts from
    // the row the user sees selected.
    EXPECT_EQ(operations().lastClickedSiteIndex(), 0);
    // A selection the editor refuses keeps the shown site, and ticks nothing.
    control(GBK("编辑框密码")).setText("");
    // The empty password makes the editor refuse to leave row 0. Shift is still down, yet rows 0
    // to 3 stay clear because the selection did not go through.
    click(3);
    EXPECT_EQ(listBox().selectedIndex(), 0);
    EXPECT_EQ(itemTicks(), "0000");
}

TEST_F(SiteListOperationsTest, TheAnchorStaysInsideTheList) {
    startWith("00000", 4);
    // The anchor was on row 4, which is gone once four sites are left, so it moves to row 3, the
    // new last one.
    operations().deleteSite();
    EXPECT_EQ(operations().lastClickedSiteIndex(), 3);
    harness.prompts.answers = {true};
    operations().clearSites();
    // An empty list has its anchor at 0, not at -1, so a range made after sites return starts at a
    // real row.
    EXPECT_EQ(operations().lastClickedSiteIndex(), 0);

    startWith("0", 0);
    operations().deleteSite();
    EXPECT_EQ(harness.globals.siteList.count(), 0);
    EXPECT_EQ(operations().lastClickedSiteIndex(), 0);
    // Sites come back; a Shift range from the anchor ticks only sites of the list.
    appendSites(harness.globals.siteList, listBox(), std::vector<SiteRecord>(3, makeSiteRecord()));
    // From anchor 0 to row 2 the range covers exactly the three sites that were added.
    holdShift(true);
    click(2);
    EXPECT_EQ(itemTicks(), "111");
    EXPECT_EQ(storedTicks(3), "111");
}

TEST_F(SiteListOperationsTest, DuringARunTicksStayAsTheRunFoundThem) {
    startWith("01010", 1);
    startRun();
    holdShift(true);
    // A range from anchor 1 to row 4 would give "01111". During a run neither the ticks nor the
    // anchor change.
    click(4);
    EXPECT_EQ(itemTicks(), "01010");
    EXPECT_EQ(operations().lastClickedSiteIndex(), 1);
    operations().setSiteChecks(SiteCheckMode::TickAll);
    EXPECT_EQ(itemTicks(), "01010");
    ListItem item = listBox().item(3);
    item.checked = false;
    // The box shows the new tick before the handler is told of it, as when a user clicks it.
    // During a run the handler therefore has to put the old tick back, or the item and its record
    // would differ.
    listBox().setItem(3, item);
    operations().onSiteCheckChanged(3);
    EXPECT_EQ(itemTicks(), "01010");
    EXPECT_EQ(recordTicks(), "01010");
    EXPECT_EQ(storedTicks(5), "01010");
}

TEST_F(SiteListOperationsTest, ATickIsStoredForTheItemWhoseBoxChanged) {
    startWith("1111", 0);
    // Row 2 changes while row 0 is selected, so the handler must go by the row it is given. Record
    // 3 loses its tick and the selection stays.
    ListItem item = listBox().item(2);
    item.checked = false;
    listBox().setItem(2, item);
    operations().onSiteCheckChanged(2);
    EXPECT_EQ(recordTicks(), "1101");
    EXPECT_EQ(storedTicks(4), "1101");
    EXPECT_EQ(listBox().selectedIndex(), 0);
    // Outside the list: nothing is touched.
    operations().onSiteCheckChanged(-1);
    // Row 4 is one past the last of four sites. The fifth letter read below is '0' because no
    // fifth section holds a tick.
    operations().onSiteCheckChanged(4);
    EXPECT_EQ(storedTicks(5), "11010");
    // The new tick also reaches the file at the next save, in section 3 for row 2.
    EXPECT_EQ(savedSettings()->readItem(GBK("站点序号_3"), GBK("启用")), GBK("假"));
}

TEST_F(SiteListOperationsTest, TheTickButtonsStoreEverySite) {
    struct Case {
        SiteCheckMode mode;
        std::string after;
    };
    // All three cases start from "1010", so Invert gives "0101".
    for (const Case& test : {Case{SiteCheckMode::TickAll, "1111"}, Case{SiteCheckMode::UntickAll, "0000"},
                             Case{SiteCheckMode::Invert, "0101"}}) {
        // Each mode gets a window of its own, so the ticks left by one case are not the start of
        // the next.
        MainWindowHarness fresh;
        fresh.writeSettingsFile(siteListFixture("1010", 0));
        fresh.startUp();
        // Keys are written also where the tick did not change.
        for (int position = 1; position <= 4; ++position)
            fresh.globals.settingsStore.deleteItem(GBK("站点序号_") + std::to_string(position), GBK("启用"));
        // With the keys deleted, TickAll has to write sites 1 and 3 again although they were
        // ticked already. Writing only the changed ticks would leave their keys missing.
        fresh.siteListOperations.setSiteChecks(test.mode);
        std::string stored;
        for (int position = 1; position <= 4; ++position)
            stored += fresh.globals.settingsStore.readItem(GBK("站点序号_") + std::to_string(position),
                                                           GBK("启用"), "?") == GBK("真")
                          ? '1'
                          : '0';
        EXPECT_EQ(stored, test.after) << static_cast<int>(test.mode);
        // Record 2 corresponds to the letter at index 1, which differs from its starting '0' under
        // TickAll and Invert.
        EXPECT_EQ(fresh.globals.siteList.at(2)->enabled, test.after[1] == '1');
    }
    // An empty list with no current row: the operation has nothing to change and must still return
    // normally.
    startWith("", -1);
    operations().setSiteChecks(SiteCheckMode::Invert);
    EXPECT_EQ(itemTicks(), "");
}

TEST_F(SiteListOperationsTest, AddingAppendsTheEditorsSiteAndLeavesTheShownOneAsStored) {
    startWith("11", 0);
    // The domain is typed while site 1 is shown. Adding uses the editor's values for the new
    // record only, so site 1 keeps "s1.cn" in its record and, after the save, in the file.
    control(GBK("编辑框域名")).setText("new.cn");
    operations().addSite();
    EXPECT_EQ(itemTexts(), "s1.cn(u) s2.cn(u) new.cn(u) ");
    EXPECT_EQ(itemTicks(), "111");
    EXPECT_EQ(listBox().selectedIndex(), 2);
    EXPECT_EQ(harness.globals.siteList.at(1)->domain, "s1.cn");
    // A find() result of 0 means the caption begins with this text; what follows the count is left
    // open.
    EXPECT_EQ(caption().find(GBK("墨栈cms网站列表(3)")), 0u);
    const auto saved = savedSettings();
    EXPECT_EQ(saved->readItem(GBK("站点配置"), GBK("站点数")), "3");
    EXPECT_EQ(saved->readItem(GBK("站点序号_3"), GBK("域名")), "new.cn");
    EXPECT_EQ(saved->readItem(GBK("站点序号_1"), GBK("域名")), "s1.cn");
}

TEST_F(SiteListOperationsTest, DeletingShowsTheSiteThatTakesItsPlace) {
    startWith("11111", 4);
    // The last of five sites has none below it, so the one above, now on row 3, is shown.
    operations().deleteSite();
    EXPECT_EQ(listBox().selectedIndex(), 3);
    EXPECT_EQ(harness.editor.shownSiteIndex(), 3);
    EXPECT_EQ(control(GBK("编辑框域名")).text(), "s4.cn");
    // Only the selection is set, without a call to the handler. The delete removes s2.cn, and
    // s3.cn moves up to row 1 and into the editor.
    listBox().setSelectedIndex(1);
    operations().deleteSite();
    EXPECT_EQ(control(GBK("编辑框域名")).text(), "s3.cn");
    EXPECT_EQ(itemTexts(), "s1.cn(u) s3.cn(u) s4.cn(u) ");
    EXPECT_EQ(caption().find(GBK("墨栈cms网站列表(3)")), 0u);
    EXPECT_FALSE(harness.globals.configuration.configDirty);
    const auto saved = savedSettings();
    EXPECT_EQ(saved->readItem(GBK("站点序号_2"), GBK("域名")), "s3.cn");
    // Sections are numbered anew from the three sites left, so a save has to remove the old
    // section 4. "gone" is the default returned for a key that is not there.
    EXPECT_EQ(saved->readItem(GBK("站点序号_4"), GBK("域名"), "gone"), "gone");
}

TEST_F(SiteListOperationsTest, DeletingTheOnlySiteLeavesItsValuesInTheEditor) {
    startWith("1", 0);
    operations().deleteSite();
    EXPECT_EQ(listBox().items().size(), 0u);
    EXPECT_EQ(harness.editor.shownSiteIndex(), -1);
    EXPECT_EQ(caption().find(GBK("墨栈cms网站列表(0)")), 0u);
    // The boxes keep the deleted site's values, while the shown index of -1 says that they belong
    // to no record.
    EXPECT_EQ(control(GBK("编辑框域名")).text(), "s1.cn");
    // With no site left the delete only shows its message.
    operations().deleteSite();
    EXPECT_EQ(harness.prompts.messages, (std::vector<std::string>{GBK("请先选定一个站点配置再删除！")}));
    EXPECT_EQ(savedSettings()->readItem(GBK("站点序号_1"), GBK("域名"), "gone"), "gone");
}

TEST_F(SiteListOperationsTest, ClearingAsksFirst) {
    startWith("11", 1);
    // No answer is queued, which the harness treats as a refusal, so both sites stay.
    operations().clearSites();
    EXPECT_EQ(harness.prompts.questions, (std::vector<std::string>{GBK("确实要清空所有站点配置吗？")}));
    EXPECT_EQ(harness.globals.siteList.count(), 2);
    harness.prompts.answers = {true};
    operations().clearSites();
    EXPECT_EQ(harness.globals.siteList.count(), 0);
    EXPECT_EQ(listBox().items().size(), 0u);
    EXPECT_EQ(harness.editor.shownSiteIndex(), -1);
    EXPECT_EQ(control(GBK("编辑框域名")).text(), "s2.cn");
    // The editor's values go into no site that comes later.
    control(GBK("编辑框域名")).setText("edited.cn");
    appendSites(harness.globals.siteList, listBox(), std::vector<SiteRecord>(2, makeSiteRecord()));
    // Selecting a row would normally commit the shown site first. The shown index is -1 after
    // clearing, so "edited.cn" is dropped and does not land in the new record 1.
    click(1);
    EXPECT_EQ(harness.globals.siteList.at(1)->domain, "");
    const auto saved = savedSettings();
    EXPECT_EQ(saved->readItem(GBK("站点配置"), GBK("站点数")), "2");
    EXPECT_EQ(saved->readItem(GBK("站点序号_1"), GBK("域名")), "");
}

TEST_F(SiteListOperationsTest, AMovedSiteStaysShownAtItsNewPlace) {
    startWith("1101", 3);
    // s4.cn moves from row 3 to row 2 and takes its tick along, so "1101" becomes "1110" in both
    // items and records.
    operations().moveSiteUp();
    EXPECT_EQ(itemTexts(), "s1.cn(u) s2.cn(u) s4.cn(u) s3.cn(u) ");
    EXPECT_EQ(itemTicks(), "1110");
    EXPECT_EQ(recordTicks(), "1110");
    EXPECT_EQ(listBox().selectedIndex(), 2);
    EXPECT_EQ(harness.editor.shownSiteIndex(), 2);
    control(GBK("编辑框用户")).setText("v");
    // Leaving the row commits the edit. It must go to record 3, where s4.cn is now; a shown index
    // left at the old row would put "v" into s3.cn.
    click(0);
    EXPECT_EQ(harness.globals.siteList.at(3)->user, "v");
    EXPECT_EQ(harness.globals.siteList.at(4)->user, "u");
    // The first site cannot go up and the last cannot go down. Both calls leave the order alone
    // and show no message.
    operations().moveSiteUp();
    listBox().setSelectedIndex(3);
    operations().moveSiteDown();
    EXPECT_EQ(itemTexts(), "s1.cn(u) s2.cn(u) s4.cn(v) s3.cn(u) ");
    EXPECT_TRUE(harness.prompts.messages.empty());
    const auto saved = savedSettings();
    EXPECT_EQ(saved->readItem(GBK("站点序号_3"), GBK("用户")), "v");
    EXPECT_EQ(saved->readItem(GBK("站点序号_4"), GBK("域名")), "s3.cn");
    EXPECT_EQ(saved->readItem(GBK("站点序号_4"), GBK("启用")), GBK("假"));
}

TEST_F(SiteListOperationsTest, AMoveCommitsTheShownSiteFirst) {
    startWith("111", 1);
    control(GBK("编辑框用户")).setText("v");
    // The item text "s2.cn(v)" shows that the typed user was stored before the records changed
    // places.
    operations().moveSiteDown();
    EXPECT_EQ(itemTexts(), "s1.cn(u) s3.cn(u) s2.cn(v) ");
    // Refused edits stay in the editor while the stored site moves.
    control(GBK("编辑框密码")).setText("");
    // The empty password cannot be committed, so the record moves with its stored "p", and the box
    // stays empty for the user to correct.
    operations().moveSiteUp();
    EXPECT_EQ(itemTexts(), "s1.cn(u) s2.cn(v) s3.cn(u) ");
    EXPECT_EQ(harness.globals.siteList.at(2)->password, "p");
    EXPECT_EQ(control(GBK("编辑框密码")).text(), "");
}

TEST_F(SiteListOperationsTest, MovesWithoutACurrentSiteSaySo) {
    startWith("11", 0);
    // With no row selected each direction has its own message, and the list compares them in the
    // order of the calls.
    listBox().setSelectedIndex(-1);
    operations().moveSiteUp();
    operations().moveSiteDown();
    EXPECT_EQ(harness.prompts.messages, (std::vector<std::string>{GBK("请选中一个网站配置再向上移动"),
                                                                  GBK("请选中一个网站配置再向下移动")}));
}

} // namespace
