/*
 * Checks how an article becomes the form sent to the CMS and when the reply counts as posted. The
 * summary cut and the form builder are checked alone first. The fixture tests then send whole
 * articles through postArticle to a stub CMS and read the recorded request, the changed body and
 * the log lines. siteOn makes a fresh logged-in site and turns posts() to it, so it has to come
 * before post in each case. The caller owns the body and the ArticlePictures object, which lets a
 * test see changes to the first and reuse the second.
 */
#include "publishing/article_posting.h"

#include "posting_test_support.h"

#include "foundation/random/random_source.h"
#include "foundation/text/web_encodings.h"
#include "publishing/failure_record.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>

namespace {

TEST(ArticleSummary, IsCutFromThePlainTextWithoutAddressesOrSpaces) {
    // The source mixes what the cut has to remove or decode: tags, an address, plain and
    // full-width spaces, line breaks and a character reference.
    const std::string source =
        gbkText(u8"<p>Hello <b>World</b> http://x.test/a.jpg 中文 &amp; more</p>\r\n<p>　tail</p>");
    struct Case {
        int minimum;
        int maximum;
        std::string summary;
    };
    // Lengths count characters and not bytes: "HelloWorld" has ten and the two Chinese characters
    // make twelve. A limit beyond the text gives all of it, with &amp; decoded to a plain &.
    const Case cases[] = {
        {12, 12, gbkText(u8"HelloWorld中文")},
        {5, 5, "Hello"},
        {0, 0, ""},
        {-3, 0, ""},
        {500, 500, gbkText(u8"HelloWorld中文&moretail")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cutSummary(source, c.minimum, c.maximum), c.summary) << c.minimum << ".." << c.maximum;
    // The length is drawn at random between the limits, so the seed makes the draws repeatable.
    // Here the minimum 7 is above the maximum 5, and the pair still has to give 5 to 7 characters.
    seedRandom(7);
    for (int i = 0; i < 20; ++i) {
        const std::string summary = cutSummary(source, 7, 5);
        EXPECT_TRUE(summary == "Hello" || summary == "HelloW" || summary == "HelloWo") << summary;
    }
}

TEST(AddContentForm, TemplateAndOptionalFieldsFollowTheSite) {
    struct Case {
        std::string templateName;
        bool recommended;
        bool linkToMainSite;
        std::string templateField;
        std::string ending;
    };
    // The first two names are choices that mean no particular template, so tpl_show stays empty
    // for them as it does for an empty name. A real name is sent with its space as %20. When both
    // optional fields are on, istop comes before mainurl.
    const Case cases[] = {
        {gbkText(u8"独立模板"), false, false, "&tpl_show=&jumpurl=", "&desc=sum"},
        {gbkText(u8"选择模板"), true, false, "&tpl_show=&jumpurl=", "&desc=sum&istop=1"},
        {"news show.html", false, true, "&tpl_show=news%20show.html&jumpurl=", "&desc=sum&mainurl=1"},
        {"", true, true, "&tpl_show=&jumpurl=", "&desc=sum&istop=1&mainurl=1"},
    };
    for (const Case& c : cases) {
        SiteRecord site = makeSiteRecord();
        site.templateName = c.templateName;
        site.recommended = c.recommended;
        site.linkToMainSite = c.linkToMainSite;
        const std::string form = addContentForm(site, "t", "b", "", "sum");
        EXPECT_NE(form.find(c.templateField), std::string::npos) << form;
        // The optional fields follow desc at the very end, so comparing the ending also shows that
        // a field which is off is left out.
        EXPECT_TRUE(form.ends_with(c.ending)) << form;
    }
}

class ArticlePostingTest : public ::testing::TestWithParam<AccessMethod> {
protected:
    // The faults are set after the login, so that a failing post or a dropped reply is met by the
    // article and not by the login. Each call also changes siteNumber, and posts() then reads the
    // newest site.
    SiteRecord siteOn(CmsEncoding encoding, CmsFaults faults = {}) {
        CmsSiteSetup setup;
        setup.encoding = encoding;
        siteNumber = addFreshSite(cms, setup);
        SiteRecord site = loggedInSite(cms, siteNumber, encoding, GetParam(), failurePath);
        cms.setFaults(siteNumber, faults);
        return site;
    }

    // The body goes in by reference because posting may change its pictures, and the text of the
    // server's reply is left in the fixture for failure messages.
    bool post(SiteRecord& site, const std::string& title, std::string& body, ArticlePictures& pictures,
              const std::string& summarySource = {}, const std::vector<std::string>& bodyWords = {}) {
        PostingContext context{[method = GetParam()] { return method; }, stopAll, pictures};
        return postArticle(title, body, site, 1, reply, summarySource, bodyWords, context);
    }

    std::vector<CmsRequest> posts() const { return cms.requestsTo(siteNumber, "addcontent"); }
    std::string picture(const std::string& name) const { return pictureServer.url("/pic/" + name); }
    std::function<AccessMethod()> accessMethod() const {
        return [method = GetParam()] { return method; };
    }

    // The server runs before the test body starts, which siteOn relies on when it adds a site and
    // logs in.
    void SetUp() override { cms.start(); }

    TemporaryFolder folder;
    // This reads the folder's path while the fixture is built, so it has to stay declared after
    // the folder.
    std::string failurePath = loginFailureRecordPath(folder.path().string());
    StubCms cms;
    int siteNumber = -1;
    PictureServer pictureServer;
    RecordedLog log;
    std::atomic<int> stopAll{0};
    std::string reply;
};

TEST_P(ArticlePostingTest, TheFormCarriesEveryFieldInOrderEncodedForTheSite) {
    struct Case {
        CmsEncoding encoding;
        const char* title;      // A&B 新闻
        const char* shortTitle; // 短题
    };
    // Both rows post the same title, held as GBK in the program. For a UTF-8 site its first
    // Chinese character becomes the three bytes E6 96 B0, for a GBK site it stays the two bytes D0
    // C2.
    const Case cases[] = {
        {CmsEncoding::Utf8, "A%26B%20%E6%96%B0%E9%97%BB", "%E7%9F%AD%E9%A2%98"},
        {CmsEncoding::Gbk, "A%26B%20%D0%C2%CE%C5", "%B6%CC%CC%E2"},
    };
    for (const Case& c : cases) {
        SiteRecord site = siteOn(c.encoding);
        site.articleCategoryId = 7;
        site.articleShortTitle = gbkText(u8"短题");
        site.articleAuthor = "a b=c";
        site.articleKeywords = "k1,k2";
        site.articleTags = "t+1";
        site.headline = 3;
        site.templateName = "show_news.html";
        site.publishTimeText = "2024-01-02 03:04";
        // Equal limits take the chance out of the length. "1 + 1 = 2" without its spaces is
        // "1+1=2", and its first three characters give "1+1", sent as 1%2B1 in both seo_desc and
        // desc.
        site.summaryMin = 3;
        site.summaryMax = 3;
        site.autoThumbnail = true;
        std::string body = "<p>1 + 1 = 2</p><img src=\"" + picture("a.png") + "\">";
        ArticlePictures pictures(site, accessMethod());

        ASSERT_TRUE(post(site, gbkText(u8"A&B 新闻"), body, pictures, "<p>1 + 1 = 2</p>")) << reply;
        ASSERT_EQ(posts().size(), 1u);
        // Localising is not switched on here, so the content keeps the picture's own address while
        // the pic field holds the uploaded copy.
        const std::string pictureAddress =
            "http%3A%2F%2F127.0.0.1%3A" + std::to_string(pictureServer.port()) + "%2Fpic%2Fa.png";
        EXPECT_EQ(posts()[0].body,
                  std::string("cid=7&mid=33&title=") + c.title + "&pic=%2Fuploads%2Fadmin%2F1.jpg" +
                      "&file=&sort=0&ftitle=" + c.shortTitle + "&author=a%20b%3Dc&seo_title=" + c.shortTitle +
                      "&seo_keywords=k1%2Ck2&seo_desc=1%2B1&tag=t%2B1&etitle=&top=3&area=&addcid=&tpl_show="
                      "show_news.html&jumpurl=&create_time=2024-01-02%2003%3A04&content="
                      "%3Cp%3E1%20%2B%201%20%3D%202%3C%2Fp%3E%3Cimg%20src%3D%22" +
                      pictureAddress + "%22%3E&desc=1%2B1");
        EXPECT_EQ(posts()[0].contentType, "application/x-www-form-urlencoded");
        ASSERT_EQ(cms.contents(siteNumber).size(), 1u);
        // The stub's stored title is compared as UTF-8 in both rows, which shows that the bytes
        // sent were right for the site's encoding.
        EXPECT_EQ(cms.contents(siteNumber)[0].title, utf8Bytes(u8"A&B 新闻"));
        EXPECT_NE(reply.find(gbkText(u8"添加内容成功")), std::string::npos) << "decoded for the site";
    }
}

TEST_P(ArticlePostingTest, TheBodyWordsGoIntoTheSummaryWhenTheSiteAsks) {
    const std::string word = gbkText(u8"词");
    // The word may stand after the first, second or third character. A summary that begins with it
    // is not accepted.
    const std::set<std::string> withWord = {urlEncode(gbkText(u8"中词文字"), true),
                                            urlEncode(gbkText(u8"中文词字"), true),
                                            urlEncode(gbkText(u8"中文字词"), true)};
    for (bool intoSummary : {false, true}) {
        SiteRecord site = siteOn(CmsEncoding::Utf8);
        site.summaryMin = site.summaryMax = 3;
        site.bodyKeywordsIntoSummary = intoSummary;
        std::string body = "<p>x</p>";
        ArticlePictures pictures(site, accessMethod());
        ASSERT_TRUE(post(site, "t", body, pictures, gbkText(u8"<p>中文字</p>"), {word})) << reply;
        const std::string form = posts().back().body;
        // desc is the last field for this site, so the summary runs from behind "&desc=" (6
        // characters) to the end of the form.
        const std::string summary = form.substr(form.rfind("&desc=") + 6);
        // Both fields must carry the same text. The word's place varies, so it has to be put in
        // once, before the summary is used for either field.
        EXPECT_NE(form.find("&seo_desc=" + summary + "&"), std::string::npos) << form;
        if (intoSummary)
            EXPECT_TRUE(withWord.count(summary)) << summary;
        else
            EXPECT_EQ(summary, urlEncode(gbkText(u8"中文字"), true));
    }
}

TEST_P(ArticlePostingTest, OnlyALiteralSuccessTextCountsAsPosted) {
    struct Case {
        const char* what;
        CmsFaults faults;
        bool posted;
    };
    // Each fault spoils the answer in its own way: a refusal, the success text in two other
    // spellings, and no reply at all.
    CmsFaults refused;
    refused.failedPosts = 1;
    CmsFaults escaped;
    escaped.addContentSpelling = LoginSpelling::JsonEscaped;
    CmsFaults referenced;
    referenced.addContentSpelling = LoginSpelling::CharacterReferences;
    CmsFaults dropped;
    dropped.droppedReplies = 1;
    // The success text must stand in the reply as written. With JSON escapes or character
    // references in its place, or without a reply, the article counts as not posted.
    const Case cases[] = {
        {"plain", {}, true},         {"refused", refused, false},
        {"escaped", escaped, false}, {"character references", referenced, false},
        {"dropped", dropped, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SiteRecord site = siteOn(CmsEncoding::Gbk, c.faults);
        std::string body = "<p>x</p>";
        ArticlePictures pictures(site, accessMethod());
        EXPECT_EQ(post(site, "t", body, pictures), c.posted) << reply;
        // One request per case, also for the failing ones: postArticle does not try again by
        // itself, so a repeat is left to its caller.
        EXPECT_EQ(posts().size(), 1u);
    }
}

TEST_P(ArticlePostingTest, TheThumbnailIsUploadedOnceForEveryAttempt) {
    SiteRecord site = siteOn(CmsEncoding::Utf8);
    site.autoThumbnail = true;
    // The object is made outside the loop, so the second attempt finds the thumbnail already
    // uploaded. The body is built anew each time, as a caller's retry would do.
    ArticlePictures pictures(site, accessMethod());
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::string body =
            "<p>x</p><img src=\"" + picture("a.png") + "\"><img src=\"" + picture("b.png") + "\">";
        EXPECT_TRUE(post(site, "t", body, pictures));
        EXPECT_NE(posts().back().body.find("&pic=%2Fuploads%2Fadmin%2F1.jpg&"), std::string::npos);
    }
    EXPECT_EQ(cms.requestsTo(siteNumber, "upload/file").size(), 1u);
    EXPECT_EQ(pictureServer.hits("/pic/a.png"), 1);
    // The thumbnail comes from the first picture, so the second one is not even fetched.
    EXPECT_EQ(pictureServer.hits("/pic/b.png"), 0);
    // The line is written for each attempt, including the one that took the address from memory.
    EXPECT_EQ(log.messages(), std::vector<std::string>(2, gbkText(u8"自动缩略图成功：/uploads/admin/1.jpg")));
}

TEST_P(ArticlePostingTest, AThumbnailThatCannotBeUploadedLeavesPicEmpty) {
    struct Case {
        std::string body;
        std::vector<std::string> lines;
    };
    // A picture that cannot be used gives a failure line that ends without an address. A body
    // without pictures gives no line at all.
    const Case cases[] = {
        {"<img src=\"data:image/png;base64,iVBORw0KGgo=\">", {gbkText(u8"自动缩略图失败：")}},
        {"<img src=\"" + pictureServer.url("/missing") + "\">", {gbkText(u8"自动缩略图失败：")}},
        {"<p>no picture</p>", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        SiteRecord site = siteOn(CmsEncoding::Utf8);
        site.autoThumbnail = true;
        std::string body = c.body;
        ArticlePictures pictures(site, accessMethod());
        // Every case records into a log of its own, so lines from earlier rows do not count.
        const RecordedLog caseLog;
        // A missing thumbnail does not stop the article: it is posted with an empty pic field.
        EXPECT_TRUE(post(site, "t", body, pictures));
        EXPECT_NE(posts().at(0).body.find("&pic=&file="), std::string::npos);
        EXPECT_TRUE(cms.requestsTo(siteNumber, "upload").empty());
        EXPECT_EQ(caseLog.messages(), c.lines);
    }
}

TEST_P(ArticlePostingTest, LocalisedPicturesComeBackInTheBodyAndServeAsTheThumbnail) {
    SiteRecord site = siteOn(CmsEncoding::Utf8);
    site.localizeImages = true;
    site.autoThumbnail = true;
    std::string body = "<img src=\"" + picture("a.png") + "\">";
    ArticlePictures pictures(site, accessMethod());

    EXPECT_TRUE(post(site, "t", body, pictures));
    EXPECT_EQ(body, "<img src=\"/uploads/ueditor/image/1.jpg\">");
    // Localising runs before the thumbnail is chosen. The body's first picture is then already a
    // path on the site and is used as it stands, without an admin upload.
    EXPECT_NE(posts().at(0).body.find("&pic=%2Fuploads%2Fueditor%2Fimage%2F1.jpg&"), std::string::npos);
    EXPECT_NE(
        posts().at(0).body.find("&content=%3Cimg%20src%3D%22%2Fuploads%2Fueditor%2Fimage%2F1.jpg%22%3E&"),
        std::string::npos);
    EXPECT_TRUE(cms.requestsTo(siteNumber, "upload/file").empty());
    const std::vector<std::string> lines = log.messages();
    // Two lines come from localising, its start and its end, and the thumbnail line follows them.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2], gbkText(u8"自动缩略图成功：/uploads/ueditor/image/1.jpg"));
}

TEST_P(ArticlePostingTest, TheReplacementPictureTakesTheChosenTag) {
    struct Case {
        int index;
        std::string body;
        std::string changed;
    };
    const std::string three = "<img src=\"a.jpg\"><p>x</p><IMG SRC=b.jpg><img alt=old src='c.jpg' />";
    // The first row takes the last tag, keeps its single quotes and its spacing, overwrites the
    // old alt and adds a title. Index 5 is out of range and falls back to the first tag. The quote
    // in the title T" has to become &quot;, or it would end the attribute early.
    const Case cases[] = {
        {-1, three,
         "<img src=\"a.jpg\"><p>x</p><IMG SRC=b.jpg><img alt=T&quot; src='r.jpg'  title=\"T&quot;\"/>"},
        {2, three,
         "<img src=\"a.jpg\"><p>x</p><IMG src=r.jpg alt=\"T&quot;\" title=\"T&quot;\"><img alt=old "
         "src='c.jpg' />"},
        {5, three,
         "<img src=\"r.jpg\" alt=\"T&quot;\" title=\"T&quot;\"><p>x</p><IMG SRC=b.jpg><img alt=old "
         "src='c.jpg' />"},
        {1, "<p>no picture</p>", "<p>no picture</p>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        SiteRecord site = siteOn(CmsEncoding::Utf8);
        site.replaceImage = true;
        site.replaceImageIndex = c.index;
        // A list of one line leaves one possible replacement, so the expected tags can be written
        // out in full.
        site.replaceImageLines = {"r.jpg"};
        site.replaceImageCount = 1;
        std::string body = c.body;
        ArticlePictures pictures(site, accessMethod());
        EXPECT_TRUE(post(site, "T\"", body, pictures));
        EXPECT_EQ(body, c.changed);
    }
}

INSTANTIATE_TEST_SUITE_P(BothAccessMethods, ArticlePostingTest, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "WorkerThread" : "RequestObject"; });

} // namespace
