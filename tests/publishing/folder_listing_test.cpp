/*
 * Checks how file names are matched against patterns and how a folder is listed by a filter of
 * patterns separated by "|". The listing tests build real files, links and a pipe in a temporary
 * folder, call listFolderFiles() and compare the returned count with the paths in files. Names on
 * disk are UTF-8 while listed paths are GBK, so a name that does not convert has to be left out
 * and reported.
 */
#include "publishing/folder_listing.h"

#include "platform/gbk_literal.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

void touch(const fs::path& path) {
    std::ofstream(path) << "x";
}

// Drops the folder part, which is a different temporary path in each run.
std::vector<std::string> namesOf(const std::vector<std::string>& paths) {
    std::vector<std::string> names;
    for (const std::string& path : paths)
        names.push_back(fs::path(path).filename().string());
    return names;
}

TEST(FilePatternTest, MatchesAsWindowsDoes) {
    // Letter case is ignored, "*.*" also takes a name without a dot, and "?" stands for exactly
    // one character, which may be a two-byte GBK one.
    const struct {
        std::string name;
        std::string pattern;
        bool matches;
    } cases[] = {
        {"a.txt", "*.txt", true},
        {"A.TXT", "*.txt", true},
        {"a.txt.bak", "*.txt", false},
        {"a.html", "*.htm", false},
        {"a.htm", "*.htm", true},
        {"noextension", "*.*", true},
        {"ab.txt", "?b.txt", true},
        {"b.txt", "?b.txt", false},
        {"x", "*", true},
        {"aXbXc", "a*b*c", true},
        {"aXbXd", "a*b*c", false},
        {"", "*", true},
        {gbkFromUtf8(u8"中.txt"), "?.txt", true},
        {gbkFromUtf8(u8"中文.txt"), gbkFromUtf8(u8"中*.txt"), true},
        // The second byte of a character never matches an ASCII letter of the pattern.
        {gbkFromUtf8(u8"癅"), "*@", false},
    };
    for (const auto& item : cases)
        EXPECT_EQ(matchesFilePattern(item.name, item.pattern), item.matches)
            << item.name << " " << item.pattern;
}

class FolderListingTest : public ::testing::Test {
protected:
    TemporaryFolder temporary;
    std::string folder = temporary.path().string();
    // Shared by the calls of a test: each listing replaces what the one before it left here.
    std::vector<std::string> files;
};

TEST_F(FolderListingTest, PatternsInOrderWithoutSubFolders) {
    for (const char* name : {"b.txt", "a.TXT", "c.htm", "d.html", "e.jpg"})
        touch(temporary.path() / name);
    // The name fits *.txt, so only its being a folder keeps it out of the count of 3.
    fs::create_directory(temporary.path() / "folder.txt");

    EXPECT_EQ(listFolderFiles(folder, "*.txt|*.htm", files), 3);
    EXPECT_EQ(namesOf(files), (std::vector<std::string>{"a.TXT", "b.txt", "c.htm"}));
    EXPECT_EQ(files[0], folder + "/a.TXT");

    EXPECT_EQ(listFolderFiles(folder + "/", "", files), 5) << "an empty filter is every file";
    EXPECT_EQ(files[0], folder + "/a.TXT") << "a trailing separator is not doubled";

    // The first pattern gives a.TXT and b.txt, the second gives b.txt again, which makes 3.
    EXPECT_EQ(listFolderFiles(folder, "*.txt|b*", files), 3) << "a file of two patterns is listed twice";
}

TEST_F(FolderListingTest, MissingEmptyAndUnnamedFoldersListNothing) {
    // The old entry must go even when the folder is missing, so a caller cannot take earlier files
    // for the result.
    files = {"left over"};
    EXPECT_EQ(listFolderFiles(folder + "/missing", "*.*", files), 0);
    EXPECT_TRUE(files.empty());
    EXPECT_EQ(listFolderFiles(folder, "*.*", files), 0);
    // An empty folder name does not fall back to the current folder.
    EXPECT_EQ(listFolderFiles("", "*.*", files), 0);
}

TEST_F(FolderListingTest, NamesGbkCannotHoldAreLeftOutAndReportedOnce) {
    touch(temporary.path() / "plain.txt");
    touch(temporary.path() / utf8Bytes(u8"中文.txt"));
    touch(temporary.path() / utf8Bytes(u8"smile😀.txt"));
    // The escape ends at the dot and gives the single byte FF, which cannot occur in UTF-8. The
    // smile above is valid UTF-8 but has no GBK form, so the two names fail for different reasons.
    touch(temporary.path() / "bad\xff.txt");
    std::vector<std::string> skipped;
    listFolderFiles(folder, "*.txt|*.*", files, [&](const std::string& path) { skipped.push_back(path); });

    // Two names are left, and each fits both patterns: 2 x 2 = 4.
    EXPECT_EQ(files.size(), 4u);
    EXPECT_EQ(files[0], folder + "/plain.txt");
    EXPECT_EQ(files[1], folder + "/" + gbkFromUtf8(u8"中文.txt")) << "the path is GBK";
    EXPECT_TRUE(fs::exists(folder + "/" + utf8Bytes(u8"中文.txt")));
    ASSERT_EQ(skipped.size(), 2u) << "once each, not once per pattern";
    // The bad name sorts before this one. A character without a GBK form appears as "?" in the
    // reported path.
    EXPECT_EQ(skipped[1], folder + "/smile?.txt");
}

TEST_F(FolderListingTest, OnlyFoldersAndLinksToFoldersAreLeftOut) {
    fs::create_directory(temporary.path() / "sub");
    fs::create_directory_symlink(temporary.path() / "sub", temporary.path() / "link-to-sub");
    // The target does not exist, so the link leads to no folder and is listed like a file.
    fs::create_symlink(temporary.path() / "gone", temporary.path() / "broken-link");
    ASSERT_EQ(::mkfifo((temporary.path() / "fifo").c_str(), 0600), 0);
    EXPECT_EQ(listFolderFiles(folder, "*.*", files), 2);
    EXPECT_EQ(namesOf(files), (std::vector<std::string>{"broken-link", "fifo"}));
}

TEST_F(FolderListingTest, PatternWithAFolderListsThatFolder) {
    fs::create_directory(temporary.path() / "sub");
    touch(temporary.path() / "sub" / "inner.txt");
    touch(temporary.path() / "outer.txt");
    // outer.txt fits *.txt as well but is not listed: the folder in the pattern moves the search
    // instead of widening it.
    EXPECT_EQ(listFolderFiles(folder, "sub/*.txt", files), 1);
    EXPECT_EQ(files[0], folder + "/sub/inner.txt");
}

} // namespace
