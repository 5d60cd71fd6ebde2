#include "foundation/files/text_files.h"
#include "platform/code_page.h"
#include "platform/gbk_literal.h"
#include "publishing/article_body.h"
#include "publishing/article_posting.h"
#include "publishing/keyword_insertion.h"
#include "publishing/publish_time.h"
#include "publishing/shared_caches.h"
#include "publishing/word_sources.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// The article step's work on one 50 KiB article from taking its file to the form it sends, stage by stage
// and as a whole; the post itself and the pictures are left out (the form is built, not sent).

namespace {

// A saved web page in UTF-8: a style in its head, a title line, paragraphs of mixed text, a script.
const std::string& pageUtf8() {
    static const std::string page = [] {
        const std::string paragraph =
            gbkFromUtf8(u8"　　站群文章每天发布 120 篇，价格 3.5 元，1 + 1 = 2，详见 ") +
            "<a href=\"https://example.net/a?b=1\">the guide</a>.\r\n";
        std::string body = gbkFromUtf8(u8"<p>今日新闻标题</p>\r\n");
        while (body.size() < 50 * 1024)
            body += paragraph;
        const std::string gbkPage = "<html><head><style>p{margin:0}</style></head><body>" + body +
                                    "<script>var x = 1;</script></body></html>";
        return transcode(gbkPage, Charset::Gbk, Charset::Utf8);
    }();
    return page;
}

// The article in a folder of its own below the temporary folder, removed at exit.
class ArticleFolder {
public:
    ArticleFolder()
        : folder_(std::filesystem::temp_directory_path() /
                  ("yanting-bench-" + std::to_string(::getpid()) + "-articles")) {
        std::filesystem::create_directories(folder_);
        std::ofstream(folder_ / "article.txt", std::ios::binary) << pageUtf8();
    }
    ~ArticleFolder() { std::filesystem::remove_all(folder_); }

    std::string folder() const { return folder_.string(); }
    std::string file() const { return (folder_ / "article.txt").string(); }

private:
    std::filesystem::path folder_;
};

const ArticleFolder& articles() {
    static const ArticleFolder folder;
    return folder;
}

// A site as a run has it: keywords from the built-in segmenter, tags drawn from its list, the short title
// from the title, a first-line title, paragraphs, body words, a summary and a schedule.
SiteRecord benchSite() {
    SiteRecord site = makeSiteRecord();
    site.encoding = 0;
    site.fileEncoding = 0;
    site.firstLineTitle = true;
    site.paragraphTags = true;
    site.keywordMode = static_cast<std::int32_t>(WordSourceMode::BuiltInExtraction);
    site.keywordMin = 3;
    site.keywordMax = 5;
    site.tagMode = static_cast<std::int32_t>(WordSourceMode::RandomWords);
    for (int i = 0; i < 20; ++i)
        site.tagLines.push_back(GBK("标签") + std::to_string(i));
    site.tagCount = 20;
    site.tagMin = 2;
    site.tagMax = 4;
    site.shortTitleMode = static_cast<std::int32_t>(WordSourceMode::TitleTwoToFiveChars);
    site.bodyInsert = true;
    for (int i = 0; i < 10; ++i)
        site.bodyInsertLines.push_back(GBK("关键词") + std::to_string(i));
    site.bodyInsertCount = 10;
    site.bodyInsertMin = 3;
    site.bodyInsertMax = 5;
    site.summaryMin = 120;
    site.summaryMax = 200;
    site.scheduleType = 2;
    site.scheduleValue = 5;
    site.publishTime = {2024, 5, 1, 8, 0, 0};
    return site;
}

struct Prepared {
    std::string title;
    std::string firstLine;
    ArticleBody article;
};

std::string takeArticle(SharedCaches& caches, int entry) {
    return caches.takeArticle(entry, 1, false).value_or(std::string());
}

std::string readArticle(const std::string& path) {
    return readTextWithEncoding(path, TextEncoding::Detect);
}

Prepared shapeArticle(const std::string& path, const std::string& text) {
    Prepared prepared{fileBaseName(path), {}, articleBodyOf(text, false, true)};
    prepared.firstLine = takeFirstTextLine(prepared.article.body);
    prepared.title = prepared.firstLine;
    prepared.article.body = wrapParagraphs(prepared.article.body);
    return prepared;
}

// The article as the stages after shaping get it.
Prepared shapedArticle() {
    const std::string path = articles().file();
    return shapeArticle(path, readArticle(path));
}

void insertWords(SiteRecord& site, Prepared& prepared, SharedCaches& caches) {
    std::vector<std::string> bodyWords;
    insertKeywords(site, caches, prepared.title, prepared.article.body, {}, bodyWords);
}

std::string postForm(SiteRecord& site, const Prepared& prepared) {
    advancePublishTime(site);
    const std::string summary = cutSummary(prepared.article.summarySource, site.summaryMin, site.summaryMax);
    return addContentForm(site, prepared.title, prepared.article.body, {}, summary);
}

class StepFixture {
public:
    StepFixture() { entry_ = caches_.useArticleFolder(articles().folder(), "*.txt").position; }
    SharedCaches& caches() { return caches_; }
    int entry() const { return entry_; }

private:
    RunLock lock_{false};
    SharedCaches caches_{lock_};
    int entry_ = 0;
};

void setBytes(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * pageUtf8().size()));
}

void BM_StepTake(benchmark::State& state) {
    StepFixture fixture;
    for (auto _ : state)
        benchmark::DoNotOptimize(takeArticle(fixture.caches(), fixture.entry()));
}
BENCHMARK(BM_StepTake)->Unit(benchmark::kMicrosecond);

void BM_StepRead(benchmark::State& state) {
    const std::string path = articles().file();
    for (auto _ : state)
        benchmark::DoNotOptimize(readArticle(path));
    setBytes(state);
}
BENCHMARK(BM_StepRead)->Unit(benchmark::kMicrosecond);

// Body element, styles, first line and paragraphs.
void BM_StepShape(benchmark::State& state) {
    const std::string path = articles().file();
    const std::string text = readArticle(path);
    for (auto _ : state)
        benchmark::DoNotOptimize(shapeArticle(path, text));
    setBytes(state);
}
BENCHMARK(BM_StepShape)->Unit(benchmark::kMicrosecond);

// Keywords by segmentation, tags, short title and author.
void BM_StepWordFields(benchmark::State& state) {
    StepFixture fixture;
    SiteRecord site = benchSite();
    const Prepared prepared = shapedArticle();
    for (auto _ : state)
        fillWordFields(site, prepared.title, prepared.article.body, prepared.firstLine, fixture.caches());
    setBytes(state);
}
BENCHMARK(BM_StepWordFields)->Unit(benchmark::kMicrosecond);

// Body words at random places.
void BM_StepKeywordInsertion(benchmark::State& state) {
    StepFixture fixture;
    SiteRecord site = benchSite();
    const Prepared prepared = shapedArticle();
    for (auto _ : state) {
        Prepared inserted = prepared;
        insertWords(site, inserted, fixture.caches());
        benchmark::DoNotOptimize(inserted);
    }
    setBytes(state);
}
BENCHMARK(BM_StepKeywordInsertion)->Unit(benchmark::kMicrosecond);

// Publish time, summary and the form.
void BM_StepForm(benchmark::State& state) {
    SiteRecord site = benchSite();
    const Prepared prepared = shapedArticle();
    for (auto _ : state)
        benchmark::DoNotOptimize(postForm(site, prepared));
    setBytes(state);
}
BENCHMARK(BM_StepForm)->Unit(benchmark::kMicrosecond);

// The whole step between taking the file and sending the form: the figure to hold under 5 ms.
void BM_StepWhole(benchmark::State& state) {
    StepFixture fixture;
    SiteRecord site = benchSite();
    for (auto _ : state) {
        const std::string path = takeArticle(fixture.caches(), fixture.entry());
        Prepared prepared = shapeArticle(path, readArticle(path));
        fillWordFields(site, prepared.title, prepared.article.body, prepared.firstLine, fixture.caches());
        insertWords(site, prepared, fixture.caches());
        benchmark::DoNotOptimize(postForm(site, prepared));
    }
    setBytes(state);
}
BENCHMARK(BM_StepWhole)->Unit(benchmark::kMicrosecond);

} // namespace
