/*
 * Checks the window that shows the last failed login or post page, both as a rendered page and as
 * its source text. A test writes a page to the record file in the program folder, triggers the
 * viewer directly, from the log window or through a refused login, and reads the open dialog
 * through a ModalWindowProbe. The probe has to exist before the triggering call, because that call
 * returns only once the dialog is closed. Text is compared as GBK bytes, so whatever Qt returns is
 * converted first.
 */
#include "publishing_windows/failure_viewer.h"

#include "foundation/files/file_bytes.h"
#include "mainwindow/main_category_read_view.h"
#include "platform/code_page.h"
#include "platform/gbk_literal.h"
#include "platform/qt/qt_text.h"
#include "publishing/category_reader.h"
#include "publishing/failure_record.h"
#include "publishing_windows/countdown_clock.h"
#include "publishing_windows/failure_viewer_window.h"
#include "publishing_windows/main_engine_windows.h"
#include "publishing_windows/modal_window_probe.h"
#include "stubs/raw_echo_server.h"
#include "support/update_run_fixture.h"
#include "ui_failure_viewer_window.h"
#include "ui_log_window.h"

#include <QImage>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTextBrowser>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <optional>

namespace {

std::string gbkOf(std::u8string_view utf8) {
    return transcode(utf8Bytes(utf8), Charset::Utf8, Charset::Gbk);
}

// What a failure viewer showed.
struct ShownFailure {
    std::string caption;
    std::string rendered;
    std::string source;
};

// The engine's windows over the real main window, installed where the log window and the category reading
// reach them.
class FailureViewerTest : public ::testing::Test {
protected:
    FailureViewerTest() { fixture.controller->installEngineWindows(&windows); }
    // Uninstalled in the destructor body, while windows still exists. Members are destroyed after
    // the body, windows before fixture, so the controller would otherwise be left with a pointer
    // to a dead object.
    ~FailureViewerTest() override { fixture.controller->installEngineWindows(nullptr); }

    std::string folder() const { return fixture.globals.programFolder; }

    // Runs the call that opens a viewer; none when it opened none.
    std::optional<ShownFailure> shownBy(const std::function<void()>& open) {
        // Filled from inside the dialog's own event loop and copied out as strings, since the
        // viewer may be gone by the time open() returns.
        std::optional<ShownFailure> shown;
        ModalWindowProbe probe([&](QDialog& dialog) {
            auto* viewer = qobject_cast<FailureViewerWindow*>(&dialog);
            // A failed ASSERT leaves just this lambda. The probe then still closes the dialog, and
            // the caller sees an empty result.
            ASSERT_NE(viewer, nullptr);
            shown = ShownFailure{gbkFromQt(viewer->windowTitle()),
                                 gbkFromQt(viewer->form().超文本浏览框1->toPlainText()),
                                 gbkFromQt(viewer->form().编辑框1->toPlainText())};
        });
        open();
        return shown;
    }

    std::optional<ShownFailure> show(FailurePage page, const std::string& siteName) {
        return shownBy([&] { windows.showFailurePage(page, siteName); });
    }

    // The order matters: windows is built from the main window and run state of fixture and from
    // clock, so both have to come before it.
    UpdateRunFixture fixture{1};
    QtCountdownClock clock;
    MainEngineWindows windows{fixture.controller->mainWindow(), folder(), fixture.globals.run, clock};
};

// Whether a document's resource holds a picture: the bytes read, or the image made of them.
bool holdsPicture(const QVariant& resource) {
    // An image resource can come back as an image, a pixmap or raw bytes. An invalid variant,
    // which is what a refused load gives, ends at the last line as an empty byte array and counts
    // as no picture.
    if (resource.typeId() == QMetaType::QImage)
        return !resource.value<QImage>().isNull();
    if (resource.typeId() == QMetaType::QPixmap)
        return !resource.value<QPixmap>().isNull();
    return !resource.toByteArray().isEmpty();
}

std::string pageSaying(std::u8string_view message) {
    // The declared charset has to match the bytes: the page is stored in GBK, of which gb2312 is a
    // subset.
    return gbkOf(u8"<html><head><meta charset=\"gb2312\"><title>后台</title></head><body><p>") +
           gbkOf(message) + "</p></body></html>";
}

TEST_F(FailureViewerTest, ShowsTheLastPageOfEachKindRenderedAndAsText) {
    const std::string loginPage = pageSaying(u8"用户名或密码错误");
    const std::string postPage = pageSaying(u8"标题不能为空");
    // Both records are in place before either viewer opens, so a viewer that read the wrong one
    // would show the other message and fail.
    ASSERT_TRUE(replaceFileAtomically(loginFailureRecordPath(folder()), loginPage));
    ASSERT_TRUE(replaceFileAtomically(postFailureRecordPath(folder()), postPage));
    const struct {
        FailurePage page;
        std::string caption;
        std::string page_text;
        std::string message;
    } cases[] = {
        {FailurePage::Login, gbkOf(u8"a.test(admin)登录失败"), loginPage, gbkOf(u8"用户名或密码错误")},
        {FailurePage::Post, gbkOf(u8"a.test(admin)更新失败（更多失败站点请到软件目录下的更新失败记录）"),
         postPage, gbkOf(u8"标题不能为空")},
    };
    for (const auto& expected : cases) {
        SCOPED_TRACE(static_cast<int>(expected.page));
        const std::optional<ShownFailure> shown = show(expected.page, "a.test(admin)");
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->caption, expected.caption);
        EXPECT_EQ(shown->source, expected.page_text);
        // Rendered: the page's words without its tags.
        EXPECT_NE(shown->rendered.find(expected.message), std::string::npos);
        EXPECT_EQ(shown->rendered.find("<p>"), std::string::npos);
    }
    EXPECT_TRUE(fixture.prompts.messages.empty());
}

TEST_F(FailureViewerTest, MissingOrEmptyPageIsOnlyReported) {
    // The first pass runs with no record file at all, the second with a file of zero bytes. Both
    // have to end in the same message and no window.
    for (const bool written : {false, true}) {
        SCOPED_TRACE(written);
        if (written) {
            ASSERT_TRUE(replaceFileAtomically(postFailureRecordPath(folder()), ""));
        }
        fixture.prompts.messages.clear();
        EXPECT_FALSE(show(FailurePage::Post, "a.test(admin)"));
        EXPECT_EQ(fixture.prompts.messages, (std::vector<std::string>{emptyFailureText()}));
    }
}

TEST_F(FailureViewerTest, BinaryPageIsShownAsText) {
    // Every byte value, zero bytes among them.
    std::string bytes;
    // 37 is odd, so i * 37 % 256 takes all 256 values in every 256 steps, and 4096 steps go round
    // 16 times. The zero comes at i = 256, 512 and so on, in the middle of the text, where code
    // that stops at a terminator would cut it.
    for (int i = 1; i <= 4096; ++i)
        bytes.push_back(static_cast<char>(i * 37 % 256));
    ASSERT_TRUE(replaceFileAtomically(loginFailureRecordPath(folder()), bytes));
    const std::optional<ShownFailure> shown = show(FailurePage::Login, "a.test(admin)");
    ASSERT_TRUE(shown);
    EXPECT_FALSE(shown->source.empty());
    EXPECT_TRUE(fixture.prompts.messages.empty());
}

// The page comes from an outside server: what it names is neither fetched from the network nor read from
// a local file, and its scripts do not run.
TEST_F(FailureViewerTest, PageFetchesNothingAndRunsNoScript) {
    RawEchoServer server;
    const std::string remote = "http://127.0.0.1:" + std::to_string(server.port());
    // A real picture lies in the program folder, and the page names it by file URL and by relative
    // name. An empty resource therefore means the viewer refused it, not that the file was
    // missing.
    const std::string picturePath = folder() + "/picture.png";
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QString::fromStdString(picturePath), "PNG"));
    const QUrl localPicture = QUrl::fromLocalFile(QString::fromStdString(picturePath));
    const std::string page = "<html><head><link rel=\"stylesheet\" href=\"" + remote +
                             "/style.css\"><script>document.write('SCRIPT-RAN')</script></head><body>"
                             "<img src=\"" +
                             remote + "/remote.png\"><img src=\"" + localPicture.toString().toStdString() +
                             "\"><img src=\"picture.png\"><p>refused</p></body></html>";
    ASSERT_TRUE(replaceFileAtomically(postFailureRecordPath(folder()), page));

    // Both flags start at the failing value, so a viewer that never opened cannot pass the test.
    bool localPictureRead = true;
    bool shown = false;
    ModalWindowProbe probe([&](QDialog& dialog) {
        QTextDocument* document =
            qobject_cast<FailureViewerWindow*>(&dialog)->form().超文本浏览框1->document();
        // Asking the document for a resource it does not hold makes it try to load it, so this
        // tests the refusal itself and not just what happened to be loaded so far.
        localPictureRead = holdsPicture(document->resource(QTextDocument::ImageResource, localPicture));
        shown = gbkFromQt(document->toPlainText()).find("refused") != std::string::npos;
        EXPECT_EQ(gbkFromQt(document->toPlainText()).find("SCRIPT-RAN')"), std::string::npos);
    });
    windows.showFailurePage(FailurePage::Post, "a.test(admin)");

    EXPECT_TRUE(shown);
    EXPECT_FALSE(localPictureRead);
    // Counted after the viewer has closed, so a request made at any time while it was open is
    // included.
    EXPECT_EQ(server.connectionCount(), 0);
}

TEST_F(FailureViewerTest, EnlargedWindowKeepsPageAndTextAtHalfTheHeightEach) {
    ASSERT_TRUE(replaceFileAtomically(postFailureRecordPath(folder()), pageSaying(u8"失败")));
    ModalWindowProbe probe([&](QDialog& dialog) {
        auto& viewer = static_cast<FailureViewerWindow&>(dialog);
        EXPECT_EQ(viewer.size(), QSize(709, 550));
        // The odd height makes the halves uneven: 901 / 2 is 450.5, hence the tolerance of one
        // pixel for the page below.
        viewer.resize(1100, 901);
        // Lets posted resize and layout events take effect before the geometry is read.
        QCoreApplication::processEvents();
        const QRect page = viewer.form().超文本浏览框1->geometry();
        const QRect text = viewer.form().编辑框1->geometry();
        EXPECT_EQ(page.topLeft(), QPoint(0, 0));
        EXPECT_EQ(page.width(), 1100);
        EXPECT_EQ(text.width(), 1100);
        EXPECT_NEAR(page.height(), 450, 1);
        // QRect::bottom() is top + height - 1, so the text box starts one pixel further down
        // without a gap, and its own bottom is 900 in a window 901 high.
        EXPECT_EQ(text.top(), page.bottom() + 1);
        EXPECT_EQ(text.bottom(), 900);
    });
    windows.showFailurePage(FailurePage::Post, "a.test(admin)");
    EXPECT_TRUE(probe.ran());
}

TEST_F(FailureViewerTest, LogWindowButtonShowsTheLastFailedPostOfTheSettings) {
    ASSERT_TRUE(replaceFileAtomically(postFailureRecordPath(folder()), pageSaying(u8"失败")));
    // The log window has no site name of its own to pass on: the caption expected below is built
    // from this entry. The record file is needed as well, since without a page no viewer would
    // open.
    fixture.globals.settingsStore.selectSection(GBK("失败信息"));
    fixture.globals.settingsStore.writeText(GBK("更新失败的域名用户"), gbkOf(u8"b.test(编辑)"));
    const std::optional<ShownFailure> shown =
        shownBy([&] { fixture.controller->logWindow()->form().按钮查看上次更新失败的原因->click(); });
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->caption, gbkOf(u8"b.test(编辑)更新失败（更多失败站点请到软件目录下的更新失败记录）"));
}

TEST_F(FailureViewerTest, FailedLoginOfTheCategoryReadingShowsItsReply) {
    StubCms cms;
    CmsSiteSetup setup;
    setup.faults.refusedLogins = -1;
    const int site = cms.addSite(setup);
    cms.start();
    Ui::MainWindow& form = fixture.form();
    form.编辑框域名->setText(QString::fromStdString(cms.domain(site)));
    form.编辑框用户->setText("admin");
    form.编辑框密码->setText("wrong");
    form.选择框https->setChecked(false);
    MainCategoryReadView view(fixture.controller->parts(), fixture.controller->editor().categoryTree());
    // The view gets the engine's windows separately from the controller, because this reading
    // reaches the viewer through the view.
    view.installEngineWindows(&windows);
    CategoryReader reader(view, loginFailureRecordPath(folder()));
    fixture.controller->installCategoryReader(&reader);

    const std::optional<ShownFailure> shown = shownBy([&] { form.按钮读取栏目列表->click(); });
    // Taken out before the ASSERT below, which leaves the test when it fails. The reader and the
    // view are locals, and the controller would otherwise still point at them after they are gone.
    fixture.controller->installCategoryReader(nullptr);

    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->caption, cms.domain(site) + GBK("(admin)登录失败"));
    EXPECT_NE(shown->source.find(gbkOf(u8"用户名或密码错误")), std::string::npos);
}

} // namespace
