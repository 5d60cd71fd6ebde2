#include "foundation/files/autostart_entry.h"

#include "foundation/files/file_bytes.h"
#include "platform/gbk_literal.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

std::string entryBytes(const AutostartEntry& entry) {
    return readFileBytes(entry.path()).value_or("<none>");
}

TEST(AutostartEntry, WritesAnEntryThatStartsTheProgramWithItsArgument) {
    TemporaryFolder home;
    // The folder does not exist yet, as on a desktop that never started anything by itself.
    const AutostartEntry entry((home.path() / "config/autostart").string(), "yanting");
    EXPECT_FALSE(entry.exists());
    ASSERT_TRUE(entry.write(GBK("砚汀更新器"), {GBK("/opt/砚汀/yanting"), "jhrw"}));
    EXPECT_TRUE(entry.exists());
    EXPECT_EQ(entry.path(), (home.path() / "config/autostart/yanting.desktop").string());
    EXPECT_EQ(entryBytes(entry), "[Desktop Entry]\nType=Application\nName=" + utf8Bytes(u8"砚汀更新器") +
                                     "\nExec=\"" + utf8Bytes(u8"/opt/砚汀/yanting") +
                                     "\" \"jhrw\"\nX-GNOME-Autostart-enabled=true\n");
    EXPECT_TRUE(entry.remove());
    EXPECT_FALSE(entry.exists());
    // Nothing left to remove: the caller then looks whether the entry is still there.
    EXPECT_FALSE(entry.remove());
}

TEST(AutostartEntry, QuotesWhatTheExecLineWouldOtherwiseRead) {
    TemporaryFolder home;
    const AutostartEntry entry(home.path().string(), "p");
    struct Case {
        std::string path;
        std::string exec;
    };
    const Case cases[] = {
        {"/a b/p", "\"/a b/p\""},
        {"/a\"b/p", "\"/a\\\\\"b/p\""},
        {"/a$HOME/`x`", "\"/a\\\\$HOME/\\\\`x\\\\`\""},
        {"/a\\b", "\"/a\\\\\\\\b\""},
        {"/100%u", "\"/100%%u\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ASSERT_TRUE(entry.write("p", {c.path}));
        EXPECT_NE(entryBytes(entry).find("\nExec=" + c.exec + "\n"), std::string::npos) << entryBytes(entry);
    }
    EXPECT_FALSE(entry.write("p", {"/a\nb"}));
    EXPECT_FALSE(entry.write("p", {}));
}

TEST(AutostartEntry, ReportsAFolderThatCannotBeWritten) {
    TemporaryFolder home;
    std::ofstream(home.path() / "plain-file") << "x";
    const AutostartEntry entry((home.path() / "plain-file/autostart").string(), "p");
    EXPECT_FALSE(entry.write("p", {"/p"}));
    EXPECT_FALSE(entry.exists());
}

TEST(AutostartEntry, TheUserFolderFollowsTheConfigHome) {
    const char* savedConfig = std::getenv("XDG_CONFIG_HOME");
    const std::string restoredConfig = savedConfig ? savedConfig : "";
    setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
    EXPECT_EQ(userAutostartFolder(), "/tmp/cfg/autostart");
    unsetenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    if (home && *home) {
        EXPECT_EQ(userAutostartFolder(), std::string(home) + "/.config/autostart");
    }
    if (savedConfig)
        setenv("XDG_CONFIG_HOME", restoredConfig.c_str(), 1);
}

} // namespace
