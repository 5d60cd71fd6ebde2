/*
 * Checks the route of a picture from an article's HTML to the CMS and back into the HTML as its
 * new address. The first tests cover the text steps alone: choosing an image tag, reading the
 * address from an upload reply and replacing attribute values. The fixture tests then run the
 * whole route against a stub CMS and a separate picture server, whose request records and hit
 * counts show what was really sent. An ArticlePictures object stands for one article and remembers
 * its fetches and uploads, so it matters whether a test reuses one or makes a new one. Each
 * fixture test runs once per access method.
 */
#include "publishing/article_pictures.h"

#include "posting_test_support.h"

#include "publishing/failure_record.h"
#include "stubs/raw_echo_server.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

namespace {

// Multipart puts two dashes before the boundary at each delimiter, so this line has six dashes
// where the value in the Content-Type header has four.
constexpr const char* kBoundaryLine = "------WebKitFormBoundary9w2cmiIC3PiADvjA";

TEST(PictureTags, FindImageTagChoosesByPositionAndFallsBackToTheFirst) {
    // The second tag has a data-src but no src and must not be counted, so the b.jpg tag is number
    // 2 although it is the third in the text.
    const std::string html = "<p>x</p><img src=\"a.jpg\"><img data-src=\"lazy.jpg\"><IMG alt=b SRC='b.jpg' />"
                             "<img  class = x src=c.jpg>";
    struct Case {
        int n;
        const char* src;
        const char* tag;
    };
    // Three tags count here. Positive numbers run from the front and negative ones from the back,
    // so -1 is the third tag and -3 the first. Anything outside that range, such as 5, -4 or 0,
    // falls back to the first.
    const Case cases[] = {
        {1, "a.jpg", "<img src=\"a.jpg\">"},        {2, "b.jpg", "<IMG alt=b SRC='b.jpg' />"},
        {3, "c.jpg", "<img  class = x src=c.jpg>"}, {-1, "c.jpg", "<img  class = x src=c.jpg>"},
        {-3, "a.jpg", "<img src=\"a.jpg\">"},       {5, "a.jpg", "<img src=\"a.jpg\">"},
        {-4, "a.jpg", "<img src=\"a.jpg\">"},       {0, "a.jpg", "<img src=\"a.jpg\">"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        std::string tag = "before";
        EXPECT_EQ(findImageTag(html, c.n, tag), c.src);
        EXPECT_EQ(tag, c.tag);
    }
    EXPECT_EQ(firstImageSrc(html), "a.jpg");

    // When no tag has a src, the result is empty and the output parameter keeps what it held
    // before.
    std::string tag = "before";
    EXPECT_EQ(findImageTag("<p><img data-src=x.jpg></p>", 1, tag), "");
    EXPECT_EQ(tag, "before");
    EXPECT_EQ(firstImageSrc("<p>no picture</p>"), "");
}

TEST(PictureUploads, ReplyAddressComesOnlyFromItsJsonMember) {
    struct Case {
        const char* what;
        std::string reply;
        const char* member;
        std::string address;
    };
    // A reply may be an error page or cut-off JSON, so an address counts when it is the closed,
    // quoted value of the named member. Markup, white space and line breaks inside it make it
    // empty. The last two rows belong together: the two-byte full-width space is refused, while
    // other two-byte GBK characters pass.
    const Case cases[] = {
        {"escaped slashes", R"({"state":"SUCCESS","url":"\/uploads\/1.jpg"})", "url", "/uploads/1.jpg"},
        {"the named member", R"({"url":"\/u.jpg","image_name":"\/admin\/2.jpg"})", "image_name",
         "/admin/2.jpg"},
        {"no member", R"({"state":"ERROR"})", "url", ""},
        {"marker without quotes", "<html>url:/x.jpg</html>", "url", ""},
        {"unterminated", R"({"url":"/x.jpg)", "url", ""},
        {"markup", R"(<b>"url":"<b>error</b>"</b>)", "url", ""},
        {"a space", R"({"url":"/a b.jpg"})", "url", ""},
        {"a line break", "{\"url\":\"/a\r\n.jpg\"}", "url", ""},
        {"a full-width space", "{\"url\":\"/a" + gbkText(u8"　") + ".jpg\"}", "url", ""},
        {"a Chinese name", "{\"url\":\"/" + gbkText(u8"图片") + ".jpg\"}", "url",
         "/" + gbkText(u8"图片") + ".jpg"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(uploadedAddress(c.reply, c.member), c.address) << c.what;
}

TEST(PictureUploads, OnlyWholeAttributeValuesAreReplaced) {
    const std::string from = "http://p.test/1.jpg";
    struct Case {
        std::string html;
        std::string replaced;
    };
    // The address must fill the value of an attribute inside a tag, from its opening quote to the
    // matching closing one. A longer address such as the one with ?w=800 is another picture and
    // stays, and so does something that looks like an attribute in the paragraph text.
    const Case cases[] = {
        {"<img src=\"http://p.test/1.jpg\">", "<img src=\"/up/9.jpg\">"},
        {"<img src='http://p.test/1.jpg' alt=x>", "<img src='/up/9.jpg' alt=x>"},
        {"<img src=http://p.test/1.jpg>", "<img src=/up/9.jpg>"},
        {"<img alt=a src = \"http://p.test/1.jpg\" />", "<img alt=a src = \"/up/9.jpg\" />"},
        {"<a href=\"http://p.test/1.jpg\"><img src=http://p.test/1.jpg alt=x></a>",
         "<a href=\"/up/9.jpg\"><img src=/up/9.jpg alt=x></a>"},
        {"<img src=\"http://p.test/1.jpg?w=800\">", "<img src=\"http://p.test/1.jpg?w=800\">"},
        {"<img src=\"xhttp://p.test/1.jpg\">", "<img src=\"xhttp://p.test/1.jpg\">"},
        {"<img src=\"http://p.test/1.jpg'>", "<img src=\"http://p.test/1.jpg'>"},
        {"<p>see http://p.test/1.jpg and a=\"http://p.test/1.jpg\"</p>",
         "<p>see http://p.test/1.jpg and a=\"http://p.test/1.jpg\"</p>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(replaceAttributeValues(c.html, from, "/up/9.jpg"), c.replaced) << c.html;
}

// A logged-in site of the stub CMS, the pictures on a server of their own and the log lines written.
class ArticlePicturesTest : public ::testing::TestWithParam<AccessMethod> {
protected:
    // The stub has to be running before a site is added, and the site needs its number before the
    // login that yields the usable record.
    ArticlePicturesTest() {
        cms.start();
        siteNumber = addFreshSite(cms);
        site = loggedInSite(cms, siteNumber, CmsEncoding::Utf8, GetParam(), failurePath);
    }

    std::string picture(const std::string& name) const { return pictureServer.url("/pic/" + name); }
    std::vector<CmsRequest> editorUploads() const { return cms.requestsTo(siteNumber, "uploadimage"); }
    std::vector<CmsRequest> adminUploads() const { return cms.requestsTo(siteNumber, "upload/file"); }
    // The parameter is copied into the lambda, so the returned function does not depend on the
    // fixture object.
    std::function<AccessMethod()> accessMethod() const {
        return [method = GetParam()] { return method; };
    }

    // Members are built in the order of their declaration, and failurePath reads the folder's
    // path, so the folder has to stay above it.
    TemporaryFolder folder;
    std::string failurePath = loginFailureRecordPath(folder.path().string());
    StubCms cms;
    int siteNumber = -1;
    SiteRecord site;
    PictureServer pictureServer;
    RecordedLog log;
    // Zero lets the picture loop run on; a test sets 1 to ask it to stop.
    std::atomic<int> stopAll{0};
};

TEST_P(ArticlePicturesTest, LocalisedPicturesPointAtTheirUploadedCopies) {
    // The same address appears quoted, unquoted and, with a query added, in a link. Next to it
    // stand a path on the site and an address without a scheme, neither of which is to be
    // uploaded.
    const std::string a = picture("a.png");
    std::string body = "<p>t</p><img src=\"" + a + "\"><IMG alt=again SRC=" + a +
                       "><img src=\"/local/b.jpg\">" + "<img src=\"//cdn.test/c.jpg\"><a href=\"" + a +
                       "?w=800\">big</a>";
    ArticlePictures pictures(site, accessMethod());
    localizeImages(body, 1, gbkText(u8"标题"), pictures, stopAll);

    EXPECT_EQ(body,
              "<p>t</p><img src=\"/uploads/ueditor/image/1.jpg\"><IMG alt=again "
              "SRC=/uploads/ueditor/image/1.jpg><img src=\"/local/b.jpg\"><img src=\"//cdn.test/c.jpg\">"
              "<a href=\"" +
                  a + "?w=800\">big</a>");
    // One fetch serves both tags, because the uploaded address is put in for the whole body or
    // taken from the article's memory.
    EXPECT_EQ(pictureServer.hits("/pic/a.png"), 1);
    ASSERT_EQ(editorUploads().size(), 1u);
    EXPECT_TRUE(adminUploads().empty());
    const std::vector<httplib::MultipartFormData> parts = editorUploads()[0].parts;
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].name, "upfile");
    EXPECT_EQ(parts[0].content_type, "image/jpeg");
    EXPECT_EQ(parts[0].content, PictureServer::pictureBytes("a.png")) << "a PNG goes up as fetched";
    // Twelve characters are eight letters or digits plus ".jpg". The ending and the image/jpeg
    // type are sent even though the bytes are those of a PNG.
    ASSERT_EQ(parts[0].filename.size(), 12u);
    EXPECT_TRUE(parts[0].filename.ends_with(".jpg"));
    EXPECT_TRUE(std::all_of(parts[0].filename.begin(), parts[0].filename.end() - 4,
                            [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }));

    const std::vector<std::string> lines = log.messages();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], gbkText(u8"开始本地化图片：标题"));
    // The counts are per image tag and not per request: both tags with a.png count, which gives 2,
    // while the site path, the address without a scheme and the link add nothing.
    EXPECT_TRUE(lines[1].starts_with(gbkText(u8"结束本地化图片：上传数 2，成功数 2，用了 "))) << lines[1];
}

TEST_P(ArticlePicturesTest, AFailedFetchIsNeverUploadedAndKeepsItsAddress) {
    // Each of these can be requested over HTTP but gives no usable picture; the last one points at
    // a port where nothing listens.
    const std::string webFailures[] = {pictureServer.url("/missing"), pictureServer.url("/broken"),
                                       pictureServer.url("/empty"), pictureServer.url("/big"),
                                       "http://127.0.0.1:" + std::to_string(closedPort()) + "/x.jpg"};
    const std::string otherSchemes[] = {"file:///etc/passwd",
                                        "data:image/png;base64,iVBORw0KGgo=", "ftp://127.0.0.1/x.jpg"};
    std::string body;
    for (const std::string& source : webFailures)
        body += "<img src=\"" + source + "\">";
    for (const std::string& source : otherSchemes)
        body += "<img src=\"" + source + "\">";
    const std::string original = body;
    ArticlePictures pictures(site, accessMethod());
    localizeImages(body, 1, "t", pictures, stopAll);

    EXPECT_EQ(body, original);
    // Nine tags are in the body, but just the five web addresses count as attempted uploads. The
    // other schemes are passed over before that.
    EXPECT_TRUE(log.messages().at(1).starts_with(gbkText(u8"结束本地化图片：上传数 5，成功数 0，")));
    // The count is taken after the body has been processed, so the direct calls below must add
    // nothing to it.
    const int bigFetches = pictureServer.hits("/big");
    for (const std::string& source : webFailures) {
        EXPECT_EQ(pictures.uploadEditorImage(source), "") << source;
        EXPECT_EQ(pictures.uploadAdminImage(source), "") << source;
    }
    for (const std::string& source : otherSchemes) {
        EXPECT_EQ(pictures.uploadEditorImage(source), "") << source;
        EXPECT_EQ(pictures.uploadAdminImage(source), "") << source;
    }
    EXPECT_EQ(pictureServer.hits("/big"), bigFetches) << "a failure is remembered for the article";
    EXPECT_TRUE(editorUploads().empty());
    EXPECT_TRUE(adminUploads().empty());
}

TEST_P(ArticlePicturesTest, ARefusedEditorUploadFallsBackToTheAdminUpload) {
    CmsFaults faults;
    // The single failing post is used up by the editor upload, so the admin upload that follows
    // goes through.
    faults.failedPosts = 1;
    cms.setFaults(siteNumber, faults);
    std::string body = "<img src=\"" + picture("a.png") + "\">";
    ArticlePictures pictures(site, accessMethod());
    localizeImages(body, 1, "t", pictures, stopAll);

    EXPECT_EQ(body, "<img src=\"/uploads/admin/1.jpg\">");
    EXPECT_EQ(editorUploads().size(), 1u);
    ASSERT_EQ(adminUploads().size(), 1u);
    EXPECT_EQ(adminUploads()[0].parts.at(0).name, "file");
    EXPECT_EQ(pictureServer.hits("/pic/a.png"), 1) << "fetched once for both uploads";
}

TEST_P(ArticlePicturesTest, EachPictureIsFetchedAndUploadedOncePerArticle) {
    // The stub numbers the uploads of both kinds in one series: a.png gets 1, b.png gets 2 and the
    // upload of the next article gets 3. A repeated upload within the loop would show as a higher
    // number.
    ArticlePictures pictures(site, accessMethod());
    for (int attempt = 0; attempt < 3; ++attempt) {
        EXPECT_EQ(pictures.uploadEditorImage(picture("a.png")), "/uploads/ueditor/image/1.jpg");
        EXPECT_EQ(pictures.uploadAdminImage(picture("b.png")), "/uploads/admin/2.jpg");
    }
    EXPECT_EQ(pictures.uploadAdminImage("/uploads/ueditor/image/1.jpg"), "/uploads/ueditor/image/1.jpg")
        << "a path on the site goes without a request";
    EXPECT_EQ(pictureServer.hits("/pic/a.png"), 1);
    EXPECT_EQ(pictureServer.hits("/pic/b.png"), 1);
    EXPECT_EQ(editorUploads().size(), 1u);
    EXPECT_EQ(adminUploads().size(), 1u);

    // The memory belongs to the object, so a new one fetches and uploads b.png again and receives
    // a new address.
    ArticlePictures nextArticle(site, accessMethod());
    EXPECT_EQ(nextArticle.uploadAdminImage(picture("b.png")), "/uploads/admin/3.jpg");
    EXPECT_EQ(pictureServer.hits("/pic/b.png"), 2);
}

TEST_P(ArticlePicturesTest, TheStopFlagEndsTheLoopAfterThePictureAtHand) {
    std::string body = "<img src=\"" + picture("a.png") + "\"><img src=\"" + picture("b.png") + "\">";
    // The flag is set before the loop starts, yet one picture is still handled. The loop therefore
    // looks at the flag after a picture, and the body is left with the first address replaced and
    // the second as it was.
    stopAll = 1;
    ArticlePictures pictures(site, accessMethod());
    localizeImages(body, 1, "t", pictures, stopAll);

    EXPECT_EQ(body, "<img src=\"/uploads/ueditor/image/1.jpg\"><img src=\"" + picture("b.png") + "\">");
    EXPECT_EQ(pictureServer.hits("/pic/b.png"), 0);
    EXPECT_TRUE(log.messages().at(1).starts_with(gbkText(u8"结束本地化图片：上传数 1，成功数 1，")));
}

// The bytes of both uploads as they leave, from a server that records them (and gives no address back, so
// the editor upload falls back to the admin upload).
TEST_P(ArticlePicturesTest, UploadFormsAreExactBytes) {
    RawEchoServer echo;
    SiteRecord echoSite = makeSiteRecord();
    // The record points at the echo server, so both upload requests arrive there with their raw
    // bytes.
    echoSite.domain = "127.0.0.1:" + std::to_string(echo.port());
    ArticlePictures pictures(echoSite, accessMethod());
    // Neither reply holds an address, so the result is empty, and both attempts are on record in
    // the order in which they were made.
    EXPECT_EQ(pictures.uploadEditorImage(picture("a.png")), "");

    const std::vector<std::string> requests = echo.requests();
    ASSERT_EQ(requests.size(), 2u);
    struct Expected {
        const char* requestLine;
        const char* part;
    };
    const Expected expected[] = {
        {"POST /statics/ueditor/php/controller.php?action=uploadimage HTTP/1.1\r\n", "upfile"},
        {"POST /index.php?s=/admin/upload/upload/file/file HTTP/1.1\r\n", "file"},
    };
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(expected[i].part);
        const std::size_t headEnd = requests[i].find("\r\n\r\n");
        ASSERT_NE(headEnd, std::string::npos);
        // The head keeps the line break of its last header (+2), so a search for a header line
        // ending in \r\n also finds the last one. The body starts after the blank line (+4).
        const std::string head = requests[i].substr(0, headEnd + 2);
        const std::string body = requests[i].substr(headEnd + 4);
        EXPECT_TRUE(head.starts_with(expected[i].requestLine)) << head;
        EXPECT_NE(
            head.find(
                "Content-Type: multipart/form-data; boundary=----WebKitFormBoundary9w2cmiIC3PiADvjA\r\n"),
            std::string::npos)
            << head;
        // This header belongs to the admin upload (index 1) and must be missing from the editor
        // upload.
        EXPECT_EQ(head.find("Upgrade-Insecure-Requests: 1\r\n") != std::string::npos, i == 1) << head;

        const std::string disposition =
            std::string("Content-Disposition: form-data; name=\"") + expected[i].part + "\"; filename=\"";
        // The name starts after the boundary line, its line break (2) and the disposition text.
        // Its eight characters are not known beforehand, so they are cut out and put into the
        // expected body.
        const std::size_t nameAt = std::string(kBoundaryLine).size() + 2 + disposition.size();
        // Checked first, because substr throws when its start lies past the end of a short body.
        ASSERT_GT(body.size(), nameAt + 8);
        const std::string fileName = body.substr(nameAt, 8);
        // The comparison covers the whole body, including its end: the closing delimiter has "--"
        // and no line break after it.
        EXPECT_EQ(body, std::string(kBoundaryLine) + "\r\n" + disposition + fileName +
                            ".jpg\"\r\nContent-Type: image/jpeg\r\n\r\n" +
                            PictureServer::pictureBytes("a.png") + "\r\n" + kBoundaryLine + "--");
    }
}

// The parameter values 0 and 1 are the two access methods, and the lambda gives each run a
// readable name.
INSTANTIATE_TEST_SUITE_P(BothAccessMethods, ArticlePicturesTest, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "WorkerThread" : "RequestObject"; });

} // namespace
