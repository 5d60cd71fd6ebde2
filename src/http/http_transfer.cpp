#include "http/http_transfer.h"

#include "foundation/files/gzip.h"
#include "foundation/text/text_primitives.h"
#include "platform/event_pump.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <mutex>
#include <optional>

namespace {

using Clock = std::chrono::steady_clock;

// How long one wait for socket activity may last, so window events are processed often enough.
constexpr int kPollMs = 10;
constexpr long kMaxRedirects = 10;
constexpr std::size_t kMaxIdleHandles = 64;
// An outside server must not be able to take the machine's memory: a reply head or body beyond this fails.
constexpr std::size_t kReplyLimit = kGunzipLimit;

void initialiseCurl() {
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)initialised;
}

struct CurlListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using CurlList = std::unique_ptr<curl_slist, CurlListDeleter>;

void append(CurlList& list, const std::string& line) {
    curl_slist* grown = curl_slist_append(list.get(), line.c_str());
    if (grown) {
        list.release();
        list.reset(grown);
    }
}

struct TestSettings {
    std::mutex mutex;
    std::string certificateAuthority;
    std::vector<std::string> hostResolution;
};

TestSettings& testSettings() {
    static TestSettings settings;
    return settings;
}

// The process-wide cookie store: one share of the cookie engine, locked per kind of shared data.
class CookieShare {
public:
    CookieShare() : share(curl_share_init()) {
        curl_share_setopt(share, CURLSHOPT_LOCKFUNC, lock);
        curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, unlock);
        curl_share_setopt(share, CURLSHOPT_USERDATA, this);
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    }
    ~CookieShare() { curl_share_cleanup(share); }
    CookieShare(const CookieShare&) = delete;
    CookieShare& operator=(const CookieShare&) = delete;

    CURLSH* get() const { return share; }

private:
    static void lock(CURL*, curl_lock_data data, curl_lock_access, void* user) {
        static_cast<CookieShare*>(user)->locks[data].lock();
    }
    static void unlock(CURL*, curl_lock_data data, void* user) {
        static_cast<CookieShare*>(user)->locks[data].unlock();
    }

    CURLSH* share;
    std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;
};

class TransferPool {
public:
    std::unique_ptr<HttpTransfer> take() {
        {
            std::lock_guard guard(mutex);
            if (!idle.empty()) {
                auto transfer = std::move(idle.back());
                idle.pop_back();
                return transfer;
            }
        }
        return std::make_unique<HttpTransfer>();
    }

    void giveBack(std::unique_ptr<HttpTransfer> transfer) {
        std::lock_guard guard(mutex);
        if (idle.size() < kMaxIdleHandles)
            idle.push_back(std::move(transfer));
    }

private:
    std::mutex mutex;
    std::vector<std::unique_ptr<HttpTransfer>> idle;
};

// The pooled handles are attached to the share, so they go first.
struct ProcessState {
    CookieShare cookies;
    TransferPool pool;
};

ProcessState& processState() {
    static ProcessState state;
    return state;
}

// The transfers waiting on this thread, outermost first. The window events a wait processes can start another
// transfer on the same thread; while it runs, its wait keeps the ones below it going.
thread_local std::vector<CURLM*> waitingTransfers;

class WaitingTransfer {
public:
    explicit WaitingTransfer(CURLM* multi) : multi(multi) { waitingTransfers.push_back(multi); }
    ~WaitingTransfer() { waitingTransfers.pop_back(); }
    WaitingTransfer(const WaitingTransfer&) = delete;
    WaitingTransfer& operator=(const WaitingTransfer&) = delete;

    void keepOuterTransfersGoing() const {
        for (CURLM* outer : waitingTransfers) {
            if (outer == multi)
                break;
            int running = 0;
            curl_multi_perform(outer, &running);
        }
    }

private:
    CURLM* multi;
};

// What the callbacks of one transfer write.
struct TransferProgress {
    TransferReply* reply = nullptr;
    bool headStarted = false;
    bool headComplete = false;
    curl_off_t uploaded = 0;
    Clock::time_point lastActivity;
};

// Grows the text in steps that never pass the reply limit, so a reply at the limit holds no more than that.
// The growth is done by hand, since the string's own reserve may double past the size asked for.
bool appendWithinLimit(std::string& text, std::string_view bytes) {
    const std::size_t needed = text.size() + bytes.size();
    if (needed > kReplyLimit)
        return false;
    if (needed > text.capacity()) {
        std::string grown;
        grown.reserve(std::min(std::max(needed, 2 * text.capacity()), kReplyLimit));
        grown.append(text);
        text.swap(grown);
    }
    text.append(bytes);
    return true;
}

std::size_t onHeaderLine(char* data, std::size_t size, std::size_t count, void* user) {
    auto& progress = *static_cast<TransferProgress*>(user);
    const std::string_view line(data, size * count);
    // Only the last response of a redirect chain counts.
    if (line.starts_with("HTTP/")) {
        progress.reply->rawHeaders.clear();
        progress.reply->body.clear();
        progress.headStarted = true;
        progress.headComplete = false;
    }
    if (!appendWithinLimit(progress.reply->rawHeaders, line))
        return 0;
    if (line == "\r\n" || line == "\n")
        progress.headComplete = true;
    progress.lastActivity = Clock::now();
    return line.size();
}

std::size_t onBodyBytes(char* data, std::size_t size, std::size_t count, void* user) {
    auto& progress = *static_cast<TransferProgress*>(user);
    if (!appendWithinLimit(progress.reply->body, std::string_view(data, size * count)))
        return 0;
    progress.lastActivity = Clock::now();
    return size * count;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploaded) {
    auto& progress = *static_cast<TransferProgress*>(user);
    if (uploaded != progress.uploaded) {
        progress.uploaded = uploaded;
        progress.lastActivity = Clock::now();
    }
    return 0;
}

// The client refuses a space in a URL; the operating system's services send it escaped.
std::string escapeSpaces(std::string_view url) {
    std::string escaped;
    escaped.reserve(url.size());
    for (char c : url)
        escaped += c == ' ' ? std::string_view("%20") : std::string_view(&c, 1);
    return escaped;
}

std::string trimmedName(std::string_view line, std::size_t colon) {
    return trimSpaces(line.substr(0, colon));
}

bool isBlank(std::string_view text) {
    return text.find_first_not_of(" \t") == std::string_view::npos;
}

struct HeaderList {
    CurlList lines;
    // The values of the Cookie lines, when they go out in one line with the cookies of a cookie store.
    std::string cookies;
};

// What the caller gives of its own to log in: these lines go to the host of the URL it gave only.
bool isCredentialLine(std::string_view name) {
    return equalsIgnoreCase(name, "Cookie") || equalsIgnoreCase(name, "Authorization");
}

// The request head as the client takes it: the engine's lines in order, then blank entries that keep the
// client's own Accept, Expect, Content-Type and Proxy-Connection lines out. With a cookie store in use, the
// Cookie lines are taken out, since a request carries one Cookie line only. A hop to another host gets no
// cookie or credential line of the caller.
bool buildHeaderList(const std::vector<std::string>& lines, bool storeInUse, bool toFirstHost,
                     HeaderList& list) {
    for (const std::string& line : lines) {
        if (holdsLineBreak(line))
            return false;
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        const std::string name = trimmedName(line, colon);
        const std::string_view value = std::string_view(line).substr(colon + 1);
        if (equalsIgnoreCase(name, "Content-Length") || (!toFirstHost && isCredentialLine(name)))
            continue;
        if (storeInUse && equalsIgnoreCase(name, "Cookie")) {
            const std::string cookie = trimSpaces(value);
            if (!cookie.empty())
                list.cookies += (list.cookies.empty() ? "" : "; ") + cookie;
            continue;
        }
        // The client drops a line without a value; with a semicolon it sends the name with an empty value.
        if (isBlank(value))
            append(list.lines, name + ";");
        else
            append(list.lines, line);
    }
    for (const char* suppressed : {"Accept:", "Expect:", "Content-Type:", "Proxy-Connection:"})
        append(list.lines, suppressed);
    return true;
}

// One request of a redirect chain.
struct Hop {
    std::string url;
    std::string method;
    std::string body;
    bool toFirstHost = true;
};

// Scheme, host and port, the way the client itself tells one server from another.
std::optional<std::string> originOf(const std::string& url) {
    CURLU* parsed = curl_url();
    std::optional<std::string> origin;
    char* scheme = nullptr;
    char* host = nullptr;
    char* port = nullptr;
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK)
        origin = toLowerAscii(std::string(scheme) + "://" + host + ":" + port);
    curl_free(scheme);
    curl_free(host);
    curl_free(port);
    curl_url_cleanup(parsed);
    return origin;
}

// 301 and 302 turn a POST into a GET, 303 any method but HEAD, as browsers do; the others are repeated.
Hop nextHop(const Hop& hop, int status, std::string url, const std::optional<std::string>& firstOrigin) {
    const bool toGet = ((status == 301 || status == 302) && hop.method == "POST") ||
                       (status == 303 && hop.method != "GET" && hop.method != "HEAD");
    Hop next{std::move(url), toGet ? "GET" : hop.method, toGet ? std::string() : hop.body, false};
    next.toFirstHost = firstOrigin && originOf(next.url) == firstOrigin;
    return next;
}

void setMethodAndBody(CURL* easy, const Hop& hop) {
    const bool hasBody = !hop.body.empty();
    if (hop.method == "HEAD") {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else if (hop.method == "GET" && !hasBody) {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else if (hop.method == "POST" && hasBody) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
    } else {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, hop.method.c_str());
    }
    if (hasBody && hop.method != "HEAD") {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, hop.body.data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(hop.body.size()));
    }
}

// A handle's own engine is switched on by handing it a cookie line (an empty one adds no cookie); the shared
// store is reached through the share and a cookie file list, which is dropped again after the transfer, since
// this version of the client does not free that list on a reset.
void setCookieStore(CURL* easy, bool ownCookies, bool shared) {
    curl_easy_setopt(easy, CURLOPT_SHARE, shared ? processState().cookies.get() : nullptr);
    if (ownCookies)
        curl_easy_setopt(easy, CURLOPT_COOKIELIST, "");
    else if (shared)
        curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
}

void dropCookieFileList(CURL* easy, bool shared) {
    // With the share attached this keeps every cookie: they live in the share.
    if (shared)
        curl_easy_setopt(easy, CURLOPT_COOKIEFILE, nullptr);
}

void setCredentials(CURL* easy, const TransferRequest& request, bool toFirstHost) {
    const long scheme = request.authenticateOnChallenge ? CURLAUTH_ANY : CURLAUTH_BASIC;
    if (!request.serverUser.empty() && toFirstHost) {
        curl_easy_setopt(easy, CURLOPT_USERNAME, request.serverUser.c_str());
        curl_easy_setopt(easy, CURLOPT_PASSWORD, request.serverPassword.c_str());
        curl_easy_setopt(easy, CURLOPT_HTTPAUTH, scheme);
    }
    if (!request.proxyUser.empty()) {
        curl_easy_setopt(easy, CURLOPT_PROXYUSERNAME, request.proxyUser.c_str());
        curl_easy_setopt(easy, CURLOPT_PROXYPASSWORD, request.proxyPassword.c_str());
        curl_easy_setopt(easy, CURLOPT_PROXYAUTH, scheme);
    }
}

// The test-only settings, copied so the lock is not held during the transfer.
struct TestOverrides {
    std::string certificateAuthority;
    CurlList hostResolution;
};

TestOverrides currentTestOverrides() {
    TestOverrides overrides;
    TestSettings& settings = testSettings();
    std::lock_guard guard(settings.mutex);
    overrides.certificateAuthority = settings.certificateAuthority;
    for (const std::string& entry : settings.hostResolution)
        append(overrides.hostResolution, entry);
    return overrides;
}

void applyTestOverrides(CURL* easy, TestOverrides& overrides) {
    if (!overrides.certificateAuthority.empty()) {
        curl_blob blob{overrides.certificateAuthority.data(), overrides.certificateAuthority.size(),
                       CURL_BLOB_COPY};
        curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &blob);
    }
    if (overrides.hostResolution)
        curl_easy_setopt(easy, CURLOPT_RESOLVE, overrides.hostResolution.get());
}

void setFixedOptions(CURL* easy) {
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    // Every hop of a redirect chain is a transfer of its own, so this holds for redirects too.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_PATH_AS_IS, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
}

TransferFailure classifyFailure(CURLcode result, const TransferProgress& progress, bool requestSent) {
    if ((result == CURLE_URL_MALFORMAT || result == CURLE_UNSUPPORTED_PROTOCOL) && !progress.headStarted)
        return TransferFailure::BadUrl;
    if (progress.headComplete)
        return TransferFailure::BodyBroken;
    return requestSent ? TransferFailure::NoResponse : TransferFailure::NotSent;
}

// Redirects are followed here rather than by the client, which would send the caller's cookies along to
// every host of the chain.
void setRequestOptions(CURL* easy, const TransferRequest& request, const Hop& hop,
                       const HeaderList& headerList) {
    curl_easy_setopt(easy, CURLOPT_URL, hop.url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headerList.lines.get());
    if (!headerList.cookies.empty())
        curl_easy_setopt(easy, CURLOPT_COOKIE, headerList.cookies.c_str());
    if (!request.userAgent.empty())
        curl_easy_setopt(easy, CURLOPT_USERAGENT, request.userAgent.c_str());
    setMethodAndBody(easy, hop);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, request.reuseConnection ? 0L : 1L);
    curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, request.reuseConnection ? 0L : 1L);
    curl_easy_setopt(easy, CURLOPT_PROXY, request.proxy.c_str());
    curl_easy_setopt(easy, CURLOPT_NOPROXY, request.noProxy.c_str());
    setCredentials(easy, request, hop.toFirstHost);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.timeouts.connectMs));
}

void setCallbacks(CURL* easy, TransferProgress& progress) {
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeaderLine);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &progress);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBodyBytes);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &progress);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &progress);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
}

struct Outcome {
    CURLcode result = CURLE_OK;
    bool timedOut = false;
    bool requestSent = false;
};

bool connectionEstablished(CURL* easy) {
    curl_off_t pretransfer = 0;
    curl_easy_getinfo(easy, CURLINFO_PRETRANSFER_TIME_T, &pretransfer);
    return pretransfer > 0;
}

long long millisecondsBetween(Clock::time_point since, Clock::time_point now) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(now - since).count();
}

// The whole exchange, redirects included, ends by this time: the caller's limit, else the engine's limits
// added, so a reply that trickles in cannot keep a request going for ever. No limit of one kind, none at all.
std::optional<Clock::time_point> deadlineOf(const TransferTimeouts& timeouts) {
    long long totalMs = timeouts.totalMs;
    if (totalMs <= 0) {
        if (timeouts.connectMs <= 0 || timeouts.sendMs <= 0 || timeouts.receiveMs <= 0)
            return std::nullopt;
        totalMs = static_cast<long long>(timeouts.connectMs) + timeouts.sendMs + timeouts.receiveMs;
    }
    return Clock::now() + std::chrono::milliseconds(totalMs);
}

// Drives the transfer until it ends or a time limit is passed, processing window events between the steps.
// The sending and receiving limits count from the last progress once the connection stands.
Outcome runToEnd(CURLM* multi, CURL* easy, const TransferRequest& request, const Hop& hop,
                 TransferProgress& progress, std::optional<Clock::time_point> deadline) {
    Outcome outcome;
    progress.lastActivity = Clock::now();
    progress.uploaded = 0;
    bool connected = false;
    const WaitingTransfer waiting(multi);
    while (true) {
        int running = 0;
        curl_multi_perform(multi, &running);
        waiting.keepOuterTransfersGoing();
        int queued = 0;
        bool finished = false;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            if (message->msg == CURLMSG_DONE) {
                outcome.result = message->data.result;
                finished = true;
            }
        }
        if (finished)
            break;

        const Clock::time_point now = Clock::now();
        if (!connected && connectionEstablished(easy)) {
            connected = true;
            progress.lastActivity = now;
        }
        outcome.requestSent = connected && progress.uploaded >= static_cast<curl_off_t>(hop.body.size());
        const int idleLimitMs = outcome.requestSent ? request.timeouts.receiveMs : request.timeouts.sendMs;
        if ((deadline && now > *deadline) ||
            (connected && idleLimitMs > 0 && millisecondsBetween(progress.lastActivity, now) > idleLimitMs)) {
            outcome.timedOut = true;
            break;
        }
        pumpEvents();
        curl_multi_poll(multi, nullptr, 0, kPollMs, nullptr);
    }
    outcome.requestSent = outcome.requestSent || connectionEstablished(easy);
    return outcome;
}

// A reply that broke off is no reply: a cut-off body must never pass as complete.
void failReply(TransferReply& reply, TransferFailure failure) {
    reply = TransferReply();
    reply.failure = failure;
}

void completeReply(CURL* easy, const Outcome& outcome, const TransferProgress& progress,
                   TransferReply& reply) {
    if (outcome.result != CURLE_OK || outcome.timedOut) {
        failReply(reply, classifyFailure(outcome.result, progress, outcome.requestSent));
        return;
    }
    reply.failure = TransferFailure::None;
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    reply.status = static_cast<int>(status);
    const char* finalUrl = nullptr;
    curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &finalUrl);
    reply.finalUrl = finalUrl ? finalUrl : "";
}

// Where the last reply sends the client, resolved against its URL; nothing when it does not redirect.
std::optional<std::string> redirectTarget(CURL* easy) {
    const char* target = nullptr;
    curl_easy_getinfo(easy, CURLINFO_REDIRECT_URL, &target);
    return target ? std::optional<std::string>(target) : std::nullopt;
}

// The parts of one transfer that stay the same along its redirect chain.
struct Chain {
    CURL* easy;
    CURLM* multi;
    bool ownCookies;
    const TransferRequest& request;
    bool shared;
    HeaderList firstHostLines;
    std::optional<HeaderList> otherHostLines;
    TestOverrides overrides;
    std::optional<Clock::time_point> deadline;
    TransferProgress progress;
};

void performHop(Chain& chain, const Hop& hop) {
    CURL* easy = chain.easy;
    CURLM* multi = chain.multi;
    if (!hop.toFirstHost && !chain.otherHostLines) {
        chain.otherHostLines.emplace();
        buildHeaderList(chain.request.headerLines, chain.ownCookies || chain.shared, false,
                        *chain.otherHostLines);
    }
    curl_easy_reset(easy);
    setFixedOptions(easy);
    applyTestOverrides(easy, chain.overrides);
    setRequestOptions(easy, chain.request, hop,
                      hop.toFirstHost ? chain.firstHostLines : *chain.otherHostLines);
    setCookieStore(easy, chain.ownCookies, chain.shared);
    setCallbacks(easy, chain.progress);

    curl_multi_add_handle(multi, easy);
    const Outcome outcome = runToEnd(multi, easy, chain.request, hop, chain.progress, chain.deadline);
    completeReply(easy, outcome, chain.progress, *chain.progress.reply);
    curl_multi_remove_handle(multi, easy);
    dropCookieFileList(easy, chain.shared);
}

} // namespace

int secondsToMilliseconds(long long seconds) {
    return static_cast<int>(std::min<long long>(seconds * 1000, INT_MAX));
}

bool holdsLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

void setTestCertificateAuthority(std::string pem) {
    TestSettings& settings = testSettings();
    std::lock_guard guard(settings.mutex);
    settings.certificateAuthority = std::move(pem);
}

void setTestHostResolution(std::vector<std::string> entries) {
    TestSettings& settings = testSettings();
    std::lock_guard guard(settings.mutex);
    settings.hostResolution = std::move(entries);
}

struct HttpTransfer::Handles {
    CURL* easy = nullptr;
    CURLM* multi = nullptr;

    Handles() {
        initialiseCurl();
        easy = curl_easy_init();
        multi = curl_multi_init();
    }
    ~Handles() {
        if (easy)
            curl_easy_cleanup(easy);
        if (multi)
            curl_multi_cleanup(multi);
    }
};

HttpTransfer::HttpTransfer(bool ownCookies) : handles(std::make_unique<Handles>()), ownCookies(ownCookies) {}

HttpTransfer::~HttpTransfer() = default;

TransferReply HttpTransfer::perform(const TransferRequest& request) {
    TransferReply reply;
    if (holdsLineBreak(request.url) || holdsLineBreak(request.userAgent)) {
        reply.failure = TransferFailure::BadUrl;
        return reply;
    }
    if (!handles->easy || !handles->multi)
        return reply;
    Chain chain{handles->easy,
                handles->multi,
                ownCookies,
                request,
                request.processCookies && !ownCookies,
                {},
                {},
                {},
                deadlineOf(request.timeouts),
                {}};
    if (!buildHeaderList(request.headerLines, ownCookies || chain.shared, true, chain.firstHostLines)) {
        reply.failure = TransferFailure::BadHeader;
        return reply;
    }
    chain.overrides = currentTestOverrides();
    chain.progress.reply = &reply;

    Hop hop{escapeSpaces(request.url), request.method, request.body, true};
    std::optional<std::string> firstOrigin;
    for (long redirects = 0;; ++redirects) {
        performHop(chain, hop);
        const std::optional<std::string> target =
            reply.complete() && request.followRedirects ? redirectTarget(chain.easy) : std::nullopt;
        if (!target)
            break;
        if (redirects == kMaxRedirects) {
            failReply(reply, TransferFailure::BodyBroken);
            break;
        }
        if (redirects == 0)
            firstOrigin = originOf(hop.url);
        hop = nextHop(hop, reply.status, *target, firstOrigin);
    }
    return reply;
}

TransferReply performPooled(const TransferRequest& request) {
    TransferPool& pool = processState().pool;
    std::unique_ptr<HttpTransfer> transfer = pool.take();
    TransferReply reply = transfer->perform(request);
    pool.giveBack(std::move(transfer));
    return reply;
}

TransferReply performAlone(const TransferRequest& request, bool ownCookies) {
    HttpTransfer transfer(ownCookies);
    return transfer.perform(request);
}
