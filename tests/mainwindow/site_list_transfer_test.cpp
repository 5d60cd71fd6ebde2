/*
 * Checks the import of sites from a chosen settings file and the export to one. The harness
 * prompts stand in for the user: each file dialog takes a path from chosenPaths, a dialog without
 * one counts as cancelled, and shown messages are collected for comparison. Imported sites are
 * appended to the list, and exported ones are written into the chosen file. Category trees are
 * read and written in the inibin folder beside that file.
 */
#include "main_window_harness.h"

#include "foundation/files/file_bytes.h"
#include "mainwindow/site_list_transfer.h"
#include "platform/gbk_literal.h"
#include "settings/settings_store.h"
#include "sites/site_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace {

// The settings are opened, but the window is not started up, so every test begins with an empty
// site list.
class SiteListTransfer : public ::testing::Test {
protected:
    SiteListTransfer() { harness.openSettings(); }

    std::string path(const std::string& name) const { return (harness.folder.path() / name).string(); }

    void addSite(const std::string& domain, bool enabled) {
        SiteRecord site = makeSiteRecord();
        site.domain = domain;
        site.user = "u";
        site.password = "p";
        site.enabled = enabled;
        std::vector<SiteRecord> sites;
        sites.push_back(site);
        // Record and row are added by one call, which keeps record n and row n - 1 the same site.
        appendSites(harness.globals.siteList, harness.control(GBK("选择列表框")), std::move(sites));
    }

    std::vector<ListItem> items() { return harness.control(GBK("选择列表框")).items(); }

    MainWindowHarness harness;
};

TEST_F(SiteListTransfer, ImportingTwiceAppendsTheSitesEachTimeAndKeepsTheSelection) {
    const std::string file = path("two.ini");
    ASSERT_TRUE(replaceFileAtomically(file, iniLines({GBK("[站点配置]"), GBK("站点数=2"), GBK("现行项=1"),
                                                      GBK("[站点序号_1]"), GBK("启用=真"), GBK("域名=i1"),
                                                      GBK("[站点序号_2]"), GBK("启用=假"), GBK("域名=i2")})));
    for (const char* domain : {"s1", "s2", "s3"})
        addSite(domain, true);
    harness.control(GBK("选择列表框")).setSelectedIndex(1);
    // Puts s2 into the editor, so the import runs while a site is shown.
    harness.editor.selectSite(false);
    // Two paths for two dialogs, one for each import.
    harness.prompts.chosenPaths = {file, file};
    importSites(harness.parts, harness.editor);
    importSites(harness.parts, harness.editor);

    const std::vector<ListItem> list = items();
    // Three sites and two imports of two make seven rows: 3 and 4 come from the first import, 5
    // and 6 from the second.
    ASSERT_EQ(list.size(), 7u);
    EXPECT_EQ(list[3].text, "i1()");
    EXPECT_EQ(list[6].text, "i2()");
    EXPECT_TRUE(list[5].checked);
    EXPECT_FALSE(list[6].checked);
    EXPECT_EQ(harness.globals.siteList.count(), 7);
    EXPECT_EQ(harness.control(GBK("选择列表框")).selectedIndex(), 1);
    // The chosen path is kept in a control, and the second dialog starts from it.
    EXPECT_EQ(harness.control(GBK("通用对话框导入")).text(), file);
    EXPECT_EQ(harness.prompts.fileDialogs[1].initialFile, file);
    EXPECT_EQ(harness.prompts.fileDialogs[0].title, GBK("将站点配置文件导入"));
    EXPECT_TRUE(harness.prompts.messages.empty());
}

TEST_F(SiteListTransfer, ImportReadsTheCategoryTreesBesideTheChosenFile) {
    // The chosen file lies in a folder of its own, so a tree looked up beside the program's
    // settings would not be found.
    const std::filesystem::path other = harness.folder.path() / "other";
    std::filesystem::create_directories(other / "inibin");
    const std::string file = (other / "sites.ini").string();
    ASSERT_TRUE(replaceFileAtomically(
        file, iniLines({GBK("[站点配置]"), GBK("站点数=1"), GBK("[站点序号_1]"), GBK("域名=t")})));
    // The tree's file name must match the section name, 站点序号_1, for the import to find it.
    ASSERT_TRUE(
        replaceFileAtomically((other / "inibin").string() + "/" + GBK("站点序号_1-栏目数据.ibn"), "TREE"));
    harness.prompts.chosenPaths = {file};
    importSites(harness.parts, harness.editor);
    ASSERT_EQ(harness.globals.siteList.count(), 1);
    EXPECT_EQ(harness.globals.siteList.at(1)->categoryTreeData, "TREE");
}

TEST_F(SiteListTransfer, CancelledOrUnreadableImportChangesNothing) {
    // No path is queued, so the dialog is cancelled without a message. The single message counted
    // below therefore belongs to the missing file.
    importSites(harness.parts, harness.editor);
    harness.prompts.chosenPaths = {path("missing.ini")};
    importSites(harness.parts, harness.editor);
    EXPECT_EQ(harness.globals.siteList.count(), 0);
    ASSERT_EQ(harness.prompts.messages.size(), 1u);
    EXPECT_EQ(harness.prompts.messages[0], GBK("无法读取站点配置文件：") + path("missing.ini"));
}

TEST_F(SiteListTransfer, ExportWritesTheSitesAndTheirTreesBesideTheChosenFile) {
    const std::string file = path("out.ini");
    // The file exists already with a section unrelated to sites. The export has to add to it and
    // keep [keep].
    ASSERT_TRUE(replaceFileAtomically(file, iniLines({"[keep]", "a=1"})));
    addSite("e1", true);
    harness.globals.siteList.at(1)->categoryTreeData = "BYTES";
    harness.prompts.chosenPaths = {file};
    exportSites(harness.parts);

    ASSERT_EQ(harness.prompts.messages.size(), 1u);
    EXPECT_EQ(harness.prompts.messages[0],
              GBK("导出站点配置成功：") + file + GBK("\r\n\r\n下次你可以重新导入进来！"));
    EXPECT_EQ(harness.prompts.fileDialogs[0].defaultExtension, "ini");
    // A store of its own reads the exported file from disk.
    SettingsStore exported;
    exported.open(file, SettingsStoreMode::Memory);
    EXPECT_EQ(exported.readItem("keep", "a"), "1");
    EXPECT_EQ(exported.readItem(GBK("站点序号_1"), GBK("域名")), "e1");
    EXPECT_EQ(readFileBytes(path("inibin") + "/" + GBK("站点序号_1-栏目数据.ibn")), "BYTES");
    // It holds passwords.
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // 0077 selects the permission bits of group and others. A mode of 0600 gives 0 here, while
    // 0644 would give 044.
    EXPECT_EQ(info.st_mode & 0077, 0u);
}

TEST_F(SiteListTransfer, ExportThatCannotWriteSaysSo) {
    // Permission bits do not stop root, so the export would succeed and the test would prove
    // nothing.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into any folder";
    const std::filesystem::path locked = harness.folder.path() / "locked";
    std::filesystem::create_directories(locked);
    // The folder can be entered and listed, but no file can be created in it.
    std::filesystem::permissions(locked,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    addSite("e1", true);
    harness.prompts.chosenPaths = {(locked / "out.ini").string()};
    exportSites(harness.parts);
    // Restored before the checks, because a failing ASSERT leaves the test at once.
    std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
    ASSERT_EQ(harness.prompts.messages.size(), 1u);
    // Only the start of the message is compared; the rest may vary.
    EXPECT_EQ(harness.prompts.messages[0].find(GBK("导出站点配置失败：")), 0u);
}

TEST_F(SiteListTransfer, ExportFailsWhenOnlyTheTreeCannotBeWritten) {
    const std::string file = path("out.ini");
    // A file where the folder of byte values should be.
    ASSERT_TRUE(replaceFileAtomically(path("inibin"), "not a folder"));
    addSite("e1", true);
    // The site needs tree bytes, so that the export has something to put where the folder should
    // be.
    harness.globals.siteList.at(1)->categoryTreeData = "BYTES";
    harness.prompts.chosenPaths = {file};
    exportSites(harness.parts);
    ASSERT_EQ(harness.prompts.messages.size(), 1u);
    // out.ini itself can be written here. The export still reports a failure, since the file alone
    // would lack the site's tree.
    EXPECT_EQ(harness.prompts.messages[0].find(GBK("导出站点配置失败：")), 0u);
}

} // namespace
