// An independent update run of 200 sites against the stub CMS, 50 at a time, through the real main window
// offscreen and the real run control: each site logs in once, then posts five articles of 20 KiB taken from
// a shared folder, with no pauses. BM_IndependentRun posts through a stand-in step that sends the file as it
// reads; BM_IndependentRunWithArticleStep through the program's article step, in read order, deleting each
// file after its post (so the sites share the folder as a user's group does) and looking its address up.
// The requests the stub received from the run then go out again through a bare libcurl loop on 50 threads,
// once as fast as it goes and once with its site starts paced as the run control paces its launches (one
// every 100 ms), which leaves the program's own overhead.
// Counters:
//   run_s, bare_s, vs_bare: wall time of the run, of the bare loop, and their ratio.
//   paced_bare_s, vs_paced_bare: wall time of the paced bare loop, and the run's against it.
//   max_ui_gap_ms: the longest gap between two ticks of a 5 ms timer on the user-interface thread during the
//     run.
//   peak_MB: the peak resident memory (VmHWM, reset just before the run) during the run; the stub keeps every
//     request it receives, its 20 MB of posts included.
//   cpu_ms_per_site: the process's CPU time during the run minus that of the stub's threads (read per thread
//     from /proc/self/task/<id>/stat; the stub's threads all live from its start to its end), per site.
//   cpu_ms_per_article: the same per article the CMS accepted from the run.
//   posted, bare_posted, paced_bare_posted: articles the CMS accepted from each.

#include "foundation/files/file_bytes.h"
#include "http/http_session.h"
#include "http/http_transfer.h"
#include "publishing/article_step.h"
#include "publishing/cms_admin.h"
#include "support/update_run_fixture.h"
#include "window_bench_support.h"

#include <QApplication>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <dirent.h>
#include <malloc.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

namespace {

constexpr int kSites = 200;
constexpr int kSitesAtATime = 50;
constexpr int kArticlesPerSite = 5;
constexpr std::size_t kArticleBytes = 20 * 1024;
// The run control waits this long after launching each site's worker.
constexpr std::chrono::milliseconds kLaunchGap{100};

std::string articleText(int number) {
    std::string text = "article" + std::to_string(number) + " ";
    while (text.size() < kArticleBytes)
        text += "words of the article body ";
    text.resize(kArticleBytes);
    return text;
}

std::string addContentForm(const std::string& title, const std::string& body) {
    return "cid=1&title=" + title + "&content=" + body;
}

// The stub's sites are UTF-8; the engine hands the reply over in GBK, the bare loop as it came.
bool accepted(const std::string& reply) {
    return reply.find(utf8Bytes(u8"添加内容成功")) != std::string::npos;
}

bool acceptedByEngine(const std::string& reply) {
    return reply.find(cmsSuccessText(CmsAction::AddContent)) != std::string::npos;
}

// Takes the site's next article nobody has taken, reads it and posts it to the site's add-content address.
bool postingStep(SiteRecord& site, int siteIndex, SiteRun& run) {
    std::optional<std::string> path;
    const bool done =
        run.stopAll() || site.stopRequested.load() != 0 || site.postedCount >= run.siteQuota(site);
    while (!done && !path && site.articleIndex < site.articleCount)
        path = run.caches().takeArticle(site.articleCacheEntry, ++site.articleIndex, true);
    const std::optional<std::string> text = path ? readFileBytes(*path) : std::nullopt;
    if (!text) {
        run.finishSite(siteIndex);
        return true;
    }
    HttpRequestOptions options;
    options.postText = addContentForm("t" + std::to_string(site.articleIndex), *text);
    options.charsetMode = kCharsetUtf8;
    if (acceptedByEngine(site.session.get().request(kAccessWorkerThread,
                                                    cmsAddress(site, CmsAction::AddContent), options))) {
        ++site.postedCount;
        ++run.postedTotal;
    }
    return true;
}

// CPU seconds of one thread of this process, from /proc (clock ticks).
double threadCpuSeconds(const std::string& threadId) {
    std::ifstream stat("/proc/self/task/" + threadId + "/stat");
    std::string line;
    std::getline(stat, line);
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    // After the name: state is field 3; utime and stime are fields 14 and 15.
    for (int i = 3; i < 14 && fields >> field; ++i) {
    }
    long long user = 0;
    long long system = 0;
    fields >> user >> system;
    return static_cast<double>(user + system) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

std::set<std::string> threadIds() {
    std::set<std::string> ids;
    if (DIR* tasks = ::opendir("/proc/self/task")) {
        while (const dirent* entry = ::readdir(tasks))
            if (entry->d_name[0] != '.')
                ids.insert(entry->d_name);
        ::closedir(tasks);
    }
    return ids;
}

double cpuSecondsOf(const std::set<std::string>& ids) {
    double total = 0;
    for (const std::string& id : ids)
        total += threadCpuSeconds(id);
    return total;
}

double processCpuSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// How the sites of a run publish.
struct RunShape {
    ArticleStep step;
    bool articleStep = false;
};

// The real main window with the run and the step installed, 200 ticked stub sites sharing one article
// folder.
class BenchRun {
public:
    explicit BenchRun(const RunShape& shape) : shape_(shape) {
        application();
        window_.useStep(shape.step);
        writeArticles();
        const std::set<std::string> before = threadIds();
        cms_.start();
        std::ranges::set_difference(threadIds(), before, std::inserter(stubThreads_, stubThreads_.end()));
        addSites();
        window_.form().单选框先后独立->setChecked(true);
        window_.form().编辑框循环间隔->setText("0");
        // Sites taking the shared files in turn, rather than drawing among the ever fewer left.
        window_.form().选择框按读入顺序发布->setChecked(shape.articleStep);
    }

    void runToTheEnd() { window_.runToTheEnd(); }

    // The articles the CMS holds.
    int posted() const {
        std::size_t count = 0;
        for (int site = 0; site < kSites; ++site)
            count += cms_.contents(site).size();
        return static_cast<int>(count);
    }
    const std::set<std::string>& stubThreads() const { return stubThreads_; }
    const StubCms& cms() const { return cms_; }
    const std::vector<std::string>& hosts() const { return window_.hosts; }

private:
    std::filesystem::path articleFolder() const { return window_.folder.path() / "articles"; }

    void writeArticles() {
        std::filesystem::create_directory(articleFolder());
        for (int i = 0; i < kSites * kArticlesPerSite; ++i)
            replaceFileAtomically((articleFolder() / ("a" + std::to_string(i) + ".txt")).string(),
                                  articleText(i));
    }

    void addSites() {
        std::vector<SiteRecord> sites;
        for (int i = 0; i < kSites; ++i) {
            SiteRecord site = window_.stubSiteRecord(cms_, {}, kArticlesPerSite);
            site.articleFolder = articleFolder().string();
            site.fileFilter = "*.txt";
            if (shape_.articleStep) {
                site.deleteAfterPost = true;
                site.categoryIds = "1";
            }
            sites.push_back(std::move(site));
        }
        setTestHostResolution(window_.hosts);
        window_.addRecords(std::move(sites));
    }

    RunShape shape_;
    // The window needs the application first.
    QApplication& application_ = application();
    UpdateRunFixture window_{kSitesAtATime};
    StubCms cms_;
    std::set<std::string> stubThreads_;
};

std::size_t keep(char* data, std::size_t size, std::size_t count, void* reply) {
    static_cast<std::string*>(reply)->append(data, size * count);
    return size * count;
}

// The requests the stub received from each site during the run, in the order they came.
std::vector<std::vector<CmsRequest>> requestsOfEachSite(const StubCms& cms) {
    std::vector<std::vector<CmsRequest>> bySite(kSites);
    for (CmsRequest& request : cms.requests())
        if (request.site >= 0 && request.site < kSites)
            bySite[static_cast<std::size_t>(request.site)].push_back(std::move(request));
    return bySite;
}

// One site's requests again, through a handle of its own (its cookies with it). Returns how many posts the
// CMS accepted.
int bareSite(const std::vector<CmsRequest>& requests, curl_slist* resolve) {
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_RESOLVE, resolve);
    curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
    std::string reply;
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, keep);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &reply);
    int posted = 0;
    for (const CmsRequest& request : requests) {
        const std::string address = "http://" + request.host + request.target;
        reply.clear();
        curl_easy_setopt(easy, CURLOPT_URL, address.c_str());
        if (request.method == "POST") {
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.body.size()));
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.c_str());
        } else {
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        }
        posted += curl_easy_perform(easy) == CURLE_OK && accepted(reply);
    }
    curl_easy_cleanup(easy);
    return posted;
}

// The sites' requests over 50 threads, each taking the next site; returns the posts accepted. With a start
// gap, site k begins no sooner than k gaps after the first, as the run control launches its workers.
int bareRun(const std::vector<std::vector<CmsRequest>>& requests, const std::vector<std::string>& hosts,
            std::chrono::milliseconds startGap) {
    curl_slist* resolve = nullptr;
    for (const std::string& host : hosts)
        resolve = curl_slist_append(resolve, host.c_str());
    std::atomic<int> nextSite{0};
    std::atomic<int> posted{0};
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (int t = 0; t < kSitesAtATime; ++t)
        threads.emplace_back([&] {
            for (int site = nextSite++; site < kSites; site = nextSite++) {
                std::this_thread::sleep_until(start + startGap * site);
                posted += bareSite(requests[static_cast<std::size_t>(site)], resolve);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    curl_slist_free_all(resolve);
    return posted;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void measureIndependentRun(benchmark::State& state, const RunShape& shape) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    for (auto _ : state) {
        BenchRun bench(shape);
        resetPeakResident();
        const double stubCpuBefore = cpuSecondsOf(bench.stubThreads());
        const double cpuBefore = processCpuSeconds();
        const auto runStart = std::chrono::steady_clock::now();
        double longestGap = 0;
        {
            TickGapMeter meter;
            bench.runToTheEnd();
            longestGap = meter.longestGapMs();
        }
        const double runSeconds = secondsSince(runStart);
        const double programCpu =
            processCpuSeconds() - cpuBefore - (cpuSecondsOf(bench.stubThreads()) - stubCpuBefore);
        const double peak = peakResidentMegabytes();
        const int posted = bench.posted();

        const std::vector<std::vector<CmsRequest>> requests = requestsOfEachSite(bench.cms());
        const auto bareStart = std::chrono::steady_clock::now();
        const int barePosted = bareRun(requests, bench.hosts(), std::chrono::milliseconds(0));
        const double bareSeconds = secondsSince(bareStart);
        const auto pacedStart = std::chrono::steady_clock::now();
        const int pacedPosted = bareRun(requests, bench.hosts(), kLaunchGap);
        const double pacedSeconds = secondsSince(pacedStart);

        state.counters["run_s"] = runSeconds;
        state.counters["bare_s"] = bareSeconds;
        state.counters["vs_bare"] = runSeconds / bareSeconds;
        state.counters["paced_bare_s"] = pacedSeconds;
        state.counters["vs_paced_bare"] = runSeconds / pacedSeconds;
        state.counters["max_ui_gap_ms"] = longestGap;
        state.counters["peak_MB"] = peak;
        state.counters["cpu_ms_per_site"] = programCpu * 1000 / kSites;
        state.counters["cpu_ms_per_article"] = programCpu * 1000 / std::max(posted, 1);
        state.counters["posted"] = posted;
        state.counters["bare_posted"] = barePosted;
        state.counters["paced_bare_posted"] = pacedPosted;
    }
}

void BM_IndependentRun(benchmark::State& state) {
    measureIndependentRun(state, {postingStep, false});
}
BENCHMARK(BM_IndependentRun)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_IndependentRunWithArticleStep(benchmark::State& state) {
    measureIndependentRun(state, {updateOneArticle, true});
}
BENCHMARK(BM_IndependentRunWithArticleStep)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
