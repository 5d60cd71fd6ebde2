/*
 * Gives the posting tests a picture server that counts its requests, a log that records messages,
 * and stub CMS sites with a logged-in record. A test adds a site with addFreshSite, then passes
 * its number to loggedInSite. The host names and their resolution list are static and grow over
 * the whole process.
 */
#include "posting_test_support.h"

#include "http/http_transfer.h"
#include "platform/code_page.h"
#include "publishing/admin_login.h"
#include "publishing/article_pictures.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <atomic>

PictureServer::PictureServer() {
    httplib::Server& routes = server_.routes();
    routes.Get("/pic/(.+)", [this](const httplib::Request& request, httplib::Response& response) {
        count(request.path);
        response.set_content(pictureBytes(request.matches[1]), "image/png");
    });
    routes.Get("/missing", [this](const httplib::Request& request, httplib::Response& response) {
        count(request.path);
        response.status = 404;
        response.set_content("<html><body>not here</body></html>", "text/html");
    });
    routes.Get("/broken", [this](const httplib::Request& request, httplib::Response& response) {
        count(request.path);
        response.status = 500;
        response.set_content("<html><body>server fault</body></html>", "text/html");
    });
    routes.Get("/empty",
               [this](const httplib::Request& request, httplib::Response&) { count(request.path); });
    routes.Get("/big", [this](const httplib::Request& request, httplib::Response& response) {
        count(request.path);
        response.set_content(std::string(kMaxPictureBytes + 1, 'x'), "image/jpeg");
    });
    server_.start();
}

int PictureServer::hits(const std::string& path) const {
    // Requests are counted on the server's threads, so reading takes the same lock as count().
    // find() keeps a question about an unknown path from adding it.
    const std::lock_guard lock(mutex_);
    const auto found = hits_.find(path);
    return found == hits_.end() ? 0 : found->second;
}

// For the name a this gives 8 + 1 + 1 + 2 = 12 bytes.
std::string PictureServer::pictureBytes(const std::string& name) {
    // Bytes a text reply would never hold: a PNG signature, a zero byte and a line break.
    return std::string("\x89PNG\r\n\x1a\n", 8) + std::string(1, '\0') + name + "\r\n";
}

void PictureServer::count(const std::string& path) {
    const std::lock_guard lock(mutex_);
    ++hits_[path];
}

RecordedLog::RecordedLog() {
    log_.setView(this);
    installRunLog(&log_);
}

// Leaves no log installed rather than an earlier one, so two of these should not overlap.
RecordedLog::~RecordedLog() {
    installRunLog(nullptr);
}

void RecordedLog::appendLogRow(const std::string&, const std::string&, const std::string& message) {
    messages_.push_back(message);
}

int addFreshSite(StubCms& cms, CmsSiteSetup setup) {
    static std::atomic<int> made{0};
    static std::vector<std::string> hosts;
    setup.host = "cms" + std::to_string(++made) + ".test";
    // An entry reads like cms1.test:8080:127.0.0.1. The whole list is passed on each time, so that
    // sites added earlier still resolve.
    hosts.push_back(setup.host + ":" + std::to_string(cms.port(setup.listener)) + ":127.0.0.1");
    setTestHostResolution(hosts);
    return cms.addSite(std::move(setup));
}

SiteRecord loggedInSite(StubCms& cms, int site, CmsEncoding encoding, AccessMethod accessMethod,
                        const std::string& failureRecordPath) {
    SiteRecord record = makeSiteRecord();
    record.domain = cms.domain(site);
    record.encoding = encoding == CmsEncoding::Gbk ? 1 : 0;
    record.user = "admin";
    record.password = "secret";
    // A failed login fails the test but does not stop it; the record is returned all the same.
    EXPECT_TRUE(adminLogin(record, accessMethod, failureRecordPath)) << record.domain;
    return record;
}

std::string gbkText(std::u8string_view utf8) {
    return transcode(utf8Bytes(utf8), Charset::Utf8, Charset::Gbk);
}
