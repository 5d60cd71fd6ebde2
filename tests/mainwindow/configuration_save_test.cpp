#include "main_window_harness.h"

#include "foundation/files/file_bytes.h"
#include "mainwindow/configuration_save.h"
#include "platform/gbk_literal.h"
#include "sites/run_log.h"
#include "sites/site_list.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class RecordingLogView final : public LogView {
public:
    void appendLogRow(const std::string&, const std::string&, const std::string& message) override {
        messages.push_back(message);
    }
    std::vector<std::string> messages;
};

std::string siteSection(int position, const std::string& domain) {
    return iniLines({GBK("[站点序号_") + std::to_string(position) + "]", GBK("启用=真"), GBK("用户=u"),
                     GBK("密码=p"), GBK("域名=") + domain});
}

std::string fixture(int siteCount, int currentItem) {
    std::string text = iniLines({GBK("[站点配置]"), GBK("站点数=") + std::to_string(siteCount),
                                 GBK("现行项=") + std::to_string(currentItem)});
    for (int position = 1; position <= siteCount; ++position)
        text += siteSection(position, "site" + std::to_string(position));
    return text;
}

class ConfigurationSave : public ::testing::Test {
protected:
    void startWith(const std::string& settings) {
        harness.writeSettingsFile(settings);
        harness.startUp();
        harness.globals.runLog.setView(&log);
    }

    void save(bool logLines = false) { saveConfiguration(harness.parts, harness.editor, logLines); }

    // The file is taken away, so any write shows.
    void removeSettingsFile() const { std::filesystem::remove(harness.settingsPath()); }
    bool settingsFileWritten() const { return std::filesystem::exists(harness.settingsPath()); }

    std::unique_ptr<SettingsStore> reread() const {
        auto store = std::make_unique<SettingsStore>();
        store->open(harness.settingsPath(), SettingsStoreMode::Memory);
        return store;
    }

    MainWindowHarness harness;
    RecordingLogView log;
};

TEST_F(ConfigurationSave, NothingChangedWritesNothingAndLogsNothing) {
    startWith(fixture(2, 0));
    removeSettingsFile();
    save(true);
    EXPECT_FALSE(settingsFileWritten());
    EXPECT_TRUE(log.messages.empty());
    EXPECT_FALSE(harness.globals.configuration.configDirty);
}

TEST_F(ConfigurationSave, ATickInTheSiteListWritesTheWholeConfiguration) {
    startWith(fixture(2, 0));
    removeSettingsFile();
    Control& listBox = harness.control(GBK("选择列表框"));
    std::vector<ListItem> items = listBox.items();
    items[1].checked = false;
    listBox.setItems(items);
    listBox.setSelectedIndex(0);
    save(true);
    ASSERT_TRUE(settingsFileWritten());
    EXPECT_FALSE(harness.globals.configuration.configDirty);
    EXPECT_EQ(log.messages, (std::vector<std::string>{GBK("正在保存配置中.."), GBK("保存配置完成")}));
    EXPECT_EQ(reread()->readItem(GBK("站点序号_2"), GBK("域名")), "site2");
    EXPECT_EQ(reread()->readItem(GBK("基本配置"), GBK("编辑框同时站点数")), "5");
    // A second save finds nothing new.
    removeSettingsFile();
    save();
    EXPECT_FALSE(settingsFileWritten());
}

TEST_F(ConfigurationSave, ARunOptionIsSavedThroughTheShownSiteOnly) {
    startWith(fixture(2, 1));
    removeSettingsFile();
    harness.control(GBK("编辑框同时站点数")).setText("9");
    save();
    ASSERT_TRUE(settingsFileWritten());
    EXPECT_EQ(reread()->readItem(GBK("基本配置"), GBK("编辑框同时站点数")), "9");
    // The editor's own controls are no main window options.
    EXPECT_EQ(reread()->readItem(GBK("基本配置"), GBK("编辑框域名"), "none"), "none");
}

TEST_F(ConfigurationSave, ARunOptionChangedWithNoSiteShownIsNotMarked) {
    startWith(fixture(2, -1));
    removeSettingsFile();
    harness.control(GBK("编辑框同时站点数")).setText("9");
    save();
    EXPECT_FALSE(settingsFileWritten());
}

TEST_F(ConfigurationSave, FewerSitesDropTheSectionsBeyondThem) {
    startWith(fixture(5, -1));
    for (int position = 5; position > 3; --position)
        harness.globals.siteList.remove(position);
    Control& listBox = harness.control(GBK("选择列表框"));
    std::vector<ListItem> items = listBox.items();
    items.resize(3);
    listBox.setItems(items);
    save();
    const auto store = reread();
    EXPECT_EQ(store->readItem(GBK("站点配置"), GBK("站点数")), "3");
    EXPECT_EQ(store->readItem(GBK("站点序号_3"), GBK("域名")), "site3");
    EXPECT_EQ(store->readItem(GBK("站点序号_4"), GBK("域名"), "gone"), "gone");
    EXPECT_EQ(store->readItem(GBK("站点序号_5"), GBK("域名"), "gone"), "gone");
}

TEST_F(ConfigurationSave, AFailedSaveStaysMarkedAndTellsTheUser) {
    // The settings file would lie below a plain file, so it cannot be written.
    ASSERT_TRUE(replaceFileAtomically((harness.folder.path() / "plain").string(), "x"));
    harness.globals.settingsStore.open((harness.folder.path() / "plain" / "settings.ini").string(),
                                       SettingsStoreMode::Memory);
    harness.shell.onMainWindowCreated();
    harness.globals.runLog.setView(&log);
    harness.globals.configuration.configDirty = true;
    save(true);
    EXPECT_TRUE(harness.globals.configuration.configDirty);
    ASSERT_EQ(harness.prompts.messages.size(), 1u);
    EXPECT_EQ(harness.prompts.messages[0].find(GBK("保存配置失败")), 0u);
    EXPECT_EQ(log.messages, (std::vector<std::string>{GBK("正在保存配置中.."), GBK("保存配置失败！")}));
}

TEST_F(ConfigurationSave, FingerprintsSeparateTheSiteListFromTheRest) {
    startWith(fixture(2, 0));
    const std::string list = siteListFingerprint(harness.parts);
    const std::string editor = editorFingerprint(harness.parts);
    harness.control(GBK("编辑框用户")).setText("other");
    EXPECT_EQ(siteListFingerprint(harness.parts), list);
    EXPECT_NE(editorFingerprint(harness.parts), editor);
    std::vector<ListItem> items = harness.control(GBK("选择列表框")).items();
    items[0].checked = false;
    harness.control(GBK("选择列表框")).setItems(items);
    EXPECT_NE(siteListFingerprint(harness.parts), list);
}

} // namespace
