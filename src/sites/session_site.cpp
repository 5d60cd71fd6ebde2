#include "sites/session_site.h"

#include "platform/controls.h"
#include "platform/gbk_literal.h"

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
