/*
 * Fetches the category list of the site in the editor and puts it into the tree, with one entry
 * point that both starts and stops the reading. readCategoryList logs in, then readCategories
 * repeats readCategoryPage, all on one local SiteRecord whose session is used throughout. The
 * steps share stopFlag_ and test it between requests, while the button's caption tells whether a
 * reading is under way.
 */
#include "publishing/category_reader.h"

#include "foundation/files/system_wrappers.h"
#include "platform/gbk_literal.h"
#include "platform/tree_content.h"
#include "publishing/admin_login.h"
#include "publishing/category_page.h"
#include "publishing/cms_admin.h"
#include "sites/category_read_view.h"

namespace {

constexpr int kLoginAttempts = 2;
constexpr int kPageAttempts = 3;
constexpr int kDoneCaptionMs = 1000;

std::string idleCaption() {
    return GBK("读取栏目列表");
}

} // namespace

bool CategoryReader::readCategoryList(bool quiet) {
    // Any caption but the idle one means this call came in while an earlier one was still running.
    // It just sets the flag; the earlier call unlocks the editor and restores the caption.
    if (view_.caption() != idleCaption()) {
        view_.setCaption(GBK("正在停止.."));
        stopFlag_ = 1;
        return false;
    }
    stopFlag_ = 0;
    view_.setCaption(GBK("正在读取栏目列表.."));
    view_.lockEditor(true);
    SiteRecord site = buildSessionSite(view_.loginFields());
    const bool loggedIn = logIn(site);
    // A login cut short by a stop is not reported as a failure.
    if (!loggedIn && !quiet && !stopRequested())
        view_.showLoginFailure(site.domain + "(" + site.user + ")");
    const bool read = loggedIn && readCategories(site);
    if (read && !quiet) {
        view_.setCaption(GBK("读取完成"));
        waitInterruptible(kDoneCaptionMs, &stopFlag_);
    }
    view_.lockEditor(false);
    // Every started reading ends here; without the idle caption the next press would be taken for
    // a stop.
    view_.setCaption(idleCaption());
    return read;
}

bool CategoryReader::logIn(SiteRecord& site) {
    for (int attempt = 1; attempt <= kLoginAttempts && !stopRequested(); ++attempt)
        if (adminLogin(site, view_.accessMethod(), loginFailurePath_))
            return true;
    return false;
}

bool CategoryReader::readCategories(SiteRecord& site) {
    for (int attempt = 1; attempt <= kPageAttempts && !stopRequested(); ++attempt) {
        if (readCategoryPage(site, attempt))
            return true;
        if (!stopRequested())
            view_.setCaption(GBK("重试(") + std::to_string(attempt) + GBK(")读取栏目列表"));
    }
    return false;
}

bool CategoryReader::readCategoryPage(SiteRecord& site, int attempt) {
    HttpRequestOptions options;
    options.charsetMode = cmsReplyCharset(site);
    const std::string page =
        site.session.get().request(view_.accessMethod(), cmsAddress(site, CmsAction::CategoryList), options);
    const std::vector<CategoryRow> rows = readCategoryRows(page);
    // Tested after parsing because readCategoryRows processes events for each row, so a stop may
    // arrive there too.
    if (stopRequested())
        return false;
    if (rows.empty()) {
        if (attempt == kPageAttempts)
            view_.showPageSource(page);
        return false;
    }
    // The ticks and the current item as they are now: the user may have changed them during the fetch.
    const std::vector<TreeViewItem> items = categoryTreeItems(rows, view_.tickedCategoryIds());
    view_.showCategories(encodeTreeContent(items), view_.currentCategory());
    return true;
}
