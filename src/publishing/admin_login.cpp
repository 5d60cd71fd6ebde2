#include "publishing/admin_login.h"

#include "foundation/text/web_encodings.h"
#include "platform/gbk_literal.h"
#include "publishing/cms_admin.h"
#include "publishing/failure_record.h"

namespace {

// The login page the admin's own form posts from; the same for every site.
constexpr const char* kLoginReferer = "http://admin.cms-login.invalid/index.php?s=/admin/index/login";

bool isUtf8Site(const SiteRecord& site) {
    return site.encoding == 0;
}

bool repliesSuccess(const std::string& reply) {
    return decodeHtmlEntities(jsonUnescape(reply)).find(cmsSuccessText(CmsAction::Login)) !=
           std::string::npos;
}

} // namespace

std::string loginForm(const SiteRecord& site) {
    const bool utf8 = isUtf8Site(site);
    return "username=" + urlEncode(site.user, utf8) + "&password=" + urlEncode(site.password, utf8);
}

bool adminLogin(SiteRecord& site, AccessMethod accessMethod, const std::string& failureRecordPath) {
    HttpRequestOptions options;
    options.postText = loginForm(site);
    options.charsetMode = cmsReplyCharset(site);
    options.referer = kLoginReferer;
    options.extraHeaders = "X-Requested-With: XMLHttpRequest";
    const std::string reply =
        site.session.get().request(accessMethod, cmsAddress(site, CmsAction::Login), options);
    if (repliesSuccess(reply))
        return true;
    replaceFailureRecord(failureRecordPath, rewriteCharsetToGb2312(reply));
    return false;
}
