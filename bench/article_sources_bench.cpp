#include "publishing/article_sources.h"
#include "publishing/folder_listing.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr int kArticles = 100'000;

// An article folder of 100,000 small files below the temporary folder, made once and removed at exit.
class ArticleFolder {
public:
    ArticleFolder()
        : path_(std::filesystem::temp_directory_path() /
                ("yanting-bench-" + std::to_string(::getpid()) + "-articles")) {
        std::filesystem::create_directory(path_);
        for (int i = 0; i < kArticles; ++i)
            std::ofstream(path_ / ("article-" + std::to_string(i) + (i % 2 ? ".txt" : ".htm"))) << "x";
    }
    ~ArticleFolder() { std::filesystem::remove_all(path_); }

    std::string path() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

const ArticleFolder& articleFolder() {
    static const ArticleFolder folder;
    return folder;
}

// The peer: the bare walk over the folder's names, nothing converted, matched or sorted.
void BM_BareDirectoryWalk(benchmark::State& state) {
    const std::string folder = articleFolder().path();
    for (auto _ : state) {
        std::size_t names = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names += entry.path().filename().native().size();
        benchmark::DoNotOptimize(names);
    }
    state.SetItemsProcessed(state.iterations() * kArticles);
}
BENCHMARK(BM_BareDirectoryWalk)->Unit(benchmark::kMillisecond);

// One directory walk, two patterns.
void BM_ListFolderFiles(benchmark::State& state) {
    const std::string folder = articleFolder().path();
    std::vector<std::string> files;
    for (auto _ : state)
        benchmark::DoNotOptimize(listFolderFiles(folder, "*.txt|*.htm", files));
    state.SetItemsProcessed(state.iterations() * kArticles);
}
BENCHMARK(BM_ListFolderFiles)->Unit(benchmark::kMillisecond);

// A run of 50 sites on the folder: one listing, then every site takes and marks articles until all are taken.
void BM_FiftySitesShareAndTakeEveryArticle(benchmark::State& state) {
    constexpr int kSites = 50;
    const std::string folder = articleFolder().path();
    for (auto _ : state) {
        RunLock runLock(true);
        SharedCaches caches(runLock);
        std::vector<SiteRecord> sites(kSites, makeSiteRecord());
        for (int i = 0; i < kSites; ++i) {
            sites[i].articleFolder = folder;
            loadArticleList(sites[i], i + 1, caches);
        }
        int taken = 0;
        for (int k = 1; k <= kArticles; ++k)
            taken += caches.takeArticle(sites[k % kSites].articleCacheEntry, k, true).has_value();
        benchmark::DoNotOptimize(taken);
    }
    state.SetItemsProcessed(state.iterations() * kArticles);
}
BENCHMARK(BM_FiftySitesShareAndTakeEveryArticle)->Unit(benchmark::kMillisecond);

} // namespace
