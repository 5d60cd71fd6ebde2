#include "stubs/site_routes.h"

#include "support/test_support.h"

#include <map>

namespace {

struct CharsetCase {
    std::string contentType;
    std::string body;
};

const std::map<std::string, CharsetCase>& charsetCases() {
    static const std::map<std::string, CharsetCase> cases = {
        {"header-utf8", {"text/html; charset=UTF-8", sampleUtf8()}},
        {"header-quoted", {"text/html; charset=\"utf-8\"", sampleUtf8()}},
        {"header-apostrophes", {"text/html; charset='utf-8'", sampleUtf8()}},
        {"header-utf8-no-hyphen", {"text/html; charset=utf8", sampleUtf8()}},
        {"header-spaced", {"text/html; charset = utf-8", sampleUtf8()}},
        {"header-gbk", {"text/html; charset=gbk", sampleGbk()}},
        {"meta-utf8", {"text/html", metaCharsetPage("utf-8", sampleUtf8())}},
        {"meta-gbk", {"text/html", metaCharsetPage("gbk", sampleGbk())}},
    };
    return cases;
}

bool hasCookie(const httplib::Request& request, const std::string& entry) {
    const std::string cookies = "; " + request.get_header_value("Cookie") + ";";
    return cookies.find("; " + entry + ";") != std::string::npos;
}

void servePartly(StubServer& server, httplib::Response& response, bool stall) {
    response.set_content_provider(100, "text/plain",
                                  [&server, stall](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                      if (offset == 0) {
                                          sink.write("0123456789", 10);
                                          return true;
                                      }
                                      if (stall)
                                          server.waitUnlessStopping(std::chrono::seconds(30));
                                      return false;
                                  });
}

void serveChunked(httplib::Response& response, std::size_t size) {
    response.set_chunked_content_provider("text/plain", [size](std::size_t offset, httplib::DataSink& sink) {
        static const std::string piece(std::size_t{1} << 20, 'x');
        const std::size_t length = std::min(piece.size(), size - offset);
        if (length == 0) {
            sink.done();
            return true;
        }
        return sink.write(piece.data(), length);
    });
}

void serveTrickle(StubServer& server, httplib::Response& response, std::chrono::milliseconds interval) {
    response.set_content_provider(100, "text/plain",
                                  [&server, interval](std::size_t, std::size_t, httplib::DataSink& sink) {
                                      return !server.waitUnlessStopping(interval) && sink.write("x", 1);
                                  });
}

} // namespace

std::string sampleUtf8() {
    return utf8Bytes(u8"中文页面");
}

std::string sampleGbk() {
    return hexBytes("D6 D0 CE C4 D2 B3 C3 E6");
}

std::string metaCharsetPage(const std::string& charset, const std::string& text) {
    return "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=" + charset +
           "\"></head><body>" + text + "</body></html>";
}

std::string sampleGzip() {
    return gzipBytes(kPackedText);
}

void addSiteRoutes(StubServer& server) {
    httplib::Server& routes = server.routes();
    routes.Post("/login", [](const httplib::Request&, httplib::Response& response) {
        response.set_header("Set-Cookie", "session=abc123; Path=/; HttpOnly");
        response.set_header("Set-Cookie", "user=admin; Path=/; Max-Age=3600");
        response.set_content("login ok", "text/plain");
    });
    routes.Get("/admin", [](const httplib::Request& request, httplib::Response& response) {
        if (hasCookie(request, "session=abc123") && hasCookie(request, "user=admin")) {
            response.set_content("welcome admin", "text/plain");
        } else {
            response.status = 403;
            response.set_content("login required", "text/plain");
        }
    });
    const auto redirect = [](const httplib::Request&, httplib::Response& response) {
        response.status = 302;
        response.set_header("Location", "/show-cookie");
        response.set_header("Set-Cookie", "hop=1; Path=/");
        response.set_content("moved", "text/plain");
    };
    routes.Get("/redirect", redirect);
    routes.Post("/redirect", redirect);
    routes.Get("/redirect-loop", [](const httplib::Request&, httplib::Response& response) {
        response.status = 302;
        response.set_header("Location", "/redirect-loop");
    });
    routes.Get("/redirect-file", [](const httplib::Request&, httplib::Response& response) {
        response.status = 302;
        response.set_header("Location", "file:///etc/hostname");
        response.set_content("moved", "text/plain");
    });
    routes.Get(R"(/redirect-to/([\w.-]+)(/[\w-]+))", [&server](const httplib::Request& request,
                                                               httplib::Response& response) {
        response.status = 302;
        response.set_header("Location", "http://" + request.matches[1].str() + ":" +
                                            std::to_string(server.port()) + request.matches[2].str());
        response.set_content("moved", "text/plain");
    });
    routes.Get("/show-cookie", [](const httplib::Request& request, httplib::Response& response) {
        response.set_content("cookie=" + request.get_header_value("Cookie"), "text/plain");
    });
    routes.Get("/show-authorization", [](const httplib::Request& request, httplib::Response& response) {
        response.set_content("authorization=" + request.get_header_value("Authorization"), "text/plain");
    });
    routes.Get("/set-host-cookie", [](const httplib::Request& request, httplib::Response& response) {
        const std::string host = request.get_header_value("Host");
        response.set_header("Set-Cookie", "site=" + host.substr(0, host.find(':')) + "; Path=/");
        response.set_content("set", "text/plain");
    });
    routes.Get("/gzip", [](const httplib::Request&, httplib::Response& response) {
        response.set_header("Content-Encoding", "gzip");
        response.set_content(sampleGzip(), "text/plain");
    });
    routes.Get("/gzip-plain", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(sampleGzip(), "application/octet-stream");
    });
    routes.Get(R"(/charset/([\w-]+))", [](const httplib::Request& request, httplib::Response& response) {
        const auto found = charsetCases().find(request.matches[1]);
        if (found == charsetCases().end()) {
            response.status = 404;
            return;
        }
        response.set_content(found->second.body, found->second.contentType.c_str());
    });
    routes.Get("/zero", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(std::string("before\0after", 12), "application/octet-stream");
    });
    routes.Get("/missing", [](const httplib::Request&, httplib::Response& response) {
        response.status = 404;
        response.set_content("not here", "text/plain");
    });
    routes.Get("/broken", [](const httplib::Request&, httplib::Response& response) {
        response.status = 500;
        response.set_content("server fault", "text/plain");
    });
    routes.Get(R"(/slow-head/(\d+))",
               [&server](const httplib::Request& request, httplib::Response& response) {
                   server.waitUnlessStopping(std::chrono::milliseconds(std::stoi(request.matches[1])));
                   response.set_content("slow reply", "text/plain");
               });
    routes.Get("/stall", [&server](const httplib::Request&, httplib::Response& response) {
        servePartly(server, response, true);
    });
    routes.Get("/cut", [&server](const httplib::Request&, httplib::Response& response) {
        servePartly(server, response, false);
    });
    routes.Get(R"(/bytes/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
        response.set_content(std::string(std::stoul(request.matches[1]), 'x'), "text/plain");
    });
    routes.Get(R"(/chunked/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
        serveChunked(response, std::stoull(request.matches[1]));
    });
    routes.Get(R"(/trickle/(\d+))", [&server](const httplib::Request& request, httplib::Response& response) {
        serveTrickle(server, response, std::chrono::milliseconds(std::stoi(request.matches[1])));
    });
}
