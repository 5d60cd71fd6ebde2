#include "publishing/admin_login.h"

#include "foundation/text/web_encodings.h"
#include "platform/controls.h"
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
    options.charsetMode = isUtf8Site(site) ? kCharsetUtf8 : 1;
    options.referer = kLoginReferer;
    options.extraHeaders = "X-Requested-With: XMLHttpRequest";
    const std::string reply =
        site.session.get().request(accessMethod, cmsAddress(site, CmsAction::Login), options);
    if (repliesSuccess(reply))
        return true;
    replaceFailureRecord(failureRecordPath, rewriteCharsetToGb2312(reply));
    return false;
}

SessionSiteFields sessionSiteFields(const ControlRegistry& controls) {
    const auto text = [&controls](const std::string& name) {
        const Control* control = controls.find(name);
        return control ? control->text() : std::string();
    };
    const Control* encoding = controls.find(GBK("组合框编码"));
    const Control* https = controls.find(GBK("选择框https"));
    return {text(GBK("编辑框域名")), text(GBK("编辑框用户")), text(GBK("编辑框密码")),
            encoding ? encoding->selectedIndex() : 0, https && https->isChecked()};
}

SiteRecord buildSessionSite(const SessionSiteFields& fields) {
    SiteRecord site = makeSiteRecord();
    site.domain = normalizeDomain(fields.domainText);
    site.user = fields.user;
    site.password = fields.password;
    site.encoding = fields.encoding;
    site.https = fields.https;
    return site;
}
