/*
 * Runs the keyword clients against local stub servers and checks the bytes they send, the words
 * they return, their log lines and what a preview writes back. The fixture installs a run log for
 * the whole program and points fresh settings at its stub; a test then sets replies with answer(),
 * makes a call and reads the recorded requests back. The token cache, the installed log and the
 * program's settings outlast a test, so keys are made unique and the other two are reset. The last
 * tests cover reading the settings and the md5 and time helpers.
 */
#include "publishing/keyword_services.h"

#include "foundation/text/web_encodings.h"
#include "http/http_transfer.h"
#include "platform/gbk_literal.h"
#include "publishing/shared_caches.h"
#include "publishing/word_sources.h"
#include "settings/settings_store.h"
#include "sites/run_log.h"
#include "sites/site_list.h"
#include "stubs/keyword_service_stub.h"
#include "stubs/test_certificates.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

// Texts and log lines are compared byte for byte in GBK while the literals are UTF-8, so given and
// expected texts both pass through here.
std::string gbk(std::u8string_view utf8) {
    return gbkFromUtf8(utf8);
}

// The token cache lives as long as the process: every test signs in with keys of its own.
std::string freshKey(const std::string& what) {
    static std::atomic<int> made{0};
    return what + "-" + std::to_string(++made);
}

class RecordingLogView final : public LogView {
public:
    void appendLogRow(const std::string&, const std::string&, const std::string& message) override {
        messages.push_back(message);
    }
    std::vector<std::string> messages;
};

// The items of a lexer reply, spelled as the test gives them (escapes included).
ServiceReply lexerItems(const std::vector<std::string>& items) {
    // Nothing is escaped here, so an item must already be valid inside a JSON string. Items x and
    // y give {"items":[{"item":"x"},{"item":"y"}]}.
    std::string body = "{\"items\":[";
    // The first element is known by its address, which needs the loop to run by reference; a copy
    // would get a comma in front. An empty list skips the loop, so front() is not called on it.
    for (const std::string& item : items)
        body += (&item == &items.front() ? "" : ",") + std::string("{\"item\":\"") + item + "\"}";
    return {body + "]}"};
}

ServiceReply iflytekWords(const std::vector<std::string>& words) {
    std::string body = "{\"code\":\"0\",\"data\":{\"ke\":[";
    for (const std::string& word : words)
        body += (&word == &words.front() ? "" : ",") + std::string("{\"score\":\"0.5\",\"word\":\"") + word +
                "\"}";
    return {body + "]},\"desc\":\"success\"}"};
}

ServiceReply coreWords(const std::vector<std::string>& words) {
    std::string body = "{\"errcode\":\"0\",\"data\":[";
    for (const std::string& word : words)
        body += (&word == &words.front() ? "" : ",") + std::string("\"") + word + "\"";
    return {body + "]}"};
}

// The reply is captured by value because the handler outlives the argument.
ServiceHandler always(ServiceReply reply) {
    return [reply](const ServiceRequest&) { return reply; };
}

// Answers the first requests with the replies in order, later ones with the last.
ServiceHandler inTurn(std::vector<ServiceReply> replies) {
    // Shared, so copies of the handler continue one sequence, and atomic, so two requests at once
    // take different indexes.
    auto next = std::make_shared<std::atomic<std::size_t>>(0);
    return [replies, next](const ServiceRequest&) {
        const std::size_t index = (*next)++;
        // Two replies are used as 0, 1, 1, 1 and so on. The list must not be empty: size() - 1
        // would wrap round and at() would throw.
        return replies.at(std::min(index, replies.size() - 1));
    };
}

std::string repeated(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

// Order matters in the constructor: the view is set before the log is installed for the program,
// and the stub is started before settingsFor asks for its address.
class KeywordServicesTest : public ::testing::Test {
protected:
    KeywordServicesTest() {
        setTestCertificateAuthority(testCertificates().authorityPem);
        log.setView(&view);
        installRunLog(&log);
        stub.start();
        services = settingsFor(stub);
    }
    // This body runs before the members are destroyed, so the program lets go of the log while log
    // and view still exist.
    ~KeywordServicesTest() override { installRunLog(nullptr); }

    // Fresh keys on each call keep a token cached from one stub from matching the settings of
    // another. The hosts are given bare, the core word address with its scheme.
    static ServiceSettings settingsFor(const KeywordServiceStub& server) {
        ServiceSettings settings;
        settings.baiduTokenHost = settings.baiduLexerHost = settings.iflytekHost = server.host();
        settings.coreWordAddress = server.origin();
        settings.baiduAppId = freshKey("app");
        settings.baiduApiKey = freshKey("api");
        settings.baiduSecretKey = freshKey("secret");
        settings.iflytekAppId = freshKey("appid");
        settings.iflytekApiKey = freshKey("apikey");
        settings.coreWordKey = freshKey("key");
        return settings;
    }

    // A maxWords of 0 sets no limit. A test that wants the words written back sets preview on the
    // returned call.
    KeywordCall call(const std::string& title, const std::string& content = {}, int maxWords = 0) const {
        KeywordCall made;
        made.title = title;
        made.content = content;
        made.maxWords = maxWords;
        made.siteIndex = 1;
        return made;
    }

    std::string baidu(const std::string& title = "a") {
        KeywordCall made = call(title);
        return fetchBaiduKeywords(services, made);
    }

    std::vector<std::string> lexerTokens() const {
        std::vector<std::string> tokens;
        // The token is taken as what follows the first '=' of the target, so it has to be the sole
        // query parameter. An empty token gives an empty string.
        for (const ServiceRequest& request : stub.requests(ServiceRoute::BaiduLexer))
            tokens.push_back(request.target.substr(request.target.find('=') + 1));
        return tokens;
    }

    // The text member of each lexer request, as the client escaped it.
    std::vector<std::string> lexerTexts() const {
        std::vector<std::string> texts;
        for (const ServiceRequest& request : stub.requests(ServiceRoute::BaiduLexer)) {
            // The opening is 9 bytes and the closing 2, hence the 11 taken off the body size
            // below.
            EXPECT_EQ(request.body.substr(0, 9), "{\"text\":\"");
            EXPECT_EQ(request.body.substr(request.body.size() - 2), "\"}");
            texts.push_back(request.body.substr(9, request.body.size() - 11));
        }
        return texts;
    }

    SiteList sites;
    RunLog log{sites};
    RecordingLogView view;
    KeywordServiceStub stub;
    ServiceSettings services;
};

TEST_F(KeywordServicesTest, OneTokenServesAKeyTripleAndAChangedKeyFetchesAnother) {
    EXPECT_EQ(baidu(), "a");
    EXPECT_EQ(baidu(), "a");
    const std::vector<ServiceRequest> first = stub.requests(ServiceRoute::BaiduToken);
    ASSERT_EQ(first.size(), 1u) << "the token is fetched once for the keys";
    EXPECT_EQ(first[0].body, "grant_type=client_credentials&client_id=" + services.baiduApiKey +
                                 "&client_secret=" + services.baiduSecretKey);

    const ServiceSettings before = services;
    // The suffixes add up, so each round differs from the one before in a single key. A new token
    // each time shows that all three keys take part in the cache's comparison.
    for (std::string* key : {&services.baiduAppId, &services.baiduApiKey, &services.baiduSecretKey}) {
        *key += "x";
        EXPECT_EQ(baidu(), "a");
    }
    services = before;
    EXPECT_EQ(baidu(), "a");
    EXPECT_EQ(stub.requests(ServiceRoute::BaiduToken).size(), 5u)
        << "each changed key, and the first keys again (one token is kept), ask anew";
    EXPECT_EQ(lexerTokens(),
              (std::vector<std::string>{"token-1", "token-1", "token-2", "token-3", "token-4", "token-5"}));
}

TEST_F(KeywordServicesTest, ARejectedTokenIsDroppedAndTheNextCallFetchesOneOnce) {
    EXPECT_EQ(baidu(), "a");
    stub.rejectToken("token-1");
    EXPECT_EQ(baidu(), "") << "the call with the rejected token fails";
    EXPECT_EQ(view.messages.back(),
              gbk(u8"无法调用百度分词：") +
                  "{\"error_code\":110,\"error_msg\":\"Access token invalid or no longer valid\"}");
    EXPECT_EQ(baidu(), "a");
    EXPECT_EQ(baidu(), "a");
    // The second call sends token-1 and fails without a retry, which would show as a fifth lexer
    // request. The third call fetches token-2 and the fourth reuses it.
    EXPECT_EQ(lexerTokens(), (std::vector<std::string>{"token-1", "token-1", "token-2", "token-2"}));
}

TEST_F(KeywordServicesTest, FailedTokenRequestsGoOnWithAnEmptyTokenAndKeepTheCachedOne) {
    EXPECT_EQ(baidu(), "a");
    const std::string goodKey = services.baiduApiKey;
    // The good key is copied because services.baiduApiKey becomes "wrong" further down. For the
    // good key the reply holds a token that would show up in the lexer requests if the cached one
    // had been lost.
    stub.answer(ServiceRoute::BaiduToken, [goodKey](const ServiceRequest& request) {
        if (request.body.find(goodKey) == std::string::npos)
            return ServiceReply{"{\"error\":\"invalid_client\",\"error_description\":\"unknown client id\"}"};
        return ServiceReply{"{\"access_token\":\"unexpected\"}"};
    });
    KeywordCall preview = call("a");
    preview.siteIndex = 0;
    preview.preview = true;
    ServiceSettings wrongKeys = services;
    wrongKeys.baiduApiKey = "wrong";
    const std::size_t logged = view.messages.size();
    EXPECT_EQ(fetchBaiduKeywords(wrongKeys, preview), "");
    EXPECT_EQ(view.messages.size(), logged) << "a preview logs nothing";
    EXPECT_EQ(stub.requests(ServiceRoute::BaiduToken).size(), 4u) << "three attempts";
    EXPECT_EQ(lexerTokens().back(), "") << "the lexer is asked with an empty token";

    EXPECT_EQ(baidu(), "a") << "the token of the settings' keys is still cached";
    EXPECT_EQ(lexerTokens().back(), "token-1");

    // Outside a preview the same failure is logged, with a note before the reply that the token is
    // empty.
    services.baiduApiKey = "wrong";
    stub.answer(ServiceRoute::BaiduLexer, always({"{\"error_code\":110}"}));
    EXPECT_EQ(baidu(), "");
    EXPECT_EQ(view.messages.back(), gbk(u8"无法调用百度分词：(令牌为空){\"error_code\":110}"));
}

TEST_F(KeywordServicesTest, TheLexerGetsTheTargetsTextFilteredAndInGbk) {
    struct Case {
        int target;
        std::u8string expected; // the text member
    };
    // The title loses its space and exclamation mark, the content its tags, entity and full stop.
    // Line breaks stay: CR LF reaches the body as the two characters \n, which also part title and
    // content when both are sent.
    const Case cases[] = {
        {kSendTitle, u8"标题A1"},
        {kSendContent, u8"正文内容\\nx"},
        {kSendTitleAndContent, u8"标题A1\\n正文内容\\nx"},
    };
    for (const Case& c : cases) {
        services.baiduTarget = c.target;
        KeywordCall made = call(gbk(u8"标题 A1!"), gbk(u8"<p>正文&amp;内容。</p>\r\n<b>x</b>"));
        fetchBaiduKeywords(services, made);
        const ServiceRequest request = stub.requests(ServiceRoute::BaiduLexer).back();
        EXPECT_EQ(toHex(request.body), toHex("{\"text\":\"" + gbk(c.expected) + "\"}")) << c.target;
        EXPECT_EQ(request.header("Content-Type"), "application/json");
    }
    services.baiduTarget = kSendTitle;
    EXPECT_EQ(baidu(""), "");
    EXPECT_EQ(stub.requests(ServiceRoute::BaiduLexer).back().body, "{\"text\":\"\"}")
        << "an empty text is still sent";
}

TEST_F(KeywordServicesTest, LongTextsGoInSlicesCutBetweenCharacters) {
    services.baiduTarget = kSendTitleAndContent;
    const std::string content = repeated(gbk(u8"中"), 12000); // 24000 bytes; with "a" and CR LF in front, the
                                                              // cut at 20000 would split a character
    struct Case {
        const char* what;
        std::vector<ServiceReply> replies;
        int maxWords;
        std::string expected;
        std::size_t requests;
    };
    // A further slice is sent when the one before gave words and the maximum is not reached. So
    // the third case stops at x,y after one request, and the fourth does not get the z that a
    // second request would have brought.
    const Case cases[] = {
        {"both slices give words", {lexerItems({"x", "y"}), lexerItems({"z"})}, 0, "x,y,z", 2},
        {"a second slice without words", {lexerItems({"x", "y"}), lexerItems({})}, 0, "x,y", 2},
        {"the first slice reaches the maximum", {lexerItems({"x", "y", "z"})}, 2, "x,y", 1},
        {"a first slice without words", {lexerItems({}), lexerItems({"z"})}, 0, "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A server for each case starts the request count and the reply sequence at zero.
        KeywordServiceStub server;
        server.answer(ServiceRoute::BaiduLexer, inTurn(c.replies));
        server.start();
        ServiceSettings settings = settingsFor(server);
        settings.baiduTarget = kSendTitleAndContent;
        KeywordCall made = call("a", content, c.maxWords);
        EXPECT_EQ(fetchBaiduKeywords(settings, made), c.expected);
        EXPECT_EQ(server.requests(ServiceRoute::BaiduLexer).size(), c.requests);
    }

    KeywordCall made = call("a", content);
    fetchBaiduKeywords(services, made);
    const std::vector<std::string> texts = lexerTexts();
    ASSERT_EQ(texts.size(), 2u);
    // CR LF counts as two bytes though the body shows \n: 1 + 2 + 9998 * 2 = 19999. The other
    // 12000 - 9998 = 2002 characters make the second slice.
    EXPECT_EQ(texts[0], "a\\n" + repeated(gbk(u8"中"), 9998))
        << "19999 bytes: the next character stays whole";
    EXPECT_EQ(texts[1], repeated(gbk(u8"中"), 2002));
}

TEST_F(KeywordServicesTest, LineBreakItemsCountTowardsTheMaximumAndWordsAreUnescaped) {
    stub.answer(ServiceRoute::BaiduLexer, always(lexerItems({"a", "\\n", "b", "\\n", "c", "d"})));
    KeywordCall made = call("t", {}, 5);
    EXPECT_EQ(fetchBaiduKeywords(services, made), "a,b,c") << "five items read, two of them line breaks";
    EXPECT_EQ(made.rawReply, "") << "emptied when words were found";
    EXPECT_EQ(made.title, "t") << "an engine call changes nothing";
    EXPECT_EQ(view.messages,
              (std::vector<std::string>{gbk(u8"正在调用百度分词.."), gbk(u8"成功调用百度分词：a,b,c")}));

    stub.answer(ServiceRoute::BaiduLexer,
                always(lexerItems({"\\u4e2d\\u6587", "a\\/b", "say \\\"hi\\\"", "\\n", "\\n", "c"})));
    EXPECT_EQ(baidu(), gbk(u8"中文") + ",a/b,say \"hi\",c");
}

TEST_F(KeywordServicesTest, BaiduPreviewWritesTheWordsBackByTarget) {
    struct Case {
        int target;
        std::vector<std::string> items;
        std::string title;
        std::string content;
    };
    // A line break item becomes CR LF. With both boxes as target the first break divides them: x
    // goes to the title, and y, break, z to the content. A reply without items empties both.
    const Case cases[] = {
        {kSendTitle, {"x", "\\n", "y"}, "x\r\ny", "body"},
        {kSendContent, {"x", "\\n", "y"}, "title", "x\r\ny"},
        {kSendTitleAndContent, {"x", "\\n", "y", "\\n", "z"}, "x", "y\r\nz"},
        {kSendTitleAndContent, {}, "", ""},
    };
    for (const Case& c : cases) {
        services.baiduTarget = c.target;
        stub.answer(ServiceRoute::BaiduLexer, always(lexerItems(c.items)));
        KeywordCall made = call("title", "body");
        made.preview = true;
        fetchBaiduKeywords(services, made);
        EXPECT_EQ(made.title, c.title) << c.target;
        EXPECT_EQ(made.content, c.content) << c.target;
    }
}

TEST_F(KeywordServicesTest, IflytekSignsItsRequestWithTheUnixTime) {
    stub.answer(ServiceRoute::Iflytek, always(iflytekWords({"\\u6807\\u9898", "words"})));
    services.iflytekTarget = kSendTitleAndContent;
    KeywordCall made = call(gbk(u8"标题 A"), gbk(u8"<p>正 文&amp;</p>\r\n"));
    const long long before = std::time(nullptr);
    EXPECT_EQ(fetchIflytekKeywords(services, made), gbk(u8"标题") + ",words");
    const long long after = std::time(nullptr);

    const std::vector<ServiceRequest> requests = stub.requests(ServiceRoute::Iflytek);
    ASSERT_EQ(requests.size(), 1u);
    const ServiceRequest& request = requests[0];
    // The title keeps its space, while the content loses its tags, its space and the final CR LF,
    // and its entity has become a plain &. The two are joined with CR LF and sent as
    // percent-encoded UTF-8, although they were given in GBK.
    EXPECT_EQ(request.body, "text=%E6%A0%87%E9%A2%98%20A%0D%0A%E6%AD%A3%E6%96%87%26");
    // The checksum is worked out from the time that was sent, so it holds even if the second
    // changes during the call. The time itself must lie between the two readings, with one second
    // to spare.
    const std::string time = request.header("X-CurTime");
    EXPECT_GE(std::atoll(time.c_str()), before);
    EXPECT_LE(std::atoll(time.c_str()), after + 1);
    EXPECT_EQ(request.header("X-Appid"), services.iflytekAppId);
    EXPECT_EQ(request.header("X-Param"), "eyI3rHEcGjgiVAHpGD0eWH90Dl9=");
    EXPECT_EQ(request.header("X-CheckSum"),
              md5Hex(services.iflytekApiKey + time + "eyI3rHEcGjgiVAHpGD0eWH90Dl9="));
    EXPECT_EQ(view.messages,
              (std::vector<std::string>{gbk(u8"正在调用讯飞提词.."), gbk(u8"成功调用讯飞提词：标题,words")}));
}

TEST_F(KeywordServicesTest, CoreWordsSendTheKeyInAHeaderOverTheAddressScheme) {
    stub.answer(ServiceRoute::CoreWord, always(coreWords({"one", "two", "three"})));
    services.coreWordTarget = kSendTitle;
    KeywordCall made = call(gbk(u8"标 题"), {}, 2);
    EXPECT_EQ(fetch5118Keywords(services, made), "one,two");
    const ServiceRequest request = stub.requests(ServiceRoute::CoreWord).back();
    EXPECT_EQ(request.body, "txt=%E6%A0%87%20%E9%A2%98") << "spaces of the title stay";
    EXPECT_EQ(request.header("Authorization"), services.coreWordKey);
    EXPECT_EQ(request.header("Content-Type"), "application/x-www-form-urlencoded; charset=UTF-8");

    // The address has no scheme here and the stub speaks TLS, so the call succeeds only if https
    // is assumed.
    services.coreWordAddress = stub.host();
    EXPECT_EQ(fetch5118Keywords(services, made), "one,two") << "without a scheme the address is https";

    // This stub has no TLS and a word of its own, so the result shows which server answered.
    KeywordServiceStub plain(false);
    plain.answer(ServiceRoute::CoreWord, always(coreWords({"plain"})));
    plain.start();
    services.coreWordAddress = plain.origin();
    EXPECT_EQ(fetch5118Keywords(services, made), "plain") << "http when the address says so";
}

TEST_F(KeywordServicesTest, ExtractionTextsAreCutBetweenCharacters) {
    services.iflytekTarget = services.coreWordTarget = kSendContent;
    // The text has 1 + 8000 * 2 = 16001 GBK bytes, and the single byte in front makes an even cut
    // fall inside a character. The first service gets 1 + 7499 * 2 = 14999 bytes, the second 1 +
    // 4999 * 2 = 9999, counted before the encoding for the body lengthens them.
    const std::string content = "a" + repeated(gbk(u8"中"), 8000);
    KeywordCall made = call("t", content);
    fetchIflytekKeywords(services, made);
    fetch5118Keywords(services, made);
    EXPECT_EQ(stub.requests(ServiceRoute::Iflytek).back().body,
              "text=" + urlEncode("a" + repeated(gbk(u8"中"), 7499), true));
    EXPECT_EQ(stub.requests(ServiceRoute::CoreWord).back().body,
              "txt=" + urlEncode("a" + repeated(gbk(u8"中"), 4999), true));
}

TEST_F(KeywordServicesTest, ExtractionPreviewsShowTheWordsOrTheReplyInTheTargetsBoxes) {
    struct Case {
        int target;
        ServiceReply reply;
        std::string title;
        std::string content;
    };
    const std::string failure = "{\"code\":\"10105\",\"desc\":\"illegal access\"}";
    // Unlike the lexer preview, nothing is divided: the comma list, or the raw reply when there
    // are no words, goes whole into each targeted box. The other box keeps its text.
    const Case cases[] = {
        {kSendTitleAndContent, iflytekWords({"x", "y"}), "x,y", "x,y"},
        {kSendTitle, iflytekWords({"x"}), "x", "body"},
        {kSendContent, iflytekWords({"x"}), "title", "x"},
        {kSendTitleAndContent, {failure}, failure, failure},
    };
    for (const Case& c : cases) {
        services.iflytekTarget = c.target;
        stub.answer(ServiceRoute::Iflytek, always(c.reply));
        KeywordCall made = call("title", "body");
        made.preview = true;
        made.siteIndex = 0;
        fetchIflytekKeywords(services, made);
        EXPECT_EQ(made.title, c.title) << c.target;
        EXPECT_EQ(made.content, c.content) << c.target;
    }
    EXPECT_TRUE(view.messages.empty()) << "previews log nothing";
}

TEST_F(KeywordServicesTest, BadRepliesGiveNoWordsAndLogTheReply) {
    struct Case {
        const char* what;
        ServiceReply reply;
        bool replyKept; // false: nothing came back in time
    };
    const std::string big(10u << 20, 'x');
    // The first four bodies arrive and must end up in rawReply and the log line, whatever their
    // status or type. The last takes 3000 ms against a time-out of 1 second, so rawReply stays
    // empty and the log line is the bare failure text.
    const Case cases[] = {
        {"an HTML error page", {"<html><body>502 Bad Gateway</body></html>", "text/html", 502}, true},
        {"an empty body", {""}, true},
        {"invalid JSON", {"{\"items\":[{\"item\":\"a\""}, true},
        {"10 MB of garbage", {big, "text/plain"}, true},
        {"a reply after the time-out",
         {"{}", "application/json", 200, std::chrono::milliseconds(3000)},
         false},
    };
    using Client = std::string (*)(const ServiceSettings&, KeywordCall&);
    struct Service {
        ServiceRoute route;
        Client client;
        std::u8string failure;
    };
    const Service clients[] = {
        {ServiceRoute::BaiduLexer, fetchBaiduKeywords, u8"无法调用百度分词："},
        {ServiceRoute::Iflytek, fetchIflytekKeywords, u8"无法调用讯飞提词："},
        {ServiceRoute::CoreWord, fetch5118Keywords, u8"无法调用5118提词："},
    };
    for (const Service& service : clients) {
        // The token route keeps the stub's default answer, so the Baidu rows fail at the lexer and
        // not before it.
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            stub.answer(service.route, always(c.reply));
            KeywordCall made = call("title", "body");
            made.timeoutSeconds = 1;
            EXPECT_EQ(service.client(services, made), "");
            EXPECT_EQ(made.rawReply.size(), c.replyKept ? c.reply.body.size() : 0u);
            EXPECT_EQ(made.title, "title");
            EXPECT_EQ(made.content, "body");
            EXPECT_EQ(view.messages.back(), gbk(service.failure) + made.rawReply);
        }
    }
}

TEST_F(KeywordServicesTest, AWordFieldInAServiceModeAsksForTheDrawnCountWithTheProgramsSettings) {
    stub.answer(ServiceRoute::CoreWord, always(coreWords({"one", "two", "three"})));
    services.coreWordTarget = kSendContent;
    // fillWordFields is given no service settings and uses the program's, so the test's are put
    // there for the call. They are replaced again afterwards, since later tests would otherwise be
    // sent to a stub that is gone.
    serviceSettings().replace(services);
    SiteRecord site = makeSiteRecord();
    site.keywordMode = static_cast<std::int32_t>(WordSourceMode::Service5118Keywords);
    // Equal bounds leave 2 as the sole count that can be drawn. The empty modes below keep the
    // other fields from calling a service.
    site.keywordMin = site.keywordMax = 2;
    site.tagMode = site.shortTitleMode = static_cast<std::int32_t>(WordSourceMode::LeaveEmpty);
    RunLock runLock{false};
    SharedCaches caches{runLock};
    fillWordFields(site, "title", "body", "", caches, 3);
    serviceSettings().replace(ServiceSettings());

    EXPECT_EQ(site.articleKeywords, "one,two");
    EXPECT_EQ(site.articleTags, "");
    EXPECT_EQ(stub.requests(ServiceRoute::CoreWord).back().body, "txt=body");
    EXPECT_EQ(view.messages,
              (std::vector<std::string>{gbk(u8"正在调用5118提词.."), gbk(u8"成功调用5118提词：one,two")}));
}

TEST(ServiceSettings, ReadFromTheSectionWithDefaultsForWhatItLacks) {
    SettingsStore store;
    store.setText("[other]\r\nx=1");
    const ServiceSettings defaults = readServiceSettings(store);
    EXPECT_EQ(defaults.baiduTarget, kSendTitle);
    EXPECT_EQ(defaults.iflytekTarget, kSendTitleAndContent);
    EXPECT_EQ(defaults.coreWordTarget, kSendTitleAndContent);
    EXPECT_EQ(defaults.baiduApiKey, "") << "no key is built in";
    EXPECT_EQ(defaults.coreWordAddress, "https://apis.5118.com");

    // Baidu has both buttons off (假), which means title and content, whereas the missing buttons
    // above mean the title. For iFlytek the content is on (真). For 5118 both are on and the title
    // wins. The lexer host is absent and keeps its default.
    store.setText(
        gbk(u8"[外调接口]\r\n"
            u8"编辑框百度分词APPID=id\r\n编辑框百度分词APIKey=api\r\n编辑框百度分词SecretKey=secret\r\n"
            u8"单选框百度标题=假\r\n单选框百度内容=假\r\n"
            u8"编辑框讯飞分词APPID=fid\r\n编辑框讯飞分词APIKey=fkey\r\n单选框讯飞内容=真\r\n"
            u8"编辑框5118分词APIKey=ckey\r\n单选框5118标题=真\r\n单选框5118内容=真\r\n"
            u8"5118提词接口地址=http://127.0.0.1:9\r\n讯飞提词接口主机=127.0.0.1:8\r\n"));
    const ServiceSettings read = readServiceSettings(store);
    EXPECT_EQ(read.baiduAppId + read.baiduApiKey + read.baiduSecretKey, "idapisecret");
    EXPECT_EQ(read.baiduTarget, kSendTitleAndContent);
    EXPECT_EQ(read.iflytekAppId + read.iflytekApiKey, "fidfkey");
    EXPECT_EQ(read.iflytekTarget, kSendContent);
    EXPECT_EQ(read.coreWordKey, "ckey");
    EXPECT_EQ(read.coreWordTarget, kSendTitle) << "the first selected button decides";
    EXPECT_EQ(read.coreWordAddress, "http://127.0.0.1:9");
    EXPECT_EQ(read.iflytekHost, "127.0.0.1:8");
    EXPECT_EQ(read.baiduLexerHost, "aip.baidubce.com");
}

TEST(ServiceHelpers, Md5AndTheUnixTimeWhateverTheTimeZone) {
    EXPECT_EQ(md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");

    const char* zone = std::getenv("TZ");
    const bool hadZone = zone != nullptr;
    // Copied because setenv may overwrite what getenv points to; hadZone tells an unset variable
    // from an empty one.
    const std::string previous = hadZone ? zone : "";
    ::setenv("TZ", "Asia/Shanghai", 1);
    ::tzset();
    // Shanghai is 8 hours ahead of UTC, so local time taken for UTC would miss the window by 28800
    // seconds.
    const long long before = std::time(nullptr);
    const long long shown = std::atoll(unixTimeText().c_str());
    const long long after = std::time(nullptr);
    // The zone belongs to the whole process, so it is put back for the tests that follow.
    if (hadZone)
        ::setenv("TZ", previous.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
    EXPECT_GE(shown, before);
    EXPECT_LE(shown, after + 1);
}

} // namespace
