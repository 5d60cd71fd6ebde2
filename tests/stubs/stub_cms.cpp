#include "stubs/stub_cms.h"

#include "foundation/text/text_primitives.h"
#include "foundation/text/web_encodings.h"
#include "platform/code_page.h"
#include "support/test_support.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>

struct StubCms::Site {
    CmsSiteSetup setup;
    std::string sessionToken; // empty until the first accepted login
    int logins = 0;
    int nextCategoryId = 1;
    int nextContentId = 1;
    std::vector<CmsContent> contents;
};

namespace {

constexpr const char* kUtf8Html = "text/html; charset=utf-8";
constexpr const char* kGbkHtml = "text/html; charset=gbk";
constexpr const char* kSessionCookie = "PHPSESSID";

std::string toSiteText(const CmsSiteSetup& site, const std::string& utf8) {
    return site.encoding == CmsEncoding::Gbk ? transcode(utf8, Charset::Utf8, Charset::Gbk) : utf8;
}

std::string fromSiteText(const CmsSiteSetup& site, const std::string& bytes) {
    return site.encoding == CmsEncoding::Gbk ? transcode(bytes, Charset::Gbk, Charset::Utf8) : bytes;
}

// Takes the next hit of a counted fault: true while the count is positive (then lowered) or -1.
bool takeFault(int& count) {
    if (count == 0)
        return false;
    if (count > 0)
        --count;
    return true;
}

// The fields of an url-encoded form, decoded to bytes (a plus sign stays a plus sign).
std::map<std::string, std::string> formFields(const std::string& body) {
    std::map<std::string, std::string> fields;
    for (const std::string& pair : splitText(body, "&")) {
        const std::size_t equals = pair.find('=');
        if (!pair.empty())
            fields[urlDecode(pair.substr(0, equals))] =
                equals == std::string::npos ? std::string() : urlDecode(pair.substr(equals + 1));
    }
    return fields;
}

std::string cookieValue(const std::string& cookieHeader, const std::string& name) {
    const std::string marker = name + "=";
    std::size_t at = 0;
    while ((at = cookieHeader.find(marker, at)) != std::string::npos) {
        if (at == 0 || cookieHeader[at - 1] == ' ' || cookieHeader[at - 1] == ';') {
            const std::size_t end = cookieHeader.find(';', at);
            return cookieHeader.substr(at + marker.size(),
                                       end == std::string::npos ? end : end - at - marker.size());
        }
        at += marker.size();
    }
    return {};
}

std::string jsonMessage(int code, const std::string& message) {
    return "{\"code\":" + std::to_string(code) + ",\"msg\":\"" + message + "\"}";
}

// Every character above ASCII as a \uXXXX escape, or as a decimal character reference.
std::string spellOut(const std::string& utf8, LoginSpelling spelling) {
    std::string out;
    for (const char16_t unit : decodeToUtf16(utf8, Charset::Utf8)) {
        if (unit < 0x80) {
            out += static_cast<char>(unit);
        } else if (spelling == LoginSpelling::JsonEscaped) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(unit));
            out += escape;
        } else {
            out += "&#" + std::to_string(static_cast<unsigned>(unit)) + ";";
        }
    }
    return out;
}

std::string loginPage() {
    return utf8Bytes(
        u8"<html><head><title>后台登录</title></head><body><form action=\"/index.php?s=/admin/index/"
        u8"dologin\"><input name=\"username\"><input name=\"password\"></form></body></html>");
}

std::string categoryRow(const CmsCategory& category) {
    const std::string model = category.articleModel ? utf8Bytes(u8"文章模型") : utf8Bytes(u8"单页模型");
    return "<tr><td><input type=\"checkbox\" value=\"" + std::to_string(category.id) + "\"></td><td>" +
           std::to_string(category.id) + "</td><td title=\"" + category.name +
           "\"><span style=\"width:" + std::to_string((category.level - 1) * 25) + "px\"></span>" +
           category.name + "</td><td>0</td><td>" + utf8Bytes(u8"显示") + "</td><td>" + model + "</td></tr>\n";
}

std::string escapeSlashes(const std::string& text) {
    std::string out;
    for (const char c : text)
        out += c == '/' ? std::string("\\/") : std::string(1, c);
    return out;
}

std::string escapedTitle(const std::string& utf8) {
    std::string out;
    for (const char c : utf8)
        out += c == '"' || c == '\\' || c == '/' ? std::string("\\") + c : std::string(1, c);
    return spellOut(out, LoginSpelling::JsonEscaped);
}

std::string contentList(const std::vector<CmsContent>& contents, int categoryId, const std::string& origin,
                        bool escapedTitles) {
    std::string out = "[";
    for (const CmsContent& content : contents) {
        if (content.categoryId != categoryId)
            continue;
        if (out.size() > 1)
            out += ",";
        out += "{\"id\":" + std::to_string(content.id) + ",\"title\":\"" +
               (escapedTitles ? escapedTitle(content.title) : content.title) + "\",\"indexurl\":\"" +
               escapeSlashes(origin + "/index.php?s=index/show/index&id=" + std::to_string(content.id)) +
               "\"}";
    }
    return out + "]";
}

std::string garbage(std::size_t size) {
    std::string bytes(size, '\0');
    unsigned state = 12345;
    for (char& byte : bytes) {
        state = state * 1103515245 + 12345;
        byte = static_cast<char>((state >> 16) & 0xFF);
    }
    return bytes;
}

// The admin action below "/index.php?s=", e.g. "/admin/category/index"; empty when the target has none.
std::string adminAction(const std::string& target) {
    const std::size_t at = target.find("?s=");
    if (at == std::string::npos)
        return {};
    const std::size_t end = target.find('&', at);
    return target.substr(at + 3, end == std::string::npos ? end : end - at - 3);
}

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

int numberAfter(const std::string& text, const std::string& prefix) {
    return std::atoi(text.substr(prefix.size()).c_str());
}

} // namespace

std::string cmsCategoryPage(const std::vector<CmsCategory>& categories) {
    std::string rows;
    for (const CmsCategory& category : categories)
        rows += categoryRow(category);
    return utf8Bytes(u8"<html><head><meta charset=\"utf-8\"><title>栏目管理</title></head><body>") +
           "<table "
           "class=\"layui-table\"><thead><tr><th></th><th>ID</th><th>name</th><th>sort</th><th>nav</th>"
           "<th>model</th></tr></thead>\n<tbody class=\"layuitable\">\n" +
           rows + "</tbody></table></body></html>";
}

namespace {

// The request with its body or its form parts read. The server library's own reading answers 413 to a
// url-encoded form past 8 KiB, where a CMS takes an article of any length.
httplib::Request withContent(const httplib::Request& request, const httplib::ContentReader& reader) {
    httplib::Request read = request;
    if (!request.is_multipart_form_data()) {
        reader([&read](const char* data, std::size_t length) {
            read.body.append(data, length);
            return true;
        });
        return read;
    }
    std::vector<httplib::MultipartFormData> parts;
    reader(
        [&parts](const httplib::MultipartFormData& part) {
            parts.push_back(part);
            return true;
        },
        [&parts](const char* data, std::size_t length) {
            parts.back().content.append(data, length);
            return true;
        });
    for (httplib::MultipartFormData& part : parts)
        read.files.emplace(part.name, std::move(part));
    return read;
}

} // namespace

StubCms::StubCms(int listeners) {
    for (int listener = 0; listener < listeners; ++listener) {
        servers_.push_back(std::make_unique<StubServer>());
        const auto handler = [this, listener](const httplib::Request& request, httplib::Response& response) {
            handle(listener, request, response);
        };
        const auto postHandler = [this, listener](const httplib::Request& request,
                                                  httplib::Response& response,
                                                  const httplib::ContentReader& reader) {
            handle(listener, withContent(request, reader), response);
        };
        servers_.back()->routes().Get(".*", handler).Post(".*", postHandler);
    }
}

StubCms::~StubCms() = default;

int StubCms::addSite(CmsSiteSetup setup) {
    const std::lock_guard lock(mutex_);
    auto site = std::make_unique<Site>();
    for (CmsCategory& category : setup.categories)
        site->nextCategoryId = std::max(site->nextCategoryId, category.id + 1);
    site->setup = std::move(setup);
    sites_.push_back(std::move(site));
    return static_cast<int>(sites_.size()) - 1;
}

void StubCms::start() {
    for (auto& server : servers_)
        server->start();
}

int StubCms::port(int listener) const {
    return servers_.at(listener)->port();
}

std::string StubCms::domain(int site) const {
    const std::lock_guard lock(mutex_);
    const CmsSiteSetup& setup = sites_.at(site)->setup;
    return (setup.host.empty() ? std::string("127.0.0.1") : setup.host) + ":" +
           std::to_string(port(setup.listener)) + setup.folder;
}

void StubCms::setFaults(int site, const CmsFaults& faults) {
    const std::lock_guard lock(mutex_);
    sites_.at(site)->setup.faults = faults;
}

std::vector<CmsRequest> StubCms::requests() const {
    const std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<CmsRequest> StubCms::requestsTo(int site, const std::string& targetPart) const {
    std::vector<CmsRequest> found;
    for (CmsRequest& request : requests())
        if (request.site == site && request.target.find(targetPart) != std::string::npos)
            found.push_back(std::move(request));
    return found;
}

std::vector<CmsCategory> StubCms::categories(int site) const {
    const std::lock_guard lock(mutex_);
    return sites_.at(site)->setup.categories;
}

std::vector<CmsContent> StubCms::contents(int site) const {
    const std::lock_guard lock(mutex_);
    return sites_.at(site)->contents;
}

int StubCms::addContent(int site, int categoryId, const std::string& utf8Title) {
    const std::lock_guard lock(mutex_);
    Site& stored = *sites_.at(site);
    stored.contents.push_back({stored.nextContentId++, categoryId, utf8Title});
    return stored.contents.back().id;
}

int StubCms::loginCount(int site) const {
    const std::lock_guard lock(mutex_);
    return sites_.at(site)->logins;
}

namespace {

// What one site answers to one request, worked out under the stub's lock and sent after it.
struct CmsReply {
    int status = 200;
    std::string contentType = kUtf8Html;
    std::string body;
    std::string setCookie;
    bool drop = false;
    std::chrono::milliseconds delay{0};
};

class SiteConversation {
public:
    SiteConversation(StubCms::Site& site, const httplib::Request& request, const std::string& origin)
        : site_(site), setup_(site.setup), request_(request), origin_(origin) {}

    CmsReply answer(const std::string& localPath) {
        CmsReply reply;
        CmsFaults& faults = setup_.faults;
        reply.delay = faults.delay;
        if (takeFault(faults.droppedReplies)) {
            reply.drop = true;
        } else if (takeFault(faults.serverErrors)) {
            reply.status = 500;
            reply.body = "<html><body>500 Internal Server Error</body></html>";
        } else if (takeFault(faults.garbageReplies)) {
            reply.contentType = "application/octet-stream";
            reply.body = garbage(faults.garbageBytes);
        } else {
            route(localPath, reply);
        }
        return reply;
    }

private:
    void route(const std::string& localPath, CmsReply& reply) {
        const std::string action = adminAction(request_.target);
        const bool isPost = request_.method == "POST";
        if (localPath == "/index.php" && action == "/admin/index/dologin" && isPost)
            return login(reply);
        if (!loggedIn())
            return text(reply, loginPage());
        if (localPath == "/statics/ueditor/php/controller.php" && isPost)
            return upload(reply, "upfile", "url", "/uploads/ueditor/image/");
        if (localPath != "/index.php")
            return notFound(reply);
        if (action == "/admin/category/index")
            return text(reply, takeFault(setup_.faults.replacedCategoryPages)
                                   ? setup_.faults.categoryPageText
                                   : cmsCategoryPage(setup_.categories));
        if (startsWith(action, "/admin/content/index/cid/"))
            return text(reply, contentList(site_.contents, numberAfter(action, "/admin/content/index/cid/"),
                                           origin_, setup_.escapedContentTitles));
        if (!isPost)
            return notFound(reply);
        if (action == "/admin/content/addcontent")
            return addContent(reply);
        if (action == "/admin/upload/upload/file/file")
            return upload(reply, "file", "image_name", "/uploads/admin/");
        if (action == "/admin/category/addcategory")
            return addCategory(reply);
        if (startsWith(action, "/admin/category/delcategory/ids/"))
            return deleteCategory(reply, numberAfter(action, "/admin/category/delcategory/ids/"));
        if (action == "/admin/content/delcontent")
            return deleteContents(reply);
        notFound(reply);
    }

    void text(CmsReply& reply, const std::string& utf8) const {
        reply.contentType = setup_.encoding == CmsEncoding::Gbk ? kGbkHtml : kUtf8Html;
        reply.body = toSiteText(setup_, utf8);
    }

    void notFound(CmsReply& reply) const {
        reply.status = 404;
        text(reply, "<html><body>404 Not Found</body></html>");
    }

    bool loggedIn() const {
        return !site_.sessionToken.empty() &&
               cookieValue(request_.get_header_value("Cookie"), kSessionCookie) == site_.sessionToken;
    }

    std::string field(const std::map<std::string, std::string>& fields, const std::string& name) const {
        const auto found = fields.find(name);
        return found == fields.end() ? std::string() : fromSiteText(setup_, found->second);
    }

    void login(CmsReply& reply) {
        const auto fields = formFields(request_.body);
        ++site_.logins;
        const bool accepted = field(fields, "username") == setup_.user &&
                              field(fields, "password") == setup_.password &&
                              !takeFault(setup_.faults.refusedLogins);
        if (!accepted)
            return text(reply, jsonMessage(0, utf8Bytes(u8"用户名或密码错误")));
        // Unique in the process: with the process-wide cookies of one engine, a cookie of an earlier stub
        // on the same host and port must not pass.
        static std::atomic<int> tokens{0};
        site_.sessionToken = "t" + std::to_string(++tokens);
        reply.setCookie =
            std::string(kSessionCookie) + "=" + site_.sessionToken + "; path=" + setup_.folder + "/";
        text(reply, jsonMessage(1, spellOut(utf8Bytes(u8"登录成功"), setup_.faults.loginSpelling)));
    }

    void addContent(CmsReply& reply) {
        if (takeFault(setup_.faults.failedPosts))
            return text(reply, jsonMessage(0, utf8Bytes(u8"添加内容失败")));
        const auto fields = formFields(request_.body);
        site_.contents.push_back(
            {site_.nextContentId++, std::atoi(field(fields, "cid").c_str()), field(fields, "title")});
        reply.drop = takeFault(setup_.faults.droppedAfterPost);
        const std::string success = utf8Bytes(u8"添加内容成功");
        const LoginSpelling spelling = setup_.faults.addContentSpelling;
        text(reply, jsonMessage(1, spelling == LoginSpelling::Plain ? success : spellOut(success, spelling)));
    }

    void upload(CmsReply& reply, const std::string& part, const std::string& member,
                const std::string& folder) {
        if (takeFault(setup_.faults.failedPosts) || !request_.has_file(part))
            return text(reply, "{\"state\":\"ERROR\"}");
        const std::string stored = folder + std::to_string(site_.nextContentId++) + ".jpg";
        text(reply, "{\"state\":\"SUCCESS\",\"" + member + "\":\"" + escapeSlashes(stored) + "\"}");
    }

    void addCategory(CmsReply& reply) {
        if (takeFault(setup_.faults.failedPosts))
            return text(reply, jsonMessage(0, utf8Bytes(u8"添加栏目失败")));
        const auto fields = formFields(request_.body);
        const int parent = std::atoi(field(fields, "pid").c_str());
        int level = 1;
        for (const CmsCategory& category : setup_.categories)
            if (category.id == parent)
                level = category.level + 1;
        setup_.categories.push_back({site_.nextCategoryId++, field(fields, "title"), level, true});
        text(reply, jsonMessage(1, utf8Bytes(u8"添加栏目成功")));
    }

    void deleteCategory(CmsReply& reply, int id) {
        auto& categories = setup_.categories;
        const auto found = std::find_if(categories.begin(), categories.end(),
                                        [id](const CmsCategory& c) { return c.id == id; });
        if (takeFault(setup_.faults.failedPosts) || found == categories.end())
            return text(reply, jsonMessage(0, utf8Bytes(u8"栏目不存在")));
        categories.erase(found);
        text(reply, jsonMessage(1, utf8Bytes(u8"删除栏目成功")));
    }

    void deleteContents(CmsReply& reply) {
        for (const std::string& id : splitText(field(formFields(request_.body), "ids"), ","))
            std::erase_if(site_.contents, [&id](const CmsContent& c) { return std::to_string(c.id) == id; });
        text(reply, jsonMessage(1, utf8Bytes(u8"删除成功")));
    }

    StubCms::Site& site_;
    CmsSiteSetup& setup_;
    const httplib::Request& request_;
    std::string origin_;
};

void send(const CmsReply& reply, StubServer& server, httplib::Response& response) {
    if (reply.delay.count() > 0 && server.waitUnlessStopping(reply.delay))
        return;
    response.status = reply.status;
    if (reply.drop) {
        response.set_content_provider(100, "text/html",
                                      [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
        return;
    }
    if (!reply.setCookie.empty())
        response.set_header("Set-Cookie", reply.setCookie);
    response.set_content(reply.body, reply.contentType.c_str());
}

std::string hostName(const std::string& hostHeader) {
    return hostHeader.substr(0, hostHeader.rfind(':'));
}

} // namespace

int StubCms::findSite(int listener, const std::string& hostHeader, const std::string& path) const {
    // The site installed deepest below the path wins, as a web server's folders would have it, and of two in
    // one folder the one named by the host.
    int found = -1;
    std::size_t bestRank = 0;
    for (std::size_t index = 0; index < sites_.size(); ++index) {
        const CmsSiteSetup& setup = sites_[index]->setup;
        const bool matches = setup.listener == listener &&
                             (setup.host.empty() || setup.host == hostName(hostHeader)) &&
                             startsWith(path, setup.folder + "/");
        const std::size_t rank = 2 * setup.folder.size() + (setup.host.empty() ? 1 : 2);
        if (matches && rank > bestRank) {
            found = static_cast<int>(index);
            bestRank = rank;
        }
    }
    return found;
}

void StubCms::handle(int listener, const httplib::Request& request, httplib::Response& response) {
    CmsRequest record{-1,
                      port(listener),
                      request.method,
                      request.target,
                      request.get_header_value("Host"),
                      request.get_header_value("Cookie"),
                      request.get_header_value("Content-Type"),
                      request.body,
                      {},
                      request.get_header_value("X-Requested-With")};
    for (const auto& [name, part] : request.files)
        record.parts.push_back(part);
    CmsReply reply;
    {
        const std::lock_guard lock(mutex_);
        record.site = findSite(listener, record.host, request.path);
        requests_.push_back(record);
        if (record.site < 0) {
            reply.status = 404;
            reply.body = "no site here";
        } else {
            Site& site = *sites_[record.site];
            const std::string origin = "http://" + record.host + site.setup.folder;
            reply =
                SiteConversation(site, request, origin).answer(request.path.substr(site.setup.folder.size()));
        }
    }
    send(reply, *servers_[listener], response);
}
