/*
 * Checks batch file replacement against a real temporary folder: each test puts earlier contents
 * in place, replaces a list of files in one call, then reads the bytes back and lists the folder.
 * The listing matters as much as the contents, since a leftover temporary or a half-made file
 * would show up there by name.
 */
#include "foundation/files/file_bytes.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class ReplaceFilesAtomically : public ::testing::Test {
protected:
    std::string pathOf(const std::string& name) const { return (folder.path() / name).string(); }

    // Names are relative to the temporary folder even when where is a subfolder, and sorted
    // because a directory iterator promises no order.
    std::vector<std::string> namesIn(const fs::path& where) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(where))
            if (entry.is_regular_file())
                names.push_back(entry.path().lexically_relative(folder.path()).string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TemporaryFolder folder;
};

// More files than are held open at once, new and replaced ones, in two folders.
TEST_F(ReplaceFilesAtomically, WritesEveryFileWithItsModeAndLeavesNoTemporary) {
    fs::create_directory(folder.path() / "sub");
    ASSERT_TRUE(replaceFileAtomically(pathOf("f0"), "old"));
    std::vector<std::string> contents;
    std::vector<FileReplacement> files;
    // Contents differ in length as well as number: f = 0 gives 0, f = 9 gives xx9.
    for (int f = 0; f < 600; ++f)
        contents.push_back(std::string(static_cast<std::size_t>(f % 7), 'x') + std::to_string(f));
    for (int f = 0; f < 600; ++f)
        files.push_back({pathOf((f % 2 ? "sub/f" : "f") + std::to_string(f)), contents[f]});

    ASSERT_TRUE(replaceFilesAtomically(files, 0600));
    // f0 existed beforehand and was replaced, so it adds nothing to the 600.
    EXPECT_EQ(namesIn(folder.path()).size(), 600u) << "no temporary file is left";
    for (int f : {0, 1, 255, 256, 599}) {
        EXPECT_EQ(readFileBytes(files[f].path), contents[f]);
        EXPECT_EQ(fs::status(files[f].path).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write);
    }
    EXPECT_TRUE(replaceFilesAtomically({}));
}

// A file that cannot be written keeps its old bytes; the others are still replaced.
TEST_F(ReplaceFilesAtomically, AFailedFileKeepsItsOldBytesAndTheOthersAreReplaced) {
    ASSERT_TRUE(replaceFileAtomically(pathOf("big"), "old big"));
    ASSERT_TRUE(replaceFileAtomically(pathOf("small"), "old small"));
    const std::string large(100000, 'n');
    // The folder missing does not exist, so its entry fails without reaching the size limit, and
    // new, listed after both failures, shows that the batch goes on.
    const std::vector<FileReplacement> files{{pathOf("small"), "new small"},
                                             {pathOf("big"), large},
                                             {pathOf("missing/x"), "x"},
                                             {pathOf("new"), "n"}};
    // A file size limit makes the large write fail halfway, as a full disk would.
    bool written = true;
    {
        // Of the contents, the 100000 bytes for big alone exceed 4096.
        const FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.isSet());
        written = replaceFilesAtomically(files);
    }

    EXPECT_FALSE(written);
    EXPECT_EQ(readFileBytes(pathOf("big")), "old big");
    EXPECT_EQ(readFileBytes(pathOf("small")), "new small");
    EXPECT_EQ(readFileBytes(pathOf("new")), "n");
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"big", "new", "small"}));
}

} // namespace
