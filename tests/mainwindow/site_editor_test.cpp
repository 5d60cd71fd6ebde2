/*
 * Checks domain clean-up and the way a site's values travel from the list into the editor's
 * controls and back into its record. The fixture starts the window with a.com and b.com; tests
 * change controls, then switch the selection or store directly, and look at the record, the list
 * text and the prompts. Rows in the list and the editor count from 0 but positions in siteList
 * from 1, so row 0 shows siteList.at(1). The last tests imitate a run, during which a store for a
 * site in use is held until that site or the run is done.
 */
#include "main_window_harness.h"

#include "platform/gbk_literal.h"
#include "platform/tree_content.h"
#include "sites/site_fields.h"
#include "sites/site_list.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>

namespace {

TEST(NormalizeDomain, CleansWhatWasTyped) {
    struct Case {
        std::string typed;
        std::string stored;
    };
    // Blanks go wherever they stand, full-width ones too, and so does a scheme in upper or lower
    // case, even two in a row. A double slash is removed and not reduced to one, so "a//b" gives
    // "ab", while a single slash survives only inside: "b.cn/x/" gives "b.cn/x". Letter case is
    // kept, and input of nothing but slashes and blanks ends up empty.
    const std::vector<Case> cases = {
        {"  HTTPS://www.a.com// ", "www.a.com"},
        {GBK("　http://b.cn/x/"), "b.cn/x"},
        {"a//b", "ab"},
        {" / // ", ""},
        {"/c.cn", "c.cn"},
        {"Mixed.Case", "Mixed.Case"},
        {"https://www.a.com/path/to/", "www.a.com/path/to"},
        {GBK("a .c　n"), "a.cn"},
        {"//x.cn//", "x.cn"},
        {"http://https://y.cn", "y.cn"},
    };
    for (const Case& test : cases)
        EXPECT_EQ(normalizeDomain(test.typed), test.stored) << test.typed;
}

class SiteEditorTest : public ::testing::Test {
protected:
    SiteEditorTest() {
        // The file must exist before startUp, which loads the sites from it. Both sites share user
        // and password, so typing one's domain for the other is enough to make a duplicate.
        harness.writeSettingsFile(
            iniLines({GBK("[站点配置]"), GBK("站点数=2"), GBK("现行项=0"), GBK("[站点序号_1]"),
                      GBK("启用=真"), GBK("用户=u"), GBK("密码=p"), GBK("域名=a.com"), GBK("[站点序号_2]"),
                      GBK("启用=真"), GBK("用户=u"), GBK("密码=p"), GBK("域名=b.com")}));
        harness.startUp();
    }

    Control& control(const std::string& name) { return harness.control(name); }
    Control& listBox() { return control(GBK("选择列表框")); }
    std::string itemText(int item) { return listBox().items()[static_cast<std::size_t>(item)].text; }

    // Moves the selection, then lets the editor react to it: it first stores the edits of the site
    // shown so far, and loads the new row only if that store was not refused.
    void select(int item) {
        listBox().setSelectedIndex(item);
        harness.editor.selectSite(false);
    }

    MainWindowHarness harness;
};

TEST_F(SiteEditorTest, SelectingAnotherSiteStoresTheEdits) {
    control(GBK("编辑框域名")).setText(" https://A.com/ ");
    control(GBK("编辑框更新间隔1")).setText(GBK("０.5s"));
    control(GBK("编辑框定时值")).setText("5x");
    select(1);
    const SiteRecord& stored = *harness.globals.siteList.at(1);
    EXPECT_EQ(stored.domain, "A.com");
    // The full-width zero counts as a digit and reading stops at the unit, so "０.5s" gives 0.5,
    // just as "5x" gives 5 below.
    EXPECT_EQ(stored.intervalMin, 0.5f);
    EXPECT_EQ(stored.scheduleValue, 5);
    EXPECT_EQ(itemText(0), "A.com(u)");
    EXPECT_TRUE(harness.globals.configuration.configDirty);
    EXPECT_EQ(control(GBK("编辑框域名")).text(), "b.com");
    EXPECT_EQ(harness.editor.shownSiteIndex(), 1);
}

TEST_F(SiteEditorTest, AnUnchangedSiteIsNotStored) {
    const auto before = harness.globals.siteList.at(1);
    select(1);
    // This compares pointers and not field values: the list must still hold the very same record.
    EXPECT_EQ(harness.globals.siteList.at(1), before);
    EXPECT_FALSE(harness.globals.configuration.configDirty);
}

TEST_F(SiteEditorTest, EditsThatFailACheckKeepTheirSiteShown) {
    control(GBK("编辑框密码")).setText("");
    select(1);
    EXPECT_EQ(harness.prompts.messages, (std::vector<std::string>{GBK("密码不能为空！")}));
    // The selection goes back to row 0, so the list and the refused edits in the controls still
    // belong to the same site.
    EXPECT_EQ(listBox().selectedIndex(), 0);
    EXPECT_EQ(control(GBK("编辑框域名")).text(), "a.com");
    EXPECT_EQ(harness.globals.siteList.at(1)->password, "p");
}

TEST_F(SiteEditorTest, ADuplicateAnsweredCancelKeepsTheEdits) {
    control(GBK("编辑框域名")).setText("b.com");
    // No answer is scripted, which counts as cancel.
    select(1);
    ASSERT_EQ(harness.prompts.questions.size(), 1u);
    EXPECT_EQ(harness.prompts.questions[0].find(GBK("网站列表中已存在相同的‘域名(用户名)’：b.com(u)")), 0u);
    EXPECT_EQ(listBox().selectedIndex(), 0);
    EXPECT_EQ(control(GBK("编辑框域名")).text(), "b.com");
    EXPECT_EQ(harness.globals.siteList.at(1)->domain, "a.com");
}

TEST_F(SiteEditorTest, ADuplicateAnsweredOkShowsTheDuplicateAndDropsTheEdits) {
    control(GBK("编辑框域名")).setText("b.com");
    // The OK answer leads to row 1, where b.com(u) already is, and the edit made to a.com is lost.
    harness.prompts.answers = {true};
    harness.editor.commitShownSite();
    EXPECT_EQ(listBox().selectedIndex(), 1);
    EXPECT_EQ(harness.editor.shownSiteIndex(), 1);
    EXPECT_EQ(harness.globals.siteList.at(1)->domain, "a.com");
    EXPECT_FALSE(harness.globals.configuration.configDirty);
}

TEST_F(SiteEditorTest, DuplicatesAllowedByTheProgramWideOption) {
    control(GBK("选择框允许添加重复站点")).setChecked(true);
    control(GBK("编辑框域名")).setText("b.com");
    // With false the values are appended as a new site and the result is its row: rows 0 and 1 are
    // taken, so it is 2. With true the shown site is overwritten and its own row comes back. A
    // refused store gives -1.
    EXPECT_EQ(harness.editor.storeSiteFromEditor(false), 2);
    EXPECT_EQ(itemText(2), "b.com(u)");
    EXPECT_TRUE(listBox().items()[2].checked);
    EXPECT_EQ(harness.editor.shownSiteIndex(), 2);
    EXPECT_EQ(harness.form.widgets.caption(GBK("分组框网站列表")).find(GBK("墨栈cms网站列表(3)")), 0u);
}

TEST_F(SiteEditorTest, TheStoredCategoryIdsAreTheTickedItems) {
    // The fifth value of an item is its category id and the last one its tick. 3 and 12 are ticked
    // and 5 is not, which gives "3,12" in tree order.
    control(GBK("树型框"))
        .setTreeItems({{-1, "top", 0, 0, 3, false, false, 1},
                       {0, "child", 0, 0, 12, false, false, 1},
                       {0, "other", 0, 0, 5, false, false, 0}});
    harness.editor.commitShownSite();
    EXPECT_EQ(harness.globals.siteList.at(1)->categoryIds, "3,12");
}

TEST_F(SiteEditorTest, EmptyLoginFieldsAreRefused) {
    struct Case {
        std::string control;
        std::string typed;
        std::string message;
    };
    const std::vector<Case> cases = {
        {GBK("编辑框域名"), GBK(" /　// "), GBK("域名不能为空！")},
        {GBK("编辑框用户"), "", GBK("用户不能为空！")},
        {GBK("编辑框密码"), "", GBK("密码不能为空！")},
    };
    for (const Case& test : cases) {
        const std::string kept = control(test.control).text();
        control(test.control).setText(test.typed);
        harness.prompts.messages.clear();
        EXPECT_EQ(harness.editor.storeSiteFromEditor(true), -1);
        EXPECT_EQ(harness.prompts.messages, std::vector<std::string>{test.message});
        // The third argument silences the refusal: the result is still -1, but the message count
        // stays at 1.
        EXPECT_EQ(harness.editor.storeSiteFromEditor(false, std::nullopt, true), -1);
        EXPECT_EQ(harness.prompts.messages.size(), 1u);
        // Putting the old text back makes the next case fail for its own field alone.
        control(test.control).setText(kept);
    }
    EXPECT_EQ(harness.globals.siteList.count(), 2);
    // A single blank is enough for a user name, which is stored as typed and not cleaned like a
    // domain.
    control(GBK("编辑框用户")).setText(" ");
    EXPECT_EQ(harness.editor.storeSiteFromEditor(true), 0);
    EXPECT_EQ(harness.globals.siteList.at(1)->user, " ");
}

// The value a field takes in the round trip: another one than a new record holds, and one its control can
// show (a combo box item, a tree item).
SiteFieldValue distinctValue(const SiteField& field, std::size_t order, Control& control) {
    // The order number makes each such text unique, so two fields mixed up on the way would be
    // noticed.
    const std::string text = "v" + std::to_string(order) + GBK("值");
    switch (field.binding) {
    case EditorBinding::EditInteger:
        return std::int32_t(1000 + static_cast<int>(order));
    case EditorBinding::EditReal:
        // Multiples of a quarter are exact in a float, such as 1.75 for order 7, so rounding
        // cannot disturb the comparison.
        return 0.25f * static_cast<float>(order);
    case EditorBinding::CheckBox:
        return true;
    case EditorBinding::ComboIndex:
        // The last item is the highest index the box can show: with four items it is 3.
        return std::int32_t(control.items().size() - 1);
    case EditorBinding::TreeSelection:
        return std::int32_t{1};
    case EditorBinding::TreeContent:
        return encodeTreeContent(
            {{-1, GBK("栏目"), 0, 0, 3, false, false, 1}, {0, "b", 0, 0, 7, false, false, 0}});
    case EditorBinding::ButtonTag:
        return text + "\r\n" + text;
    default:
        // The domain must already have the form normalizeDomain leaves, or it would come back
        // changed.
        return field.key == GBK("域名") ? std::string("round.trip.cn") : text;
    }
}

SiteFieldValue valueOf(const SiteRecord& site, const SiteFieldMember& member) {
    // The member is a variant of pointers to members; visiting it reads the field through the one
    // it holds and wraps the result for comparison.
    return std::visit([&](auto field) { return SiteFieldValue(site.*field); }, member);
}

void setValue(SiteRecord& site, const SiteFieldMember& member, const SiteFieldValue& value) {
    // std::get throws if the value holds another type than the field has, so distinctValue must
    // return exactly the field's type. The reference is stripped because site.*field is an lvalue,
    // whose decltype is a reference.
    std::visit(
        [&](auto field) { site.*field = std::get<std::remove_reference_t<decltype(site.*field)>>(value); },
        member);
}

TEST_F(SiteEditorTest, EveryPersistedFieldComesBackFromTheEditor) {
    SiteRecord site = makeSiteRecord();
    const SiteRecord fresh = makeSiteRecord();
    std::size_t shown = 0;
    for (std::size_t order = 0; order < siteFields().size(); ++order) {
        const SiteField& field = siteFields()[order];
        if (field.binding == EditorBinding::None)
            continue;
        const SiteFieldValue value = distinctValue(field, order, control(field.control));
        // A value equal to the fresh record's could pass the round trip even if the field were
        // never carried over.
        EXPECT_NE(value, valueOf(fresh, field.member)) << field.key;
        setValue(site, field.member, value);
        ++shown;
    }
    // The fixed count makes a field that loses its binding fail here and not just drop out of the
    // loop.
    EXPECT_EQ(shown, 68u);
    harness.globals.siteList.replace(2, site);
    select(1);
    // A change the editor's controls cannot show would make the record differ from what it shows.
    ASSERT_EQ(harness.editor.storeSiteFromEditor(true, 1), 1);
    const SiteRecord& stored = *harness.globals.siteList.at(2);
    for (const SiteField& field : siteFields()) {
        if (field.binding == EditorBinding::None)
            continue;
        EXPECT_EQ(valueOf(stored, field.member), valueOf(site, field.member)) << toHex(field.key);
    }
    // The tree content ticks id 3 and leaves 7 unticked, so the ids derived from it are "3".
    EXPECT_EQ(stored.categoryIds, "3");
}

TEST_F(SiteEditorTest, NumberBoxesTakeWhateverIsTyped) {
    struct Case {
        std::string typed;
        std::int32_t whole;
        float real;
    };
    // Reading takes full-width digits and signs, skips leading blanks and stops at the first
    // character that does not fit; with no number at all the value is 0. Values out of range are
    // held at the limit. "1e99" shows the difference between the boxes: the whole number stops at
    // the e and gives 1, the real one reads the exponent and is held at FLT_MAX.
    const std::vector<Case> cases = {
        {GBK("１２３"), 123, 123},
        {GBK("－５"), -5, -5},
        {GBK("＋４"), 4, 4},
        {GBK("　 8 "), 8, 8},
        {"12ab", 12, 12},
        {"abc", 0, 0},
        {"", 0, 0},
        {"99999999999", INT_MAX, 99999999999.0f},
        {"-99999999999", INT_MIN, -99999999999.0f},
        {GBK("０.０１"), 0, 0.01f},
        {"1e99", 1, FLT_MAX},
        {"-1e99", -1, -FLT_MAX},
    };
    for (const Case& test : cases) {
        control(GBK("编辑框定时值")).setText(test.typed);
        control(GBK("编辑框更新间隔1")).setText(test.typed);
        ASSERT_EQ(harness.editor.storeSiteFromEditor(true), 0);
        EXPECT_EQ(harness.globals.siteList.at(1)->scheduleValue, test.whole) << test.typed;
        EXPECT_EQ(harness.globals.siteList.at(1)->intervalMin, test.real) << test.typed;
    }
}

TEST_F(SiteEditorTest, AShortRealShowsAsTyped) {
    control(GBK("编辑框更新间隔1")).setText("0.01");
    // The nearest float to 0.01 is about 0.0099999998. Leaving the row and coming back makes the
    // editor build the text from that float, and it must still read "0.01".
    select(1);
    select(0);
    EXPECT_EQ(control(GBK("编辑框更新间隔1")).text(), "0.01");
}

// The editor takes a run to be in progress from the start button's caption, so no worker is
// needed. endRun changes only the caption; held stores are applied by onRunEnded, called after it.
class SiteEditorDuringARun : public SiteEditorTest {
protected:
    SiteEditorDuringARun() { harness.form.widgets.setCaption(GBK("按钮开始更新"), GBK("停止站群更新")); }
    void endRun() { harness.form.widgets.setCaption(GBK("按钮开始更新"), GBK("开始站群更新")); }
};

TEST_F(SiteEditorDuringARun, AStoreWaitsUntilTheRunIsDoneWithTheSite) {
    const auto used = harness.globals.siteList.at(1);
    control(GBK("编辑框用户")).setText("v");
    select(1);
    EXPECT_EQ(harness.globals.siteList.at(1), used);
    EXPECT_EQ(used->user, "u");
    // hasHeldStore takes a row counted from 0, so this is the site at position 1.
    EXPECT_TRUE(harness.editor.hasHeldStore(0));
    EXPECT_EQ(itemText(0), "a.com(u)");
    // The editor and the duplicate rule see the waiting store.
    select(0);
    EXPECT_EQ(control(GBK("编辑框用户")).text(), "v");
    // A duplicate must match in domain and user. The held user is "v", so it has to go back to "u"
    // before b.com collides with the second site.
    control(GBK("编辑框用户")).setText("u");
    control(GBK("编辑框域名")).setText("b.com");
    select(1);
    EXPECT_EQ(harness.prompts.questions.size(), 1u);
    control(GBK("编辑框域名")).setText("a.com");
    // This store takes the place of the held "v"; only the last one is applied at the end.
    control(GBK("编辑框用户")).setText("w");
    select(1);
    // Row 1 is the other site, so its end must not release the store waiting for row 0.
    harness.editor.onSiteFinished(1);
    EXPECT_EQ(harness.globals.siteList.at(1), used);
    // Cleared so that the check below can only be met by applying the held store.
    harness.globals.configuration.configDirty = false;
    harness.editor.onSiteFinished(0);
    EXPECT_EQ(harness.globals.siteList.at(1)->user, "w");
    EXPECT_EQ(itemText(0), "a.com(w)");
    EXPECT_TRUE(harness.globals.configuration.configDirty);
    EXPECT_FALSE(harness.editor.hasHeldStore(0));
}

TEST_F(SiteEditorDuringARun, RecordsNoWorkerUsesAreStoredAtOnce) {
    // There are two reasons why a record is free during a run, one for each site: the first is
    // already finished, the second is not enabled.
    harness.globals.siteList.at(1)->finished.store(1);
    harness.globals.siteList.at(2)->enabled = false;
    control(GBK("编辑框用户")).setText("v");
    select(1);
    control(GBK("编辑框用户")).setText("x");
    select(0);
    EXPECT_EQ(harness.globals.siteList.at(1)->user, "v");
    EXPECT_EQ(harness.globals.siteList.at(2)->user, "x");
}

TEST_F(SiteEditorDuringARun, TheEndOfTheRunAppliesEveryWaitingStore) {
    control(GBK("编辑框用户")).setText("v");
    select(1);
    control(GBK("编辑框用户")).setText("x");
    select(0);
    endRun();
    harness.editor.onRunEnded();
    EXPECT_EQ(harness.globals.siteList.at(1)->user, "v");
    EXPECT_EQ(harness.globals.siteList.at(2)->user, "x");
    EXPECT_FALSE(harness.editor.hasHeldStore(0) || harness.editor.hasHeldStore(1));
}

} // namespace
