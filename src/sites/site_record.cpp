/*
 * Creates site records, gives them a session on demand and shapes their texts. SiteSession's
 * special members are defined here because its unique_ptr needs the complete HttpSession type.
 */
#include "sites/site_record.h"

#include "foundation/text/text_helpers.h"
#include "foundation/text/text_primitives.h"
#include "http/http_session.h"
#include "platform/gbk_literal.h"

namespace {

std::string withoutSpaces(const std::string& text) {
    return replaceText(replaceText(text, " ", ""), GBK("　"), "");
}

std::string withoutSlashesAtEnds(std::string text) {
    while (!text.empty() && text.back() == '/')
        text.pop_back();
    // A text of slashes alone is empty by now, and substr would throw on npos.
    const std::size_t first = text.find_first_not_of('/');
    return first == std::string::npos ? std::string() : text.substr(first);
}

} // namespace

SiteSession::SiteSession() = default;

SiteSession::SiteSession(const SiteSession& other)
    : session_(other.session_ ? std::make_unique<HttpSession>(*other.session_) : nullptr) {}

SiteSession::SiteSession(SiteSession&& other) noexcept = default;

SiteSession& SiteSession::operator=(const SiteSession& other) {
    // Assigning from a record without a session drops the one held here.
    if (this != &other)
        session_ = other.session_ ? std::make_unique<HttpSession>(*other.session_) : nullptr;
    return *this;
}

SiteSession& SiteSession::operator=(SiteSession&& other) noexcept = default;

SiteSession::~SiteSession() = default;

// Creates without a lock, so two threads must not call it on one record at once.
HttpSession& SiteSession::get() {
    if (!session_)
        session_ = std::make_unique<HttpSession>();
    return *session_;
}

SiteRecord makeSiteRecord() {
    SiteRecord site;
    // A picker added to SiteRecord must be added here too, or it stays without its set-up.
    for (RandomPicker* picker :
         {&site.articlePicker, &site.replaceImagePicker, &site.keywordPicker, &site.tagPicker,
          &site.shortTitlePicker, &site.authorPicker, &site.categoryPicker, &site.bodyInsertPicker,
          &site.tailInsertPicker, &site.titleInsertPicker, &site.customTitlePicker})
        initRandomPicker(*picker);
    return site;
}

std::string siteItemText(const SiteRecord& site) {
    return site.domain + "(" + site.user + ")";
}

std::string normalizeDomain(const std::string& text) {
    return trimSpaces(withoutSlashesAtEnds(batchReplace(withoutSpaces(text), "http://|https://|//")));
}
