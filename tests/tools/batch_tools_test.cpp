/*
 * Works the batch tools window through its own buttons inside an offscreen main window, with
 * scripted prompts and a stub CMS playing the sites. The fixture opens the window by a click on
 * the main form; a test then lists stub sites, sets up a handler for the text dialog it expects,
 * presses a button and compares site records, dialogs, captions and the stub's requests. The
 * article deletion button runs a recording job instead of a network one, which lets a test look at
 * locks, captions and the stop flag in mid-job. Dialog handlers must be set before the click,
 * because the job is over when the click returns.
 */
#include "mainwindow/main_category_read_view.h"
#include "mainwindow/text_dialog_driver.h"
#include "platform/gbk_literal.h"
#include "platform/qt/qt_text.h"
#include "platform/tree_content.h"
#include "publishing/category_reader.h"
#include "publishing/failure_record.h"
#include "sites/site_list.h"
#include "support/update_run_fixture.h"
#include "tools/batch_tools_window.h"
#include "tools/pinyin_converter_window.h"
#include "tools/random_text_window.h"
#include "tools/site_import_fields.h"
#include "ui_batch_tools_window.h"
#include "ui_text_dialog_window.h"

#include <QApplication>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <functional>

namespace {

std::string captionOf(const QAbstractButton* button) {
    return gbkFromQt(button->text());
}

// A closed window is deleted later; this deletes it now.
void finishClosing() {
    // What the closing queued runs first. The second call names the deferred deletions, with a
    // null receiver meaning those of every object, so that a test can check right afterwards that
    // the window is gone.
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A network job that notes the sites it was given and runs a test's action on each.
class RecordingJob final : public BatchSiteJob {
public:
    std::string loginSuffix() const override { return GBK(" 登录中..."); }
    std::string summaryCaption() const override { return GBK("全部完成！"); }
    // The domain is noted before the action runs, so a site whose action stops the job or closes
    // the window still counts as worked on.
    void workOnSite(SiteRecord& site, const std::atomic<int>& stopFlag, std::string& summary) override {
        domains.push_back(site.domain);
        // Most tests that only look at the result could leave the action empty, and calling an
        // empty std::function throws.
        if (onSite)
            onSite(stopFlag);
        summary += site.domain + GBK(" 完成") + "\r\n";
    }
    // Without a line break of its own, "end" shows that this text came last, once, after the lines
    // of all sites.
    void finishSummary(std::string& summary) override { summary += "end"; }

    std::vector<std::string> domains;
    std::function<void(const std::atomic<int>&)> onSite;
};

// The real main window with the category reader on it and the batch tools window opened from it; the sites
// are sites of the stub CMS.
class BatchToolsTest : public ::testing::Test, protected UpdateRunFixture {
protected:
    // The base class has already made the controller that the view needs, and the reader needs the
    // view. The opener takes a plain pointer to the reader, so it comes after both. The final
    // click opens the window, which is why tests can use batch() from their first line.
    BatchToolsTest() : UpdateRunFixture(5) {
        cms.start();
        view =
            std::make_unique<MainCategoryReadView>(controller->parts(), controller->editor().categoryTree());
        reader = std::make_unique<CategoryReader>(*view, loginFailureRecordPath(globals.programFolder));
        controller->installCategoryReader(reader.get());
        opener = std::make_unique<BatchToolsOpener>(
            controller->mainWindow(),
            BatchToolsLinks{.main = controller->parts(),
                            .editor = controller->editor(),
                            .run = globals.run,
                            .categoryReader = reader.get(),
                            .loginFailurePath = loginFailureRecordPath(globals.programFolder),
                            .installNetworkJobs = [this](BatchTools& tools) {
                                // The button gets a factory, so each start receives a new JobRef
                                // and the records all gather in the one job member.
                                tools.installNetworkJob(BatchNetworkJob::DeleteArticles,
                                                        [this] { return std::make_unique<JobRef>(job); });
                            }});
        // The click two steps on reaches the window only through this handler, so it has to be
        // installed before it.
        controller->installBatchToolsOpener([this] { opener->open(); });
        form().图片框批处理->click();
    }

    ~BatchToolsTest() override {
        // The window goes first, while the opener, the reader and the job it works with still
        // exist. In tests that closed it already the pointer is null, and deleting null does
        // nothing.
        delete opener->window();
        // The controller belongs to the base class and outlives the reader, so it must not keep
        // the pointer.
        controller->installCategoryReader(nullptr);
    }

    // Lists a stub site under a host of its own, ticked unless told; its 1-based index.
    int addStubSite(CmsSiteSetup setup = {}, bool ticked = true) {
        SiteRecord site = stubSiteRecord(cms, std::move(setup), 1);
        // The record just made has added its host to the list, so the whole list is passed again
        // for each site.
        setTestHostResolution(hosts);
        const int index = addRecords({std::move(site)});
        // addRecords() ticks what it lists. The index is 1-based and list rows are 0-based, so
        // site 1 is row 0.
        if (!ticked)
            form().选择列表框->item(index - 1)->setCheckState(Qt::Unchecked);
        return index;
    }

    // Takes a 0-based row, unlike site(), so callers pass index - 1.
    void showSite(int row) { form().选择列表框->setCurrentRow(row); }
    // Needs an open window: once a closed one is deleted, opener->window() is null.
    Ui::BatchToolsWindow& batch() { return opener->window()->form(); }
    SiteRecord& site(int index) { return *globals.siteList.at(index); }
    std::size_t treeSize(int index) { return readTreeContent(site(index).categoryTreeData).size(); }

    // Types the text into the import dialog and keeps the text of the failure dialog that follows when told.
    void importLines(const std::string& text, bool failureDialogFollows = false) {
        // The handler for the failure dialog is set from inside the first handler, after the
        // import text has been accepted, so the two dialogs are met in the order in which they
        // open.
        whenTextDialogOpens([this, text, failureDialogFollows](TextDialogWindow& dialog) {
            acceptTextDialogWith(dialog, text);
            if (failureDialogFollows)
                whenTextDialogOpens([this](TextDialogWindow& failures) { closeKeeping(failures); });
        });
        batch().按钮批量导入->click();
    }

    // Caption and text are copied before the button is pressed, since the press ends the dialog.
    void closeKeeping(TextDialogWindow& dialog) {
        dialogCaptions.push_back(gbkFromQt(dialog.windowTitle()));
        dialogTexts.push_back(dialogText(dialog));
        dialog.form().按钮确定->click();
    }

    // The handler waits for the summary dialog, which opens within the click. On return the job is
    // over and its summary is in dialogTexts.
    void runRecordingJob() {
        whenTextDialogOpens([this](TextDialogWindow& dialog) { closeKeeping(dialog); });
        batch().按钮删除文章->click();
    }

    // Forwards to the test's job, which outlives each start.
    class JobRef final : public BatchSiteJob {
    public:
        explicit JobRef(RecordingJob& job) : job_(job) {}
        std::string loginSuffix() const override { return job_.loginSuffix(); }
        std::string summaryCaption() const override { return job_.summaryCaption(); }
        void workOnSite(SiteRecord& site, const std::atomic<int>& stop, std::string& summary) override {
            job_.workOnSite(site, stop, summary);
        }
        void finishSummary(std::string& summary) override { job_.finishSummary(summary); }

    private:
        // Refers to the fixture's member, so domains and onSite stay within the test's reach after
        // the window has let go of this object.
        RecordingJob& job_;
    };

    // Declared first and so destroyed last of these members: the stub server is there until the
    // reader and the opener are gone.
    StubCms cms;
    std::unique_ptr<MainCategoryReadView> view;
    std::unique_ptr<CategoryReader> reader;
    std::unique_ptr<BatchToolsOpener> opener;
    RecordingJob job;
    std::vector<std::string> dialogCaptions;
    std::vector<std::string> dialogTexts;
};

// The result has fifteen entries whatever the line holds: "a.test|admin" gives two texts and
// thirteen empty ones, and a line of seventeen parts loses the last two.
TEST(SiteImportFieldsTest, LinesSplitIntoFifteenFields) {
    const struct {
        std::string line;
        // Only these first fields are compared, so a case can be shorter than fifteen.
        std::vector<std::string> leading;
    } cases[] = {
        {"", {""}},
        {"a.test|admin", {"a.test", "admin", ""}},
        {"a|b|c|d|e|f|g|h|i|j|k|l|m|n|o|past|more", {"a", "b"}},
        {"|u|p", {"", "u", "p"}},
    };
    for (const auto& [line, leading] : cases) {
        const std::vector<std::string> fields = siteImportFields(line);
        ASSERT_EQ(fields.size(), 15u) << line;
        EXPECT_EQ(std::vector<std::string>(fields.begin(), fields.begin() + leading.size()), leading) << line;
    }
    // The fifteenth field is "o" alone; the surplus part is dropped, not joined to it.
    EXPECT_EQ(siteImportFields("a|b|c|d|e|f|g|h|i|j|k|l|m|n|o|past").back(), "o");
}

// Six lines go in. Those of a.test, b.test and c.test are accepted; the blank line, the one
// without a domain and the second a.test line with user u1 are refused.
TEST_F(BatchToolsTest, ImportAddsEveryAcceptedLineAndListsTheRefusedOnes) {
    // The first line fills all fifteen fields. In the c.test line, encoding 7 and the last field,
    // -1, lie outside their lists.
    const std::string text = GBK("a.test|u1|p1|1|真|/arts|*.txt|2|3|0.5|0.9|真|假|真|1") + "\r\n\r\n" +
                             "|u2|p2\r\nb.test|u2\r\n" + GBK("c.test|u3|p3|7|假||||||||||-1") +
                             "\r\na.test|u1|p9\r\n";

    importLines(text, true);

    ASSERT_EQ(globals.siteList.count(), 3);
    EXPECT_EQ(site(1).domain, "a.test");
    EXPECT_EQ(site(1).encoding, 1);
    EXPECT_TRUE(site(1).https);
    EXPECT_EQ(site(1).articleFolder, "/arts");
    EXPECT_EQ(site(1).fileEncoding, 2);
    EXPECT_EQ(site(1).rewriteType, 1);
    // Fields left out keep what the editor showed: what the lines before wrote, a refused one's too.
    EXPECT_EQ(site(2).password, "p2");
    // "b.test|u2" stops after the user. Its password p2 therefore comes from the refused line
    // "|u2|p2", and its encoding and folder come from the a.test line.
    EXPECT_EQ(site(2).encoding, 1);
    EXPECT_EQ(site(2).articleFolder, "/arts");
    // Numbers that name no item give the first one.
    EXPECT_EQ(site(3).encoding, 0);
    EXPECT_EQ(site(3).rewriteType, 0);
    EXPECT_FALSE(site(3).https);
    ASSERT_FALSE(prompts.messages.empty());
    EXPECT_NE(prompts.messages.back().find(GBK("导入完成：导入了 3 个站点，现在总共有 3 个站点")),
              std::string::npos);
    ASSERT_EQ(dialogTexts.size(), 1u);
    EXPECT_EQ(dialogCaptions[0], GBK("这是导入失败的站点信息："));
    // The leading line break is the refused blank line, listed like the others in the order of the
    // input.
    EXPECT_EQ(dialogTexts[0], "\r\n|u2|p2\r\na.test|u1|p9\r\n");
    EXPECT_EQ(captionOf(batch().按钮批量导入), GBK("批量导入站点"));
    // The window's domain list keeps the whole imported text, refused lines included.
    EXPECT_EQ(opener->window()->controls().find(GBK("编辑框域名列表"))->text(), text);
}

// The stub site is made without a record, because the import has to create the record itself.
TEST_F(BatchToolsTest, ImportReadsAndTicksTheNewSitesCategoriesWhenAsked) {
    const int stubSite = cms.addSite({});
    setTestHostResolution(hosts);
    batch().选择框读取栏目列表->setChecked(true);
    batch().选择框全选栏目列表->setChecked(true);

    importLines(cms.domain(stubSite) + "|admin|secret");

    ASSERT_EQ(globals.siteList.count(), 1);
    // A default stub site yields three tree entries, and the ids that follow show that they were
    // ticked as well as read.
    EXPECT_EQ(treeSize(1), 3u);
    EXPECT_FALSE(site(1).categoryIds.empty());
}

// Three sites take the three possible ways: read, login refused, and not chosen at all.
TEST_F(BatchToolsTest, BatchReadStoresTreesOnlyOfSitesThatGaveCategoriesAndNamesTheOthers) {
    const int good = addStubSite();
    CmsSiteSetup refusing;
    refusing.faults.refusedLogins = -1;
    const int refused = addStubSite(refusing);
    const int unticked = addStubSite({}, false);
    // Answers the question that the button asks before it reads anything.
    prompts.answers = {true};

    batch().按钮批量读取->click();

    EXPECT_EQ(prompts.questions.at(0), GBK("确定要读取勾选网站的栏目列表？"));
    EXPECT_EQ(treeSize(good), 3u);
    EXPECT_TRUE(site(refused).categoryTreeData.empty());
    EXPECT_TRUE(site(unticked).categoryTreeData.empty());
    const std::string& message = prompts.messages.back();
    // rfind() from position 0 tests the beginning of the message; the names of the failed sites
    // may follow it.
    EXPECT_EQ(message.rfind(GBK("批量读取完成！"), 0), 0u);
    EXPECT_NE(message.find(site(refused).domain), std::string::npos);
    EXPECT_EQ(message.find(site(good).domain), std::string::npos);

    // Sites already read are skipped, though still counted.
    const std::size_t loginsBefore = cms.requests().size();
    batch().选择框跳过已读站点->setChecked(true);
    // This choice takes the site shown in the main window's list, here the one that was read a
    // moment ago.
    batch().单选框选定->setChecked(true);
    showSite(good - 1);
    prompts.answers = {true};
    batch().按钮批量读取->click();
    // An unchanged request count proves that the skipped site was not even logged into.
    EXPECT_EQ(cms.requests().size(), loginsBefore);
    EXPECT_EQ(prompts.messages.back(), GBK("批量读取完成！"));
}

TEST_F(BatchToolsTest, CopyGivesTheShownSitesOptionsButNotItsLoginToTheTickedSites) {
    const int source = addStubSite();
    const int target = addStubSite();
    const int unticked = addStubSite({}, false);
    showSite(source - 1);
    // Both changes are made in the editor only. The copy has to store them in the shown site too,
    // which is why the loop below checks the source as well as the target.
    form().编辑框文章目录->setText("/copied");
    form().选择框首行标题->setChecked(true);
    prompts.answers = {true};

    batch().按钮复制站点配置->click();

    EXPECT_EQ(prompts.messages.back(), GBK("批量复制完成！"));
    for (const int copied : {source, target}) {
        EXPECT_EQ(site(copied).articleFolder, "/copied") << copied;
        EXPECT_TRUE(site(copied).firstLineTitle) << copied;
    }
    EXPECT_NE(site(target).domain, site(source).domain);
    EXPECT_TRUE(site(unticked).articleFolder.empty());

    // The selected site is the source itself, so this choice leaves no target and is answered with
    // a message.
    batch().单选框选定->setChecked(true);
    batch().按钮复制站点配置->click();
    EXPECT_EQ(prompts.messages.back(), GBK("请选择批处理网站为勾选网站或全部网站"));
}

TEST_F(BatchToolsTest, NetworkJobLogsIntoEveryChosenSiteWithTheSiteListLockedMeanwhile) {
    const int good = addStubSite();
    CmsSiteSetup refusing;
    refusing.faults.refusedLogins = -1;
    const int refused = addStubSite(refusing);
    addStubSite({}, false);
    showSite(good - 1);
    // Typed but not saved: the job must store the editor's pending text in the record before it
    // works on the sites.
    form().编辑框文章目录->setText("/pending");
    // Each starting value is the opposite of what is expected, so the test also fails if the
    // action never runs.
    struct Seen {
        bool siteListEnabled = true;
        bool choiceEnabled = true;
        bool otherJobEnabled = true;
        bool runBlocked = false;
        std::string caption;
    } seen;
    // The locks hold only during the job, so the states are taken here and compared after it.
    job.onSite = [&](const std::atomic<int>&) {
        seen = {form().分组框网站列表->isEnabled(), batch().单选框全部->isEnabled(),
                batch().按钮批量导入->isEnabled(), globals.run.batchJobActive.load(),
                captionOf(batch().按钮删除文章)};
    };

    runRecordingJob();

    // A site whose login fails never reaches workOnSite(); it appears only as a failure line in
    // the summary.
    EXPECT_EQ(job.domains, std::vector<std::string>{site(good).domain});
    EXPECT_EQ(site(good).articleFolder, "/pending");
    EXPECT_FALSE(seen.siteListEnabled);
    EXPECT_FALSE(seen.choiceEnabled);
    EXPECT_FALSE(seen.otherJobEnabled);
    EXPECT_TRUE(seen.runBlocked);
    EXPECT_EQ(seen.caption, site(good).domain + GBK(" 登录中..."));
    ASSERT_EQ(dialogTexts.size(), 1u);
    EXPECT_EQ(dialogCaptions[0], GBK("全部完成！"));
    EXPECT_EQ(dialogTexts[0], site(good).domain + GBK(" 完成") + "\r\n" + site(refused).domain +
                                  GBK(" 登录失败") + "\r\nend");
    EXPECT_TRUE(form().分组框网站列表->isEnabled());
    EXPECT_TRUE(batch().按钮批量导入->isEnabled());
    EXPECT_FALSE(globals.run.batchJobActive.load());
    EXPECT_EQ(captionOf(batch().按钮删除文章), GBK("批量删除文章"));
}

TEST_F(BatchToolsTest, TheWindowsOwnCategoryDeletionRunsOverTheTickedSitesAfterItsQuestion) {
    const int index = addStubSite();
    // Both ends belong to the range, so 3 to 4 makes two deletions.
    batch().编辑框起始ID1->setText("3");
    batch().编辑框终止ID1->setText("4");
    prompts.answers = {true};
    whenTextDialogOpens([this](TextDialogWindow& dialog) { closeKeeping(dialog); });

    batch().按钮删除栏目->click();

    // The stub also records the login and other requests, so only the deletions are picked out, in
    // the order they arrived.
    std::vector<std::string> targets;
    for (const CmsRequest& request : cms.requests())
        if (request.target.find("delcategory") != std::string::npos)
            targets.push_back(request.target);
    EXPECT_EQ(targets, (std::vector<std::string>{"/index.php?s=/admin/category/delcategory/ids/3",
                                                 "/index.php?s=/admin/category/delcategory/ids/4"}));
    ASSERT_EQ(prompts.questions.size(), 1u);
    EXPECT_NE(prompts.questions[0].find(GBK("3 到 4")), std::string::npos);
    ASSERT_EQ(dialogTexts.size(), 1u);
    EXPECT_EQ(dialogTexts[0].rfind(site(index).domain, 0), 0u) << "the summary names the site";
}

// The second click on the same button must find the first converter. Searching direct children
// alone also shows that the batch window is the parent.
TEST_F(BatchToolsTest, TheTextToolButtonsOpenOneWindowEachOwnedByTheBatchWindow) {
    batch().按钮汉字拼音转换器->click();
    batch().按钮汉字拼音转换器->click();
    batch().按钮随机文本生成器->click();
    BatchToolsWindow& window = *opener->window();
    EXPECT_EQ(window.findChildren<PinyinConverterWindow*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
    EXPECT_EQ(window.findChildren<RandomTextWindow*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
}

TEST_F(BatchToolsTest, SecondClickStopsTheNetworkJobBeforeTheNextSite) {
    addStubSite();
    addStubSite();
    // The click arrives while the job is still inside the first one, so the button acts as its
    // stop. The flag is set before that click returns, the current site is finished and the second
    // is not begun.
    job.onSite = [&](const std::atomic<int>& stopFlag) {
        batch().按钮删除文章->click();
        EXPECT_EQ(stopFlag.load(), 1);
        EXPECT_EQ(captionOf(batch().按钮删除文章), GBK("正在停止中.."));
    };

    runRecordingJob();

    EXPECT_EQ(job.domains.size(), 1u);
    EXPECT_EQ(captionOf(batch().按钮删除文章), GBK("批量删除文章"));
}

TEST_F(BatchToolsTest, UpdateStartIsRefusedWhileABatchJobRuns) {
    // Puts a run on the start button whose step would do nothing, so the refusal is all that the
    // press can bring about.
    useStep([](SiteRecord&, int, SiteRun&) { return false; });
    addStubSite();
    job.onSite = [&](const std::atomic<int>&) { form().按钮开始更新->click(); };

    runRecordingJob();

    EXPECT_EQ(captionOf(form().按钮开始更新), GBK("开始站群更新"));
    ASSERT_FALSE(prompts.messages.empty());
    EXPECT_NE(prompts.messages.front().find(GBK("批处理工具正在执行任务")), std::string::npos);
}

TEST_F(BatchToolsTest, EditorJobsAreRefusedWhileARunIsActive) {
    addStubSite();
    // The caption alone makes the window take a run as active; no real run is needed.
    form().按钮开始更新->setText(qtFromGbk(GBK("停止站群更新")));

    batch().按钮批量导入->click();
    batch().按钮复制站点配置->click();

    // One message for each button, and neither gets as far as its question or dialog.
    EXPECT_EQ(prompts.messages.size(), 2u);
    EXPECT_TRUE(prompts.questions.empty());
    EXPECT_EQ(globals.siteList.count(), 1);
    form().按钮开始更新->setText(qtFromGbk(GBK("开始站群更新")));
}

TEST_F(BatchToolsTest, ClosingDuringAJobStopsItAndClosesOnceItEnded) {
    addStubSite();
    addStubSite();
    bool closedAtOnce = true;
    job.onSite = [&](const std::atomic<int>& stopFlag) {
        // close() returns false because the window stays for the job, yet the request sets the
        // stop flag and is carried out when the job ends.
        closedAtOnce = opener->window()->close();
        EXPECT_EQ(stopFlag.load(), 1);
    };

    runRecordingJob();
    finishClosing();

    EXPECT_FALSE(closedAtOnce);
    EXPECT_EQ(job.domains.size(), 1u);
    EXPECT_EQ(opener->window(), nullptr);
}

TEST_F(BatchToolsTest, ClosedWindowKeepsItsControlsAndMarksTheConfigurationOnlyWhenTheyChanged) {
    // Cleared first, so that a mark can come only from the closing.
    globals.configuration.configDirty = false;
    opener->window()->close();
    finishClosing();
    EXPECT_FALSE(globals.configuration.configDirty.load());

    form().图片框批处理->click();
    batch().编辑框域名列表->setPlainText("kept.test|u|p");
    batch().单选框全部->setChecked(true);
    opener->window()->close();
    finishClosing();
    EXPECT_TRUE(globals.configuration.configDirty.load());

    form().图片框批处理->click();
    EXPECT_EQ(batch().编辑框域名列表->toPlainText(), "kept.test|u|p");
    EXPECT_TRUE(batch().单选框全部->isChecked());
    // The restored choice of all sites also takes effect on the controls that depend on it, not
    // just on its own button.
    EXPECT_FALSE(batch().编辑框栏目数1->isEnabled());
}

TEST_F(BatchToolsTest, FormHasTheJobControlsWithTheirKindsAndStorageTags) {
    const struct {
        const char8_t* name;
        ControlKind kind;
        const char8_t* tag;
    } expected[] = {
        {u8"单选框选定", ControlKind::RadioButton, u8""},
        {u8"单选框勾选", ControlKind::RadioButton, u8""},
        {u8"单选框全部", ControlKind::RadioButton, u8""},
        {u8"按钮删除文章", ControlKind::Button, u8""},
        {u8"编辑框终止ID1", ControlKind::EditBox, u8""},
        {u8"组合框导航栏显示", ControlKind::ComboBox, u8""},
        {u8"组合框栏目方式", ControlKind::ComboBox, u8""},
        {u8"编辑框栏目列表", ControlKind::EditBox, u8"字节集方式"},
        {u8"编辑框域名列表", ControlKind::EditBox, u8"字节集方式"},
        {u8"选择框跳过已读站点", ControlKind::CheckBox, u8""},
        {u8"按钮随机文本生成器", ControlKind::Button, u8""},
    };
    // The names are UTF-8 in the table and GBK in the control list, hence the conversion before
    // each lookup.
    for (const auto& [name, kind, tag] : expected) {
        const Control* control = opener->window()->controls().find(gbkFromUtf8(name));
        // Stops the test here, since the next checks dereference the pointer.
        ASSERT_NE(control, nullptr) << gbkFromUtf8(name);
        EXPECT_EQ(control->kind(), kind) << gbkFromUtf8(name);
        EXPECT_EQ(control->tag(), gbkFromUtf8(tag)) << gbkFromUtf8(name);
    }
    EXPECT_TRUE(batch().单选框勾选->isChecked());
    EXPECT_EQ(gbkFromQt(opener->window()->windowTitle()), GBK("批处理工具"));
}

} // namespace
