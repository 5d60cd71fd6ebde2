#pragma once

#include "http/http_session.h"
#include "publishing/article_pictures.h"
#include "sites/site_record.h"

#include <atomic>
#include <functional>
#include <string>
#include <vector>

struct PostingContext {
    std::function<AccessMethod()> accessMethod;
    const std::atomic<int>& stopAllFlag;
    ArticlePictures& pictures;
};

// The summary: the source as plain text without addresses and white space, cut to a random number of
// characters between the bounds (either order, a negative one counting as 0); empty below one character.
std::string cutSummary(const std::string& source, int minimum, int maximum);

// The add-content form in the order the CMS's own form sends it, every value percent-encoded in the site's
// encoding so that no value can split the form.
std::string addContentForm(const SiteRecord& site, const std::string& title, const std::string& body,
                           const std::string& pic, const std::string& summary);

// One attempt to post the article with the current-article fields of the site: pictures localised, the
// replacement picture put in, the thumbnail uploaded and the summary cut (each as the site asks), then the
// form sent. body comes back with the picture changes, so a repeated attempt starts from them; reply is the
// decoded reply. True when the CMS answered its success text.
bool postArticle(const std::string& title, std::string& body, SiteRecord& site, int siteIndex,
                 std::string& reply, const std::string& summarySource,
                 const std::vector<std::string>& bodyWords, PostingContext& context);
