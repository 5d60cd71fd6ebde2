#pragma once

#include "mainwindow/main_window_harness.h"

#include "foundation/files/file_bytes.h"
#include "http/http_transfer.h"
#include "mainwindow/main_window_controller.h"
#include "mainwindow/run_window.h"
#include "mainwindow/site_list.h"
#include "platform/code_page.h"
#include "platform/gbk_literal.h"
#include "platform/qt/qt_text.h"
#include "publishing/update_run.h"
#include "stubs/stub_cms.h"
#include "support/test_support.h"
#include "ui_log_window.h"
#include "ui_main_window.h"

#include <QTreeWidget>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>

inline std::string gbkOf(std::u8string_view utf8) {
    return transcode(utf8Bytes(utf8), Charset::Utf8, Charset::Gbk);
}

// One row of the log window.
struct LogRow {
    std::string site;
    std::string message;
};

// The real main window with the run installed on its start button, and the stub CMS its sites log into.
class RunFixture : public ::testing::Test {
protected:
    RunFixture() {
        setPrompts(&prompts);
        setSystemActions(&actions);
        EXPECT_TRUE(replaceFileAtomically(
            settingsPath(),
            iniLines({GBK("[基本配置]"), GBK("编辑框同时站点数=5"), GBK("[站点配置]"), GBK("站点数=0")})));
        globals.settingsStore.open(settingsPath(), SettingsStoreMode::Memory);
        globals.programFolder = folder.path().string();
        controller = std::make_unique<MainWindowController>(globals);
        controller->show();
        runWindow = std::make_unique<MainRunWindow>(
            controller->parts(), controller->editor(), controller->shell(), *controller,
            [this](const std::string& logFileName) { controller->resetLogWindow(logFileName); });
        cms.start();
    }

    ~RunFixture() override {
        globals.run.installControl(nullptr);
        controller.reset();
        setPrompts(nullptr);
        setSystemActions(nullptr);
    }

    void useStep(ArticleStep step) {
        run = std::make_unique<UpdateRun>(UpdateRunSetup{globals.siteList, globals.runLog, globals.run,
                                                         globals.settingsStore, globals.configuration,
                                                         globals.programFolder, *runWindow},
                                          std::move(step));
        globals.run.installControl(run.get());
    }

    // A stub site under a host name of its own (the worker-thread engine keeps cookies per host), listed and
    // ticked, its record set up further by configure; its 1-based index.
    int addSite(CmsSiteSetup setup = {}, int quota = 3,
                const std::function<void(SiteRecord&)>& configure = {}) {
        static std::atomic<int> made{0};
        setup.host = "run" + std::to_string(++made) + ".test";
        hosts.push_back(setup.host + ":" + std::to_string(cms.port()) + ":127.0.0.1");
        setTestHostResolution(hosts);
        const int stubSite = cms.addSite(setup);
        SiteRecord site = makeSiteRecord();
        site.enabled = true;
        site.domain = cms.domain(stubSite);
        site.user = setup.user;
        site.password = setup.password;
        site.postQuota = quota;
        site.articleFolder = folder.path().string();
        site.fileFilter = "*.none";
        if (configure)
            configure(site);
        const int index = addRecord(std::move(site));
        stubSites[index] = stubSite;
        return index;
    }

    // The stub's number of the site at the 1-based index of the last addSite.
    int stubOf(int siteIndex) const { return stubSites.at(siteIndex); }

    int addRecord(SiteRecord site) {
        appendSites(globals.siteList, controller->parts().siteListBox(), {std::move(site)});
        return globals.siteList.count();
    }

    void chooseMode(bool independent) {
        (independent ? form().单选框先后独立 : form().单选框同步循环)->setChecked(true);
        form().编辑框循环间隔->setText("0");
    }

    // Presses the start button; the run ends before the press returns.
    void runToTheEnd() { form().按钮开始更新->click(); }

    std::vector<LogRow> rows() const {
        std::vector<LogRow> found;
        QTreeWidget* list = controller->logWindow()->form().列表框;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            found.push_back(
                {gbkFromQt(list->topLevelItem(i)->text(1)), gbkFromQt(list->topLevelItem(i)->text(2))});
        return found;
    }

    // The messages about the site at the 1-based index, or with 0 about the whole run, in order.
    std::vector<std::string> messagesOf(int siteIndex) const {
        const std::string name = siteIndex == 0 ? GBK("全局") : globals.runLog.siteDisplayName(siteIndex);
        std::vector<std::string> found;
        for (const LogRow& row : rows())
            if (row.site == name)
                found.push_back(row.message);
        return found;
    }

    // The run's own lines from its start line on (the configuration save may log before it).
    std::vector<std::string> runMessages() const {
        std::vector<std::string> messages = messagesOf(0);
        const auto start = std::find_if(messages.begin(), messages.end(), [](const std::string& message) {
            return message.rfind(GBK("站群更新开始，当前时间点是："), 0) == 0;
        });
        return {start, messages.end()};
    }

    bool logged(const std::string& message, int siteIndex) const {
        const std::vector<std::string> messages = messagesOf(siteIndex);
        return std::find(messages.begin(), messages.end(), message) != messages.end();
    }

    SiteRecord& site(int index) { return *globals.siteList.at(index); }
    Ui::MainWindow& form() { return controller->mainWindow().form(); }
    std::string settingsPath() const { return (folder.path() / "settings.ini").string(); }
    std::string caption(QAbstractButton* button) const { return gbkFromQt(button->text()); }

    TemporaryFolder folder;
    ScriptedPrompts prompts;
    RecordingActions actions;
    ProgramGlobals globals;
    std::unique_ptr<MainWindowController> controller;
    std::unique_ptr<MainRunWindow> runWindow;
    std::unique_ptr<UpdateRun> run;
    StubCms cms;
    std::vector<std::string> hosts;
    std::map<int, int> stubSites;
};

inline std::string loggedIn() {
    return GBK("登录成功！");
}

inline std::string stoppedWith(int posted) {
    return GBK("已停止更新，本次成功更新 ") + std::to_string(posted) + GBK(" 篇");
}
