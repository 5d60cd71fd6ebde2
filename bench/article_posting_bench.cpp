#include "publishing/article_pictures.h"
#include "publishing/article_posting.h"

#include "platform/gbk_literal.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A 50 KiB article as the article step hands it over: paragraphs of mixed text, a link and a picture in
// every few of them.
const std::string& article() {
    static const std::string text = [] {
        const std::string paragraph =
            GBK("<p>　　站群文章每天发布 120 篇，价格 3.5 元，") +
            GBK("详见 http://www.example.com/news/0815.html。</p>\r\n") +
            "<p>The text is posted as it is; see <a href=\"https://example.net/a?b=1\">the "
            "guide</a>.</p>\r\n" +
            "<p><img src=\"http://pictures.example.com/2023/08/15/a.jpg\" alt=\"x\" width=\"600\"></p>\r\n";
        std::string built;
        while (built.size() < 50 * 1024)
            built += paragraph;
        return built;
    }();
    return text;
}

SiteRecord siteOfEncoding(int encoding) {
    SiteRecord site = makeSiteRecord();
    site.encoding = encoding;
    site.articleCategoryId = 7;
    site.articleShortTitle = GBK("短标题");
    site.articleAuthor = GBK("作者");
    site.articleKeywords = GBK("站群,文章,发布");
    site.articleTags = GBK("站群");
    site.templateName = GBK("独立模板");
    return site;
}

// The form of a post with its summary: the posting stage after the pictures. Argument: the site's encoding.
void BM_AddContentFormWithSummary(benchmark::State& state) {
    const SiteRecord site = siteOfEncoding(static_cast<int>(state.range(0)));
    const std::string& body = article();
    for (auto _ : state) {
        const std::string summary = cutSummary(body, 120, 120);
        benchmark::DoNotOptimize(addContentForm(site, GBK("文章标题"), body, "/uploads/1.jpg", summary));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_AddContentFormWithSummary)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// What localisation does to the body besides the requests: its picture tags once, then every picture
// pointed at its copy.
void BM_PictureTagsAndReplacement(benchmark::State& state) {
    const std::string& body = article();
    for (auto _ : state) {
        std::string tag;
        const std::string source = findImageTag(body, 1, tag);
        benchmark::DoNotOptimize(replaceAttributeValues(body, source, "/uploads/ueditor/image/1.jpg"));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_PictureTagsAndReplacement)->Unit(benchmark::kMillisecond);

} // namespace
