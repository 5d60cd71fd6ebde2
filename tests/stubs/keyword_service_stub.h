#pragma once

#include "stubs/stub_server.h"

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// The four keyword service endpoints and the three rewriting ones on one server (https unless asked
// otherwise, with the trusted test certificate), each answering through a handler the test may replace, and
// a record of every request.
enum class ServiceRoute { BaiduToken, BaiduLexer, Iflytek, CoreWord, SmartReplace, SmartRewrite, AiRewrite };

struct ServiceRequest {
    ServiceRoute route = ServiceRoute::BaiduToken;
    std::string target; // path and query as sent
    std::string body;   // exact bytes
    httplib::Headers headers;

    // The value of the header line, "(none)" when there is none.
    std::string header(const std::string& name) const;
};

struct ServiceReply {
    std::string body;
    std::string contentType = "application/json; charset=utf-8";
    int status = 200;
    std::chrono::milliseconds delay{0};
};

using ServiceHandler = std::function<ServiceReply(const ServiceRequest&)>;

class KeywordServiceStub {
public:
    // By default the token endpoint hands out "token-1", "token-2" ... and the lexer, in GBK as the service
    // speaks it, answers every line of the text as one item with an item "\n" between lines, or error 110
    // for an empty token or one passed to rejectToken. The other two answer without words, the 5118
    // rewriting services with an error and the 飞鸮 one with nothing, until told otherwise.
    explicit KeywordServiceStub(bool secure = true);

    void answer(ServiceRoute route, ServiceHandler handler);
    void rejectToken(const std::string& token);
    void start();

    // "127.0.0.1:port", and the same with the scheme in front.
    std::string host() const;
    std::string origin() const { return server_.origin(); }

    std::vector<ServiceRequest> requests(ServiceRoute route) const;

private:
    ServiceReply defaultLexerReply(const ServiceRequest& request) const;
    void handle(ServiceRoute route, const httplib::Request& request, const std::string& body,
                httplib::Response& response);

    StubServer server_;
    mutable std::mutex mutex_;
    std::map<ServiceRoute, ServiceHandler> handlers_;
    std::vector<std::string> rejectedTokens_;
    int tokensIssued_ = 0;
    std::vector<ServiceRequest> requests_;
};
