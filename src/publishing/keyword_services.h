#pragma once

#include "publishing/service_settings.h"

#include <string>
#include <string_view>

// One call of a keyword service for an article. Engine calls only read the title and the content; a preview
// (the service settings window) gets the result written back into them.
struct KeywordCall {
    std::string title;
    std::string content;
    int maxWords = 0;  // 0 or less: no limit
    int siteIndex = 0; // 1-based position of the site in the list, for its log lines; 0 logs nothing
    bool preview = false;
    // 0: the service's own time-out.
    int timeoutSeconds = 0;
    // The last reply; emptied again when words were found.
    std::string rawReply;
};

// Each client sends the part of the article its target in the settings names, with the keys and host of the
// settings, and returns the words joined by "," in the service's order, the empty text when it found none.
// Every call has a session of its own; only the Baidu access token outlives a call, kept for the key triple
// and host it was issued for. A token the lexer rejects is dropped, so the next call fetches a new one.
std::string fetchBaiduKeywords(const ServiceSettings& services, KeywordCall& call);
std::string fetchIflytekKeywords(const ServiceSettings& services, KeywordCall& call);
std::string fetch5118Keywords(const ServiceSettings& services, KeywordCall& call);

// The Unix time in whole seconds (rounded), in decimal, whatever the machine's time zone.
std::string unixTimeText();

// MD5 of the bytes as 32 lower-case hexadecimal digits; empty when the digest cannot be made.
std::string md5Hex(std::string_view bytes);
