#include "foundation/text/text_helpers.h"
#include "platform/gbk_literal.h"
#include "publishing/keyword_insertion.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr std::size_t kArticleBytes = 50 * 1024;
constexpr int kWords = 20;

// A 50 KiB article body as posts have it: Chinese paragraphs with English words, amounts, dates, links,
// entities, a comment and a script.
std::string article() {
    const std::string paragraph =
        GBK("<p class=\"text\">　　今年的产品发布会于2024年5月20日举行，售价1000元起，") +
        "Apple iPhone 15 Pro Max" + GBK("和") + "<a href=\"https://www.example.com/a?id=1&amp;b=2\">" +
        GBK("官方网站") + "</a>" + GBK("同步开售，咨询电话010-12345678，邮箱") + "info@example.com&nbsp;" +
        GBK("欢迎来信。") + "</p>\r\n<!-- note -->\r\n";
    std::string body = "<script>var a = 1 < 2;</script>\r\n";
    while (body.size() < kArticleBytes)
        body += paragraph;
    body.resize(kArticleBytes);
    return body;
}

std::vector<std::string> words() {
    std::vector<std::string> list;
    for (int i = 0; i < kWords; ++i)
        list.push_back(GBK("关键词") + std::to_string(i));
    return list;
}

// The peer: one walk over the article's characters.
void BM_CountCharacters(benchmark::State& state) {
    const std::string body = article();
    for (auto _ : state)
        benchmark::DoNotOptimize(countChars(body));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(body.size()));
}
BENCHMARK(BM_CountCharacters)->Unit(benchmark::kMicrosecond);

// Twenty words into the body, markup kept whole: the target is under 2 ms.
void BM_InsertTwentyWords(benchmark::State& state) {
    const std::string body = article();
    const std::vector<std::string> list = words();
    for (auto _ : state)
        benchmark::DoNotOptimize(insertWordsAtRandom(body, {}, 0, list, true));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(body.size()));
}
BENCHMARK(BM_InsertTwentyWords)->Unit(benchmark::kMicrosecond);

// One word twenty times into a title-like text without markup rules, as long as the body.
void BM_InsertOneWordTwentyTimesKeepingMarkupOpen(benchmark::State& state) {
    const std::string body = article();
    for (auto _ : state)
        benchmark::DoNotOptimize(insertWordsAtRandom(body, GBK("关键词"), kWords, {}, false));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(body.size()));
}
BENCHMARK(BM_InsertOneWordTwentyTimesKeepingMarkupOpen)->Unit(benchmark::kMicrosecond);

} // namespace
