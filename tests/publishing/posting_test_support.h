#pragma once

#include "http/http_session.h"
#include "sites/run_log.h"
#include "sites/site_list.h"
#include "sites/site_record.h"
#include "stubs/stub_cms.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

// Pictures on a server of their own, counted per path:
//   /pic/<name>   picturesBytes(name) as image/png
//   /missing, /broken   404 and 500 with a small page
//   /empty        200 without a body
//   /big          one byte more than a picture may have
class PictureServer {
public:
    PictureServer();

    std::string url(const std::string& path) const { return server_.url(path); }
    int port() const { return server_.port(); }
    int hits(const std::string& path) const;
    static std::string pictureBytes(const std::string& name);

private:
    void count(const std::string& path);

    StubServer server_;
    mutable std::mutex mutex_;
    std::map<std::string, int> hits_;
};

// The log messages written while it lives.
class RecordedLog final : private LogView {
public:
    RecordedLog();
    ~RecordedLog() override;
    RecordedLog(const RecordedLog&) = delete;
    RecordedLog& operator=(const RecordedLog&) = delete;

    std::vector<std::string> messages() const { return messages_; }

private:
    void appendLogRow(const std::string&, const std::string&, const std::string& message) override;

    SiteList sites_;
    RunLog log_{sites_};
    std::vector<std::string> messages_;
};

// A site of the stub CMS under a host name of its own (the worker-thread engine keeps its cookies per host
// for the whole process), logged in with the access method.
SiteRecord loggedInSite(StubCms& cms, int site, CmsEncoding encoding, AccessMethod accessMethod,
                        const std::string& failureRecordPath);
int addFreshSite(StubCms& cms, CmsSiteSetup setup = {});

// The GBK text of a UTF-8 literal, as the program holds it.
std::string gbkText(std::u8string_view utf8);
