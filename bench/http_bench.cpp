#include "foundation/files/gzip.h"
#include "http/http_session.h"
#include "stubs/raw_echo_server.h"
#include "stubs/site_routes.h"
#include "stubs/stub_server.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <latch>
#include <malloc.h>
#include <memory>
#include <thread>
#include <vector>

// 2,000 GET requests of a 4 KiB reply from a local stub, through one engine and, in the same iteration,
// through a bare libcurl loop (one reused handle per thread): the time shown is the engine's, "vs_bare" its
// time over the bare loop's.
// Then one request per engine for a body that never ends: it fails once the reply cap is passed; "peak_MB" is
// the most heap in use above what the process held before the request, "peak_per_cap" that over the cap.

namespace {

constexpr int kRequests = 2000;
constexpr std::size_t kReplySize = 4096;

StubServer& server() {
    static StubServer stub(96);
    static const bool started = [] {
        addSiteRoutes(stub);
        stub.start();
        return true;
    }();
    (void)started;
    return stub;
}

std::string replyUrl() {
    return server().url("/bytes/" + std::to_string(kReplySize));
}

std::size_t discard(char*, std::size_t size, std::size_t count, void* received) {
    *static_cast<std::size_t*>(received) += size * count;
    return size * count;
}

// One thread's share of the requests; returns how many of them failed.
using Loop = std::function<int(int requests)>;

struct BareRequest {
    std::vector<std::string> headerLines; // empty: libcurl's own minimal GET
    bool freshConnections = false;
};

// The header lines (Host aside) of the request the engine sends for the reply URL.
std::vector<std::string> engineHeaderLines(AccessMethod method) {
    const RawEchoServer echo;
    HttpSession().request(method, echo.url("/bytes/" + std::to_string(kReplySize)));
    const std::string head = echo.lastRequest();
    std::vector<std::string> lines;
    for (std::size_t at = head.find("\r\n") + 2; at < head.size();) {
        const std::size_t end = head.find("\r\n", at);
        if (end == at || end == std::string::npos)
            break;
        if (head.compare(at, 5, "Host:") != 0)
            lines.push_back(head.substr(at, end - at));
        at = end + 2;
    }
    // Lines libcurl would otherwise add of its own.
    lines.push_back("Accept:");
    return lines;
}

int bareLoop(int requests, const BareRequest& bare) {
    CURL* easy = curl_easy_init();
    curl_slist* lines = nullptr;
    for (const std::string& line : bare.headerLines)
        lines = curl_slist_append(lines, line.c_str());
    const std::string url = replyUrl();
    int failures = 0;
    for (int i = 0; i < requests; ++i) {
        std::size_t received = 0;
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, discard);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &received);
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, lines);
        curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, bare.freshConnections ? 1L : 0L);
        curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, bare.freshConnections ? 1L : 0L);
        failures += curl_easy_perform(easy) != CURLE_OK || received != kReplySize;
    }
    curl_easy_cleanup(easy);
    curl_slist_free_all(lines);
    return failures;
}

Loop engineLoop(AccessMethod method) {
    return [method](int requests) {
        HttpSession session;
        const std::string url = replyUrl();
        int failures = 0;
        for (int i = 0; i < requests; ++i)
            failures += session.request(method, url).size() != kReplySize;
        return failures;
    };
}

struct BatchResult {
    double seconds = 0;
    int failures = 0;
};

// Runs the requests spread over the threads; the clock runs from the common start to the last thread's end.
BatchResult runBatch(int threads, const Loop& loop) {
    std::latch ready(threads + 1);
    std::latch go(1);
    std::atomic<int> failures{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        const int share = kRequests / threads + (t < kRequests % threads ? 1 : 0);
        workers.emplace_back([&, share] {
            ready.count_down();
            go.wait();
            failures += loop(share);
        });
    }
    ready.arrive_and_wait();
    const auto start = std::chrono::steady_clock::now();
    go.count_down();
    for (std::thread& worker : workers)
        worker.join();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return {elapsed.count(), failures.load()};
}

void BM_Requests(benchmark::State& state, AccessMethod method) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    const int threads = static_cast<int>(state.range(0));
    const BareRequest minimal;
    const BareRequest sameRequest{engineHeaderLines(method), method == kAccessWinHttpApi};
    double bareSeconds = 0;
    double sameRequestSeconds = 0;
    double engineSeconds = 0;
    int failures = 0;
    for (auto _ : state) {
        const BatchResult bare = runBatch(threads, [&](int requests) { return bareLoop(requests, minimal); });
        const BatchResult same =
            runBatch(threads, [&](int requests) { return bareLoop(requests, sameRequest); });
        const BatchResult engine = runBatch(threads, engineLoop(method));
        bareSeconds += bare.seconds;
        sameRequestSeconds += same.seconds;
        engineSeconds += engine.seconds;
        failures += bare.failures + same.failures + engine.failures;
        state.SetIterationTime(engine.seconds);
    }
    const double batches = static_cast<double>(state.iterations());
    state.counters["engine_req_per_s"] = kRequests * batches / engineSeconds;
    state.counters["bare_req_per_s"] = kRequests * batches / bareSeconds;
    state.counters["vs_bare"] = engineSeconds / bareSeconds;
    state.counters["vs_same_request"] = engineSeconds / sameRequestSeconds;
    state.counters["failures"] = failures;
}

BENCHMARK_CAPTURE(BM_Requests, worker_thread_engine, kAccessWorkerThread)
    ->Arg(1)
    ->Arg(32)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Requests, request_object_engine, kAccessRequestObject)
    ->Arg(1)
    ->Arg(32)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Requests, winhttp_api_engine, kAccessWinHttpApi)
    ->Arg(1)
    ->Arg(32)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

std::size_t heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The most heap in use while the work runs, sampled every millisecond by a thread of its own.
std::size_t peakHeapDuring(const std::function<void()>& work) {
    std::atomic<bool> done{false};
    std::atomic<std::size_t> peak{heapInUse()};
    std::thread sampler([&] {
        while (!done) {
            peak = std::max(peak.load(), heapInUse());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    work();
    done = true;
    sampler.join();
    return std::max(peak.load(), heapInUse());
}

void BM_EndlessReply(benchmark::State& state, AccessMethod method) {
    const std::string url = server().url("/chunked/" + std::to_string(std::size_t{1} << 50));
    double peak = 0;
    int failures = 0;
    for (auto _ : state) {
        malloc_trim(0);
        const std::size_t before = heapInUse();
        const std::size_t most =
            peakHeapDuring([&] { failures += !HttpSession().request(method, url).empty(); });
        peak = std::max(peak, static_cast<double>(most - before));
    }
    state.counters["peak_MB"] = peak / 1e6;
    state.counters["peak_per_cap"] = peak / static_cast<double>(kGunzipLimit);
    state.counters["failures"] = failures;
}

BENCHMARK_CAPTURE(BM_EndlessReply, worker_thread_engine, kAccessWorkerThread)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EndlessReply, request_object_engine, kAccessRequestObject)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EndlessReply, winhttp_api_engine, kAccessWinHttpApi)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace
