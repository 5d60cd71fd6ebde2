#include "foundation/tree/json_document.h"
#include "foundation/tree/json_scanner.h"
#include "platform/gbk_literal.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <new>
#include <string>

// Peak memory is counted by the program's own allocation functions: every block is counted at its usable
// size while it lives, so the figure is the heap the parse holds at its highest point, independent of what
// the allocator keeps cached from earlier runs.
namespace {

std::atomic<std::size_t> liveHeapBytes{0};
std::atomic<std::size_t> peakHeapBytes{0};

void* countedAllocation(std::size_t size) {
    void* block = std::malloc(size == 0 ? 1 : size);
    if (!block)
        throw std::bad_alloc();
    const std::size_t live = liveHeapBytes += malloc_usable_size(block);
    std::size_t peak = peakHeapBytes.load();
    while (live > peak && !peakHeapBytes.compare_exchange_weak(peak, live)) {
    }
    return block;
}

void countedRelease(void* block) {
    if (!block)
        return;
    liveHeapBytes -= malloc_usable_size(block);
    std::free(block);
}

} // namespace

void* operator new(std::size_t size) {
    return countedAllocation(size);
}
void* operator new[](std::size_t size) {
    return countedAllocation(size);
}
void operator delete(void* block) noexcept {
    countedRelease(block);
}
void operator delete[](void* block) noexcept {
    countedRelease(block);
}
void operator delete(void* block, std::size_t) noexcept {
    countedRelease(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    countedRelease(block);
}

namespace {

// A lexer reply of about 1 MiB after decoding to GBK: an object whose "items" array holds word items, each an
// object with numbers, strings and two nested arrays, one of them of word strings.
const std::string& serviceReply() {
    static const std::string reply = [] {
        std::string text = GBK(R"({"log_id":6813437158371928530,"text":"城市分站文章更新","items":[)");
        for (int i = 0; text.size() < (1u << 20); ++i) {
            if (i > 0)
                text += ",";
            text += R"({"loc_details":[],"byte_offset":)" + std::to_string(i * 4) +
                    GBK(R"(,"uri":"","pos":"n","ne":"ORG","item":"站群更新)") + std::to_string(i) +
                    GBK(R"(","basic_words":["站群","更新"],"byte_length":4,"formal":""})");
        }
        return text + "]}";
    }();
    return reply;
}

int wordItems() {
    static const int count = [] {
        JsonDocument document;
        document.parse(serviceReply());
        return document.countAt("items");
    }();
    return count;
}

// 1,000 element paths spread over the whole array.
std::vector<std::string> wordPaths() {
    std::vector<std::string> paths;
    const int count = wordItems();
    for (int i = 0; i < 1000; ++i)
        paths.push_back("items.[" + std::to_string(1 + i * (count - 1) / 999) + "].item");
    return paths;
}

void BM_ParseServiceReply(benchmark::State& state) {
    for (auto _ : state) {
        JsonDocument document;
        benchmark::DoNotOptimize(document.parse(serviceReply()));
    }
    state.counters["items"] = wordItems();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * serviceReply().size()));
}
BENCHMARK(BM_ParseServiceReply)->Unit(benchmark::kMillisecond);

void BM_ThousandPathQueries(benchmark::State& state) {
    JsonDocument document;
    document.parse(serviceReply());
    const std::vector<std::string> paths = wordPaths();
    for (auto _ : state)
        for (const std::string& path : paths)
            benchmark::DoNotOptimize(document.valueAt(path));
}
BENCHMARK(BM_ThousandPathQueries)->Unit(benchmark::kMillisecond);

// What a service call does: parse the reply, count the words and read them.
void BM_ParseAndThousandPathQueries(benchmark::State& state) {
    const std::vector<std::string> paths = wordPaths();
    for (auto _ : state) {
        JsonDocument document;
        document.parse(serviceReply());
        benchmark::DoNotOptimize(document.countAt("items"));
        for (const std::string& path : paths)
            benchmark::DoNotOptimize(document.valueAt(path));
    }
}
BENCHMARK(BM_ParseAndThousandPathQueries)->Unit(benchmark::kMillisecond);

// One scanner lookup reads the whole text: a member at the top, and a word near the end of the array.
void BM_ScannerTopLevelValue(benchmark::State& state) {
    JsonScanner scanner;
    for (auto _ : state)
        benchmark::DoNotOptimize(scanner.valueAt(serviceReply(), "log_id"));
}
BENCHMARK(BM_ScannerTopLevelValue)->Unit(benchmark::kMillisecond);

void BM_ScannerDeepValue(benchmark::State& state) {
    JsonScanner scanner;
    const std::string path = "items.[" + std::to_string(wordItems() - 1) + "].basic_words.[2]";
    for (auto _ : state)
        benchmark::DoNotOptimize(scanner.valueAt(serviceReply(), path));
}
BENCHMARK(BM_ScannerDeepValue)->Unit(benchmark::kMillisecond);

// A string of 5 MB inside 500 nested arrays: what a hostile reply does to a parser that copies each level.
const std::string& deeplyNestedString() {
    static const std::string text =
        std::string(500, '[') + '"' + std::string(5'000'000, 'x') + '"' + std::string(500, ']');
    return text;
}

// An article list of 50,000 entries, about 6 MB: a root array of objects with a title and an address, as the
// admin pages answer it.
const std::string& articleList() {
    static const std::string text = [] {
        std::string list = "[";
        for (int i = 0; i < 50'000; ++i) {
            const std::string number = std::to_string(100'000 + i);
            if (i > 0)
                list += ",";
            list += GBK(R"({"title":"城市分站文章更新第)") + number +
                    GBK(R"(篇，站群发布与城市分站更新","indexurl":)") +
                    R"("https://www.example.com/news/2024/articles/)" + number + R"(.html"})";
        }
        return list + "]";
    }();
    return text;
}

// Parses the text in every iteration and reports the peak heap above what was live before, in MB and as a
// multiple of the text's size (the text itself is not counted: it lives before and after the parse).
void parseWithPeakMemory(benchmark::State& state, const std::string& text) {
    std::size_t peak = 0;
    for (auto _ : state) {
        const std::size_t before = liveHeapBytes.load();
        peakHeapBytes = before;
        {
            JsonDocument document;
            benchmark::DoNotOptimize(document.parse(text));
        }
        peak = std::max(peak, peakHeapBytes.load() - before);
    }
    const double megabyte = 1e6;
    state.counters["text_MB"] = static_cast<double>(text.size()) / megabyte;
    state.counters["peak_MB"] = static_cast<double>(peak) / megabyte;
    state.counters["peak_per_text"] = static_cast<double>(peak) / static_cast<double>(text.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_ParseDeeplyNestedString(benchmark::State& state) {
    parseWithPeakMemory(state, deeplyNestedString());
}
BENCHMARK(BM_ParseDeeplyNestedString)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ParseArticleList(benchmark::State& state) {
    parseWithPeakMemory(state, articleList());
}
BENCHMARK(BM_ParseArticleList)->Unit(benchmark::kMillisecond);

} // namespace
