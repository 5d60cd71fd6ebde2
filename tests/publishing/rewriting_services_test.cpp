/*
 * Runs the 5118 and AI rewriting calls against a local stub and checks what goes out, what comes
 * back into the article and what is logged or shown. The fixture installs a recording log view and
 * text viewer and points both service addresses at the stub; a test then sets a reply, makes a
 * RewriteCall and compares. That call is input and output at once: success overwrites its title
 * and content, failure leaves them alone. Tags travel as {x} and return in order, while line
 * breaks, tabs and &nbsp; have markers of their own. The last test reads the settings and needs no
 * service.
 */
#include "publishing/rewriting_services.h"

#include "foundation/text/web_encodings.h"
#include "http/http_transfer.h"
#include "platform/gbk_literal.h"
#include "platform/text_viewer.h"
#include "settings/settings_store.h"
#include "sites/run_log.h"
#include "sites/site_list.h"
#include "stubs/keyword_service_stub.h"
#include "stubs/test_certificates.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

namespace {

std::string gbk(std::u8string_view utf8) {
    return gbkFromUtf8(utf8);
}

std::string repeated(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

// Keeps only the message column of each log row, in the order of arrival, as GBK text.
class RecordingLogView final : public LogView {
public:
    void appendLogRow(const std::string&, const std::string&, const std::string& message) override {
        messages.push_back(message);
    }
    std::vector<std::string> messages;
};

// Records what would be shown, and whether the wait would have been given up at once.
class RecordingViewer final : public TextViewer {
public:
    void showText(const std::string& text, const std::function<bool()>& giveUp) override {
        shown.push_back(text);
        // Asked once and at once, with no waiting. An empty function counts as not giving up.
        gaveUp.push_back(giveUp && giveUp());
    }
    std::vector<std::string> shown;
    std::vector<bool> gaveUp;
};

// The GBK text of a form member as the client sent it (percent-encoded UTF-8).
std::string sentMember(const ServiceRequest& request, const std::string& name) {
    const std::string marker = name + "=";
    const std::size_t at = request.body.find(marker);
    // Takes everything behind the marker up to the end of the body, so it suits only the last
    // member of a form, which txt and wenzhang are. A missing member gives an empty text, the same
    // as an empty one.
    return at == std::string::npos ? std::string() : urlDecode(request.body.substr(at + marker.size()), true);
}

ServiceReply dataReply(const std::string& gbkData) {
    // The data goes into the JSON unescaped, so callers write the escapes themselves: "\\n" in a
    // literal arrives as a line break. A bare quote or backslash would break the reply.
    return {"{\"errcode\":\"0\",\"data\":\"" + gbkToUtf8(gbkData, true) + "\"}"};
}

// A 5118 service that hands the text back as it came.
ServiceReply echo5118(const ServiceRequest& request) {
    return dataReply(sentMember(request, "txt"));
}

ServiceReply echoAi(const ServiceRequest& request) {
    // The AI service answers with the bare text, not with JSON.
    return {gbkToUtf8(sentMember(request, "wenzhang"), true), "text/plain; charset=utf-8"};
}

ServiceHandler always(ServiceReply reply) {
    // The handler holds its own copy of the reply and gives it for as many requests as come.
    return [reply](const ServiceRequest&) { return reply; };
}

class RewritingServicesTest : public ::testing::Test {
protected:
    RewritingServicesTest() {
        setTestCertificateAuthority(testCertificates().authorityPem);
        log.setView(&view);
        installRunLog(&log);
        setTextViewer(&viewer);
        // Has to come before the addresses are read, as they belong to the running stub.
        stub.start();
        services.rewriteAddress = stub.origin();
        services.aiRewriteAddress = stub.host(); // https when no scheme is given
        services.smartReplaceKey = "replace-key";
        services.smartRewriteKey = "rewrite-key";
        // The space and the ampersand would damage a query string unless the key is encoded.
        services.aiRewriteKey = "ai key&1";
    }
    ~RewritingServicesTest() override {
        // The viewer and the log are installed globally but live in this fixture, so both are
        // taken out before the members are destroyed.
        setTextViewer(nullptr);
        installRunLog(nullptr);
    }

    RewriteCall call(const std::string& title, const std::string& content, bool titleToo = false,
                     int overLimitMode = kSendWholeText) const {
        RewriteCall made;
        made.key = "the-key";
        made.title = title;
        made.content = content;
        // Calls with a site index are logged; index 0 stands for the window, whose calls are not.
        made.siteIndex = 1;
        made.rewriteTitleToo = titleToo;
        made.overLimitMode = overLimitMode;
        return made;
    }

    ServiceRequest onlyRequest(ServiceRoute route) const {
        const std::vector<ServiceRequest> requests = stub.requests(route);
        // EXPECT instead of ASSERT, because an ASSERT cannot be used in a function that returns a
        // value. The check below then avoids reading the front of an empty vector.
        EXPECT_EQ(requests.size(), 1u);
        return requests.empty() ? ServiceRequest{} : requests.front();
    }

    // Stands before the log, which is constructed from it; members are initialized in the order of
    // declaration.
    SiteList sites;
    RunLog log{sites};
    RecordingLogView view;
    RecordingViewer viewer;
    KeywordServiceStub stub;
    ServiceSettings services;
};

TEST_F(RewritingServicesTest, RewriteWithTitleGivesTheTitleLineAndTheBodyWithItsTagsBack) {
    // The first line of the reply becomes the title and the rest the body. The four {x} take back
    // <p>, </p>, <p class="a"> and </p> in that order, and line breaks return as CR LF.
    stub.answer(ServiceRoute::SmartRewrite, always(dataReply(gbk(u8"新标题\\n{x}新一{x}\\n{x}新二{x}"))));
    RewriteCall made = call(gbk(u8"标题"), gbk(u8"<p>一</p>\r\n<p class=\"a\">二</p>"), true);
    // The last argument picks the service: 1 rewrites, 0 replaces words.
    const std::string result = rewriteBy5118(services, made, 1);

    EXPECT_EQ(made.title, gbk(u8"新标题"));
    EXPECT_EQ(made.content, gbk(u8"<p>新一</p>\r\n<p class=\"a\">新二</p>"));
    EXPECT_EQ(result, made.title + "\r\n" + made.content);
    // Empty after success; a refused call keeps the service's answer here.
    EXPECT_EQ(made.rawReply, "");
    const ServiceRequest request = onlyRequest(ServiceRoute::SmartRewrite);
    EXPECT_EQ(request.target, "/wyc/rewrite");
    EXPECT_EQ(request.header("Authorization"), "the-key");
    EXPECT_EQ(request.header("Content-Type"), "application/x-www-form-urlencoded; charset=UTF-8");
    EXPECT_TRUE(request.body.starts_with("&txt=")) << request.body;
    EXPECT_EQ(sentMember(request, "txt"), gbk(u8"标题{n}{x}一{x}{n}{x}二{x}"));
    EXPECT_EQ(view.messages, (std::vector<std::string>{gbk(u8"正在调用5118智能改写伪原创..标题"),
                                                       gbk(u8"成功调用5118智能改写伪原创：新标题")}));
}

TEST_F(RewritingServicesTest, RewritingRepairsDamagedPlaceholdersAndDropsThoseWithoutATag) {
    // Half a placeholder counts as a whole one: "{x" takes <b> and "x}" takes </b>. The article
    // has no more tags, so the remaining {x} and the final "{x" vanish and only B and C are left.
    stub.answer(ServiceRoute::SmartRewrite, always(dataReply("{xA x}B{x}C{x")));
    RewriteCall made = call("t", "<b>a</b>b");
    rewriteBy5118(services, made, 1);
    EXPECT_EQ(made.content, "<b>A </b>BC");
    EXPECT_EQ(made.title, "t") << "the title was not sent";
}

// The article sends three placeholders and gets one back. It takes <i>, and the unused </i> and
// <br> are put at the end so that the markup stays complete.
TEST_F(RewritingServicesTest, WordReplacementAppendsTheTagsLeftOver) {
    stub.answer(ServiceRoute::SmartReplace, always(dataReply("{x}b")));
    RewriteCall made = call("t", "<i>a</i><br>");
    rewriteBy5118(services, made, 0);
    EXPECT_EQ(made.content, "<i>b</i><br>");
    EXPECT_EQ(onlyRequest(ServiceRoute::SmartReplace).target, "/wyc/akey");
    EXPECT_EQ(view.messages.back(), gbk(u8"成功调用5118智能换词伪原创：t"));
}

// Text that looks like a placeholder, whole or damaged, has to survive the trip. The echoing stub
// returns what it got, so any difference comes from the encoding and decoding on this side.
TEST_F(RewritingServicesTest, TheArticlesOwnBracesTabsAndSpacesComeBackAsTheyWere) {
    const std::string content =
        "<style>p{text-indent:2em}\r\n.x{padding:0}</style><p>{x}&nbsp;a\tb {n} x} {t</p>";
    for (const int type : {0, 1}) {
        stub.answer(type == 0 ? ServiceRoute::SmartReplace : ServiceRoute::SmartRewrite, echo5118);
        RewriteCall made = call("t", content, true);
        EXPECT_EQ(rewriteBy5118(services, made, type), "t\r\n" + content) << type;
    }
    const std::string sent = sentMember(onlyRequest(ServiceRoute::SmartRewrite), "txt");
    // The style rule contains "{text", whose start could be taken for a damaged {t}, so it must
    // not go out as it is.
    EXPECT_EQ(sent.find("{text"), std::string::npos) << sent;
    EXPECT_NE(sent.find("a{t}b"), std::string::npos) << sent;
    // The article's &nbsp; travels as {p}.
    EXPECT_NE(sent.find("{x}{p}a"), std::string::npos) << sent;
}

TEST_F(RewritingServicesTest, OverLimitModesCutOrKeepTheRestCountingTheTitleLine) {
    const std::string content = repeated(gbk(u8"字"), 7000);
    struct Case {
        bool aiService;
        int mode;
        int sentChars; // the content's characters that go out
        std::string contentAfter;
    };
    // The limits work out to 5000 characters for 5118 and 6000 for the AI service. The title "T"
    // takes one and its line break two, counted as CR LF even where {n} is sent: 5000 - 1 - 2 =
    // 4997 and 6000 - 3 = 5997. Characters count, not bytes, since each one here takes two bytes
    // in GBK. The cut mode loses the rest; the keep mode puts the original rest behind the
    // rewritten part.
    const Case cases[] = {
        {false, kSendWholeText, 7000, content},
        {false, kCutOverLimit, 4997, repeated(gbk(u8"字"), 4997)},
        {false, kKeepOverLimitAsOriginal, 4997, content},
        {true, kCutOverLimit, 5997, repeated(gbk(u8"字"), 5997)},
        {true, kKeepOverLimitAsOriginal, 5997, content},
    };
    stub.answer(ServiceRoute::SmartRewrite, echo5118);
    stub.answer(ServiceRoute::AiRewrite, echoAi);
    for (const Case& test : cases) {
        RewriteCall made = call("T", content, true, test.mode);
        test.aiService ? rewriteByAiService(services, made) : rewriteBy5118(services, made, 1);
        const ServiceRoute route = test.aiService ? ServiceRoute::AiRewrite : ServiceRoute::SmartRewrite;
        // The stub collects requests over all cases, so the latest one belongs to this case.
        const std::string sent = sentMember(stub.requests(route).back(), test.aiService ? "wenzhang" : "txt");
        const std::string separator = test.aiService ? "\r\n" : "{n}";
        EXPECT_EQ(sent, "T" + separator + repeated(gbk(u8"字"), test.sentChars)) << test.mode;
        EXPECT_EQ(made.content, test.contentAfter) << test.aiService << " " << test.mode;
    }
}

TEST_F(RewritingServicesTest, TheCutMovesBackBeforeAPlaceholderItWouldSplit) {
    // The opening tag becomes {x} at characters 4999 to 5001, so a cut at 5000 would leave "{x"
    // behind. It moves back to 4998, and both tags stay in the part that is kept as original.
    const std::string content = repeated("a", 4998) + "<b>" + repeated("c", 100) + "</b>";
    stub.answer(ServiceRoute::SmartRewrite, echo5118);
    RewriteCall made = call("t", content, false, kKeepOverLimitAsOriginal);
    rewriteBy5118(services, made, 1);
    EXPECT_EQ(sentMember(onlyRequest(ServiceRoute::SmartRewrite), "txt"), repeated("a", 4998));
    EXPECT_EQ(made.content, content);
}

TEST_F(RewritingServicesTest, AFailureLeavesTheArticleAndLogsTheReasonButNeverTheKey) {
    const std::string content = "<p>a{b}</p>";
    // No reply has been set for this route, so the stub refuses the key by itself.
    RewriteCall refused = call("t", content);
    refused.key = "secret-key";
    EXPECT_EQ(rewriteBy5118(services, refused, 1), "");
    EXPECT_EQ(refused.title + refused.content, "t" + content);
    EXPECT_EQ(refused.rawReply, "{\"errcode\":\"100102\",\"errmsg\":\"key invalid\",\"data\":null}");
    EXPECT_EQ(view.messages.back(), gbk(u8"无法调用5118智能改写伪原创：") + refused.rawReply);

    // With neither a key nor any text in the reply, the log gives the missing key as the reason.
    stub.answer(ServiceRoute::SmartReplace, always({""}));
    RewriteCall keyless = call("t", content);
    keyless.key.clear();
    EXPECT_EQ(rewriteBy5118(services, keyless, 0), "");
    EXPECT_EQ(keyless.content, content);
    EXPECT_EQ(view.messages.back(), gbk(u8"无法调用5118智能换词伪原创：没有设置好key"));

    RewriteCall fromWindow = call("t", content);
    fromWindow.key.clear();
    fromWindow.siteIndex = 0;
    rewriteBy5118(services, fromWindow, 0);
    EXPECT_EQ(fromWindow.rawReply, "") << "the window's calls log nothing";
    // Two logged calls with two rows each, the start and the failure; the call from the window
    // adds none.
    EXPECT_EQ(view.messages.size(), 4u);
    for (const std::string& message : view.messages)
        EXPECT_EQ(message.find("secret-key"), std::string::npos) << message;
}

TEST_F(RewritingServicesTest, TheSitesRewriteTypeChoosesServiceKeyAndBody) {
    struct Case {
        int rewriteType;
        ServiceRoute route;
        std::string key;
        std::string bodyBeforeText;
        std::u8string logged;
    };
    // Type 1 replaces words, 3 goes to the AI service, and 2, 4 and 7 rewrite, where 4 adds
    // retype=1 and 7 is treated like 2. The AI request has no Authorization header, which the stub
    // reports as "(none)", because its key goes into the address.
    const Case cases[] = {
        {1, ServiceRoute::SmartReplace, "replace-key", "&txt=", u8"正在调用5118智能换词伪原创..t"},
        {2, ServiceRoute::SmartRewrite, "rewrite-key", "&txt=", u8"正在调用5118智能改写伪原创..t"},
        {4, ServiceRoute::SmartRewrite, "rewrite-key", "retype=1&txt=", u8"正在调用5118智能改写伪原创..t"},
        {7, ServiceRoute::SmartRewrite, "rewrite-key", "&txt=", u8"正在调用5118智能改写伪原创..t"},
        {3, ServiceRoute::AiRewrite, "(none)", "wenzhang=", u8"正在调用飞鸮AI伪原创..t"},
    };
    services.rewriteTitleToo = false;
    for (const Case& test : cases) {
        RewriteCall made = call("t", "c");
        // Replaces the key that call() filled in with the one from the settings, as the header
        // check shows.
        rewriteForSite(services, test.rewriteType, made);
        const ServiceRequest request = stub.requests(test.route).back();
        EXPECT_EQ(request.header("Authorization"), test.key) << test.rewriteType;
        EXPECT_EQ(request.body, test.bodyBeforeText + "c") << test.rewriteType;
        // The last row tells the outcome, so the announcement of the call is the one before it.
        EXPECT_EQ(view.messages.at(view.messages.size() - 2), gbk(test.logged)) << test.rewriteType;
    }
    RewriteCall untouched = call("t", "c");
    EXPECT_EQ(rewriteForSite(services, 0, untouched), "");
    // Five cases made five requests, so type 0 contacted no service.
    EXPECT_EQ(stub.requests(ServiceRoute::SmartReplace).size() +
                  stub.requests(ServiceRoute::SmartRewrite).size() +
                  stub.requests(ServiceRoute::AiRewrite).size(),
              5u);
}

TEST_F(RewritingServicesTest, AiServiceSendsVersionAndEncodedKeyAndShowsItsReply) {
    stub.answer(ServiceRoute::AiRewrite,
                always({utf8Bytes(u8"新标题\n{x}新内容{x}\n第二段"), "text/plain; charset=utf-8"}));
    // Five tags go out as {x}a{x}{x}b{x}{x}, but the reply uses only two, which take <p> and </p>.
    // Unlike word replacement, the other three are lost.
    RewriteCall made = call(gbk(u8"标题"), "<p>a</p><p>b</p><br>", true);
    made.key = services.aiRewriteKey;
    made.version = 0;
    const std::string result = rewriteByAiService(services, made);
    EXPECT_EQ(result, made.title + "\r\n" + made.content);

    EXPECT_EQ(made.title, gbk(u8"新标题"));
    EXPECT_EQ(made.content, gbk(u8"<p>新内容</p>\r\n第二段")) << "leftover tags are not appended";
    const ServiceRequest request = onlyRequest(ServiceRoute::AiRewrite);
    // Version 0 goes out as v=1. Without encoding, the ampersand would end the key early and start
    // another parameter.
    EXPECT_EQ(request.target, "/api.php?json=0&v=1&key=ai%20key%261");
    EXPECT_EQ(request.body, "wenzhang=" + urlEncode(gbk(u8"标题\r\n{x}a{x}{x}b{x}{x}"), true));
    EXPECT_EQ(request.header("Authorization"), "(none)");
    // The viewer gets the reply as it came, with the placeholders still in it and the line breaks
    // unchanged.
    EXPECT_EQ(viewer.shown, (std::vector<std::string>{gbk(u8"新标题\n{x}新内容{x}\n第二段")}));
    EXPECT_EQ(view.messages.back(), gbk(u8"成功调用飞鸮AI伪原创：新标题"));
}

TEST_F(RewritingServicesTest, AiErrorStatusIsNoReplyAndAnEmptyNewTitleKeepsTheOld) {
    // An error status makes the call fail even though the body has text; that text is still shown
    // and logged as the reason.
    stub.answer(ServiceRoute::AiRewrite, always({"quota exceeded", "text/plain", 503}));
    RewriteCall refused = call("t", "<p>c</p>", true);
    EXPECT_EQ(rewriteByAiService(services, refused), "");
    EXPECT_EQ(refused.title + refused.content, "t<p>c</p>");
    EXPECT_EQ(viewer.shown.back(), "quota exceeded") << "the reply is shown whatever it is";
    EXPECT_EQ(view.messages.back(), gbk(u8"无法调用飞鸮AI伪原创：quota exceeded"));

    // With no line break there is no title line, so the whole reply becomes the body and the old
    // title stays.
    stub.answer(ServiceRoute::AiRewrite, always({"{x}whole reply{x}", "text/plain"}));
    RewriteCall oneLine = call("old title", "<p>c</p>", true);
    EXPECT_EQ(rewriteByAiService(services, oneLine), "old title\r\n<p>whole reply</p>");
    EXPECT_EQ(oneLine.title, "old title");
}

// The viewer is handed a question that reads the run's stop flag: false while it is 0, true once
// it is 1. With showReply off the viewer is not called at all, so its count stays at two, and the
// reply is still used.
TEST_F(RewritingServicesTest, AiReplyWaitEndsOnTheRunsStopAndIsSkippedWhenUnattended) {
    stub.answer(ServiceRoute::AiRewrite, always({"reply", "text/plain"}));
    std::atomic<int> stop{0};
    RewriteCall attended = call("t", "c");
    attended.stopFlag = &stop;
    rewriteByAiService(services, attended);
    stop = 1;
    rewriteByAiService(services, attended);
    EXPECT_EQ(viewer.gaveUp, (std::vector<bool>{false, true}));

    RewriteCall unattended = call("t", "c");
    unattended.showReply = false;
    EXPECT_EQ(rewriteByAiService(services, unattended), "t\r\nreply");
    EXPECT_EQ(viewer.shown.size(), 2u);
}

// An empty address ends the call before any request and leaves the article as it was.
TEST_F(RewritingServicesTest, AiServiceWithoutAnAddressSendsNothing) {
    services.aiRewriteAddress.clear();
    RewriteCall made = call("t", "c");
    EXPECT_EQ(rewriteByAiService(services, made), "");
    EXPECT_TRUE(stub.requests(ServiceRoute::AiRewrite).empty());
    EXPECT_EQ(made.content, "c");
}

TEST_F(RewritingServicesTest, AFailedRewriteSkipsTheArticleOnlyWhenTheSettingsSaySo) {
    services.rewriteTitleToo = false;
    RewriteCall kept = call("t", "c");
    // The result tells whether to go on with the article. The stub refuses the key, yet by default
    // the article goes on with its original text.
    EXPECT_TRUE(rewriteArticle(services, 2, kept));
    EXPECT_EQ(kept.title + kept.content, "tc");

    services.skipOnRewriteFailure = true;
    RewriteCall notRewritten = call("t", "c");
    EXPECT_TRUE(rewriteArticle(services, 0, notRewritten));
    // The single request comes from the first call above; type 0 is no failure, so the article
    // goes on even with skipping enabled.
    EXPECT_EQ(stub.requests(ServiceRoute::SmartRewrite).size(), 1u) << "type 0 calls nothing";

    RewriteCall skipped = call("t", "c");
    EXPECT_FALSE(rewriteArticle(services, 2, skipped));
    EXPECT_EQ(
        std::vector<std::string>(view.messages.end() - 2, view.messages.end()),
        (std::vector<std::string>{gbk(u8"跳过更新：t"), gbk(u8"跳过原因：伪原创字数超出，导致失败，并且没有启"
                                                            u8"用截断或保留功能，又启用了失败跳过更新。")}));

    // With skipping still enabled, a successful rewrite lets the article through.
    stub.answer(ServiceRoute::SmartRewrite, echo5118);
    RewriteCall rewritten = call("t", "c");
    EXPECT_TRUE(rewriteArticle(services, 2, rewritten));
}

TEST(RewritingSettings, ReadFromTheSectionWithDefaultsAndTheOlderKey) {
    SettingsStore store;
    // The section is missing altogether, so every value read below is a default.
    store.setText("[other]\r\nx=1");
    const ServiceSettings defaults = readServiceSettings(store);
    EXPECT_EQ(defaults.smartReplaceKey + defaults.smartRewriteKey + defaults.aiRewriteKey, "");
    EXPECT_EQ(defaults.aiRewriteVersion, 1);
    EXPECT_TRUE(defaults.rewriteTitleToo);
    EXPECT_FALSE(defaults.skipOnRewriteFailure);
    EXPECT_EQ(defaults.overLimitMode, kKeepOverLimitAsOriginal);
    EXPECT_EQ(defaults.rewriteAddress, "https://apis.5118.com");
    EXPECT_EQ(defaults.aiRewriteAddress, "");

    // The older key name still fills smartReplaceKey when the newer one is absent. The version is
    // stored as an index from zero, so 2 is read as 3. With keeping switched off and no cutting
    // set, the whole text is sent.
    store.setText(
        gbk(u8"[外调接口]\r\n编辑框5118智能原创APIKey=old\r\n5118智能改写APIKey=rw\r\n飞鸮秘钥=ai\r\n"
            u8"组合框飞鸮伪原创版本=2\r\n选择框同时伪原创标题=假\r\n选择框失败跳过更新=真\r\n"
            u8"单选框超出保留=假\r\n飞鸮伪原创接口地址=http://127.0.0.1:7\r\n"));
    const ServiceSettings read = readServiceSettings(store);
    EXPECT_EQ(read.smartReplaceKey, "old");
    EXPECT_EQ(read.smartRewriteKey, "rw");
    EXPECT_EQ(read.aiRewriteKey, "ai");
    EXPECT_EQ(read.aiRewriteVersion, 3);
    EXPECT_FALSE(read.rewriteTitleToo);
    EXPECT_TRUE(read.skipOnRewriteFailure);
    EXPECT_EQ(read.overLimitMode, kSendWholeText);
    EXPECT_EQ(read.aiRewriteAddress, "http://127.0.0.1:7");

    // With both names present the newer key wins. Cutting also wins over keeping, which would be
    // the default as it is not set here.
    store.setText(gbk(u8"[外调接口]\r\n编辑框5118智能原创APIKey=old\r\n5118智能换词APIKey=new\r\n"
                      u8"单选框超出截断=真\r\n"));
    EXPECT_EQ(readServiceSettings(store).smartReplaceKey, "new");
    EXPECT_EQ(readServiceSettings(store).overLimitMode, kCutOverLimit);

    // The number does not fit into 32 bits, and one is added to the index, so neither the
    // conversion nor the addition may turn it negative.
    store.setText(gbk(u8"[外调接口]\r\n组合框飞鸮伪原创版本=99999999999\r\n"));
    EXPECT_GT(readServiceSettings(store).aiRewriteVersion, 0) << "a huge stored index does not wrap";
}

} // namespace
