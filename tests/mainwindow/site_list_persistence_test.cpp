/*
 * Checks persistSiteList in both directions: settings text becomes site records and list box rows,
 * and records become numbered sections of the settings text. The second argument chooses the
 * direction, false to read and true to write. The bytes of a category tree go to a separate file
 * in an inibin folder instead of the section. Reading appends to the list it is given, so a test
 * that reads twice empties the records and the box first. Writing leaves higher numbered sections
 * alone until dropStaleSiteSections is called with the site count.
 */
#include "main_window_harness.h"

#include "foundation/files/file_bytes.h"
#include "platform/gbk_literal.h"
#include "settings/settings_store.h"
#include "sites/site_fields.h"
#include "sites/site_list.h"
#include "sites/site_list_persistence.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// The lines of one section, header included, each ending in CR LF (the last line of a file has none).
std::string sectionLines(std::string text, const std::string& section) {
    // Gives the last section the same ending as the others, so one expected text fits both. The
    // size is tested first because size() - 2 would wrap around on a shorter text.
    if (text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0)
        text += "\r\n";
    // The closing bracket and line end are part of the search, so 站点序号_1 does not match 站点序号_10.
    const std::string header = "[" + section + "]\r\n";
    const std::size_t start = text.find(header);
    if (start == std::string::npos)
        return {};
    const std::size_t end = text.find("\r\n[", start + header.size());
    // end + 2 keeps the line end of the last key and leaves out the next "[". In
    // "[a]\r\nx=1\r\n[b]" end is 8, so the first 10 characters are returned.
    return text.substr(start, end == std::string::npos ? std::string::npos : end + 2 - start);
}

// Store and site list belong to the fixture and are separate from the harness's own; the harness
// supplies the list box and the folder.
class SiteListPersistence : public ::testing::Test {
protected:
    // A failed fatal assertion in SetUp keeps the test body from running on a store that is not
    // open.
    void SetUp() override { ASSERT_TRUE(store.open(harness.settingsPath(), SettingsStoreMode::Memory)); }

    // The result of a read is the current row named by the text: 1 for 现行项=1, -1 for 现行项=-1, and 0
    // when there is no list section.
    int read() { return persistSiteList(store, false, sites, harness.control(GBK("选择列表框"))); }
    int write() { return persistSiteList(store, true, sites, harness.control(GBK("选择列表框"))); }

    void loadText(const std::string& text) { store.setText(text); }

    std::string sectionText(const std::string& section) const {
        return sectionLines(store.getText(), section);
    }

    MainWindowHarness harness;
    SettingsStore store;
    SiteList sites;
};

// A site whose every persisted field holds a value of its own.
SiteRecord fullSite() {
    // The values here and the lines of fullSiteSection() are two halves of one expectation, so a
    // change to a field has to be made in both.
    SiteRecord site = makeSiteRecord();
    site.enabled = true;
    site.user = "admin";
    site.password = "secret";
    site.domain = "a.example";
    site.encoding = 1;
    site.https = true;
    site.scheduleType = 2;
    site.scheduleValue = 7;
    site.scheduleTimeOfDay = "08:00:00";
    site.firstPostImmediate = true;
    site.headline = 3;
    site.templateName = "show_case.html";
    site.recommended = true;
    site.linkToMainSite = true;
    site.replaceImage = true;
    site.replaceImageIndex = 4;
    // A value has to fit on one line of the settings text, so the line break inside it is written
    // as ┊*┊ and turned back on reading.
    site.replaceImageData = "a.jpg\r\nb.jpg";
    site.bodyKeywordsIntoSummary = true;
    site.localizeImages = true;
    site.autoThumbnail = true;
    site.keywordData = GBK("关键词");
    site.keywordMin = 2;
    site.keywordMax = 5;
    site.keywordMode = 9;
    site.tagData = "t";
    site.tagMin = 1;
    site.tagMax = 2;
    // Zero is a value like the others: the key is written as "=0" and not left out.
    site.tagMode = 0;
    site.shortTitleData = "s";
    site.shortTitleMin = 2;
    site.shortTitleMax = 4;
    site.shortTitleMode = 10;
    site.summaryMin = 80;
    site.summaryMax = 120;
    site.authorData = "me";
    // The zero byte checks that the data is not cut short as a C string would be.
    site.categoryTreeData = hexBytes("00 01 02 FF");
    site.categoryIds = "3,12";
    site.categoryTreeSelection = 2;
    site.articleFolder = "/data/articles";
    site.fileEncoding = 2;
    site.fileFilter = "*.txt";
    site.postQuota = 10;
    // 0.01 has no exact float value, so the text holds the digits of the nearest float,
    // 0.009999999776483. 2.5 is exact and is written as it stands.
    site.intervalMin = 0.01f;
    site.intervalMax = 2.5f;
    site.deleteAfterPost = true;
    site.firstLineTitle = true;
    site.paragraphTags = true;
    site.rewriteType = 2;
    site.customTitles = true;
    site.customTitleData = "T1";
    site.customTitlesInOrder = true;
    site.customTitlesDeleteUsed = true;
    site.bodyInsert = true;
    site.bodyInsertData = "b";
    site.bodyInsertMin = 1;
    site.bodyInsertMax = 3;
    site.bodyInsertNewWordEach = true;
    site.bodyInsertUseTags = true;
    site.tailInsert = true;
    site.tailInsertData = "tail";
    site.tailInsertMin = 1;
    site.tailInsertMax = 2;
    site.tailInsertNewWordEach = true;
    site.tailUseArticleBlocks = true;
    site.tailBlockSeparator = "--";
    site.titleInsert = true;
    site.titleInsertData = "ti";
    site.titleInsertChance = 50;
    site.titleInsertMode = 2;
    site.titleInsertSeparator = "|";
    return site;
}

// Sixty-nine keys follow the header, in the order in which they are written. The category tree
// bytes have no line here.
std::string fullSiteSection() {
    return iniLines({
        GBK("[站点序号_1]"),
        GBK("启用=真"),
        GBK("用户=admin"),
        GBK("密码=secret"),
        GBK("域名=a.example"),
        GBK("编码=1"),
        GBK("HTTPS=真"),
        GBK("定时类型=2"),
        GBK("定时值=7"),
        GBK("当天时间=08:00:00"),
        GBK("首篇立即显示=真"),
        GBK("头条=3"),
        GBK("独立模板=show_case.html"),
        GBK("是否推荐=真"),
        GBK("链接同步主站=真"),
        GBK("替换图片=真"),
        GBK("替换图片序号=4"),
        GBK("替换图片数据=a.jpg┊*┊b.jpg"),
        GBK("正文关键词插入到摘要=真"),
        GBK("图片本地化=真"),
        GBK("自动缩略图=真"),
        GBK("关键词数据=关键词"),
        GBK("关键词数1=2"),
        GBK("关键词数2=5"),
        GBK("关键词方式=9"),
        GBK("标签数据=t"),
        GBK("标签数1=1"),
        GBK("标签数2=2"),
        GBK("标签方式=0"),
        GBK("标题数据=s"),
        GBK("标题数1=2"),
        GBK("标题数2=4"),
        GBK("标题方式=10"),
        GBK("内容摘要数1=80"),
        GBK("内容摘要数2=120"),
        GBK("作者数据=me"),
        GBK("栏目ID=3,12"),
        GBK("栏目选择项=2"),
        GBK("文章目录=/data/articles"),
        GBK("文件编码=2"),
        GBK("文件过滤=*.txt"),
        GBK("更新数量=10"),
        GBK("更新间隔1=0.009999999776483"),
        GBK("更新间隔2=2.5"),
        GBK("更新后删除=真"),
        GBK("首行标题=真"),
        GBK("段落标签=真"),
        GBK("伪原创类型=2"),
        GBK("指定标题=真"),
        GBK("指定标题数据=T1"),
        GBK("指定标题顺序调用=真"),
        GBK("指定标题删除=真"),
        GBK("关键词插入=真"),
        GBK("关键词插入数据=b"),
        GBK("关键词插入次数1=1"),
        GBK("关键词插入次数2=3"),
        GBK("关键词插入换词=真"),
        GBK("关键词与标签同步=真"),
        GBK("尾部关键词插入=真"),
        GBK("尾部关键词插入数据=tail"),
        GBK("尾部关键词插入次数1=1"),
        GBK("尾部关键词插入次数2=2"),
        GBK("尾部关键词插入换词=真"),
        GBK("尾部调用文章块=真"),
        GBK("尾部分块符=--"),
        GBK("标题关键词插入=真"),
        GBK("标题关键词插入数据=ti"),
        GBK("标题关键词插入概率=50"),
        GBK("标题关键词插入方式=2"),
        GBK("标题关键词插入间隔=|"),
    });
}

// Copies the records out of the list, so one record can be passed several times, as in {site,
// site, site}.
std::vector<SiteRecord> recordsOf(std::initializer_list<SiteRecord> list) {
    return std::vector<SiteRecord>(list);
}

TEST(SiteFields, SeventyKeysInSectionOrder) {
    const std::vector<SiteField>& fields = siteFields();
    // A fatal check, since front() and back() below need a table that is not empty.
    ASSERT_EQ(fields.size(), 70u);
    EXPECT_EQ(fields.front().key, GBK("启用"));
    EXPECT_EQ(fields.back().key, GBK("标题关键词插入间隔"));
    std::set<std::string> keys;
    // insert() gives false for a key already in the set. Two fields with one key would share a
    // single line, and one value would be lost. The message uses hex because the key is GBK bytes.
    for (const SiteField& field : fields)
        EXPECT_TRUE(keys.insert(field.key).second) << toHex(field.key);
}

TEST_F(SiteListPersistence, WritesEverySiteSectionInKeyOrderAndReadsItBack) {
    appendSites(sites, harness.control(GBK("选择列表框")), recordsOf({fullSite()}));
    EXPECT_EQ(write(), 0);
    EXPECT_EQ(sectionText(GBK("站点序号_1")), fullSiteSection());
    // No row is selected in the box, so the current item is written as -1.
    EXPECT_EQ(sectionText(GBK("站点配置")), iniLines({GBK("[站点配置]"), GBK("站点数=1"), GBK("现行项=-1")}));
    // The file is named after the section, 站点序号_1 with -栏目数据.ibn added, and holds the raw bytes.
    EXPECT_EQ(
        readFileBytes((harness.folder.path() / "inibin").string() + "/" + GBK("站点序号_1-栏目数据.ibn")),
        hexBytes("00 01 02 FF"));

    SiteList readBack;
    Control& otherBox = harness.control(GBK("选择列表框"));
    // It is the same box as before. Emptying it removes the row of the first list, so that rows
    // and records of the second list start together.
    otherBox.setItems({});
    EXPECT_EQ(persistSiteList(store, false, readBack, otherBox), -1);
    ASSERT_EQ(readBack.count(), 1);
    const SiteRecord& site = *readBack.at(1);
    EXPECT_EQ(site.replaceImageData, "a.jpg\r\nb.jpg");
    // An exact comparison is right here: the digits written for the float lead back to the very
    // same float.
    EXPECT_EQ(site.intervalMin, 0.01f);
    EXPECT_EQ(site.categoryTreeData, hexBytes("00 01 02 FF"));
    // Written again, the record gives the same bytes.
    SettingsStore second;
    second.open((harness.folder.path() / "second.ini").string(), SettingsStoreMode::Memory);
    // Writing the record that was read, not the first one, shows that nothing changes on a full
    // round trip.
    persistSiteList(second, true, readBack, otherBox);
    EXPECT_EQ(sectionLines(second.getText(), GBK("站点序号_1")), fullSiteSection());
}

TEST_F(SiteListPersistence, MissingKeysTakeThePreviousSiteOrTheirDefault) {
    // Section 2 names only its domain and an empty 关键词数2, so its other values come from site 1 or
    // from a default.
    loadText(iniLines({GBK("[站点配置]"), GBK("站点数=2"), GBK("现行项=1"), GBK("[站点序号_1]"),
                       GBK("用户=first"), GBK("密码=pw1"), GBK("标题数1=7"), GBK("标题关键词插入间隔=:"),
                       GBK("关键词数1=4"), GBK("[站点序号_2]"), GBK("域名=b.example"), GBK("关键词数2=")}));
    EXPECT_EQ(read(), 1);
    ASSERT_EQ(sites.count(), 2);
    const SiteRecord& first = *sites.at(1);
    const SiteRecord& second = *sites.at(2);
    // The first site has none before it, so its missing domain stays empty.
    EXPECT_EQ(first.domain, "");
    EXPECT_EQ(first.titleInsertSeparator, ":");
    EXPECT_EQ(second.user, "first");
    // A password never carries over to another site's domain.
    EXPECT_EQ(second.password, "");
    // This count is carried over from site 1, which has 关键词数1=4.
    EXPECT_EQ(second.keywordMin, 4);
    // Present but empty is empty, not the previous value.
    EXPECT_EQ(second.keywordMax, 0);
    // Not every key carries over: site 1 has 标题数1=7, yet site 2 gets the default 1.
    EXPECT_EQ(second.shortTitleMin, 1);
    EXPECT_EQ(second.shortTitleMax, 3);
    EXPECT_EQ(second.shortTitleMode, 1);
    EXPECT_EQ(second.keywordMode, 2);
    // The default is the full-width colon, although site 1 has a plain ":". The next line checks
    // its two GBK bytes, so a source text converted wrongly would show.
    EXPECT_EQ(second.titleInsertSeparator, GBK("："));
    EXPECT_EQ(second.titleInsertSeparator, hexBytes("A3 BA"));
    EXPECT_EQ(second.scheduleValue, 1);
    EXPECT_EQ(second.scheduleTimeOfDay, "10:50:33");
    EXPECT_EQ(second.templateName, GBK("独立模板"));
    EXPECT_EQ(second.tailBlockSeparator, GBK("分块符"));
    EXPECT_EQ(second.titleInsertChance, 43);
    EXPECT_EQ(second.replaceImageIndex, 1);
    EXPECT_TRUE(second.categoryTreeData.empty());
    // A fresh load has every run-time field zero or empty.
    EXPECT_EQ(second.finished.load(), 0);
    EXPECT_EQ(second.postedCount, 0);
    EXPECT_TRUE(second.keywordLines.empty());
    // The row text is built from the finished record, so it shows the user that came from site 1.
    EXPECT_EQ(harness.control(GBK("选择列表框")).items().back().text, GBK("b.example(first)"));
}

TEST_F(SiteListPersistence, SiteCountIsBoundedBySectionsPresent) {
    struct Case {
        const char* count;
        int expected;
    };
    // The count is cut to the highest numbered section, 3 here. "-5" gives no sites, "2.9" loses
    // its fraction, and "1e300" must not overflow on its way to an integer.
    for (const Case& test : {Case{"999999999999", 3}, Case{"-5", 0}, Case{"2.9", 2}, Case{"1e300", 3}}) {
        SCOPED_TRACE(test.count);
        // Reading appends, so records and rows of the case before have to go first.
        sites.clear();
        harness.control(GBK("选择列表框")).setItems({});
        // The names ending in _03 and _x are not counted as site sections, so the limit stays at
        // 3.
        loadText(iniLines({GBK("[站点配置]"), GBK("站点数=") + test.count, GBK("[站点序号_1]"), GBK("用户=a"),
                           GBK("[站点序号_3]"), GBK("用户=c"), GBK("[站点序号_03]"), GBK("[站点序号_x]")}));
        read();
        EXPECT_EQ(sites.count(), test.expected);
    }
    // The gap at 2 reads as a section without keys.
    EXPECT_EQ(sites.at(2)->user, "a");
}

// A hand-edited header may carry a blank after its "]": the reads find the section, so it counts and a save
// keeps it.
TEST_F(SiteListPersistence, HeaderWithTextAfterItsBracketHoldsASite) {
    loadText(iniLines({GBK("[站点配置]"), GBK("站点数=2"), GBK("[站点序号_1]"), GBK("域名=a"),
                       GBK("[站点序号_2] "), GBK("域名=b")}));
    read();
    ASSERT_EQ(sites.count(), 2);
    EXPECT_EQ(sites.at(2)->domain, "b");
    // Write, drop and read again: if one of these steps did not recognise the header with the
    // blank, site 2 or its domain would be missing at the end.
    write();
    dropStaleSiteSections(store, sites.count());
    sites.clear();
    read();
    ASSERT_EQ(sites.count(), 2);
    EXPECT_EQ(sites.at(2)->domain, "b");
}

TEST_F(SiteListPersistence, NoListSectionReadsNoSites) {
    loadText(iniLines({GBK("[站点序号_1]"), GBK("用户=a")}));
    // A site section alone does not make a site; without 站点数 the count is zero.
    EXPECT_EQ(read(), 0);
    EXPECT_EQ(sites.count(), 0);
}

TEST_F(SiteListPersistence, WritingKeepsSectionsBeyondTheListUntilTheyAreDropped) {
    // Number 6 is left out on purpose, to show where the dropping ends.
    loadText(iniLines({GBK("[站点序号_4]"), "x=1", GBK("[站点序号_5]"), "x=1", GBK("[站点序号_7]"), "x=1"}));
    SiteRecord site = makeSiteRecord();
    site.domain = "d";
    appendSites(sites, harness.control(GBK("选择列表框")), recordsOf({site, site, site}));
    write();
    EXPECT_NE(sectionText(GBK("站点序号_4")), "");
    // Three sites are kept, so sections 4 and 5 go. Section 7 lies behind the gap at 6 and stays.
    dropStaleSiteSections(store, sites.count());
    EXPECT_EQ(sectionText(GBK("站点序号_4")), "");
    EXPECT_EQ(sectionText(GBK("站点序号_5")), "");
    EXPECT_NE(sectionText(GBK("站点序号_7")), "");
    EXPECT_NE(sectionText(GBK("站点序号_3")), "");
}

TEST_F(SiteListPersistence, ReadingAppendsAfterTheListAndKeepsTheSelection) {
    Control& listBox = harness.control(GBK("选择列表框"));
    SiteRecord site = makeSiteRecord();
    site.domain = "old";
    appendSites(sites, listBox, recordsOf({site}));
    // The text read below names no current item, and the selection must still be on the old site
    // afterwards.
    listBox.setSelectedIndex(0);
    loadText(iniLines({GBK("[站点配置]"), GBK("站点数=2"), GBK("[站点序号_1]"), GBK("启用=真"),
                       GBK("域名=n1"), GBK("[站点序号_2]"), GBK("启用=假"), GBK("域名=n2")}));
    read();
    const std::vector<ListItem> items = listBox.items();
    ASSERT_EQ(items.size(), 3u);
    // The brackets stay in the row text even when the user is empty.
    EXPECT_EQ(items[1].text, "n1()");
    EXPECT_TRUE(items[1].checked);
    EXPECT_FALSE(items[2].checked);
    EXPECT_EQ(listBox.selectedIndex(), 0);
}

} // namespace
