/*
 * Speaks plain HTTP to the stub CMS and checks both its replies and what it records about them. A
 * test registers its sites, starts the server and then logs in; the headers that the login returns
 * carry the session into later requests. The setups are kept beside the stub under the same site
 * numbers, so a request can find its site's listener and folder from the number alone. Every test
 * adds its sites before it starts the server.
 */
#include "stubs/stub_cms.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

// The stub's routes that no publishing test reaches yet, spoken to directly.
namespace {

constexpr const char* kForm = "application/x-www-form-urlencoded";

class StubCmsTest : public ::testing::Test {
protected:
    StubCmsTest() : cms(2) {}

    // A logged-in client of the site: the session cookie sent with every request.
    // Without a host the client's own Host header goes.
    httplib::Headers loginTo(int site, const std::string& host = {}) {
        // The client lives for this one call, so the session survives only in the headers handed
        // back, not in a connection or a cookie store.
        httplib::Client client("127.0.0.1", cms.port(setups.at(site).listener));
        httplib::Headers hostHeader;
        if (!host.empty())
            hostHeader.emplace("Host", host);
        // The site's folder goes in front of the route, since sites on the same port and host
        // differ only by it. The joined string is a temporary, but it lasts until the whole Post
        // call has returned.
        auto reply = client.Post((setups.at(site).folder + "/index.php?s=/admin/index/dologin").c_str(),
                                 hostHeader, "username=admin&password=secret", kForm);
        // A fatal assertion cannot be used in a function that returns a value, so the next line
        // has to cope with a missing reply itself.
        EXPECT_TRUE(reply);
        const std::string cookie = reply ? reply->get_header_value("Set-Cookie") : std::string();
        // Only the name=value pair goes back to the server: "sid=1; path=/" would become "sid=1".
        // Without a semicolon find gives npos and the whole string is kept, which also covers the
        // empty cookie of a failed login.
        hostHeader.emplace("Cookie", cookie.substr(0, cookie.find(';')));
        return hostHeader;
    }
    std::string get(int site, const std::string& path, const httplib::Headers& headers) {
        httplib::Client client("127.0.0.1", cms.port(setups.at(site).listener));
        auto reply = client.Get((setups.at(site).folder + path).c_str(), headers);
        // The marker text keeps a failed connection apart from a reply with an empty body, and
        // shows up in the message of a failed comparison.
        return reply ? reply->body : "(no reply)";
    }
    std::string post(int site, const std::string& path, const httplib::Headers& headers,
                     const std::string& body) {
        httplib::Client client("127.0.0.1", cms.port(setups.at(site).listener));
        auto reply = client.Post((setups.at(site).folder + path).c_str(), headers, body, kForm);
        return reply ? reply->body : "(no reply)";
    }
    // The copy has to be stored before the setup is moved into the stub. The position in setups
    // must equal the number the stub returns, so sites are to be added through here and not on cms
    // directly.
    int add(CmsSiteSetup setup) {
        setups.push_back(setup);
        return cms.addSite(std::move(setup));
    }

    StubCms cms;
    std::vector<CmsSiteSetup> setups;
};

// Each of the other three sites differs from the plain one in a single trait, so a stub that
// ignored that trait would count the login on the wrong site.
TEST_F(StubCmsTest, SitesAreToldApartByPortHostAndFolder) {
    CmsSiteSetup second, named, below;
    second.listener = 1;
    named.host = "named.test";
    below.folder = "/below";
    const int plain = add({});
    const int onSecondPort = add(second);
    const int byName = add(named);
    const int belowFolder = add(below);
    cms.start();

    loginTo(plain);
    loginTo(onSecondPort);
    // The port in this Host header need not be the one the stub listens on: the site is registered
    // as "named.test" and must still be found.
    loginTo(byName, "named.test:80");
    loginTo(belowFolder);
    // Exactly one login each matters: a misrouted one would leave its own site at 0 and raise
    // another to 2.
    for (int site : {plain, onSecondPort, byName, belowFolder})
        EXPECT_EQ(cms.loginCount(site), 1) << site;
    EXPECT_EQ(cms.domain(belowFolder), "127.0.0.1:" + std::to_string(cms.port()) + "/below");
    EXPECT_EQ(cms.domain(byName), "named.test:" + std::to_string(cms.port()));
}

TEST_F(StubCmsTest, EveryAdminRouteWantsTheCookieOfTheLastLogin) {
    const int site = add({});
    cms.start();
    // Both logins are for the same site, and the second one makes the first cookie worthless.
    const httplib::Headers stale = loginTo(site);
    const httplib::Headers current = loginTo(site);
    const std::string loginPage = utf8Bytes(u8"后台登录");

    // No cookie and an outdated cookie must be treated alike, for a page that is read as well as
    // for a route that changes data.
    for (const httplib::Headers& headers : {httplib::Headers{}, stale}) {
        EXPECT_NE(get(site, "/index.php?s=/admin/category/index", headers).find(loginPage),
                  std::string::npos);
        EXPECT_NE(
            post(site, "/index.php?s=/admin/content/addcontent", headers, "cid=1&title=x").find(loginPage),
            std::string::npos);
    }
    // The login page alone would not prove that the posts were refused; nothing may have been
    // stored either.
    EXPECT_TRUE(cms.contents(site).empty());
    EXPECT_NE(get(site, "/index.php?s=/admin/category/index", current).find("<tbody class=\"layuitable\">"),
              std::string::npos);
}

TEST_F(StubCmsTest, CategoryRowsCarryIdNameIndentAndModel) {
    CmsSiteSetup setup;
    setup.encoding = CmsEncoding::Gbk;
    // The name goes in as UTF-8 while the site answers in GBK, so the bytes D0C2 CEC5 expected
    // below appear only if the stub converts its page.
    setup.categories = {{12, utf8Bytes(u8"新闻"), 2, true}};
    const int site = add(setup);
    cms.start();

    const std::string page = get(site, "/index.php?s=/admin/category/index", loginTo(site));
    EXPECT_NE(page.find("<td>12</td><td title=\"" + hexBytes("D0C2 CEC5") + "\"><span style=\"width:25px\">"),
              std::string::npos)
        << page;
    EXPECT_NE(page.find(hexBytes("CEC4 D5C2 C4A3 D0CD")), std::string::npos) << "article model in GBK";
}

TEST_F(StubCmsTest, ContentAndCategoriesComeAndGo) {
    const int site = add({});
    cms.start();
    const httplib::Headers headers = loginTo(site);

    // The title is URL-encoded UTF-8: %20 is a space and %E6%96%B0 is one Chinese character, so
    // the listing must show "A 新".
    EXPECT_NE(
        post(site, "/index.php?s=/admin/content/addcontent", headers, "cid=2&mid=33&title=A%20%E6%96%B0")
            .find(utf8Bytes(u8"添加内容成功")),
        std::string::npos);
    // The whole body is compared, which fixes the id 1 for the first article, the escaped slashes
    // and the absence of any other entry.
    EXPECT_EQ(get(site, "/index.php?s=/admin/content/index/cid/2&page=1&key=", headers),
              utf8Bytes(u8"[{\"id\":1,\"title\":\"A 新\",\"indexurl\":\"http:\\/\\/127.0.0.1:") +
                  std::to_string(cms.port()) + "\\/index.php?s=index\\/show\\/index&id=1\"}]");
    // The article went into category 2, so the listing of category 1 stays an empty array.
    EXPECT_EQ(get(site, "/index.php?s=/admin/content/index/cid/1&page=1&key=", headers), "[]");
    // The id list ends in a comma, and the stub has to accept that form.
    post(site, "/index.php?s=/admin/content/delcontent", headers, "ids=1,");
    EXPECT_TRUE(cms.contents(site).empty());

    // The parent is category 1, and the new category must come out one level down, at level 2.
    EXPECT_NE(post(site, "/index.php?s=/admin/category/addcategory", headers, "title=%E6%96%B0&pid=1")
                  .find(utf8Bytes(u8"添加栏目成功")),
              std::string::npos);
    EXPECT_EQ(cms.categories(site).back().name, utf8Bytes(u8"新"));
    EXPECT_EQ(cms.categories(site).back().level, 2);
    // The stub picks the id of the new category, so it is read back instead of being assumed.
    const std::string deleteNew =
        "/index.php?s=/admin/category/delcategory/ids/" + std::to_string(cms.categories(site).back().id);
    EXPECT_NE(post(site, deleteNew, headers, "").find(utf8Bytes(u8"删除栏目成功")), std::string::npos);
    // The same request a second time finds nothing to delete and must not report success again.
    EXPECT_EQ(post(site, deleteNew, headers, "").find(utf8Bytes(u8"删除栏目成功")), std::string::npos);
}

TEST_F(StubCmsTest, UploadsNameTheStoredPictureAndKeepTheParts) {
    const int site = add({});
    cms.start();
    const httplib::Headers headers = loginTo(site);
    httplib::Client client("127.0.0.1", cms.port());

    const auto editor =
        client.Post("/statics/ueditor/php/controller.php?action=uploadimage", headers,
                    httplib::MultipartFormDataItems{{"upfile", "jpeg bytes", "a.jpg", "image/jpeg"}});
    const auto admin =
        client.Post("/index.php?s=/admin/upload/upload/file/file", headers,
                    httplib::MultipartFormDataItems{{"file", "jpeg bytes", "b.jpg", "image/jpeg"}});
    // Same route as the upload before it, but with the part name of the editor's route: the stub
    // must not hand out a picture name for it.
    const auto wrongPart =
        client.Post("/index.php?s=/admin/upload/upload/file/file", headers,
                    httplib::MultipartFormDataItems{{"upfile", "jpeg", "c.jpg", "image/jpeg"}});
    // The replies are dereferenced below, so a missing one has to end the test here.
    ASSERT_TRUE(editor && admin && wrongPart);
    EXPECT_NE(editor->body.find("\"url\":\"\\/uploads\\/ueditor\\/image\\/"), std::string::npos)
        << editor->body;
    EXPECT_NE(admin->body.find("\"image_name\":\"\\/uploads\\/admin\\/"), std::string::npos) << admin->body;
    EXPECT_EQ(wrongPart->body.find("image_name"), std::string::npos);

    // The word selects the editor's upload among the recorded requests, leaving out the login and
    // the two admin uploads.
    const CmsRequest sent = cms.requestsTo(site, "uploadimage").at(0);
    ASSERT_EQ(sent.parts.size(), 1u);
    EXPECT_EQ(sent.parts[0].filename, "a.jpg");
    EXPECT_EQ(sent.parts[0].content, "jpeg bytes");
}

TEST_F(StubCmsTest, CountedFaultsHitOnlyTheNextRequests) {
    CmsSiteSetup setup;
    // The fault counter starts at 1 and is used up by the first post. The login before it must not
    // consume it, or the post of "a" would succeed.
    setup.faults.failedPosts = 1;
    const int site = add(setup);
    cms.start();
    const httplib::Headers headers = loginTo(site);
    const std::string success = utf8Bytes(u8"添加内容成功");

    EXPECT_EQ(post(site, "/index.php?s=/admin/content/addcontent", headers, "cid=1&title=a").find(success),
              std::string::npos);
    EXPECT_NE(post(site, "/index.php?s=/admin/content/addcontent", headers, "cid=1&title=b").find(success),
              std::string::npos);
    ASSERT_EQ(cms.contents(site).size(), 1u);
    // The one stored article is "b", so the failed post left nothing behind.
    EXPECT_EQ(cms.contents(site)[0].title, "b");
}

} // namespace
