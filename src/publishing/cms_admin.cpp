/*
 * Turns an administration action of a site's CMS into its address, the text that marks success,
 * and a form POST. A private table gives each action a path and an optional tail; cmsAddress joins
 * them with scheme, domain and id, and postCmsForm sends the form there through the session kept
 * in the site record. The reply is handed back unjudged, and cmsSuccessText supplies the text to
 * look for in it.
 */
#include "publishing/cms_admin.h"

#include "platform/gbk_literal.h"
#include "sites/site_record.h"

namespace {

struct CmsActionPath {
    const char* path;
    // The id goes between path and tail.
    const char* tail;
};

CmsActionPath actionPath(CmsAction action) {
    switch (action) {
    case CmsAction::Login:
        return {"/index.php?s=/admin/index/dologin", nullptr};
    case CmsAction::CategoryList:
        return {"/index.php?s=/admin/category/index", nullptr};
    case CmsAction::AddContent:
        return {"/index.php?s=/admin/content/addcontent", nullptr};
    case CmsAction::EditorImageUpload:
        return {"/statics/ueditor/php/controller.php?action=uploadimage", nullptr};
    case CmsAction::AdminFileUpload:
        return {"/index.php?s=/admin/upload/upload/file/file", nullptr};
    case CmsAction::ContentList:
        // With id 7 the address ends in "/cid/7&page=1&key=".
        return {"/index.php?s=/admin/content/index/cid/", "&page=1&key="};
    case CmsAction::AddCategory:
        return {"/index.php?s=/admin/category/addcategory", nullptr};
    case CmsAction::DeleteCategory:
        return {"/index.php?s=/admin/category/delcategory/ids/", ""};
    case CmsAction::DeleteContent:
        return {"/index.php?s=/admin/content/delcontent", nullptr};
    }
    // Reached only by a value outside the enumeration; the address is then scheme and domain
    // alone.
    return {"", nullptr};
}

} // namespace

std::string cmsAddress(std::string_view domain, bool https, CmsAction action, std::int32_t id) {
    const CmsActionPath path = actionPath(action);
    std::string address = std::string(https ? "https://" : "http://") + std::string(domain) + path.path;
    // An id given for an action without a tail is ignored, so the default 0 has no effect there;
    // with a tail, 0 is written like any other number.
    if (path.tail != nullptr)
        address += std::to_string(id) + path.tail;
    return address;
}

std::string cmsAddress(const SiteRecord& site, CmsAction action, std::int32_t id) {
    return cmsAddress(site.domain, site.https, action, id);
}

const std::string& cmsSuccessText(CmsAction action) {
    // Static, because the function returns a reference that must outlive the call.
    static const std::string none;
    switch (action) {
    case CmsAction::Login:
        return GBK("成功");
    case CmsAction::AddContent:
        return GBK("添加内容成功");
    case CmsAction::AddCategory:
        return GBK("添加栏目成功");
    case CmsAction::DeleteCategory:
        return GBK("删除栏目成功");
    default:
        return none;
    }
}

CharsetMode cmsReplyCharset(const SiteRecord& site) {
    return site.encoding == 0 ? kCharsetUtf8 : 1;
}

std::string postCmsForm(SiteRecord& site, AccessMethod accessMethod, CmsAction action, const std::string& form,
                        std::int32_t id, const std::string& extraHeaders) {
    HttpRequestOptions options;
    options.postText = form;
    options.charsetMode = cmsReplyCharset(site);
    options.extraHeaders = extraHeaders;
    return site.session.get().request(accessMethod, cmsAddress(site, action, id), options);
}
