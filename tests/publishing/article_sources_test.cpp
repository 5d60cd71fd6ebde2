/*
 * Checks where a run takes its articles, titles and word lists from and how several sites share
 * them. Loading gives a site a position in SharedCaches; the site then takes items by that
 * position and a number that starts at 1, and releaseSiteCaches ends its use. Sites with the same
 * folder or file get the same entry, so marks made by one are seen by the other. When used titles
 * are to be deleted, the ones left return to their file or, for an inline list, to the sink. Two
 * tests run a pair of threads against one entry to show that no item is handed out twice.
 */
#include "publishing/article_sources.h"

#include "foundation/files/text_files.h"
#include "platform/gbk_literal.h"
#include "settings/settings_store.h"
#include "sites/run_log.h"
#include "sites/site_list.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

namespace {

namespace fs = std::filesystem;

// Binary mode keeps \r\n and encoded bytes as given. The unnamed stream closes at the end of the
// statement, so the file is complete before the next line reads it.
void writeBytes(const fs::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Keeps what would become a site's inline title list, so a test can tell a write to the sink from
// a write to a file.
class RecordingSink : public InlineTitlesSink {
public:
    void keepInlineTitles(int siteIndex, const std::string& titlesLeft) override {
        kept.emplace_back(siteIndex, titlesLeft);
    }
    std::vector<std::pair<int, std::string>> kept;
};

class ArticleSourcesTest : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return (temporary.path() / name).string(); }

    // The folder may already exist, which lets a test add articles to it later. Numbers start at
    // 100 so that all names have the same length and sort in number order.
    std::string makeArticles(const std::string& folderName, int count) {
        fs::create_directory(temporary.path() / folderName);
        for (int i = 0; i < count; ++i)
            writeBytes(temporary.path() / folderName / ("a" + std::to_string(100 + i) + ".txt"), "text");
        return path(folderName);
    }

    SiteRecord siteWithFolder(const std::string& folder, const std::string& filter = "*.txt") {
        SiteRecord site = makeSiteRecord();
        site.articleFolder = folder;
        site.fileFilter = filter;
        return site;
    }

    TemporaryFolder temporary;
    // The caches are built on this lock, so it is declared before them and destroyed after them.
    RunLock runLock{true};
    SharedCaches caches{runLock};
    RecordingSink sink;
};

TEST_F(ArticleSourcesTest, SitesOfOneFolderShareItsEntryUntilTheLastFinishes) {
    const std::string folder = makeArticles("articles", 3);
    SiteRecord first = siteWithFolder(folder);
    SiteRecord second = siteWithFolder(folder);
    SiteRecord slash = siteWithFolder(folder + "/");
    // A position left over from earlier use, which loading has to set back to 0.
    first.articleIndex = 5;
    loadArticleList(first, 1, caches);
    loadArticleList(second, 2, caches);
    loadArticleList(slash, 3, caches);

    EXPECT_EQ(first.articleIndex, 0);
    EXPECT_EQ(first.articleCount, 3);
    EXPECT_EQ(second.articleCacheEntry, first.articleCacheEntry);
    EXPECT_NE(slash.articleCacheEntry, first.articleCacheEntry) << "the key is the folder text as written";
    // Two users and not three, because the path with the trailing slash has an entry of its own.
    EXPECT_EQ(caches.articleFolder(first.articleCacheEntry).users, 2);

    releaseSiteCaches(first, 1, caches, sink);
    EXPECT_EQ(caches.articleFolder(first.articleCacheEntry).files.size(), 3u);
    releaseSiteCaches(second, 2, caches, sink);
    // After the last release the files are dropped, but the entry stays with its folder text.
    // Positions of other entries do not move, and a later site can fill this one again.
    const ArticleFolderEntry emptied = caches.articleFolder(first.articleCacheEntry);
    EXPECT_EQ(emptied.users, 0);
    EXPECT_TRUE(emptied.files.empty());
    EXPECT_EQ(emptied.folder, folder);

    // The filter takes effect when the entry is refilled: of the three files just a100.txt
    // matches.
    SiteRecord later = siteWithFolder(folder, "a100.*");
    loadArticleList(later, 4, caches);
    EXPECT_EQ(later.articleCacheEntry, first.articleCacheEntry) << "refilled in place";
    EXPECT_EQ(later.articleCount, 1) << "with the later site's filter";
}

TEST_F(ArticleSourcesTest, ARefillKeepsTheSitesThatStillUseTheEntry) {
    const std::string folder = makeArticles("articles", 0);
    SiteRecord first = siteWithFolder(folder);
    loadArticleList(first, 1, caches);
    EXPECT_EQ(first.articleCount, 0);
    // The first load found nothing, and an entry without files is read again by the next site. The
    // user count has to go on from 1 to 2 and must not start again.
    makeArticles("articles", 2);
    SiteRecord second = siteWithFolder(folder);
    loadArticleList(second, 2, caches);
    EXPECT_EQ(second.articleCount, 2);
    EXPECT_EQ(caches.articleFolder(second.articleCacheEntry).users, 2);

    releaseSiteCaches(first, 1, caches, sink);
    // The release lowered the count from 2 to 1, so the files have to be still there for the
    // remaining site.
    EXPECT_TRUE(caches.takeArticle(second.articleCacheEntry, 1, false)) << "the second site still picks";
}

class RecordingLogView : public LogView {
public:
    void appendLogRow(const std::string&, const std::string&, const std::string& message) override {
        messages.push_back(message);
    }
    std::vector<std::string> messages;
};

TEST_F(ArticleSourcesTest, ANameGbkCannotHoldIsLoggedOnceForTheSiteThatListedIt) {
    const std::string folder = makeArticles("articles", 1);
    // An emoji has no GBK form, so this file cannot be listed. The log line shows its name with ?
    // in that place.
    writeBytes(temporary.path() / "articles" / utf8Bytes(u8"smile😀.txt"), "text");
    SiteList sites;
    RunLog log(sites);
    RecordingLogView view;
    log.setView(&view);
    installRunLog(&log);
    SiteRecord first = siteWithFolder(folder);
    SiteRecord second = siteWithFolder(folder);
    loadArticleList(first, 1, caches);
    // The second site finds the entry already filled and does not read the folder, so no second
    // log line appears.
    loadArticleList(second, 2, caches);
    // The log and its view are local objects, so the installed pointer is cleared before they go
    // out of scope.
    installRunLog(nullptr);

    EXPECT_EQ(first.articleCount, 1);
    EXPECT_EQ(view.messages, (std::vector<std::string>{gbkFromUtf8(u8"文件名无法用GBK表示，已跳过：") +
                                                       folder + "/smile?.txt"}));
}

TEST_F(ArticleSourcesTest, TakenArticlesArePassedOverAndAHashNameIsAnArticle) {
    const std::string folder = makeArticles("articles", 1);
    // '#' sorts before letters, so this file is number 1 and a100.txt is number 2.
    writeBytes(temporary.path() / "articles" / "#real.txt", "text");
    SiteRecord site = siteWithFolder(folder);
    loadArticleList(site, 1, caches);
    ASSERT_EQ(site.articleCount, 2);
    const int entry = site.articleCacheEntry;

    // The last argument marks the article as taken, and a second take of the same number then
    // gives nothing until it is given back.
    EXPECT_EQ(caches.takeArticle(entry, 1, true), path("articles/#real.txt"));
    EXPECT_EQ(caches.takeArticle(entry, 1, true), std::nullopt) << "taken";
    // The mark is kept apart from the path. A name that begins with # can therefore not be
    // mistaken for a taken article.
    EXPECT_EQ(caches.articleFolder(entry).files[0].path, path("articles/#real.txt"))
        << "the path is unchanged";
    caches.giveBackArticle(entry, 1);
    EXPECT_TRUE(caches.takeArticle(entry, 1, false));
    EXPECT_TRUE(caches.takeArticle(entry, 1, false)) << "unmarked takes leave it for others";

    fs::remove(temporary.path() / "articles" / "a100.txt");
    EXPECT_EQ(caches.takeArticle(entry, 2, true), std::nullopt) << "a file gone is passed over";
    EXPECT_EQ(caches.takeArticle(entry, 3, true), std::nullopt) << "past the end reads as a missing file";
    // Numbers start at 1, so 0 names no article. An unknown entry such as 99 also gives an empty
    // result and no failure.
    EXPECT_EQ(caches.takeArticle(entry, 0, true), std::nullopt);
    EXPECT_EQ(caches.takeArticle(99, 1, true), std::nullopt);
}

TEST_F(ArticleSourcesTest, TwoSitesDeletingPostedArticlesNeverTakeTheSameFile) {
    constexpr int kArticles = 400;
    const std::string folder = makeArticles("articles", kArticles);
    std::vector<std::string> taken[2];
    auto work = [&](int index) {
        SiteRecord site = siteWithFolder(folder);
        loadArticleList(site, index + 1, caches);
        for (int k = 1; k <= site.articleCount; ++k) {
            // One site goes up from 1 and the other down from the end: with 400 files, k = 1 picks
            // 1 and 400. Both walk the whole list, so each meets files that the other has marked
            // or deleted.
            const int pick = index == 0 ? k : site.articleCount + 1 - k;
            if (const std::optional<std::string> article =
                    caches.takeArticle(site.articleCacheEntry, pick, true)) {
                // Each thread writes to its own vector, so the results need no lock and are
                // compared after both joins.
                taken[index].push_back(*article);
                ::unlink(article->c_str());
            }
        }
        releaseSiteCaches(site, index + 1, caches, sink);
    };
    std::thread first(work, 0);
    std::thread second(work, 1);
    first.join();
    second.join();

    std::set<std::string> all(taken[0].begin(), taken[0].end());
    all.insert(taken[1].begin(), taken[1].end());
    // The sum shows that no article was left out, and the set of the same size shows that none was
    // taken twice.
    EXPECT_EQ(taken[0].size() + taken[1].size(), static_cast<std::size_t>(kArticles));
    EXPECT_EQ(all.size(), static_cast<std::size_t>(kArticles));
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(ArticleSourcesTest, ListsAreFilesOrInlineAndFilesAreReadOnce) {
    writeBytes(path("words.txt"), gbkFromUtf8(u8"甲\r\n\r\n乙\r\n"));
    SiteRecord first = makeSiteRecord();
    SiteRecord second = makeSiteRecord();
    // Two sites name the same file, the tags are given inline, and the authors name a path that
    // does not exist.
    first.keywordData = second.keywordData = path("words.txt");
    first.tagData = "one\r\ntwo";
    first.authorData = path("missing.txt");
    for (TextListKind kind : {TextListKind::Keywords, TextListKind::Tags, TextListKind::Authors})
        loadListSource(kind, first, caches);
    // The file now has one line. A second read would show as a count of 1 where the cached list
    // gives 3.
    writeBytes(path("words.txt"), "changed");
    loadListSource(TextListKind::Keywords, second, caches);

    // The blank line in the middle counts as a line, while the line break at the end does not add
    // a fourth.
    EXPECT_EQ(first.keywordCount, 3);
    EXPECT_EQ(second.listCacheEntry[0], first.listCacheEntry[0]);
    EXPECT_EQ(second.keywordCount, 3) << "read once";
    EXPECT_EQ(caches.listLine(first.listCacheEntry[0], 2), "");
    EXPECT_EQ(caches.listLine(first.listCacheEntry[0], 3), gbkFromUtf8(u8"乙"));
    EXPECT_EQ(caches.listLine(first.listCacheEntry[0], 4), std::nullopt);
    // Zero means no cache entry: the inline tags live in the site record itself.
    EXPECT_EQ(first.listCacheEntry[1], 0);
    EXPECT_EQ(first.tagLines, (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(first.authorLines, (std::vector<std::string>{path("missing.txt")}))
        << "a missing file is one line";
}

TEST_F(ArticleSourcesTest, ListFilesAreDecodedAndBadFilesGiveEmptyLists) {
    writeBytes(path("utf8.txt"), utf8Bytes(u8"中文\r\n词"));
    writeBytes(path("gbk.txt"), gbkFromUtf8(u8"中文\r\n词"));
    // The length is passed because the text holds zero bytes, and without it the string would end
    // at the first one.
    writeBytes(path("binary.bin"), std::string("\0\x01\xff\xfe\x80\r\n\x00zz", 10));
    fs::create_directory(temporary.path() / "folder");
    { std::ofstream huge(path("huge.txt")); }
    // Growing the empty file gives it a size of 200 MiB without writing the data. The list must
    // come back empty for a file of that size.
    fs::resize_file(path("huge.txt"), 200u << 20);

    const auto linesOf = [&](const std::string& name) {
        const CacheUse use = caches.useListFile(path(name));
        std::vector<std::string> lines;
        // Every number from 1 to the count must have a line, since the result is used without a
        // check.
        for (int line = 1; line <= use.count; ++line)
            lines.push_back(*caches.listLine(use.position, line));
        return lines;
    };
    const std::vector<std::string> expected{gbkFromUtf8(u8"中文"), gbkFromUtf8(u8"词")};
    EXPECT_EQ(linesOf("utf8.txt"), expected);
    EXPECT_EQ(linesOf("gbk.txt"), expected);
    // What the lines hold is not compared; the call has to return on such bytes.
    linesOf("binary.bin");
    EXPECT_TRUE(linesOf("folder").empty());
    EXPECT_TRUE(linesOf("huge.txt").empty());
}

class CustomTitlesTest : public ArticleSourcesTest {
protected:
    // The entry 1 stands for a loaded article list. Release writes titles back just for sites that
    // have one, so without it the tests of writing back would find their files unchanged.
    SiteRecord titleSite(const std::string& data) {
        SiteRecord site = makeSiteRecord();
        site.customTitles = site.customTitlesDeleteUsed = true;
        site.customTitleData = data;
        site.articleCacheEntry = 1;
        return site;
    }
};

TEST_F(CustomTitlesTest, InlineListsAreNeverSharedAndFilesAre) {
    writeBytes(path("titles.txt"), "t1\r\nt2");
    // Both sites have the same inline text, yet each needs its own entry: a title taken by one
    // must still be there for the other.
    SiteRecord inlineA = titleSite("x\r\ny");
    SiteRecord inlineB = titleSite("x\r\ny");
    SiteRecord fileA = titleSite(path("titles.txt"));
    SiteRecord fileB = titleSite(path("titles.txt"));
    inlineA.customTitleCounter = 4;
    for (SiteRecord* site : {&inlineA, &inlineB, &fileA, &fileB})
        loadCustomTitles(*site, caches);

    EXPECT_EQ(inlineA.customTitleCounter, 0);
    EXPECT_NE(inlineA.customTitleCacheEntry, inlineB.customTitleCacheEntry);
    EXPECT_EQ(fileA.customTitleCacheEntry, fileB.customTitleCacheEntry);
    EXPECT_EQ(caches.takeCustomTitle(inlineA.customTitleCacheEntry, 1, true), "x");
    EXPECT_EQ(caches.takeCustomTitle(inlineA.customTitleCacheEntry, 1, true), std::nullopt);
    EXPECT_EQ(caches.takeCustomTitle(inlineB.customTitleCacheEntry, 1, true), "x");
    EXPECT_EQ(caches.takeCustomTitle(fileA.customTitleCacheEntry, 2, true), "t2");
    EXPECT_EQ(caches.takeCustomTitle(fileB.customTitleCacheEntry, 2, true), std::nullopt)
        << "marks are shared";
    // The title's text is handed back along with its number, and the other site can then take it
    // again.
    caches.giveBackCustomTitle(fileA.customTitleCacheEntry, 2, "t2");
    EXPECT_EQ(caches.takeCustomTitle(fileB.customTitleCacheEntry, 2, false), "t2");
}

TEST_F(CustomTitlesTest, TitlesLeftGoBackToTheirFileInItsEncoding) {
    // The file starts with a UTF-8 byte order mark, which must be there again after the file has
    // been rewritten.
    const std::string utf8WithMark = "\xEF\xBB\xBF" + utf8Bytes(u8"甲\r\n乙\r\n丙");
    writeBytes(path("utf8.txt"), utf8WithMark);
    writeBytes(path("gbk.txt"), gbkFromUtf8(u8"甲\r\n乙\r\n丙"));
    writeBytes(path("plain-utf8.txt"), utf8Bytes(u8"甲\r\n乙"));
    // Title 2 is taken from each file. The rest is joined with \r\n and has no line break at the
    // end, in the encoding the file had before.
    const struct {
        std::string name;
        std::string expected;
    } files[] = {
        {"utf8.txt", "\xEF\xBB\xBF" + utf8Bytes(u8"甲\r\n丙")},
        {"gbk.txt", gbkFromUtf8(u8"甲\r\n丙")},
        {"plain-utf8.txt", utf8Bytes(u8"甲")},
    };
    for (const auto& file : files) {
        SiteRecord site = titleSite(path(file.name));
        loadCustomTitles(site, caches);
        ASSERT_TRUE(caches.takeCustomTitle(site.customTitleCacheEntry, 2, true)) << file.name;
        releaseSiteCaches(site, 1, caches, sink);
        // Compared as hex, so a failure shows the differing bytes even where the text would not be
        // readable.
        EXPECT_EQ(toHex(fileBytes(path(file.name))), toHex(file.expected)) << file.name;
    }
    EXPECT_TRUE(sink.kept.empty());
}

TEST_F(CustomTitlesTest, NothingIsWrittenBackForUnreadFilesOrSitesNotLoaded) {
    // Opening a FIFO for reading waits for a writer, and none comes here. Loading has to turn it
    // down instead of hanging, and gives a count of 0.
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
    SiteRecord unreadable = titleSite(path("fifo"));
    loadCustomTitles(unreadable, caches);
    EXPECT_EQ(unreadable.customTitleCount, 0);
    releaseSiteCaches(unreadable, 1, caches, sink);
    // Writing an empty list back would have replaced the FIFO or sent something into it, so a
    // source that was not read must be left as it is.
    EXPECT_TRUE(fs::is_fifo(path("fifo")));
    EXPECT_TRUE(sink.kept.empty()) << "a file source never becomes an inline list";

    writeBytes(path("titles.txt"), "a\r\nb");
    SiteRecord notLoaded = titleSite(path("titles.txt"));
    loadCustomTitles(notLoaded, caches);
    caches.takeCustomTitle(notLoaded.customTitleCacheEntry, 1, true);
    // Zero marks a site whose article list was not loaded. Title "a" was taken, but the file has
    // to keep both lines.
    notLoaded.articleCacheEntry = 0;
    releaseSiteCaches(notLoaded, 2, caches, sink);
    EXPECT_EQ(fileBytes(path("titles.txt")), "a\r\nb");
}

TEST_F(CustomTitlesTest, InlineTitlesGoToTheSinkAndAFileNamedLaterIsLeftAlone) {
    // The file does not exist when the titles are loaded, so the path itself becomes the single
    // inline title.
    SiteRecord site = titleSite(path("later.txt"));
    loadCustomTitles(site, caches);
    caches.takeCustomTitle(site.customTitleCacheEntry, 1, true);
    // The file appears after loading. What the source is was settled at load time, so release must
    // go to the sink and not overwrite this file.
    writeBytes(path("later.txt"), "keep");
    releaseSiteCaches(site, 3, caches, sink);
    EXPECT_EQ(fileBytes(path("later.txt")), "keep");
    ASSERT_EQ(sink.kept.size(), 1u);
    // The one title was used, so an empty list is handed over for site 3.
    EXPECT_EQ(sink.kept[0], std::make_pair(3, std::string()));

    SettingsStore store;
    ASSERT_TRUE(store.open(path("settings.ini"), SettingsStoreMode::Memory));
    std::atomic<bool> dirty{false};
    // The record keeps the real line break, while the stored setting holds a marker in its place
    // so that the list fits on one line. The dirty flag tells the caller that there is something
    // to save.
    storeInlineTitles(site, 3, "left\r\nover", store, dirty);
    EXPECT_EQ(site.customTitleData, "left\r\nover");
    EXPECT_EQ(store.readItem(gbkFromUtf8(u8"站点序号_3"), gbkFromUtf8(u8"指定标题数据")),
              gbkFromUtf8(u8"left┊*┊over"));
    EXPECT_TRUE(dirty);
}

TEST_F(CustomTitlesTest, TwoSitesSharingAFileNeverBringBackUsedTitles) {
    constexpr int kTitles = 200;
    std::string text;
    for (int i = 1; i <= kTitles; ++i)
        text += "title" + std::to_string(i) + "\r\n";
    writeBytes(path("titles.txt"), text);
    std::set<std::string> used[2];
    auto work = [&](int index) {
        SiteRecord site = titleSite(path("titles.txt"));
        loadCustomTitles(site, caches);
        // One site takes the odd lines and the other the even ones, so they do not compete for a
        // title. What they share is the file that both rewrite while the other is still taking
        // titles.
        for (int line = index + 1; line <= site.customTitleCount; line += 2) {
            if (std::optional<std::string> title =
                    caches.takeCustomTitle(site.customTitleCacheEntry, line, true))
                used[index].insert(*title);
            // A site may write back while it holds the run's lock, the other without it.
            if (line % 20 == 1 && index == 0) {
                std::lock_guard hold(runLock);
                caches.writeBackCustomTitles(site.customTitleCacheEntry);
            } else if (line % 20 == 2) {
                caches.writeBackCustomTitles(site.customTitleCacheEntry);
            }
        }
        releaseSiteCaches(site, index + 1, caches, sink);
    };
    std::thread first(work, 0);
    std::thread second(work, 1);
    first.join();
    second.join();
    EXPECT_EQ(used[0].size() + used[1].size(), static_cast<std::size_t>(kTitles));
    // Both sites together use up all 200 titles. A write based on an older state would leave some
    // of them in the file.
    EXPECT_EQ(fileBytes(path("titles.txt")), "");
}

TEST(CachePositionsTest, ARunStartsWithNoPositions) {
    SiteRecord site = makeSiteRecord();
    site.articleCacheEntry = 2;
    site.customTitleCacheEntry = 3;
    // All seven list positions get a value other than 0, so a position that the reset leaves out
    // would show.
    site.listCacheEntry.fill(4);
    resetCachePositions(site);
    EXPECT_EQ(site.articleCacheEntry, 0);
    EXPECT_EQ(site.customTitleCacheEntry, 0);
    EXPECT_EQ(site.listCacheEntry, (std::array<std::int32_t, 7>{}));
}

TEST_F(ArticleSourcesTest, ArticleBlocksFromFilesAndFolders) {
    fs::create_directory(temporary.path() / "blocks");
    // The line of spaces gives no block, and the full-width spaces around the third line are
    // trimmed before each block gets its own two-space indent.
    writeBytes(temporary.path() / "blocks" / "a.txt", gbkFromUtf8(u8"一\r\n  \r\n　二　\r\n"));
    writeBytes(temporary.path() / "blocks" / "b.htm", "three");
    // The picture and the text file in the subfolder both hold "no", which must not turn up among
    // the blocks.
    writeBytes(temporary.path() / "blocks" / "c.jpg", "no");
    fs::create_directory(temporary.path() / "blocks" / "deeper");
    writeBytes(temporary.path() / "blocks" / "deeper" / "d.txt", "no");
    writeBytes(path("single.txt"), utf8Bytes(u8"四|五"));

    // The .htm file comes before the .txt file although its name sorts later, and the missing path
    // is skipped. The separator is a backslash and an n, which stands for a line break, so the bar
    // in the last file stays in its text.
    EXPECT_EQ(readArticleBlocks({path("blocks"), path("missing"), path("single.txt")}, "\\n", 1),
              (std::vector<std::string>{gbkFromUtf8(u8"<p>　　three</p>"), gbkFromUtf8(u8"<p>　　一</p>"),
                                        gbkFromUtf8(u8"<p>　　二</p>"), gbkFromUtf8(u8"<p>　　四|五</p>")}));
    // With the bar as separator the same file gives two blocks.
    EXPECT_EQ(readArticleBlocks({path("single.txt")}, "|", 1).size(), 2u);
}

TEST(ParseIntListTest, OneNumberPerText) {
    // A text without a leading number gives 0 instead of being dropped, so the result has one
    // number for each text. Leading spaces are skipped, and "7a" is read up to the letter.
    EXPECT_EQ(parseIntList({"12", "x", "", " -3", "7a"}), (std::vector<std::int32_t>{12, 0, 0, -3, 7}));
}

} // namespace
