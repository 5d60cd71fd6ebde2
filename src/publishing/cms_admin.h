#pragma once

#include "http/http_session.h"
#include "http/response_decoding.h"

#include <cstdint>
#include <string>
#include <string_view>

struct SiteRecord;

// The requests a site's CMS administration answers. This table is the one place where their addresses are
// written; no request reads an HTTP status, so a reply without its success text counts as a failure.
enum class CmsAction {
    Login,             // POST form username, password; reply holds "成功" once unescaped
    CategoryList,      // GET; page with the tbody of class "layuitable"
    AddContent,        // POST the article form; reply holds "添加内容成功"
    EditorImageUpload, // POST multipart part "upfile"; JSON member url
    AdminFileUpload,   // POST multipart part "file"; JSON member image_name
    ContentList,       // GET, by category id; JSON array of title and indexurl
    AddCategory,       // POST the category form; reply holds "添加栏目成功"
    DeleteCategory,    // POST, by category id; reply holds "删除栏目成功"
    DeleteContent,     // POST ids separated by ","
};

// "http" or "https", "://", the domain and the action's path; the content list and the category deletion
// name the id they work on.
std::string cmsAddress(std::string_view domain, bool https, CmsAction action, std::int32_t id = 0);
std::string cmsAddress(const SiteRecord& site, CmsAction action, std::int32_t id = 0);

// The text a successful reply holds (GBK); empty for the actions whose reply is read otherwise.
const std::string& cmsSuccessText(CmsAction action);

// How the site's admin replies are read: UTF-8 for a UTF-8 site, GBK text for a GBK one.
CharsetMode cmsReplyCharset(const SiteRecord& site);

// A form POST of the action through the site's session with the access method given, the reply read as the
// site's admin writes it; an empty reply when none came.
std::string postCmsForm(SiteRecord& site, AccessMethod accessMethod, CmsAction action, const std::string& form,
                        std::int32_t id = 0, const std::string& extraHeaders = {});
