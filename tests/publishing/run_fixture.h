#pragma once

#include "support/update_run_fixture.h"

#include "platform/code_page.h"
#include "platform/gbk_literal.h"
#include "platform/qt/qt_text.h"
#include "sites/site_list.h"
#include "ui_log_window.h"

#include <QTreeWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

inline std::string gbkOf(std::u8string_view utf8) {
    return transcode(utf8Bytes(utf8), Charset::Utf8, Charset::Gbk);
}

// One row of the log window.
struct LogRow {
    std::string site;
    std::string message;
};

// The real main window with the run installed on its start button, and the stub CMS its sites log into.
class RunTest : public ::testing::Test, protected UpdateRunFixture {
protected:
    RunTest() : UpdateRunFixture(5) { cms.start(); }

    // A stub site, listed and ticked, its record set up further by configure; its 1-based index.
    int addSite(CmsSiteSetup setup = {}, int quota = 3,
                const std::function<void(SiteRecord&)>& configure = {}) {
        SiteRecord site = stubSiteRecord(cms, std::move(setup), quota);
        setTestHostResolution(hosts);
        site.articleFolder = folder.path().string();
        site.fileFilter = "*.none";
        if (configure)
            configure(site);
        const int index = addRecord(std::move(site));
        stubSites[index] = stubSitesMade++;
        return index;
    }

    // The stub's number of the site at the 1-based index of the last addSite.
    int stubOf(int siteIndex) const { return stubSites.at(siteIndex); }

    int addRecord(SiteRecord site) { return addRecords({std::move(site)}); }

    void chooseMode(bool independent) {
        (independent ? form().单选框先后独立 : form().单选框同步循环)->setChecked(true);
        form().编辑框循环间隔->setText("0");
    }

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
    std::string caption(QAbstractButton* button) const { return gbkFromQt(button->text()); }

    StubCms cms;
    std::map<int, int> stubSites;
    int stubSitesMade = 0;
};

inline std::string loggedIn() {
    return GBK("登录成功！");
}

inline std::string stoppedWith(int posted) {
    return GBK("已停止更新，本次成功更新 ") + std::to_string(posted) + GBK(" 篇");
}
