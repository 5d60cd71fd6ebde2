#include "publishing/article_step.h"

#include "foundation/files/paths.h"
#include "foundation/files/system_wrappers.h"
#include "foundation/files/text_files.h"
#include "foundation/random/random_source.h"
#include "foundation/text/text_helpers.h"
#include "foundation/text/text_primitives.h"
#include "foundation/text/web_encodings.h"
#include "platform/file_system.h"
#include "platform/gbk_literal.h"
#include "publishing/article_body.h"
#include "publishing/article_pictures.h"
#include "publishing/article_posting.h"
#include "publishing/failure_record.h"
#include "publishing/keyword_insertion.h"
#include "publishing/publish_time.h"
#include "publishing/published_addresses.h"
#include "publishing/rewriting_services.h"
#include "publishing/service_settings.h"
#include "publishing/word_sources.h"
#include "settings/settings_store.h"
#include "sites/run_log.h"
#include "sites/run_window.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <optional>
#include <vector>

namespace {

constexpr int kPostAttempts = 3;
constexpr int kRetryWaitMs = 100;
constexpr int kFailuresBeforeNewLogin = 10;

// The article as the step builds it; the numbers are 1-based positions in the shared lists.
struct Article {
    std::string path;
    int number = 0;
    std::string title;
    std::string customTitle;
    int customNumber = 0;
    std::string body;
    std::string summarySource;
    // The words the body insertion put in, for the summary.
    std::vector<std::string> bodyWords;
};

enum class Taken { Yes, SiteDone };

std::string categoryText(const SiteRecord& site) {
    return GBK("[栏目:") + std::to_string(site.articleCategoryId) + "]";
}

bool nothingMoreToTake(const SiteRecord& site, const SiteRun& run) {
    return run.stopAll() || site.stopRequested.load() != 0;
}

// Every pick counts, taken or passed over, so the site is out of articles after articleCount picks. The
// order is read once per article: a site sharing its folder may pass over hundreds of taken files, and each
// read of a control waits for the user-interface thread.
Taken takeArticleFile(SiteRecord& site, int siteIndex, SiteRun& run, Article& article) {
    const bool inReadOrder = run.window().isTicked(GBK("选择框按读入顺序发布"));
    while (true) {
        ++site.articleIndex;
        const bool usedUp = site.articleIndex > site.articleCount;
        if (usedUp || nothingMoreToTake(site, run)) {
            if (usedUp && site.articleCount != 0)
                writeLogLine(GBK("文章使用完了"), siteIndex);
            run.finishSite(siteIndex);
            return Taken::SiteDone;
        }
        const int number = inReadOrder ? site.articleIndex : site.articlePicker.draw(1, site.articleCount);
        if (std::optional<std::string> path =
                run.caches().takeArticle(site.articleCacheEntry, number, site.deleteAfterPost)) {
            article.path = std::move(*path);
            article.number = number;
            return Taken::Yes;
        }
    }
}

// "[#12#]T" names category 12 and the title T; otherwise a category ticked for the site, or none.
void takeCategory(SiteRecord& site, Article& article) {
    int position = 0;
    const std::string prefix = textBetween(article.title, "[#", "#]", position);
    if (!prefix.empty()) {
        site.articleCategoryId = readInteger(prefix);
        const int close = findText(article.title, "#]", 1, true);
        article.title.erase(0, static_cast<std::size_t>(close) + 1);
        return;
    }
    site.articleCategoryId = site.categoryIdCount != 0
                                 ? site.categoryIdList.at(static_cast<std::size_t>(
                                       site.categoryPicker.draw(1, site.categoryIdCount) - 1))
                                 : 0;
}

Taken takeCustomTitle(SiteRecord& site, int siteIndex, SiteRun& run, Article& article) {
    while (true) {
        ++site.customTitleCounter;
        const bool usedUp = site.customTitleCount < site.customTitleCounter;
        if (usedUp || nothingMoreToTake(site, run)) {
            if (usedUp)
                writeLogLine(GBK("自定义标题使用完了"), siteIndex);
            run.finishSite(siteIndex);
            return Taken::SiteDone;
        }
        const int number = site.customTitlesInOrder ? site.customTitleCounter
                                                    : site.customTitlePicker.draw(1, site.customTitleCount);
        if (std::optional<std::string> title = run.caches().takeCustomTitle(
                site.customTitleCacheEntry, number, site.customTitlesDeleteUsed)) {
            article.title = *title;
            article.customTitle = std::move(*title);
            article.customNumber = number;
            return Taken::Yes;
        }
    }
}

bool holdsCustomTitleMark(const SiteRecord& site, const Article& article) {
    return article.customNumber != 0 && site.customTitlesDeleteUsed;
}

void giveBackCustomTitle(const SiteRecord& site, SiteRun& run, const Article& article) {
    if (holdsCustomTitleMark(site, article))
        run.caches().giveBackCustomTitle(site.customTitleCacheEntry, article.customNumber,
                                         article.customTitle);
}

void settleEmptyTitle(Article& article) {
    if (article.title.empty())
        article.title = GBK("未命名标题");
}

// The editor offers detection and the four encodings 1 to 4; any other stored value detects.
TextEncoding articleFileEncoding(const SiteRecord& site) {
    return site.fileEncoding >= 1 && site.fileEncoding <= 4 ? static_cast<TextEncoding>(site.fileEncoding)
                                                            : TextEncoding::Detect;
}

void readBody(const SiteRecord& site, SiteRun& run, Article& article) {
    ArticleBody read = articleBodyOf(readTextWithEncoding(article.path, articleFileEncoding(site)),
                                     run.window().isTicked(GBK("选择框删除CSS代码")),
                                     site.summaryMin != 0 && site.summaryMax != 0);
    article.body = std::move(read.body);
    article.summarySource = std::move(read.summarySource);
}

bool needsFirstLine(const SiteRecord& site) {
    const auto firstLineMode = [](std::int32_t mode) {
        return mode == static_cast<std::int32_t>(WordSourceMode::FirstLine);
    };
    return site.firstLineTitle || firstLineMode(site.keywordMode) || firstLineMode(site.tagMode) ||
           firstLineMode(site.shortTitleMode);
}

void skipEmptyArticle(const SiteRecord& site, int siteIndex, SiteRun& run, const Article& article) {
    writeLogLine(GBK("文章内容为空：") + article.path, siteIndex);
    giveBackCustomTitle(site, run, article);
}

// The failure page is named after the site and the title; the last one also goes to "更新失败.htm" and the
// site to the settings, for the log window's button.
void writeFailureRecords(const SiteRecord& site, SiteRun& run, const std::string& title,
                         const std::string& reply) {
    const std::string siteName = site.domain + "(" + site.user + ")";
    const std::string page = rewriteCharsetToGb2312(reply);
    const std::string pagePath = run.programFolder() + "/" + GBK("更新失败记录") + "/" +
                                 fitFileName(sanitizeFileName(siteName + title), ".html");
    std::vector<std::string> made;
    createFolderPath(pagePath, made);
    replaceFailureRecord(pagePath, page);
    replaceFailureRecord(postFailureRecordPath(run.programFolder()), page);
    SettingsStore& settings = run.settings();
    const auto hold = settings.holdLock();
    settings.selectSection(GBK("失败信息"));
    settings.writeText(GBK("更新失败的域名用户"), siteName);
}

// Up to three attempts when "失败时重复尝试" is ticked. Before a retry the content list is asked whether the
// last attempt reached the CMS after all, so an article is never posted twice.
bool postWithRetries(SiteRecord& site, int siteIndex, SiteRun& run, Article& article, std::string& reply) {
    const auto accessMethod = [&run] { return run.accessMethod(); };
    ArticlePictures pictures(site, accessMethod);
    PostingContext context{accessMethod, run.stopAllFlag(), pictures};
    for (int attempt = 1;; ++attempt) {
        if (postArticle(article.title, article.body, site, siteIndex, reply, article.summarySource,
                        article.bodyWords, context))
            return true;
        if (run.stopAll() || site.finished.load() != 0 || !run.window().isTicked(GBK("选择框失败时重复尝试")))
            return false;
        waitInterruptible(kRetryWaitMs);
        if (attempt == kPostAttempts)
            return false;
        if (isArticlePosted(site, run.accessMethod(), article.title))
            return true;
    }
}

// The file goes first: a run killed during the address lookup must not post it again.
void recordSuccess(SiteRecord& site, int siteIndex, SiteRun& run, const Article& article) {
    if (site.deleteAfterPost && !removeFile(article.path))
        writeLogLine(GBK("删除已更新的文章失败：") + article.path, siteIndex);
    lookupArticleUrl(site, run.accessMethod(), article.title, run.addressLogs());
    ++site.postedCount;
    site.failuresInRow = 0;
    run.postedTotal.fetch_add(1);
    writeLogLine(GBK("已成功更新 ") + std::to_string(site.postedCount) + GBK(" 篇文章") + categoryText(site) +
                     article.title,
                 siteIndex);
    const int quota = run.siteQuota(site);
    if (quota >= 1 && site.postedCount >= quota)
        run.finishSite(siteIndex);
}

// False at the tenth failure in a row, which asks the worker for a new login.
bool recordFailure(SiteRecord& site, int siteIndex, SiteRun& run, const Article& article,
                   const std::string& reply) {
    writeLogLine(GBK("更新失败") + categoryText(site) + article.title, siteIndex);
    {
        const std::lock_guard hold(run.runLock());
        writeFailureRecords(site, run, article.title, reply);
        if (site.deleteAfterPost)
            run.caches().giveBackArticle(site.articleCacheEntry, article.number);
        giveBackCustomTitle(site, run, article);
    }
    if (++site.failuresInRow < kFailuresBeforeNewLogin)
        return true;
    site.failuresInRow = 0;
    return false;
}

// Truncated toward zero; a bound of a hand-edited settings file that is no number or past the int range
// is held at 0 or the range's end.
std::int32_t wholeMilliseconds(float seconds) {
    const double milliseconds = static_cast<double>(seconds) * 1000;
    if (!(milliseconds > 0))
        return 0;
    return static_cast<std::int32_t>(
        std::min(milliseconds, static_cast<double>(std::numeric_limits<std::int32_t>::max())));
}

void pauseBetweenArticles(const SiteRecord& site, SiteRun& run) {
    if (!run.independentMode())
        return;
    const int pause = randomInRange(wholeMilliseconds(site.intervalMin), wholeMilliseconds(site.intervalMax));
    waitInterruptible(pause, &run.stopAllFlag());
}

// False when the service failed and the settings skip such an article.
bool rewriteBody(const SiteRecord& site, int siteIndex, const SiteRun& run, Article& article) {
    RewriteCall call;
    call.title = article.title;
    call.content = article.body;
    call.siteIndex = siteIndex;
    call.stopFlag = &run.stopAllFlag();
    call.showReply = !run.startedByScheduler();
    const bool goesOn = rewriteArticle(serviceSettings().copy(), site.rewriteType, call);
    article.title = std::move(call.title);
    article.body = std::move(call.content);
    return goesOn;
}

} // namespace

bool updateOneArticle(SiteRecord& site, int siteIndex, SiteRun& run) {
    seedRandomFromClock();
    if (!site.enabled || site.finished.load() != 0)
        return true;
    Article article;
    if (takeArticleFile(site, siteIndex, run, article) == Taken::SiteDone)
        return true;
    article.title = fileBaseName(article.path);
    takeCategory(site, article);
    if (site.customTitles && takeCustomTitle(site, siteIndex, run, article) == Taken::SiteDone)
        return true;
    readBody(site, run, article);
    std::string firstLine;
    if (needsFirstLine(site))
        firstLine = takeFirstTextLine(article.body);
    if (site.firstLineTitle)
        article.title = firstLine;
    // Also a one-line article whose line became its title: a title alone is no article.
    if (holdsNoText(article.body)) {
        skipEmptyArticle(site, siteIndex, run, article);
        return true;
    }
    settleEmptyTitle(article);
    if (site.paragraphTags)
        article.body = wrapParagraphs(article.body);
    fillWordFields(site, article.title, article.body, firstLine, run.caches());
    advancePublishTime(site);
    if (!rewriteBody(site, siteIndex, run, article))
        return true;
    insertKeywords(site, run.caches(), article.title, article.body,
                   site.bodyInsertUseTags ? site.articleTags : std::string(), article.bodyWords);
    std::string reply;
    const bool posted = postWithRetries(site, siteIndex, run, article, reply);
    if (posted)
        recordSuccess(site, siteIndex, run, article);
    else if (!recordFailure(site, siteIndex, run, article, reply))
        return false;
    pauseBetweenArticles(site, run);
    return true;
}
