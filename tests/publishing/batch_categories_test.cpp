/*
 * Checks the path from typed lines or files to created categories: text is split into lines with a
 * parent id, each line becomes a form body, and the creation job posts those bodies site by site.
 * The form and line tests call free functions directly. The job tests share a fixture in which a
 * recording view supplies the control texts and keeps the captions, while a stub CMS receives the
 * requests. What was created is read back from the stub, so a test first adds its sites and sets
 * the view, then runs the job, then compares.
 */
#include "publishing/batch_categories.h"

#include "foundation/files/file_bytes.h"
#include "platform/code_page.h"
#include "platform/gbk_literal.h"
#include "publishing/batch_job_support.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Lines and window texts are GBK on the job's side, so expected Chinese values are converted here
// from UTF-8 literals.
std::string gbkOf(std::u8string_view utf8) {
    return transcode(utf8Bytes(utf8), Charset::Utf8, Charset::Gbk);
}

// Skips the first `from` categories so that those a site starts with stay out of the comparison.
// When the site holds no more than that, the result is empty.
std::vector<std::string> titles(const std::vector<CmsCategory>& categories, std::size_t from) {
    std::vector<std::string> found;
    for (std::size_t i = from; i < categories.size(); ++i)
        found.push_back(categories[i].name);
    return found;
}

TEST(CategoryCreationForm, FieldsGetTheirDefaultsAndAreEncodedInTheSiteEncoding) {
    // Twelve fields are used, in this order; the thirteenth, "beyond", must appear nowhere in the
    // form.
    const std::string full = "n|s|p.png|cover.html|l.html|sh.html|d|c|st|sk|sd|alias|beyond";
    struct Case {
        std::string line;
        bool utf8;
        std::string form;
    } cases[] = {
        {"news", true,
         "title=news&subtitle=&pid=7&sort=0&pic=&file=&mid=33&tpl_cover=&tpl_list=list_article.html"
         "&tpl_show=show_article.html&desc=&content=&seo_title=&seo_keywords=&seo_desc=&cover=0&jumpurl="
         "&etitle=&status=on&nav=0"},
        {full, true,
         "title=n&subtitle=s&pid=7&sort=0&pic=p.png&file=&mid=33&tpl_cover=cover.html&tpl_list=l.html"
         "&tpl_show=sh.html&desc=d&content=c&seo_title=st&seo_keywords=sk&seo_desc=sd&cover=0&jumpurl="
         "&etitle=alias&status=on&nav=0"},
        // "&" and "=" in a field stay inside it; a Chinese name goes as UTF-8 or as GBK.
        {gbkOf(u8"新闻&a=b"), true, "title=%E6%96%B0%E9%97%BB%26a%3Db&subtitle="},
        {gbkOf(u8"新闻"), false, "title=%D0%C2%CE%C5&subtitle="},
    };
    // The parent "7" comes back as pid=7 in the full forms, and default options give nav=0 with no
    // region fields after the expected text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string form = categoryCreationForm({"7", c.line}, c.utf8, {});
        // Only as much of the form as the case spells out is compared. The first two cases reach
        // to nav=0, the Chinese ones stop after the subtitle because only the title's encoding
        // matters there. A form that is too short still fails, since substr then returns less than
        // expected.
        EXPECT_EQ(form.substr(0, c.form.size()), c.form);
    }
}

TEST(CategoryCreationForm, NavigationAndTickedRegionOptionsEndTheBodyInTheirOrder) {
    // The five flags stand for isarea, areatitle, areacontitle, catmainurl and conmainurl in that
    // order. The first set ticks positions 0, 2 and 4, the second 1 and 3, so each flag is seen
    // both on and off. An unticked one adds no field at all, which is why the ticked ones follow
    // nav directly.
    CategoryFormOptions options;
    options.navigation = 3;
    options.regions = {true, false, true, false, true};
    const std::string form = categoryCreationForm({"0", "x"}, true, options);
    EXPECT_TRUE(form.ends_with("&status=on&nav=3&isarea=on&areacontitle=on&conmainurl=on")) << form;
    options.regions = {false, true, false, true, false};
    EXPECT_TRUE(
        categoryCreationForm({"0", "x"}, true, options).ends_with("&nav=3&areatitle=on&catmainurl=on"));
}

TEST(CategoryLines, TypedTextKeepsEmptyLinesAndTheParentIdIsTheLeadingNumber) {
    // The line end after "b|sub" closes that line and does not start a fourth, empty one, while
    // the empty line in the middle is kept because it counts as a category.
    EXPECT_EQ(categoryLinesOfText("a\r\n\r\nb|sub\r\n", "4"),
              (std::vector<CategoryLine>{{"4", "a"}, {"4", ""}, {"4", "b|sub"}}));
    EXPECT_TRUE(categoryLinesOfText("", "0").empty());
    // Leading blanks are skipped and a sign is kept, and reading stops at the first character that
    // is no digit: " 7x" gives 7. Text without a leading number gives 0.
    const std::pair<std::string, std::string> ids[] = {
        {"12", "12"}, {"abc", "0"}, {"", "0"}, {" 7x", "7"}, {"-3", "-3"}};
    for (const auto& [typed, id] : ids)
        EXPECT_EQ(parentIdText(typed), id) << typed;
}

TEST(CategoryLines, FilesGiveTheParentByNameAndAreDecodedByDetection) {
    TemporaryFolder folder;
    // Binary mode keeps the line ends exactly as given. The stream is a temporary, so the file is
    // flushed and closed before its path is returned.
    const auto write = [&folder](const std::string& name, const std::string& bytes) {
        const std::string path = (folder.path() / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    };
    // One file is UTF-8 with bare "\n", the next GBK with "\r\n"; both must come out as GBK lines
    // without their line ends. The names cover a numeric stem, a stem without a number, which
    // gives parent 0, and a name without extension.
    const std::string utf8File = write("12.txt", utf8Bytes(u8"新闻\n体育|sub\n"));
    const std::string gbkFile = write("notes.txt", gbkOf(u8"本地\r\n"));
    const std::string bare = write("30", "x");

    EXPECT_EQ(
        categoryLinesOfFiles({utf8File, gbkFile, bare}),
        (std::vector<CategoryLine>{
            {"12", gbkOf(u8"新闻")}, {"12", gbkOf(u8"体育|sub")}, {"0", gbkOf(u8"本地")}, {"30", "x"}}));
}

// Jobs work on the fixture's view, so a test can change its controls between building a job and
// running it, and read the captions afterwards.
class CategoryCreationJobTest : public ::testing::Test {
protected:
    // Puts each line under parent 0; tests that need another parent build the job from the typed
    // list or from files.
    CategoryCreationJob job(std::vector<std::string> lines) {
        std::vector<CategoryLine> categories;
        for (std::string& line : lines)
            categories.push_back({"0", std::move(line)});
        return CategoryCreationJob(view, std::move(categories));
    }
    // Index 1 of the combo box selects a separate share of the list for each site, and the two
    // boxes bound how many lines a site takes. A test that doesn't call this leaves the index at
    // 0, where each site gets the whole list.
    void differentPerSite(const std::string& from, const std::string& to) {
        view.indices[GBK("组合框栏目方式")] = 1;
        view.texts[GBK("编辑框栏目数1")] = from;
        view.texts[GBK("编辑框栏目数2")] = to;
    }
    // Number of categories a site has before any job runs; `titles` starts from here.
    std::size_t existing = CmsSiteSetup{}.categories.size();

    BatchJobSites sites;
    RecordingJobView view;
};

// One site is UTF-8 and the other GBK, yet both must end up with the same names: the stub reports
// them in UTF-8, so a title posted in the wrong encoding would show up as a different name.
TEST_F(CategoryCreationJobTest, EverySiteGetsTheWholeListInTheSameMode) {
    const int first = sites.addSite();
    CmsSiteSetup gbk;
    gbk.encoding = CmsEncoding::Gbk;
    const int second = sites.addSite(gbk);
    CategoryCreationJob creation = job({gbkOf(u8"新闻"), "b", "c"});

    const std::string summary = sites.run(creation, {first, second});

    for (const int site : {first, second}) {
        EXPECT_EQ(titles(sites.cms.categories(site), existing),
                  (std::vector<std::string>{utf8Bytes(u8"新闻"), "b", "c"}));
        for (const CmsRequest& request : sites.cms.requestsTo(site, "/admin/category/addcategory")) {
            EXPECT_EQ(request.method, "POST");
            EXPECT_EQ(request.requestedWith, "XMLHttpRequest");
        }
    }
    // The summary has one line per site in the order of the run. The last caption names the last
    // site, its running counts and the line just posted, here "c".
    EXPECT_EQ(summary, sites.domain(first) + GBK(" 成功 3 个；失败 0 个") + "\r\n" + sites.domain(second) +
                           GBK(" 成功 3 个；失败 0 个") + "\r\n");
    EXPECT_EQ(view.captions.back(), std::make_pair(GBK("按钮创建栏目"), sites.domain(second) + "\r\n" +
                                                                            GBK("成功 3 个；失败 0 个；c")));
    // With no failed line there is nothing to list, so no text window opens.
    creation.afterSummary();
    EXPECT_TRUE(view.shownTexts.empty());
}

// Both bounds are 2, so each site takes two lines and the next site continues where the last one
// stopped. The third site gets "5" and then wraps round to "1", as five lines don't fill three
// shares of two.
TEST_F(CategoryCreationJobTest, DifferentCategoriesPerSiteAreTakenInTurnAcrossTheSites) {
    const int a = sites.addSite(), b = sites.addSite(), c = sites.addSite();
    differentPerSite("2", "2");
    CategoryCreationJob creation = job({"1", "2", "3", "4", "5"});

    sites.run(creation, {a, b, c});

    EXPECT_EQ(titles(sites.cms.categories(a), existing), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(titles(sites.cms.categories(b), existing), (std::vector<std::string>{"3", "4"}));
    EXPECT_EQ(titles(sites.cms.categories(c), existing), (std::vector<std::string>{"5", "1"}));
}

// Both rounds use the same site. 9 to 7 asks for at least seven lines but the list has two, so "x"
// and "y" are created once each. -4 to 0 becomes 0 to 0 and adds nothing, so the final list is
// still the one from the first round.
TEST_F(CategoryCreationJobTest, ASiteNeverGetsMoreLinesThanTheListHolds) {
    const int a = sites.addSite();
    // Bounds in either order, a negative one counting as 0.
    for (const auto& [from, to] : {std::pair{"9", "7"}, std::pair{"-4", "0"}}) {
        differentPerSite(from, to);
        CategoryCreationJob creation = job({"x", "y"});
        sites.run(creation, {a});
    }
    EXPECT_EQ(titles(sites.cms.categories(a), existing), (std::vector<std::string>{"x", "y"}));
}

TEST_F(CategoryCreationJobTest, FailedLinesAndLoginsAreCountedAndListedAfterTheSummary) {
    CmsSiteSetup failing;
    // The first creation post fails, which is "bad|sub"; the two lines after it succeed.
    failing.faults.failedPosts = 1;
    const int site = sites.addSite(failing);
    CmsSiteSetup refusing;
    refusing.faults.refusedLogins = -1;
    const int locked = sites.addSite(refusing);
    // The empty line is posted with an empty title.
    CategoryCreationJob creation = job({"bad|sub", "", "good"});

    const std::string summary = sites.run(creation, {site, locked});
    // Failed lines are collected during the run and shown only by this call, so it has to come
    // after `run`.
    creation.afterSummary();

    EXPECT_EQ(summary, sites.domain(site) + GBK(" 成功 2 个；失败 1 个") + "\r\n" + sites.domain(locked) +
                           GBK(" 登录失败") + "\r\n");
    EXPECT_EQ(titles(sites.cms.categories(site), existing), (std::vector<std::string>{"", "good"}));
    // A site that can't be logged into gets no creation request, and it has no block in the list
    // of failed lines either.
    EXPECT_TRUE(sites.cms.requestsTo(locked, "/admin/category/addcategory").empty());
    ASSERT_EQ(view.shownTexts.size(), 1u);
    EXPECT_EQ(view.shownTexts[0].first, GBK("失败的栏目："));
    // The failed line is listed whole, with its "|sub" field, under a heading that names the site.
    EXPECT_EQ(view.shownTexts[0].second,
              GBK("站点 ") + sites.domain(site) + GBK(" 创建失败的栏目数据：") + "\r\nbad|sub\r\n\r\n\r\n");
}

TEST_F(CategoryCreationJobTest, AStopEndsTheSiteAfterTheRequestInProgressAndStartsNoOtherSite) {
    const int a = sites.addSite(), b = sites.addSite();
    // The caption changes once a line is done, so the stop arrives after "1" was created and
    // counted. Lines "2" and "3" are never sent, and `run` checks the flag before it logs into the
    // second site.
    view.afterCaption = [this] { sites.stopFlag = 1; };
    CategoryCreationJob creation = job({"1", "2", "3"});

    const std::string summary = sites.run(creation, {a, b});

    EXPECT_EQ(summary, sites.domain(a) + GBK(" 成功 1 个；失败 0 个") + "\r\n");
    EXPECT_EQ(sites.cms.requestsTo(a, "/admin/category/addcategory").size(), 1u);
    EXPECT_TRUE(sites.cms.requestsTo(b, "").empty());
}

TEST_F(CategoryCreationJobTest, TheTypedListIsKeptAndTakesTheParentIdAsAccepted) {
    view.texts[GBK("编辑框栏目列表")] = "old";
    view.texts[GBK("编辑框父栏ID")] = "letters";
    // The view has no typed text yet, which counts as a cancelled dialog: no job is made and the
    // box keeps its old list. That old list was offered as the dialog's initial text.
    EXPECT_EQ(CategoryCreationJob::fromTypedList(view), nullptr);
    EXPECT_EQ(view.texts[GBK("编辑框栏目列表")], "old");
    ASSERT_EQ(view.dialogCalls.size(), 1u);
    EXPECT_TRUE(view.dialogCalls[0].starts_with(GBK("创建栏目") + "\n" + GBK("请输入栏目名列表")));
    EXPECT_TRUE(view.dialogCalls[0].ends_with(GBK("SEO描述|栏目别名") + "\nold"));

    view.typedText = "a\r\nb";
    const int site = sites.addSite();
    const std::unique_ptr<CategoryCreationJob> typed = CategoryCreationJob::fromTypedList(view);
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(view.texts[GBK("编辑框栏目列表")], "a\r\nb");
    // The parent id was taken when the list was accepted, and "letters" had become 0 by then.
    // Changing the box now must not reach the job, so the bodies still carry pid=0.
    view.texts[GBK("编辑框父栏ID")] = "5";
    sites.run(*typed, {site});
    for (const std::string& body : sites.bodies(site, "/admin/category/addcategory"))
        EXPECT_NE(body.find("&pid=0&"), std::string::npos) << body;
}

TEST_F(CategoryCreationJobTest, FilesComeFromTheMultipleFileDialog) {
    // No files are scripted yet, so the dialog is cancelled and no job results.
    EXPECT_EQ(CategoryCreationJob::fromFiles(view), nullptr);
    ASSERT_EQ(sites.prompts.fileDialogs.size(), 1u);
    EXPECT_EQ(sites.prompts.fileDialogs[0].title,
              GBK("选择多个文件，文件名为父id，文件内容为要创建的栏目列表"));
    EXPECT_EQ(sites.prompts.fileDialogs[0].filter, GBK("*.txt|*.txt|所有文件|*.*"));

    TemporaryFolder folder;
    const std::string path = (folder.path() / "3.txt").string();
    std::ofstream(path, std::ios::binary) << "child\r\n";
    sites.prompts.chosenFileGroups.push_back({path});
    const int site = sites.addSite();
    const std::unique_ptr<CategoryCreationJob> fromFiles = CategoryCreationJob::fromFiles(view);
    ASSERT_NE(fromFiles, nullptr);
    sites.run(*fromFiles, {site});
    EXPECT_EQ(sites.cms.categories(site).back().name, "child");
    // The file name "3.txt" makes category 3 the parent, so the new category sits one level below
    // the top.
    EXPECT_EQ(sites.cms.categories(site).back().level, 2);
}

} // namespace
