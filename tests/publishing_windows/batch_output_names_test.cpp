/*
 * Checks how an article path, a folder name and a title become an output path, by calling
 * outputPath on a BatchOutputNames built from the articles of a batch. The paths are only
 * computed; no file is written.
 */
#include "publishing_windows/batch_output_names.h"

#include "platform/gbk_literal.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string gbk(std::u8string_view utf8) {
    return gbkFromUtf8(utf8);
}

TEST(BatchOutputNames, TitlesBecomeSafeNamesInTheServiceFolder) {
    struct Case {
        std::string article;
        std::string title;
        std::string expected;
    };
    const Case cases[] = {
        {"/a/one.txt", gbk(u8"新标题"), gbk(u8"/a/分词/新标题.txt")},
        {"/a/one.txt", "../../etc/passwd", gbk(u8"/a/分词/／..／etc／passwd.txt")},
        {"/a/one.txt", "..", gbk(u8"/a/分词/one.txt")},
        {"/a/one.txt", std::string(" \x01.hidden\x1b\r\n"), gbk(u8"/a/分词/hidden.txt")},
        {"/a/one.txt", "", gbk(u8"/a/分词/one.txt")},
        {"/a/noext", "t", gbk(u8"/a/分词/t")},
        {"/a/.txt", " ", gbk(u8"/a/分词/文章.txt")},
    };
    for (const Case& item : cases) {
        // A new object for each case, because names given out are remembered: two cases expect
        // one.txt, and a shared object would turn the second into one(2).txt.
        BatchOutputNames names({});
        EXPECT_EQ(names.outputPath(item.article, gbk(u8"分词"), item.title), item.expected) << item.title;
    }
}

TEST(BatchOutputNames, LongTitlesAreCutAndNoOutputTakesAnotherOnesPath) {
    BatchOutputNames names({"/a/dup.txt", "/a/x/dup.txt"});
    const std::string longTitle(400, 'w');
    const std::string cut = names.outputPath("/a/one.txt", "x", longTitle);
    EXPECT_EQ(cut, "/a/x/" + std::string(251, 'w') + ".txt") << "255 bytes with the extension";
    const std::string chinese = names.outputPath("/a/one.txt", "x", gbk(u8"字") + std::string(300, 'z'));
    // The character is 2 bytes in this GBK path but 3 in UTF-8, so 3 + 248 + 4 = 255 leaves room
    // for 248 letters.
    EXPECT_EQ(chinese.size(), std::string("/a/x/").size() + 2 + 248 + 4)
        << "a character is 3 bytes on disk: the cut lands on a character boundary";

    EXPECT_EQ(names.outputPath("/a/one.txt", "x", "dup"), "/a/x/dup(2).txt") << "an article of the batch";
    EXPECT_EQ(names.outputPath("/a/two.txt", "x", "dup"), "/a/x/dup(3).txt");
    // The same title was given out above, so the number costs three more letters: 248 + 3 + 4 =
    // 255.
    EXPECT_EQ(names.outputPath("/a/one.txt", "x", longTitle), "/a/x/" + std::string(248, 'w') + "(2).txt");
}

} // namespace
