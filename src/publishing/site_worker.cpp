/*
 * Runs the update of one site from login to its closing log line. A worker prepares the site, then
 * calls the article step until the site is marked finished or the step gives up, in which case it
 * logs in anew for a further pass. Lists and start values are loaded in the first pass only. The
 * site's finished flag links the parts: finishSite sets it, and the worker's loops end on it.
 */
#include "publishing/site_worker.h"

#include "foundation/random/random_source.h"
#include "foundation/text/text_primitives.h"
#include "platform/event_pump.h"
#include "platform/gbk_literal.h"
#include "platform/window_thread.h"
#include "publishing/admin_login.h"
#include "publishing/failure_record.h"
#include "settings/typed_values.h"
#include "sites/configuration_state.h"
#include "sites/date_time_text.h"
#include "sites/run_log.h"
#include "sites/run_window.h"
#include "sites/site_list.h"

#include <mutex>

namespace {

// Attempts are the logins tried within one pass. A further pass follows only when the article step
// gave up, because three failed attempts finish the site.
constexpr int kLoginAttempts = 3;
constexpr int kLoginPasses = 3;

// "时:分:秒" on today's date; a part that is missing or no number counts as 0.
DateTime todayAt(const std::string& timeOfDay) {
    DateTime moment = currentDateTime();
    const std::vector<std::string> parts = splitText(timeOfDay, ":");
    int* const fields[] = {&moment.hour, &moment.minute, &moment.second};
    // "8:30" gives 8, 30 and 0; without the 0 the current second would remain.
    for (std::size_t i = 0; i < 3; ++i)
        *fields[i] = i < parts.size() ? readInteger(parts[i]) : 0;
    return moment;
}

void loadPickedList(TextListKind kind, SiteRecord& site, SharedCaches& caches) {
    loadListSource(kind, site, caches);
    textListFields(site, kind).picker.reset();
}

} // namespace

SiteRun::SiteRun(Setup setup)
    : sites_(setup.sites), window_(setup.window), settings_(setup.settings),
      configuration_(setup.configuration), programFolder_(setup.programFolder),
      loginFailurePath_(loginFailureRecordPath(setup.programFolder)), stopAllFlag_(setup.stopAllFlag),
      independentMode_(setup.independentMode), articleStep_(std::move(setup.articleStep)),
      runLock_(setup.independentMode) {}

bool SiteRun::prepareSite(SiteRecord& site, int siteIndex, int pass) {
    site.session.get().reset();
    if (site.domain.empty() || site.user.empty() || site.password.empty()) {
        writeLogLine(GBK("站点配置信息不足，请检查域名、用户名、密码是否正确！将被忽略更新！"), siteIndex);
        finishSite(siteIndex);
        return false;
    }
    if (!logIn(site, siteIndex, pass)) {
        writeLogLine(GBK("经过多次重试依然登录失败！将被忽略更新！"), siteIndex);
        finishSite(siteIndex);
        return false;
    }
    writeLogLine(GBK("登录成功！"), siteIndex);
    // The flag may have been set while the login pumped events; the site is then closed already
    // and finishSite is not needed.
    if (site.finished.load())
        return false;
    if (stopAll()) {
        finishSite(siteIndex);
        return false;
    }
    // Loading again would reset the pickers, so later passes go on picking where the last one
    // stopped.
    if (pass >= 2)
        return true;
    loadLists(site, siteIndex);
    fixStartValues(site);
    logArticleCount(site, siteIndex);
    return true;
}

bool SiteRun::logIn(SiteRecord& site, int siteIndex, int pass) {
    std::string line = GBK("开始登录");
    if (pass >= 2)
        line += GBK("(第 ") + std::to_string(pass) + GBK(" 次尝试)");
    writeLogLine(line, siteIndex);
    for (int attempt = 0; attempt < kLoginAttempts; ++attempt) {
        pumpEvents();
        if (adminLogin(site, accessMethod(), loginFailurePath_))
            return true;
        writeLogLine(GBK("登录失败，正在重试.."), siteIndex);
        if (site.finished.load() || stopAll())
            return false;
    }
    return false;
}

void SiteRun::loadLists(SiteRecord& site, int siteIndex) {
    const std::lock_guard hold(runLock_);
    site.replaceImageLines = splitListLines(site.replaceImageData);
    site.replaceImageCount = static_cast<std::int32_t>(site.replaceImageLines.size());
    site.replaceImagePicker.reset();
    loadArticleList(site, siteIndex, caches_);
    for (const TextListKind kind :
         {TextListKind::Keywords, TextListKind::Tags, TextListKind::ShortTitles, TextListKind::Authors})
        loadPickedList(kind, site, caches_);
    if (site.bodyInsert)
        loadPickedList(TextListKind::BodyInsertWords, site, caches_);
    if (site.tailInsert && site.tailUseArticleBlocks) {
        site.tailInsertLines =
            readArticleBlocks(splitListLines(site.tailInsertData), site.tailBlockSeparator, siteIndex);
        site.tailInsertCount = static_cast<std::int32_t>(site.tailInsertLines.size());
        site.tailInsertPicker.reset();
        writeLogLine(GBK("尾部插入，读取文章块 ") + std::to_string(site.tailInsertCount) + GBK(" 个"),
                     siteIndex);
    } else if (site.tailInsert) {
        loadPickedList(TextListKind::TailInsertWords, site, caches_);
    }
    if (site.titleInsert)
        loadPickedList(TextListKind::TitleInsertWords, site, caches_);
    if (site.customTitles)
        loadCustomTitles(site, caches_);
}

void SiteRun::fixStartValues(SiteRecord& site) {
    // Type 4 sets today at the site's time of day, any other but 0 the present moment; type 0
    // leaves publishTime untouched.
    if (site.scheduleType == 4)
        site.publishTime = todayAt(site.scheduleTimeOfDay);
    else if (site.scheduleType != 0)
        site.publishTime = currentDateTime();
    site.categoryIdList = parseIntList(splitText(site.categoryIds, ","));
    site.categoryIdCount = static_cast<std::int32_t>(site.categoryIdList.size());
    site.categoryPicker.reset();
}

AccessMethod SiteRun::accessMethod() const {
    return window_.selectedIndex(GBK("组合框访问方式"));
}

int SiteRun::siteQuota(const SiteRecord& site) const {
    // A ticked global quota overrides the site's own, with full-width digits folded before
    // reading. 0 or less stands for all articles, as logArticleCount words it.
    if (window_.isTicked(GBK("选择框全局更新数量")))
        return readInteger(foldFullWidth(window_.text(GBK("编辑框全局更新数量"))));
    return site.postQuota;
}

void SiteRun::logArticleCount(const SiteRecord& site, int siteIndex) {
    if (site.articleCount == 0) {
        writeLogLine(GBK("读不到文章，请检查文章目录或文件过滤是否正确！当前的文件过滤为“") +
                         site.fileFilter + GBK("”，文章目录为“") + site.articleFolder + GBK("”"),
                     siteIndex);
        return;
    }
    const int quota = siteQuota(site);
    writeLogLine(GBK("读取文章列表成功，总共 ") + std::to_string(site.articleCount) +
                     GBK(" 篇文章！当前本站点更新") +
                     (quota > 0 ? " " + std::to_string(quota) + GBK(" 篇") : GBK("读取到的所有文章")),
                 siteIndex);
}

void SiteRun::siteWorker(int siteIndex) {
    // Each worker draws its own sequence, also when two start within one millisecond.
    seedRandomFromClock();
    const std::shared_ptr<SiteRecord> site = sites_.at(siteIndex);
    if (!site)
        return;
    for (int pass = 1; pass <= kLoginPasses; ++pass) {
        // The result is not looked at: when preparation fails, finishSite has set the flag that
        // the loop below tests.
        prepareSite(*site, siteIndex, pass);
        bool failedTenInRow = false;
        while (!site->finished.load()) {
            pumpEvents();
            if (!articleStep_(*site, siteIndex, *this)) {
                failedTenInRow = true;
                break;
            }
        }
        // Only an article step that gave up, on a site neither finished nor told to stop, leads to
        // another pass; after the third the site is closed all the same.
        if (site->finished.load() || stopAll() || !failedTenInRow)
            break;
    }
    finishSite(siteIndex);
}

void SiteRun::finishSite(int siteIndex) {
    const std::shared_ptr<SiteRecord> site = sites_.at(siteIndex);
    // A second call does nothing, such as the worker's closing one after prepareSite has already
    // closed the site.
    if (!site || site->finished.load())
        return;
    // Set ahead of the window calls and the release, so a call that comes in between returns at
    // once.
    site->finished.store(1);
    window_.setSiteItemEnabled(siteIndex - 1, false);
    window_.setEnabled(GBK("按钮停止更新"), false);
    releaseSiteCaches(*site, siteIndex, caches_, *this);
    window_.siteFinished(siteIndex - 1);
    if (!site->started)
        return;
    runningSiteCount.fetch_sub(1);
    writeLogLine(GBK("已停止更新，本次成功更新 ") + std::to_string(site->postedCount) + GBK(" 篇"),
                 siteIndex);
}

// The block below captures locals by reference, so it must have run before this method returns;
// call it without the run's lock, which may not be held during such a wait.
void SiteRun::keepInlineTitles(int siteIndex, const std::string& titlesLeft) {
    const std::shared_ptr<SiteRecord> site = sites_.at(siteIndex);
    if (!site)
        return;
    // The editor may be showing the site: its record, the settings and the button's tag change together.
    runOnUiThread([&] {
        storeInlineTitles(*site, siteIndex, titlesLeft, settings_, configuration_.configDirty);
        // When another site is selected, the tag belongs to that site's titles and must stay.
        if (window_.selectedSiteItem() == siteIndex - 1)
            window_.setTag(GBK("按钮输入标题列表"), titlesLeft);
    });
}
