/*
 * Drives the service settings window against a local stub service: restoring and storing keys,
 * copying and pasting settings, the preview, the batch over a folder, and the timed hints. A test
 * calls startWith to write and load the settings file, then open to build the window over the same
 * store, and acts through the window's logic or its widgets. Answers to questions and chosen
 * folders are scripted in the harness before the call that asks for them. The engine's settings
 * and the tick source outlive a single test, so the fixture's destructor puts them back.
 */
#include "publishing_windows/service_settings_window.h"

#include "foundation/files/file_bytes.h"
#include "foundation/text/web_encodings.h"
#include "http/http_transfer.h"
#include "mainwindow/main_window_harness.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/gbk_literal.h"
#include "platform/qt/qt_text.h"
#include "publishing/service_settings.h"
#include "settings/settings_store.h"
#include "stubs/keyword_service_stub.h"
#include "stubs/test_certificates.h"
#include "ui_service_settings_window.h"

#include <QApplication>
#include <QListView>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::string gbk(std::u8string_view utf8) {
    return gbkFromUtf8(utf8);
}

std::string snapshotSeparator() {
    return gbk(u8"┊*┊");
}

std::vector<std::string> pieces(const std::string& snapshot) {
    std::vector<std::string> found;
    std::size_t from = 0;
    // A piece counts only when a separator follows it: "a┊*┊b┊*┊" gives a and b, while text after
    // the last separator is dropped and a text without one gives nothing.
    for (std::size_t at; (at = snapshot.find(snapshotSeparator(), from)) != std::string::npos;
         from = at + snapshotSeparator().size())
        found.push_back(snapshot.substr(from, at - from));
    return found;
}

ServiceHandler coreWords(const std::string& words) {
    // The words are captured by value because the stub calls the handler later. They go into the
    // JSON unescaped, so they must not contain quotes or backslashes.
    return [words](const ServiceRequest&) {
        return ServiceReply{"{\"errcode\":\"0\",\"data\":[\"" + words + "\"]}"};
    };
}

// Kept at namespace scope because the tick source is a plain function without captures. No fixture
// resets it, so a test sets its start value itself.
std::uint32_t testTicks = 0;
std::uint32_t testTickCount() {
    return testTicks;
}

class ServiceWindowTest : public ::testing::Test {
protected:
    ServiceWindowTest() {
        setTestCertificateAuthority(testCertificates().authorityPem);
        stub.start();
    }
    ~ServiceWindowTest() override {
        // The window works on the harness's store and dirty flag, so it has to go before those
        // members do. If it was already closed and released, the QPointer is null and the delete
        // does nothing.
        delete window.data();
        serviceSettings().replace(ServiceSettings());
        setTestTickSource(nullptr);
    }

    // The settings file's section, then the engine's settings read from it with the stub's hosts.
    void startWith(const std::vector<std::u8string>& sectionLines) {
        std::string text = gbk(u8"[外调接口]\r\n");
        for (const std::u8string& line : sectionLines)
            text += gbk(line) + "\r\n";
        // Points the service address at the stub, so the calls made by the preview and the batch
        // arrive there and can be counted.
        text += gbk(u8"5118提词接口地址=") + stub.origin() + "\r\n";
        harness.writeSettingsFile(text);
        // The store has to be opened on the file just written before the engine's settings are
        // loaded from it.
        harness.openSettings();
        loadServiceSettings(store());
    }

    ServiceSettingsWindow& open() {
        // Has no parent, so it is released either by closing it or by the fixture's destructor. A
        // test may call open again after close, which gives a new window over the same store.
        window = new ServiceSettingsWindow(store(), harness.globals.configuration.configDirty, nullptr);
        return *window;
    }

    void close() {
        window->close();
        // No event loop runs here, so a deferred deletion would stay in the queue. Sending it by
        // hand lets the test see the window released.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    SettingsStore& store() { return harness.globals.settingsStore; }
    // Looks the control up in the open window, so open has to come first and the name has to
    // exist.
    Control& control(const std::u8string& name) { return *window->controls().find(gbk(name)); }
    ServiceWindowLogic& logic() { return window->logic(); }
    std::string stored(const std::u8string& key) { return store().readItem(gbk(u8"外调接口"), gbk(key)); }

    MainWindowHarness harness;
    KeywordServiceStub stub;
    QPointer<ServiceSettingsWindow> window;
};

TEST_F(ServiceWindowTest, TheFormStartsAsDefinedWithKeysMaskedAndHintsHidden) {
    startWith({});
    Ui::ServiceSettingsWindow& form = open().form();
    EXPECT_EQ(window->size(), QSize(899, 617));
    EXPECT_EQ(gbkFromQt(window->windowTitle()), gbk(u8"设置好分词和伪原创接口信息，主界面就能调用"));
    for (const std::string& name : ServiceWindowLogic::keyBoxNames())
        EXPECT_EQ(window->findChild<QLineEdit*>(qtFromGbk(name))->echoMode(), QLineEdit::Password);
    form.显示秘钥->setChecked(true);
    EXPECT_EQ(form.编辑框伪原创APIKey->echoMode(), QLineEdit::Normal);
    for (QWidget* hint :
         {static_cast<QWidget*>(form.标签百度分词), static_cast<QWidget*>(form.标签伪原创说明)})
        EXPECT_TRUE(hint->isHidden());
    EXPECT_TRUE(form.组合框飞鸮伪原创版本->isHidden()) << "shown for the AI type only";
    // Row 2 is the AI type. It cannot be picked from the list, yet a stored 2 still selects it, as
    // AStoredAiTypeShowsItsKeyLabelAndVersions shows.
    EXPECT_TRUE(static_cast<QListView*>(form.组合框伪原创类型->view())->isRowHidden(2));
    EXPECT_TRUE(control(u8"单选框讯飞分词").isChecked());
    EXPECT_EQ(control(u8"编辑框5119智能原创文件过滤").text(), "*.txt|*.htm|*.html");
    EXPECT_EQ(control(u8"编辑框原文内容").tag(), gbk(u8"禁止保存"));
    EXPECT_EQ(gbkFromQt(form.标签伪原创说明->text()).find(gbk(u8"5118限制5000字")) != std::string::npos,
              true);
}

TEST_F(ServiceWindowTest, TheOlderReplaceKeyIsShownAndTheBoxWritesUnderTheTypeShown) {
    // There is no entry under the current name for type 0, so the older entry supplies the key.
    // The other two keys belong to other types and must come through untouched.
    startWith({u8"编辑框5118智能原创APIKey=old", u8"5118智能改写APIKey=rw", u8"飞鸮秘钥=ai"});
    open();
    EXPECT_EQ(control(u8"编辑框伪原创APIKey").text(), "old");
    EXPECT_EQ(stored(u8"5118智能换词APIKey"), "old") << "written once for the restored type";

    control(u8"编辑框伪原创APIKey").setText("typed");
    logic().onRewriteKeyEdited();
    EXPECT_EQ(stored(u8"5118智能换词APIKey"), "typed");

    // Changing the type has to load that type's key into the box before anything is stored. In the
    // wrong order "typed" would overwrite "rw".
    control(u8"组合框伪原创类型").setSelectedIndex(1);
    logic().onRewriteTypeSelected();
    EXPECT_EQ(control(u8"编辑框伪原创APIKey").text(), "rw");
    EXPECT_EQ(stored(u8"5118智能改写APIKey"), "rw") << "written back unchanged";
    EXPECT_EQ(stored(u8"5118智能换词APIKey"), "typed");
    EXPECT_EQ(stored(u8"飞鸮秘钥"), "ai");
}

TEST_F(ServiceWindowTest, AStoredAiTypeShowsItsKeyLabelAndVersions) {
    // The box's saved text and the key of type 2 differ on purpose, so the test can tell which of
    // them wins.
    startWith({u8"组合框伪原创类型=2", u8"编辑框伪原创APIKey=shown-before", u8"飞鸮秘钥=ai",
               u8"5118智能换词APIKey=w"});
    Ui::ServiceSettingsWindow& form = open().form();
    EXPECT_EQ(control(u8"编辑框伪原创APIKey").text(), "ai") << "the key of the restored type, not the box's";
    EXPECT_EQ(gbkFromQt(form.标签9->text()), gbk(u8"秘钥："));
    EXPECT_FALSE(form.组合框飞鸮伪原创版本->isHidden());
    EXPECT_EQ(stored(u8"5118智能换词APIKey"), "w");
    EXPECT_EQ(stored(u8"飞鸮秘钥"), "ai");
}

TEST_F(ServiceWindowTest, ClosingRefreshesTheEngineOnlyWhenSomethingChanged) {
    startWith({u8"编辑框5118分词APIKey=k1"});
    open();
    close();
    EXPECT_TRUE(window.isNull()) << "a closed window goes";
    EXPECT_FALSE(harness.globals.configuration.configDirty);

    // The first window was released on closing, so this one is built afresh from the store. The
    // first round also shows that restoring the controls does not itself count as a change.
    open();
    control(u8"编辑框5118分词APIKey").setText("k2");
    control(u8"单选框5118标题").setChecked(true);
    close();
    EXPECT_TRUE(harness.globals.configuration.configDirty);
    const ServiceSettings settings = serviceSettings().copy();
    EXPECT_EQ(settings.coreWordKey, "k2");
    EXPECT_EQ(settings.coreWordTarget, kSendTitle);
    EXPECT_EQ(settings.coreWordAddress, stub.origin()) << "the hosts stay as the section gives them";
}

TEST_F(ServiceWindowTest, TheSnapshotLeavesKeysOutUnlessAskedAndPastingKeepsStoredKeys) {
    startWith({u8"编辑框百度分词APIKey=bk", u8"编辑框百度分词APPID=id", u8"5118智能换词APIKey=wk"});
    open();
    // The answer decides whether the copy contains the keys: no for the first copy, yes for the
    // second.
    harness.prompts.answers = {false};
    logic().copySettings();
    const std::string keyless = *harness.prompts.clipboard;
    harness.prompts.answers = {true};
    logic().copySettings();
    const std::string withKeys = *harness.prompts.clipboard;
    // A key that is left out still has its piece, only without the key in it. Were the piece
    // dropped, the later ones would move up and be pasted into the wrong controls.
    ASSERT_EQ(pieces(keyless).size(), pieces(withKeys).size()) << "the pieces stay in step";
    EXPECT_EQ(withKeys.find("bk") != std::string::npos && withKeys.find("wk") != std::string::npos, true);
    EXPECT_EQ(keyless.find("bk"), std::string::npos);
    EXPECT_EQ(keyless.find("wk"), std::string::npos);
    EXPECT_NE(keyless.find("id"), std::string::npos) << "an APPID is no secret";
    EXPECT_EQ(control(u8"编辑框百度分词APIKey").text(), "bk") << "the window keeps its keys";

    // The keyless snapshot of another set-up: its settings arrive, the keys here stay.
    control(u8"编辑框百度分词APIKey").setText("other");
    control(u8"编辑框百度分词APPID").setText("other-id");
    harness.prompts.clipboard = keyless;
    logic().pasteSettings();
    EXPECT_EQ(control(u8"编辑框百度分词APIKey").text(), "other");
    EXPECT_EQ(control(u8"编辑框百度分词APPID").text(), "id");
    EXPECT_EQ(stored(u8"5118智能换词APIKey"), "wk");

    // A snapshot with its keys and another rewriting type: the key lands under that type.
    control(u8"组合框伪原创类型").setSelectedIndex(1);
    control(u8"编辑框伪原创APIKey").setText("pasted-rewrite-key");
    harness.prompts.answers = {true};
    logic().copySettings();
    // Back to type 0 with its stored "wk" before pasting a snapshot of type 1. The paste has to
    // switch the type before it stores the key, or the pasted key would replace "wk".
    control(u8"组合框伪原创类型").setSelectedIndex(0);
    logic().onRewriteTypeSelected();
    logic().pasteSettings();
    EXPECT_EQ(control(u8"组合框伪原创类型").selectedIndex(), 1);
    EXPECT_EQ(stored(u8"5118智能改写APIKey"), "pasted-rewrite-key");
    EXPECT_EQ(stored(u8"5118智能换词APIKey"), "wk") << "not written under the type shown before";

    harness.prompts.clipboard = "not a snapshot";
    logic().pasteSettings();
    EXPECT_EQ(control(u8"编辑框百度分词APPID").text(), "id")
        << "a snapshot that does not fit changes nothing";
}

TEST_F(ServiceWindowTest, PreviewRunsTheSelectedServiceWithTheWindowsKeys) {
    // Nothing is stored, so the key in the request header can only have come from the open window.
    startWith({});
    stub.answer(ServiceRoute::CoreWord, coreWords("w1"));
    open();
    control(u8"单选框5118分词").setChecked(true);
    control(u8"单选框5118内容").setChecked(true);
    control(u8"编辑框5118分词APIKey").setText("window-key");
    control(u8"编辑框原始标题").setText("t");
    control(u8"编辑框原文内容").setText("body");
    logic().startPreview();
    const std::vector<ServiceRequest> requests = stub.requests(ServiceRoute::CoreWord);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].header("Authorization"), "window-key");
    EXPECT_EQ(requests[0].body, "txt=body") << "the window's target, not the stored one";
    // Only the content was chosen as target, so the title is neither sent nor changed.
    EXPECT_EQ(control(u8"编辑框结果标题").text(), "t");
    EXPECT_EQ(control(u8"编辑框结果内容").text(), "w1") << "the preview writes the words back";
    EXPECT_EQ(gbkFromQt(window->form().按钮开始调用->text()), gbk(u8"开始调用"));
}

class ServiceBatchTest : public ServiceWindowTest {
protected:
    ServiceBatchTest() {
        // Set in the body because the folder belongs to the harness, a member of the base class,
        // which is complete by then.
        articles = harness.folder.path() / "articles";
        std::filesystem::create_directory(articles);
    }

    void writeArticle(const std::string& name, const std::string& bytes) {
        std::ofstream(articles / name, std::ios::binary) << bytes;
    }

    std::string batchCaption() { return gbkFromQt(window->form().按钮批量处理->text()); }

    std::filesystem::path articles;
};

TEST_F(ServiceBatchTest, OutputsGoBesideTheArticlesInTheirEncodingAndSkippedFilesCostNoCall) {
    startWith({});
    stub.answer(ServiceRoute::CoreWord, coreWords("kw"));
    // The byte order mark makes this article UTF-8, while b.txt is plain ASCII. The output has to
    // keep the mark and the bytes after it.
    writeArticle("a.txt", "\xEF\xBB\xBF" + utf8Bytes(u8"正文"));
    writeArticle("b.txt", "plain");
    writeArticle("empty.txt", "");
    // The service returns "kw" for every file, so the outputs compete for one name. This one
    // differs in its extension and needs no number, while b.txt becomes kw(2).txt.
    writeArticle("c.htm", "dup");
    open();
    control(u8"单选框5118分词").setChecked(true);
    control(u8"单选框5118标题").setChecked(true);
    harness.prompts.chosenPaths = {articles.string()};
    harness.prompts.answers = {true};
    logic().onBatchButtonClicked();

    EXPECT_EQ(stub.requests(ServiceRoute::CoreWord).size(), 3u) << "the empty file is skipped";
    const std::string folder = articles.string() + "/" + gbk(u8"5118分词") + "/";
    EXPECT_EQ(readFileBytes(folder + "kw.txt").value_or("(none)"), "\xEF\xBB\xBF" + utf8Bytes(u8"正文"))
        << "the article under the word list, in its own encoding";
    EXPECT_EQ(readFileBytes(folder + "kw(2).txt").value_or("(none)"), "plain")
        << "no output replaces another";
    EXPECT_EQ(readFileBytes(folder + "kw.htm").value_or("(none)"), "dup");
    EXPECT_EQ(readFileBytes(articles.string() + "/a.txt").value_or("(none)"),
              "\xEF\xBB\xBF" + utf8Bytes(u8"正文"));
    EXPECT_EQ(harness.prompts.questions,
              std::vector<std::string>{gbk(u8"批量处理完成！是否立即打开保存目录？")});
    EXPECT_EQ(harness.actions.opened, std::vector<std::string>{folder + "kw.htm"})
        << "the last output, selected";
    EXPECT_EQ(batchCaption(), gbk(u8" 选择本地目录批量处理.."));
    EXPECT_EQ(control(u8"按钮批量处理").tag(), articles.string()) << "the next batch starts here";
}

TEST_F(ServiceBatchTest, AFailingServiceWritesNothingAndStillAsks) {
    startWith({});
    stub.answer(ServiceRoute::CoreWord, [](const ServiceRequest&) {
        return ServiceReply{"{\"errcode\":\"100\",\"errmsg\":\"quota\"}"};
    });
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        writeArticle(name, "text");
    open();
    control(u8"单选框5118分词").setChecked(true);
    harness.prompts.chosenPaths = {articles.string()};
    harness.prompts.answers = {true};
    logic().onBatchButtonClicked();
    // Three requests for three files: a failed call does not end the batch. The output folder is
    // made only when there is something to write, so it must not exist afterwards.
    EXPECT_EQ(stub.requests(ServiceRoute::CoreWord).size(), 3u);
    EXPECT_FALSE(std::filesystem::exists(nativePath(articles.string() + "/" + gbk(u8"5118分词"))));
    EXPECT_EQ(harness.prompts.questions.size(), 1u);
    EXPECT_EQ(harness.actions.opened, std::vector<std::string>{articles.string()})
        << "with no output the article folder opens";
}

TEST_F(ServiceBatchTest, ASecondClickOrAClosedWindowStopsAfterTheCurrentFile) {
    startWith({});
    stub.answer(ServiceRoute::CoreWord, [](const ServiceRequest&) {
        // The reply takes 300 ms, so the timers set to 100 ms below fire while the first file is
        // still waiting for it. This relies on the batch handling events during a request.
        return ServiceReply{"{\"errcode\":\"0\",\"data\":[\"kw\"]}", "application/json", 200,
                            std::chrono::milliseconds(300)};
    });
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        writeArticle(name, "text");
    open();
    control(u8"单选框5118分词").setChecked(true);
    // Two folders for the two batches but a single answer, because the second batch ends with its
    // window closed and must not ask.
    harness.prompts.chosenPaths = {articles.string(), articles.string()};
    harness.prompts.answers = {false};
    std::string stoppingCaption;
    // Set up before the click, which returns only when the batch is over. The caption is read
    // inside the timer, since the button gets its usual text back at the end.
    QTimer::singleShot(100, [&] {
        window->form().按钮批量处理->click();
        stoppingCaption = batchCaption();
    });
    window->form().按钮批量处理->click();
    EXPECT_EQ(stoppingCaption, gbk(u8" 正在停止中，请稍候.."));
    EXPECT_EQ(stub.requests(ServiceRoute::CoreWord).size(), 1u);
    EXPECT_EQ(harness.prompts.questions.size(), 1u);

    QTimer::singleShot(100, [&] { window->close(); });
    window->form().按钮批量处理->click();
    // The stub counts over both batches: one request before the second click stopped the first,
    // and one before closing stopped the second.
    EXPECT_EQ(stub.requests(ServiceRoute::CoreWord).size(), 2u);
    EXPECT_EQ(harness.prompts.questions.size(), 1u) << "a closed window asks nothing";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull()) << "released once the batch is over";
}

TEST_F(ServiceWindowTest, HintsShowAfterHalfASecondOnTheLinkAndHideASecondAfterLeaving) {
    startWith({});
    // Installed before the window opens, so that it does not take a start time from the real
    // clock.
    setTestTickSource(testTickCount);
    testTicks = 10'000;
    Ui::ServiceSettingsWindow& form = open().form();
    logic().onLinkHovered(ServiceHint::Iflytek);
    // The hover began at 10,000: at 10,499 the hint is still hidden, and at 10,500 it appears, so
    // exactly half a second is enough.
    testTicks += 499;
    logic().onLinkHovered(ServiceHint::Iflytek);
    EXPECT_TRUE(form.标签讯飞分词->isHidden());
    testTicks += 1;
    logic().onLinkHovered(ServiceHint::Iflytek);
    EXPECT_FALSE(form.标签讯飞分词->isHidden());

    logic().onTimerTick(); // starts counting
    testTicks += 1000;
    logic().onTimerTick();
    EXPECT_FALSE(form.标签讯飞分词->isHidden()) << "not more than a second yet";
    // This hover at 11,500 cancels the count. The first tick at 12,501 starts a new one, the
    // second finds no time passed, and the tick at 13,502 is 1001 ms later, more than a second, so
    // the hint goes.
    logic().onLinkHovered(ServiceHint::Iflytek); // still over the link: counting starts again
    testTicks += 1001;
    logic().onTimerTick();
    logic().onTimerTick();
    EXPECT_FALSE(form.标签讯飞分词->isHidden());
    testTicks += 1001;
    logic().onTimerTick();
    EXPECT_TRUE(form.标签讯飞分词->isHidden());

    logic().onLinkClicked(ServiceHint::Iflytek);
    EXPECT_EQ(harness.actions.opened.size(), 1u);
}

} // namespace
