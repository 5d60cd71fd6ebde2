#include "stubs/keyword_service_stub.h"

#include "foundation/text/text_primitives.h"
#include "stubs/test_certificates.h"

#include <algorithm>
#include <thread>

namespace {

constexpr const char* kGbkJson = "application/json; charset=gbk";

const std::pair<ServiceRoute, const char*> kRoutes[] = {
    {ServiceRoute::BaiduToken, "/oauth/2.0/token"},
    {ServiceRoute::BaiduLexer, "/rpc/2.0/nlp/v1/lexer"},
    {ServiceRoute::Iflytek, "/v1/ke"},
    {ServiceRoute::CoreWord, "/coreword"},
    {ServiceRoute::SmartReplace, "/wyc/akey"},
    {ServiceRoute::SmartRewrite, "/wyc/rewrite"},
    {ServiceRoute::AiRewrite, "/api.php"},
};

StubServer makeServer(bool secure) {
    if (!secure)
        return StubServer();
    return StubServer(testCertificates().trusted.certificate.get(), testCertificates().trusted.key.get());
}

// The escaped text of {"text":"..."} as the client writes it.
std::string lexerText(const std::string& body) {
    const std::string opening = "{\"text\":\"";
    if (body.rfind(opening, 0) != 0 || body.size() < opening.size() + 2)
        return {};
    return body.substr(opening.size(), body.size() - opening.size() - 2);
}

std::string itemsReply(const std::vector<std::string>& items) {
    std::string reply = "{\"log_id\":1,\"text\":\"\",\"items\":[";
    for (const std::string& item : items) {
        if (&item != &items.front())
            reply += ',';
        reply += "{\"item\":\"" + item + "\",\"pos\":\"n\"}";
    }
    return reply + "]}";
}

} // namespace

std::string ServiceRequest::header(const std::string& name) const {
    const auto found = headers.find(name);
    return found == headers.end() ? "(none)" : found->second;
}

KeywordServiceStub::KeywordServiceStub(bool secure) : server_(makeServer(secure)) {
    handlers_[ServiceRoute::BaiduToken] = [this](const ServiceRequest&) {
        const std::lock_guard lock(mutex_);
        return ServiceReply{"{\"access_token\":\"token-" + std::to_string(++tokensIssued_) +
                            "\",\"expires_in\":2592000}"};
    };
    handlers_[ServiceRoute::BaiduLexer] = [this](const ServiceRequest& request) {
        return defaultLexerReply(request);
    };
    handlers_[ServiceRoute::Iflytek] = [](const ServiceRequest&) {
        return ServiceReply{"{\"code\":\"10105\",\"desc\":\"illegal access\",\"data\":\"\"}"};
    };
    for (const ServiceRoute route :
         {ServiceRoute::CoreWord, ServiceRoute::SmartReplace, ServiceRoute::SmartRewrite})
        handlers_[route] = [](const ServiceRequest&) {
            return ServiceReply{"{\"errcode\":\"100102\",\"errmsg\":\"key invalid\",\"data\":null}"};
        };
    handlers_[ServiceRoute::AiRewrite] = [](const ServiceRequest&) {
        return ServiceReply{"", "text/plain; charset=utf-8"};
    };
    for (const auto& [route, path] : kRoutes) {
        // Read through the content reader: the library's own reading answers 413 to a form past 8 KiB.
        server_.routes().Post(path, [this, route = route](const httplib::Request& request,
                                                          httplib::Response& response,
                                                          const httplib::ContentReader& reader) {
            std::string body;
            reader([&body](const char* data, std::size_t length) {
                body.append(data, length);
                return true;
            });
            handle(route, request, body, response);
        });
    }
}

ServiceReply KeywordServiceStub::defaultLexerReply(const ServiceRequest& request) const {
    const std::string marker = "access_token=";
    const std::size_t at = request.target.find(marker);
    const std::string token =
        at == std::string::npos ? std::string() : request.target.substr(at + marker.size());
    {
        const std::lock_guard lock(mutex_);
        if (token.empty() ||
            std::find(rejectedTokens_.begin(), rejectedTokens_.end(), token) != rejectedTokens_.end())
            return {"{\"error_code\":110,\"error_msg\":\"Access token invalid or no longer valid\"}",
                    kGbkJson};
    }
    std::vector<std::string> items;
    for (const std::string& line : splitText(lexerText(request.body), "\\n")) {
        if (!items.empty())
            items.push_back("\\n");
        items.push_back(line);
    }
    return {itemsReply(items), kGbkJson};
}

void KeywordServiceStub::answer(ServiceRoute route, ServiceHandler handler) {
    const std::lock_guard lock(mutex_);
    handlers_[route] = std::move(handler);
}

void KeywordServiceStub::rejectToken(const std::string& token) {
    const std::lock_guard lock(mutex_);
    rejectedTokens_.push_back(token);
}

void KeywordServiceStub::start() {
    server_.start();
}

std::string KeywordServiceStub::host() const {
    return "127.0.0.1:" + std::to_string(server_.port());
}

std::vector<ServiceRequest> KeywordServiceStub::requests(ServiceRoute route) const {
    const std::lock_guard lock(mutex_);
    std::vector<ServiceRequest> found;
    std::copy_if(requests_.begin(), requests_.end(), std::back_inserter(found),
                 [route](const ServiceRequest& request) { return request.route == route; });
    return found;
}

void KeywordServiceStub::handle(ServiceRoute route, const httplib::Request& request, const std::string& body,
                                httplib::Response& response) {
    const ServiceRequest recorded{route, request.target, body, request.headers};
    ServiceHandler handler;
    {
        const std::lock_guard lock(mutex_);
        requests_.push_back(recorded);
        handler = handlers_.at(route);
    }
    const ServiceReply reply = handler(recorded);
    if (server_.waitUnlessStopping(reply.delay))
        return;
    response.status = reply.status;
    response.set_content(reply.body, reply.contentType);
}
