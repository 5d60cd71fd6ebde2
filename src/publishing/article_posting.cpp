/*
 * Prepares one article for the CMS and sends it as a single form post. postArticle runs the
 * picture steps first because they rewrite the body in place; the thumbnail then comes from the
 * body as they left it, while the summary is cut from its own source text. addContentForm takes
 * the finished pieces, so it runs last before the request. The site's current-article fields have
 * to be filled before the call.
 */
#include "publishing/article_posting.h"

#include "foundation/cleaning/text_cleaner.h"
#include "foundation/html/html_query.h"
#include "foundation/random/random_source.h"
#include "foundation/text/text_helpers.h"
#include "foundation/text/text_primitives.h"
#include "foundation/text/web_encodings.h"
#include "platform/gbk_literal.h"
#include "publishing/cms_admin.h"
#include "publishing/keyword_insertion.h"
#include "sites/run_log.h"

namespace {

constexpr float kPostTimeoutSeconds = 120;
constexpr CharsetMode kCharsetGbk = 1;

// A template choice that names no template of its own.
bool namesNoTemplate(const std::string& templateName) {
    return templateName == GBK("选择模板") || templateName == GBK("独立模板");
}

// The chosen picture tag gets a drawn replacement address, and the title as its alt and title; a body
// without pictures stays as it is.
void putReplacementPicture(std::string& body, const std::string& title, SiteRecord& site) {
    std::string tag;
    findImageTag(body, site.replaceImageIndex, tag);
    // findImageTag leaves tag untouched when there is no picture, so an empty tag is the sign to
    // stop.
    if (tag.empty())
        return;
    const int line = site.replaceImagePicker.draw(1, site.replaceImageCount);
    // The count and the lines are separate fields: with a count of 5 and 3 lines, a draw of 4
    // changes nothing.
    if (line < 1 || line > static_cast<int>(site.replaceImageLines.size()))
        return;
    // The edits build up in a copy, since tag must keep its old text for the search below.
    std::string changed = HtmlQuery::attribute(tag, "src", site.replaceImageLines[line - 1], true);
    changed = HtmlQuery::attribute(changed, "alt", title, true);
    changed = HtmlQuery::attribute(changed, "title", title, true);
    // Positions start at 1, so a tag found at 11 begins at offset 10.
    const int at = findText(body, tag, 1, true);
    if (at > 0)
        body.replace(static_cast<std::size_t>(at - 1), tag.size(), changed);
}

std::string uploadThumbnail(const std::string& body, int siteIndex, ArticlePictures& pictures) {
    const std::string source = firstImageSrc(body);
    if (source.empty())
        return {};
    // An empty path is logged as a failure but does not stop the post; the form then carries an
    // empty pic.
    const std::string pic = pictures.uploadAdminImage(source);
    writeLogLine(GBK("自动缩略图") + (pic.empty() ? GBK("失败") : GBK("成功")) + GBK("：") + pic, siteIndex);
    return pic;
}

} // namespace

std::string cutSummary(const std::string& source, int minimum, int maximum) {
    const int length = randomInRange(minimum, maximum);
    if (length < 1)
        return {};
    const TextCleaner cleaner;
    // White space goes after the addresses, since removing it earlier would join an address to the
    // words behind it. The cut comes last, so the length counts only text that is kept.
    return leftChars(cleaner.removeWhitespace(cleaner.removeUrls(cleaner.stripTags(source, 1), 1), 1),
                     length);
}

std::string addContentForm(const SiteRecord& site, const std::string& title, const std::string& body,
                           const std::string& pic, const std::string& summary) {
    // Has to agree with the charset mode postArticle sets, which tests the same field.
    const bool utf8 = site.encoding == 0;
    const auto value = [utf8](const std::string& text) { return urlEncode(text, utf8); };
    const std::string encodedSummary = value(summary);
    const std::string encodedShortTitle = value(site.articleShortTitle);
    std::string form = "cid=" + std::to_string(site.articleCategoryId);
    form += "&mid=33&title=" + value(title);
    form += "&pic=" + value(pic);
    form += "&file=&sort=0&ftitle=" + encodedShortTitle;
    form += "&author=" + value(site.articleAuthor);
    form += "&seo_title=" + encodedShortTitle;
    form += "&seo_keywords=" + value(site.articleKeywords);
    form += "&seo_desc=" + encodedSummary;
    form += "&tag=" + value(site.articleTags);
    form += "&etitle=&top=" + std::to_string(site.headline);
    form += "&area=&addcid=&tpl_show=" + (namesNoTemplate(site.templateName) ? "" : value(site.templateName));
    form += "&jumpurl=&create_time=" + value(site.publishTimeText);
    form += "&content=" + value(body);
    form += "&desc=" + encodedSummary;
    // An unset flag is left out of the form rather than sent as 0.
    if (site.recommended)
        form += "&istop=1";
    if (site.linkToMainSite)
        form += "&mainurl=1";
    return form;
}

bool postArticle(const std::string& title, std::string& body, SiteRecord& site, int siteIndex,
                 std::string& reply, const std::string& summarySource,
                 const std::vector<std::string>& bodyWords, PostingContext& context) {
    if (site.localizeImages)
        localizeImages(body, siteIndex, title, context.pictures, context.stopAllFlag);
    if (site.replaceImage && site.replaceImageCount > 0)
        putReplacementPicture(body, title, site);
    const std::string pic =
        site.autoThumbnail ? uploadThumbnail(body, siteIndex, context.pictures) : std::string();
    std::string summary = cutSummary(summarySource, site.summaryMin, site.summaryMax);
    // Words go in after the cut, so it cannot drop them, and the summary may end up longer than
    // summaryMax.
    if (site.bodyKeywordsIntoSummary)
        summary = insertWordsAtRandom(summary, {}, 0, bodyWords, true);

    HttpRequestOptions options;
    options.postText = addContentForm(site, title, body, pic, summary);
    options.charsetMode = site.encoding == 0 ? kCharsetUtf8 : kCharsetGbk;
    options.timeoutSeconds = kPostTimeoutSeconds;
    options.extraHeaders = "X-Requested-With: XMLHttpRequest";
    reply =
        site.session.get().request(context.accessMethod(), cmsAddress(site, CmsAction::AddContent), options);
    // The text alone decides; the HTTP status is not looked at here.
    return reply.find(cmsSuccessText(CmsAction::AddContent)) != std::string::npos;
}
