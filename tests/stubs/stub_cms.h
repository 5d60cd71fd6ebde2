#pragma once

#include "stubs/stub_server.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// A CMS administration of our own for the publishing tests: the login, the category page, add content, both
// uploads, the content list, add and delete category, delete content. Every request but the login needs the
// cookie of the site's last login and gets the login page without it. Several sites share the stub, told
// apart by listening port, host name and the folder the site is installed below; each has a script of
// faults. Texts the tests hand in and read back are UTF-8; a GBK site speaks GBK on the wire.

enum class CmsEncoding { Utf8, Gbk };

// How a reply spells its message.
enum class LoginSpelling { Plain, JsonEscaped, CharacterReferences };

// What goes wrong on a site. A count says how many of the next such requests it hits (-1: all of them).
struct CmsFaults {
    int refusedLogins = 0;
    LoginSpelling loginSpelling = LoginSpelling::Plain;
    LoginSpelling addContentSpelling = LoginSpelling::Plain;
    int failedPosts = 0;    // add content, uploads, add and delete category answer without success
    int droppedReplies = 0; // the connection closes after the status line and headers
    int droppedAfterPost = 0; // add content stores the article, then drops its reply
    int garbageReplies = 0; // a 200 with garbageBytes of bytes that are neither HTML nor JSON
    std::size_t garbageBytes = 4096;
    int serverErrors = 0;               // a 500 with a short error page
    std::chrono::milliseconds delay{0}; // before every reply
    int replacedCategoryPages = 0;      // the category page answers with categoryPageText (UTF-8)
    std::string categoryPageText;
};

struct CmsCategory {
    int id = 0;
    std::string name; // UTF-8
    int level = 1;
    bool articleModel = true;
};

struct CmsContent {
    int id = 0;
    int categoryId = 0;
    std::string title; // UTF-8
};

struct CmsSiteSetup {
    int listener = 0;   // which of the stub's ports
    std::string host;   // the Host header's name; empty: any
    std::string folder; // "" or "/below"
    CmsEncoding encoding = CmsEncoding::Utf8;
    std::string user = "admin";      // UTF-8
    std::string password = "secret"; // UTF-8
    std::vector<CmsCategory> categories = {
        {1, "news", 1, true}, {2, "local", 2, true}, {3, "pages", 1, false}};
    CmsFaults faults;
    // The content list writes titles as a JSON encoder does by default: \uXXXX above ASCII, \" \\ and \/.
    bool escapedContentTitles = false;
};

// The admin's category list page for the categories (UTF-8).
std::string cmsCategoryPage(const std::vector<CmsCategory>& categories);

// One request as it arrived.
struct CmsRequest {
    int site = -1; // the index addSite gave; -1 when no site matched
    int port = 0;
    std::string method;
    std::string target; // path and query as sent
    std::string host;
    std::string cookie;
    std::string contentType;
    std::string body; // exact bytes; empty for a multipart form, whose parts are kept instead
    std::vector<httplib::MultipartFormData> parts;
    std::string requestedWith; // the X-Requested-With header
};

class StubCms {
public:
    explicit StubCms(int listeners = 1);
    ~StubCms();
    StubCms(const StubCms&) = delete;
    StubCms& operator=(const StubCms&) = delete;

    // Sites may be added before or after start().
    int addSite(CmsSiteSetup setup);
    void start();

    int port(int listener = 0) const;
    // What a site record holds as its domain: host (or 127.0.0.1), ":", port and the folder.
    std::string domain(int site) const;

    void setFaults(int site, const CmsFaults& faults);
    std::vector<CmsRequest> requests() const;
    // The requests of one site whose target contains the text.
    std::vector<CmsRequest> requestsTo(int site, const std::string& targetPart) const;
    std::vector<CmsCategory> categories(int site) const;
    std::vector<CmsContent> contents(int site) const;
    // Stores an article as add content would; its id.
    int addContent(int site, int categoryId, const std::string& utf8Title);
    int loginCount(int site) const;

    struct Site;

private:
    int findSite(int listener, const std::string& hostHeader, const std::string& path) const;
    void handle(int listener, const httplib::Request& request, httplib::Response& response);

    std::vector<std::unique_ptr<StubServer>> servers_;
    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<Site>> sites_;
    std::vector<CmsRequest> requests_;
};
