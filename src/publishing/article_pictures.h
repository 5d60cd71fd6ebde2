#pragma once

#include "http/http_session.h"
#include "publishing/cms_admin.h"
#include "sites/site_record.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

// Picture tags are the img elements whose opening tag holds " src=" (any case), in document order.

// The src of picture tag n (from 1; negative counts from the end; out of range: the first); tag receives
// that tag's opening tag as the body holds it. No picture: empty, and tag is left as it was.
std::string findImageTag(const std::string& html, int n, std::string& tag);
std::string firstImageSrc(const std::string& html);

// A picture larger than this is not uploaded: no CMS takes it, and an article holds many.
inline constexpr std::size_t kMaxPictureBytes = std::size_t{20} << 20;

// The address an upload reply gives in its JSON member (slashes unescaped); empty when the member is missing
// or its value holds "<", white space or a line break, as an error page would.
std::string uploadedAddress(std::string_view reply, std::string_view member);

// Every attribute value of the html's tags that is exactly `from`, quoted or not, becomes `to`; the same text
// inside a longer value or outside a tag stays.
std::string replaceAttributeValues(std::string_view html, std::string_view from, std::string_view to);

// The pictures of one article: each address fetched and uploaded once; every post attempt of the article
// reuses the results (also the thumbnail). Made by the article step per article. Only http and https
// addresses are fetched; one without a scheme is a path on the site already and comes back as it is; any
// other (data:, file:) gives nothing. A picture whose fetch fails (no bytes, an HTTP error, over
// kMaxPictureBytes) is never uploaded.
class ArticlePictures {
public:
    ArticlePictures(SiteRecord& site, std::function<AccessMethod()> accessMethod);

    // The address for the article through the editor's upload, else through the admin's; empty on failure.
    std::string uploadEditorImage(const std::string& address);
    // The stored path the add-content form takes as its thumbnail; empty on failure.
    std::string uploadAdminImage(const std::string& address);

private:
    struct Picture {
        // Kept only until the uploads that need them are settled, so an article's pictures are not all held
        // at once.
        std::optional<std::string> bytes;
        bool fetchFailed = false;
        std::optional<std::string> editorAddress;
        std::optional<std::string> adminPath;
    };

    const std::string* pictureBytes(Picture& picture, const std::string& address);
    std::string upload(CmsAction action, const std::string& bytes);

    SiteRecord& site_;
    std::function<AccessMethod()> accessMethod_;
    std::map<std::string, Picture> pictures_;
};

// Uploads the body's web pictures through the editor upload and points the body at the copies, logging the
// start and the counts for the site. Stops early when stopAllFlag is set.
void localizeImages(std::string& body, int siteIndex, const std::string& title, ArticlePictures& pictures,
                    const std::atomic<int>& stopAllFlag);
