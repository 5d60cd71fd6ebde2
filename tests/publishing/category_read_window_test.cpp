/*
 * Presses the real button of the real main window and checks what a category reading does to the
 * window, the stored sites and the failure record. The fixture writes a settings file with two
 * sites, puts a stub CMS behind the first one and installs a reader that works through a view of
 * the window. A press runs the whole reading inside the click, waiting in an event loop, so a
 * timer set beforehand can look at the window halfway. Prompts and system actions go to test
 * doubles that are installed before the controller is built.
 */
#include "mainwindow/main_window_harness.h"

#include "foundation/files/file_bytes.h"
#include "mainwindow/main_category_read_view.h"
#include "mainwindow/main_window_controller.h"
#include "platform/gbk_literal.h"
#include "platform/qt/qt_text.h"
#include "platform/tree_content.h"
#include "publishing/category_reader.h"
#include "publishing/failure_record.h"
#include "sites/site_list.h"
#include "stubs/stub_cms.h"
#include "support/test_support.h"
#include "ui_main_window.h"

#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// The real main window with the reader installed on its button; the shown site is a site of the stub CMS.
class CategoryReadWindowTest : public ::testing::Test {
protected:
    // The order matters: the stub site must exist before its domain can go into the settings, and
    // the settings must be open before the controller shows the sites. The view takes parts of
    // that window, the reader takes the view, and the button gets the reader last.
    CategoryReadWindowTest() {
        setPrompts(&prompts);
        setSystemActions(&actions);
        cms.start();
        stubSite = cms.addSite({});
        std::vector<std::string> lines = {GBK("[站点配置]"), GBK("站点数=2"), GBK("现行项=0")};
        // Sections count from 1 but list rows from 0, so section 1, the stub site, is row 0 and
        // siteList.at(1). Only the domain differs between the two sites.
        for (const auto& [position, domain] :
             {std::pair{1, cms.domain(stubSite)}, {2, std::string("other.test")}})
            for (const std::string& line :
                 {GBK("[站点序号_") + std::to_string(position) + "]", GBK("启用=真"), GBK("用户=admin"),
                  GBK("密码=secret"), GBK("域名=") + domain})
                lines.push_back(line);
        EXPECT_TRUE(replaceFileAtomically(settingsPath(), iniLines(lines)));
        globals.settingsStore.open(settingsPath(), SettingsStoreMode::Memory);
        globals.programFolder = folder.path().string();
        controller = std::make_unique<MainWindowController>(globals);
        controller->show();
        view =
            std::make_unique<MainCategoryReadView>(controller->parts(), controller->editor().categoryTree());
        reader = std::make_unique<CategoryReader>(*view, loginFailureRecordPath(globals.programFolder));
        controller->installCategoryReader(reader.get());
    }

    // The button lets go of the reader while the controller still exists. The doubles are removed
    // only after the controller, so they stay in place as long as the window lives.
    ~CategoryReadWindowTest() override {
        controller->installCategoryReader(nullptr);
        controller.reset();
        setPrompts(nullptr);
        setSystemActions(nullptr);
    }

    // The reading ends before the press returns.
    void pressRead() { form().按钮读取栏目列表->click(); }

    // Each item as "text" or "parent > text", with its check state.
    std::vector<std::pair<std::string, Qt::CheckState>> treeShown() const {
        std::vector<std::pair<std::string, Qt::CheckState>> shown;
        QTreeWidget* tree = form().树型框;
        // The iterator visits a parent before its children, so a child follows its parent in the
        // result and can be found by a fixed index.
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            const QTreeWidgetItem* item = *it;
            const std::string text = gbkFromQt(item->text(0));
            shown.emplace_back(item->parent() ? gbkFromQt(item->parent()->text(0)) + " > " + text : text,
                               item->checkState(0));
        }
        return shown;
    }

    void showSite(int row) { form().选择列表框->setCurrentRow(row); }
    Ui::MainWindow& form() const { return controller->mainWindow().form(); }
    std::string settingsPath() const { return (folder.path() / "settings.ini").string(); }

    TemporaryFolder folder;
    ScriptedPrompts prompts;
    RecordingActions actions;
    ProgramGlobals globals;
    StubCms cms;
    int stubSite = 0;
    std::unique_ptr<MainWindowController> controller;
    std::unique_ptr<MainCategoryReadView> view;
    std::unique_ptr<CategoryReader> reader;
};

TEST_F(CategoryReadWindowTest, PressReadsTheCategoriesIntoTheShownSiteWithTheEditorLockedMeanwhile) {
    CmsFaults slow;
    slow.delay = std::chrono::milliseconds(200);
    cms.setFaults(stubSite, slow);
    struct Seen {
        std::string caption;
        bool listEnabled = true;
        bool domainEnabled = true;
        bool startEnabled = true;
    } seen;
    // Fires 100 ms into a reply delayed by 200 ms, while the click is still waiting, and so
    // catches the locked state. The defaults of Seen are an empty caption and enabled controls, so
    // the checks below fail if the timer did not run in time.
    QTimer::singleShot(100, [&] {
        seen = {gbkFromQt(form().按钮读取栏目列表->text()), form().选择列表框->isEnabled(),
                form().编辑框域名->isEnabled(), form().按钮开始更新->isEnabled()};
    });

    pressRead();

    EXPECT_EQ(seen.caption, GBK("正在读取栏目列表.."));
    EXPECT_FALSE(seen.listEnabled);
    EXPECT_FALSE(seen.domainEnabled);
    EXPECT_FALSE(seen.startEnabled);
    EXPECT_TRUE(form().选择列表框->isEnabled());
    EXPECT_TRUE(form().编辑框域名->isEnabled());
    EXPECT_TRUE(form().按钮开始更新->isEnabled());
    EXPECT_EQ(gbkFromQt(form().按钮读取栏目列表->text()), GBK("读取栏目列表"));
    using Shown = std::vector<std::pair<std::string, Qt::CheckState>>;
    const Shown read = {
        {"news[1]", Qt::Unchecked}, {"news[1] > local[2]", Qt::Unchecked}, {"pages[3]", Qt::Unchecked}};
    EXPECT_EQ(treeShown(), read);

    // Moving on stores the tree into the site it was read for, and showing that site again shows it.
    showSite(1);
    EXPECT_EQ(readTreeContent(globals.siteList.at(1)->categoryTreeData).size(), 3u);
    EXPECT_TRUE(globals.siteList.at(2)->categoryTreeData.empty());
    EXPECT_TRUE(treeShown().empty());
    showSite(0);
    EXPECT_EQ(treeShown(), read);
}

TEST_F(CategoryReadWindowTest, FailedReadKeepsTheCategoriesAndTicksOfTheShownSite) {
    pressRead();
    // This child is local[2], entry 1 of treeShown(). Its tick is checked again below, so the
    // comparison cannot pass on two trees without ticks.
    form().树型框->topLevelItem(0)->child(0)->setCheckState(0, Qt::Checked);
    const auto before = treeShown();
    CmsFaults refused;
    // A count of -1 refuses every login, so the second press gets no categories and must leave the
    // first reading's tree alone.
    refused.refusedLogins = -1;
    cms.setFaults(stubSite, refused);

    pressRead();

    EXPECT_EQ(treeShown(), before);
    EXPECT_EQ(before.at(1).second, Qt::Checked);
    EXPECT_TRUE(readFileBytes(loginFailureRecordPath(globals.programFolder)).has_value());
    EXPECT_EQ(gbkFromQt(form().按钮读取栏目列表->text()), GBK("读取栏目列表"));
    EXPECT_TRUE(form().选择列表框->isEnabled());
}

} // namespace
