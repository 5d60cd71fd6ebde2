#include "platform/gbk_literal.h"
#include "settings/byte_value_files.h"
#include "settings/settings_store.h"
#include "settings/typed_values.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

TEST(TypedValues, NumbersAreFormattedAsPercentPoint13g) {
    const struct {
        double value;
        const char* stored;
    } cases[] = {
        {5, "5"},
        {0.5, "0.5"},
        {0.01f, "0.009999999776483"},
        {0.1, "0.1"},
        {-0.0001, "-0.0001"},
        {0.00001, "1e-05"},
        {1e15, "1e+15"},
        {123456789012345.0, "1.234567890123e+14"},
        {1234567890123.0, "1234567890123"},
        {2.0 / 3.0, "0.6666666666667"},
        {0, "0"},
        {-3, "-3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatNumber(c.value), c.stored);
        char expected[64];
        std::snprintf(expected, sizeof expected, "%.13g", c.value);
        EXPECT_EQ(formatNumber(c.value), expected);
    }
}

TEST(TypedValues, NumbersAreReadLeniently) {
    const struct {
        std::string text;
        double value;
    } cases[] = {
        {"12abc", 12},
        {"", 0},
        {"abc", 0},
        {" \t-3.5e2x", -350},
        {"+.5", 0.5},
        {"5.", 5},
        {".", 0},
        {"1e", 1},
        {"1e+", 1},
        {"0x10", 0},
        {"1,5", 1},
        {"0.009999999776483", 0.009999999776483},
        {GBK("１２．５"), 12.5},
        {GBK("　－３Ｅ２"), -300},
        {GBK("中3"), 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(parseNumber(c.text), c.value) << toHex(c.text);
}

// Qt sets the C library's locale from the environment; a comma-decimal locale must change no byte.
class CommaDecimalLocale {
public:
    CommaDecimalLocale() : previous_(std::setlocale(LC_NUMERIC, nullptr)) {
        available_ = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || generateLocale();
    }
    ~CommaDecimalLocale() {
        std::setlocale(LC_NUMERIC, previous_.c_str());
        unsetenv("LOCPATH");
    }

    bool available() const { return available_; }

private:
    // Only C and C.UTF-8 may be installed: build de_DE from the locale sources into a temporary folder (with
    // a single-byte character set, which builds fastest).
    bool generateLocale() {
        const std::string target = (folder_.path() / "de_DE").string();
        const char* arguments[] = {"localedef", "-i", "de_DE", "-f", "ISO-8859-1", target.c_str(), nullptr};
        pid_t child = 0;
        if (posix_spawnp(&child, "localedef", nullptr, nullptr, const_cast<char**>(arguments), environ) != 0)
            return false;
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return false;
        setenv("LOCPATH", folder_.path().c_str(), 1);
        return std::setlocale(LC_NUMERIC, "de_DE") != nullptr;
    }

    TemporaryFolder folder_;
    std::string previous_;
    bool available_ = false;
};

TEST(TypedValues, NumbersIgnoreTheProcessLocale) {
    CommaDecimalLocale locale;
    if (!locale.available())
        GTEST_SKIP() << "no comma-decimal locale is installed and localedef could not build de_DE";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 0.5);
    ASSERT_STREQ(probe, "0,5") << "the locale is in effect";

    EXPECT_EQ(formatNumber(0.5), "0.5");
    EXPECT_EQ(formatNumber(1234.25), "1234.25");
    EXPECT_DOUBLE_EQ(parseNumber("0.5"), 0.5);
    EXPECT_DOUBLE_EQ(parseNumber("1,5"), 1);
    SettingsStore store;
    store.selectSection("S");
    store.writeNumber("n", 2.75);
    EXPECT_EQ(store.getText(), "[S]\r\nn=2.75");
    EXPECT_DOUBLE_EQ(store.readNumber("n"), 2.75);
    EXPECT_DOUBLE_EQ(store.readNumber("missing", 0.1), 0.1);
}

TEST(TypedValues, TypedAccessorsStoreTheirForms) {
    SettingsStore store;
    store.selectSection("S");
    store.writeText("t", "a\r\nb");
    store.writeText("lone", "a\rb\nc");
    store.writeNumber("n", 0.5);
    store.writeBool("yes", true);
    store.writeBool("no", false);
    store.writeDate("d", DateTime{2024, 5, 1, 8, 30, 0});
    EXPECT_EQ(toHex(store.getText()),
              toHex("[S]\r\nt=a" + GBK("┊*┊") + "b\r\nlone=a\rb\nc\r\nn=0.5\r\nyes=" + GBK("真") +
                    "\r\nno=" + GBK("假") + "\r\nd=2024" + GBK("年") + "5" + GBK("月") + "1" + GBK("日") +
                    "8" + GBK("时") + "30" + GBK("分")));
    EXPECT_EQ(store.readText("t"), "a\r\nb");
    EXPECT_EQ(store.readText("lone"), "a\rb\nc");
    EXPECT_EQ(store.readDate("d"), (DateTime{2024, 5, 1, 8, 30, 0}));

    store.setText("[S]\r\nmarked=x" + GBK("┊*┊") + "y\r\nempty=\r\nnumber=12abc\r\none=1");
    EXPECT_EQ(store.readText("marked"), "x\r\ny") << "a stored marker reads as a line break";
    EXPECT_EQ(store.readText("missing", "d\r\ne"), "d\r\ne");
    EXPECT_EQ(store.readText("empty", "d"), "");
    EXPECT_DOUBLE_EQ(store.readNumber("missing", 0.1), 0.1);
    EXPECT_DOUBLE_EQ(store.readNumber("empty", 7), 0);
    EXPECT_DOUBLE_EQ(store.readNumber("number"), 12);
    EXPECT_FALSE(store.readBool("one", true)) << "only a stored true reads true";
    EXPECT_TRUE(store.readBoolUnlessFalse("one", false)) << "only a stored false reads false";
    EXPECT_FALSE(store.readBool("empty", true));
    EXPECT_TRUE(store.readBoolUnlessFalse("empty", false));
    EXPECT_TRUE(store.readBool("missing", true));
    EXPECT_FALSE(store.readBoolUnlessFalse("missing", false));

    store.selectSection("T");
    EXPECT_EQ(store.readText("marked", "other"), "other") << "another section, another value";
    EXPECT_TRUE(store.writeText("marked", "t"));
    EXPECT_EQ(store.readItem("T", "marked"), "t");
}

// A stray lead byte in front of a line break must not hide the break from the marker: the text would
// otherwise split its line and could start a section of its own.
TEST(TypedValues, NoTextBreaksAStoredLine) {
    SettingsStore store;
    store.selectSection("S");
    const std::string text = "\x81\r\n[B]\r\nk=1";
    ASSERT_TRUE(store.writeText("t", text));
    EXPECT_EQ(toHex(store.getText()), toHex("[S]\r\nt=\x81" + GBK("┊*┊") + "[B]" + GBK("┊*┊") + "k=1"));
    EXPECT_EQ(store.readItem("B", "k", "none"), "none");
    EXPECT_EQ(encodeLineBreaks(GBK("中\r\n文")), GBK("中┊*┊文")) << "valid text is unchanged";
}

TEST(TypedValues, DatesAreWrittenAsFarAsTheTimeIsNotZero) {
    const struct {
        DateTime time;
        std::u8string_view stored;
    } cases[] = {
        {{2024, 1, 5, 0, 0, 0}, u8"2024年1月5日"},
        {{2024, 1, 5, 10, 0, 0}, u8"2024年1月5日10时"},
        {{2024, 1, 5, 10, 30, 0}, u8"2024年1月5日10时30分"},
        {{2024, 1, 5, 0, 0, 5}, u8"2024年1月5日0时0分5秒"},
        {{2024, 12, 31, 23, 59, 59}, u8"2024年12月31日23时59分59秒"},
        {{99, 12, 31, 12, 0, 0}, u8"100年1月1日"},
        {{10000, 1, 1, 0, 0, 0}, u8"9999年12月31日23时59分59秒"},
        {{}, u8"1899年12月30日"},
    };
    for (const auto& c : cases) {
        const std::string stored = gbkFromUtf8(c.stored);
        EXPECT_EQ(toHex(formatDate(c.time)), toHex(stored));
        if (c.time.year >= 100 && c.time.year <= 9999) {
            EXPECT_EQ(parseDate(stored), c.time);
        }
    }
}

TEST(TypedValues, DatesAreReadFromTheirWrittenAndCommonForms) {
    const DateTime noDate{100, 1, 1, 0, 0, 0};
    const struct {
        std::u8string_view text;
        DateTime time;
    } cases[] = {
        {u8"2024-5-1", {2024, 5, 1, 0, 0, 0}},
        {u8"2024/05/01 08:30", {2024, 5, 1, 8, 30, 0}},
        {u8" 2024-5-1 8:30:15 ", {2024, 5, 1, 8, 30, 15}},
        {u8"2024年5月1日 8时", {2024, 5, 1, 8, 0, 0}},
        {u8"2024年5月1日8:30", {2024, 5, 1, 8, 30, 0}},
        {u8"2024年2月29日", {2024, 2, 29, 0, 0, 0}},
        {u8"2023年2月29日", noDate},
        {u8"2024-13-1", noDate},
        {u8"2024-5-1 24:00", noDate},
        {u8"2024-5/1", noDate},
        {u8"2024年5月1日x", noDate},
        {u8"abc", noDate},
        {u8"", noDate},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseDate(gbkFromUtf8(c.text)), c.time) << toHex(gbkFromUtf8(c.text));
}

class ByteValues : public ::testing::Test {
protected:
    void SetUp() override {
        settingsPath = (folder.path() / "settings.ini").string();
        ASSERT_TRUE(store.open(settingsPath, SettingsStoreMode::Memory));
    }

    TemporaryFolder folder;
    std::string settingsPath;
    SettingsStore store;
};

TEST_F(ByteValues, LieInFilesOfTheirOwnBesideTheSettings) {
    const std::string tree = hexBytes("00 01 FF 0D 0A 7F");
    store.selectSection(GBK("站点序号_3"));
    ASSERT_TRUE(store.writeBytes(GBK("栏目数据"), tree));
    const fs::path file = folder.path() / "inibin" / utf8Bytes(u8"站点序号_3-栏目数据.ibn");
    ASSERT_TRUE(fs::exists(file));
    struct stat info {};
    ::stat(file.c_str(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(fs::file_size(file), tree.size());
    EXPECT_EQ(store.readBytes(GBK("栏目数据"), "default"), tree);
    EXPECT_EQ(store.getText(), "") << "byte values stay out of the document";

    store.selectSection(GBK("站点序号_4"));
    EXPECT_EQ(store.readBytes(GBK("栏目数据"), "default"), "default");
    ASSERT_TRUE(store.writeBytes(GBK("栏目数据"), ""));
    EXPECT_EQ(store.readBytes(GBK("栏目数据"), "default"), "default") << "an empty file reads as missing";
}

TEST_F(ByteValues, ManyAtOnceGoToTheirOwnSections) {
    store.selectSection("A");
    ASSERT_TRUE(store.writeBytes("k", "old"));
    ASSERT_TRUE(store.writeByteValues({{"A", "k", "new"}, {"B", "k", "b"}, {"A", "j", "j"}}));
    EXPECT_EQ(store.readBytes("k"), "new");
    EXPECT_EQ(store.readBytes("j"), "j");
    store.selectSection("B");
    EXPECT_EQ(store.readBytes("k"), "b");
}

TEST_F(ByteValues, FailWhenTheFolderAboveIsMissing) {
    SettingsStore elsewhere;
    elsewhere.open((folder.path() / "missing" / "settings.ini").string(), SettingsStoreMode::Memory);
    elsewhere.selectSection("S");
    EXPECT_FALSE(elsewhere.writeBytes("k", "bytes"));
}

TEST_F(ByteValues, NamesNeverLeadOutOfTheFolder) {
    const struct {
        std::string name;
        std::string part;
    } cases[] = {
        {GBK("栏目数据"), GBK("栏目数据")},
        {"a.b", "a.b"},
        {"50%", "50%"},
        {"../../etc/passwd", "%2E%2E%2F%2E%2E%2Fetc%2Fpasswd"},
        {"a/b%", "a%2Fb%25"},
        {std::string("a\0b", 3), "a%00b"},
        {".", "%2E"},
        {"..", "%2E%2E"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(byteValueNamePart(c.name), c.part) << c.name;

    EXPECT_EQ(byteValueFilePath("/p/settings.ini", "S", "K"), "/p/inibin/S-K.ibn");
    EXPECT_EQ(byteValueFilePath("/settings.ini", "S", "K"), "/inibin/S-K.ibn");
    EXPECT_EQ(byteValueFilePath("settings.ini", "S", "K"), "inibin/S-K.ibn");

    store.selectSection("..");
    ASSERT_TRUE(store.writeBytes("/../../escaped", "x"));
    EXPECT_EQ(store.readBytes("/../../escaped"), "x");
    EXPECT_TRUE(fs::exists(folder.path() / "inibin" / "%2E%2E-%2F%2E%2E%2F%2E%2E%2Fescaped.ibn"));
    EXPECT_FALSE(fs::exists(folder.path().parent_path() / "escaped.ibn"));
}

} // namespace
