#pragma once

#include "publishing/service_settings.h"

#include <atomic>
#include <string>

// One article sent to a rewriting service. The key and the options are the caller's (the engine passes the
// program's settings, the service settings window its own controls); title and content are changed in place
// when the service answered with a text.
struct RewriteCall {
    std::string key;
    int version = 1; // the 飞鸮 service only; 0 counts as 1
    std::string title;
    std::string content;
    int siteIndex = 0; // 1-based position of the site in the list, for its log lines; 0 logs nothing
    bool rewriteTitleToo = false;
    int overLimitMode = kSendWholeText;
    int timeoutSeconds = 0; // 0: the default time-out of outside calls
    // The last reply; emptied again on success.
    std::string rawReply;

    // The 飞鸮 client shows its reply and waits until it is closed. The wait ends early once this flag (the
    // run's stop) is set, and is skipped when nobody is there to close the reply (a run the scheduler began).
    const std::atomic<int>* stopFlag = nullptr;
    bool showReply = true;
};

// The 5118 services: type 0 replaces words, any other type rewrites, type 3 with "retype=1". Return the new
// title, CR LF and the new content, or the empty text when the service gave no text; the article is then
// left as it came.
std::string rewriteBy5118(const ServiceSettings& services, RewriteCall& call, int serviceType);
std::string rewriteByAiService(const ServiceSettings& services, RewriteCall& call);

// The service a site's rewrite type calls, with the key and options of the settings: the result as the
// clients give it. Type 0 (no rewriting), and any type below it, leaves the article alone and gives the
// empty text.
std::string rewriteForSite(const ServiceSettings& services, int rewriteType, RewriteCall& call);

// The rewriting of an article in an update: true when the article goes on, rewritten or as it was; false
// when the service gave no text and the settings skip such an article (the skip is logged).
bool rewriteArticle(const ServiceSettings& services, int rewriteType, RewriteCall& call);
