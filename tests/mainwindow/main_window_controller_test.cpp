/*
 * Runs the controller with its real windows and a settings file on disk, while prompts and system
 * actions go to recording replacements. Each test begins with the main window already shown on two
 * sites, a.cn, which is the remembered one, and b.cn. The tests act as a user would, through
 * clicks, selections, close() and sent events. They read the outcome from the widgets, the
 * recorded calls or the settings file opened anew.
 */
#include "main_window_harness.h"
#include "text_dialog_driver.h"

#include "foundation/files/file_bytes.h"
#include "mainwindow/help_text.h"
#include "mainwindow/main_window_controller.h"
#include "platform/gbk_literal.h"
#include "platform/qt/qt_text.h"
#include "ui_log_window.h"
#include "ui_main_window.h"
#include "ui_text_dialog_window.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Keeps the event loop turning so that timers can fire. A pass handles events for about 10 ms at
// most, so the whole wait can run slightly over the time asked for.
void processEventsFor(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

class Controller : public ::testing::Test {
protected:
    // The replacements go in first because the controller already calls a system action while
    // starting. The file is written before the store is opened on it, and the store is open before
    // the controller reads it.
    Controller() {
        setPrompts(&prompts);
        setSystemActions(&actions);
        EXPECT_TRUE(replaceFileAtomically(
            settingsPath(),
            iniLines({GBK("[基本配置]"), GBK("编辑框同时站点数=7"), GBK("[站点配置]"), GBK("站点数=2"),
                      GBK("现行项=0"), GBK("[站点序号_1]"), GBK("用户=u"), GBK("密码=p"), GBK("域名=a.cn"),
                      GBK("[站点序号_2]"), GBK("用户=u"), GBK("密码=p"), GBK("域名=b.cn")})));
        globals.settingsStore.open(settingsPath(), SettingsStoreMode::Memory);
        controller = std::make_unique<MainWindowController>(globals);
        controller->show();
    }

    ~Controller() override {
        // The controller goes while the prompts, actions and globals it uses still exist. The
        // global pointers are cleared next, before the objects they point to are destroyed as
        // members.
        controller.reset();
        setPrompts(nullptr);
        setSystemActions(nullptr);
    }

    std::string settingsPath() const { return (folder.path() / "settings.ini").string(); }
    Ui::MainWindow& form() { return controller->mainWindow().form(); }
    // Reads the property by name, so one helper serves line edits and buttons alike. A widget
    // without a "text" property gives an empty string.
    std::string text(QWidget* widget) const { return gbkFromQt(widget->property("text").toString()); }

    TemporaryFolder folder;
    ScriptedPrompts prompts;
    RecordingActions actions;
    ProgramGlobals globals;
    std::unique_ptr<MainWindowController> controller;
};

TEST_F(Controller, StartsOnTheRealFormsWithTheRememberedSite) {
    EXPECT_EQ(gbkFromQt(controller->mainWindow().windowTitle()), GBK("砚汀·墨栈城市分站文章更新器 v1.0.0.0"));
    EXPECT_EQ(form().选择列表框->count(), 2);
    EXPECT_EQ(text(form().编辑框域名), "a.cn");
    EXPECT_EQ(text(form().编辑框同时站点数), "7");
    EXPECT_EQ(actions.affinityCalls, 1);
    ASSERT_NE(controller->logWindow(), nullptr);
    EXPECT_FALSE(controller->logWindow()->isVisible());
    // The user picks the second site.
    form().选择列表框->setCurrentRow(1);
    EXPECT_EQ(text(form().编辑框域名), "b.cn");
}

TEST_F(Controller, LogLinesAndTheLogWindowButtons) {
    // The 2 is a site position counted from 1, so the row names the second site, "b.cn(u)".
    writeLogLine("hello", 2);
    QTreeWidget* list = controller->logWindow()->form().列表框;
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(gbkFromQt(list->topLevelItem(0)->text(1)), "b.cn(u)");
    EXPECT_EQ(gbkFromQt(list->topLevelItem(0)->text(2)), "hello");
    // The row's picture, a pencil on a page, is the program's own 24 x 24 one.
    EXPECT_EQ(list->topLevelItem(0)->icon(0).availableSizes(), QList<QSize>{QSize(24, 24)});

    form().按钮查看日志->click();
    EXPECT_TRUE(controller->logWindow()->isVisible());
    EXPECT_EQ(text(form().按钮查看日志), GBK("关闭日志"));
    controller->logWindow()->resize(800, 400);
    // The message column follows the window's width, here 800 - 12 = 788, while the site column
    // has 150.
    EXPECT_EQ(list->columnWidth(2), 788);
    EXPECT_EQ(list->columnWidth(1), 150);
    // Closing only hides the log window as long as the main window is there: the same object is
    // used again below.
    controller->logWindow()->close();
    EXPECT_FALSE(controller->logWindow()->isVisible());
    EXPECT_EQ(text(form().按钮查看日志), GBK("查看日志"));

    controller->logWindow()->form().按钮定位日志->click();
    EXPECT_TRUE(actions.opened.empty());
}

TEST_F(Controller, ClosingTheMainWindowSavesAndClosesTheLogWindow) {
    form().编辑框同时站点数->setProperty("text", QStringLiteral("3"));
    // close() returns true only when the window accepts the event. Saving and the end of the log
    // window happen inside this call.
    EXPECT_TRUE(controller->mainWindow().close());
    EXPECT_EQ(controller->logWindow(), nullptr);
    EXPECT_FALSE(controller->mainWindow().isVisible());
    // A second store reads the file from disk, so the check does not merely see the value in the
    // controller's memory.
    SettingsStore saved;
    saved.open(settingsPath(), SettingsStoreMode::Memory);
    EXPECT_EQ(saved.readItem(GBK("基本配置"), GBK("编辑框同时站点数")), "3");
    // Lines written after the log window is gone reach nothing and break nothing.
    writeLogLine("late");
}

TEST_F(Controller, ARunQuestionAnsweredNoKeepsTheWindowOpen) {
    // The caption alone marks the run as active. No answer is scripted, so the question is
    // answered No and close() is refused.
    form().按钮开始更新->setText(qtFromGbk(GBK("停止站群更新")));
    EXPECT_FALSE(controller->mainWindow().close());
    EXPECT_TRUE(controller->mainWindow().isVisible());
    EXPECT_EQ(prompts.questions, (std::vector<std::string>{GBK("当前正在更新中，请问是否还继续退出？")}));
}

TEST_F(Controller, TheBannerSlides) {
    const int start = form().图片砚汀软件->x();
    // How many timer ticks fit into the wait depends on the machine, so only a change of position
    // is checked.
    processEventsFor(200);
    EXPECT_NE(form().图片砚汀软件->x(), start);
}

TEST_F(Controller, TheHelpPictureLinkAndListButtonsOpenTheTextDialog) {
    std::vector<std::string> captions;
    // Serves all three dialogs and is registered anew before each. The caption is added first, so
    // the size is 1 and 2 for the two help dialogs, which are read-only and show the help text,
    // and 3 for the author list, which can be edited.
    const auto noteAndClose = [&captions](TextDialogWindow& dialog) {
        captions.push_back(gbkFromQt(dialog.windowTitle()));
        EXPECT_EQ(dialog.form().编辑框正文->isReadOnly(), captions.size() < 3);
        if (captions.size() < 3) {
            EXPECT_EQ(dialogText(dialog), helpText());
        }
        dialog.form().按钮取消->click();
    };
    whenTextDialogOpens(noteAndClose);
    form().图片疑点说明->click();
    whenTextDialogOpens(noteAndClose);
    // The link has no click() to call here, so a left press is sent to it; the press alone,
    // without a release, opens the dialog.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(form().链接疑点说明, &press);
    whenTextDialogOpens(noteAndClose);
    form().按钮输入作者组->click();
    EXPECT_EQ(captions,
              (std::vector<std::string>{GBK("疑点说明"), GBK("疑点说明"), GBK("输入文章作者列表：")}));
}

} // namespace
