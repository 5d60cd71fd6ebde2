#pragma once

#include <mutex>
#include <string>

class SettingsStore;

// Which part of an article a keyword service is sent.
constexpr int kSendTitle = 0;
constexpr int kSendContent = 1;
constexpr int kSendTitleAndContent = 2;

// What a rewriting service does with the text beyond its length limit.
constexpr int kSendWholeText = 0;
constexpr int kCutOverLimitText = 1;
constexpr int kKeepOverLimitText = 2;

// The keys and options of the outside services, as section "外调接口" holds them. The keys are the user's
// own; none is built in. The hosts default to the services' public ones; tests point them at local stubs.
struct ServiceSettings {
    std::string baiduAppId;
    std::string baiduApiKey;
    std::string baiduSecretKey;
    int baiduTarget = kSendTitle;
    std::string iflytekAppId;
    std::string iflytekApiKey;
    int iflytekTarget = kSendTitleAndContent;
    std::string coreWordKey;
    int coreWordTarget = kSendTitleAndContent;
    std::string smartReplaceKey;
    std::string smartRewriteKey;
    std::string aiRewriteKey;
    int aiRewriteVersion = 1;
    bool rewriteTitleToo = true;
    bool skipOnRewriteFailure = false;
    int overLimitMode = kKeepOverLimitText;

    // Host names (with a port when needed) of the endpoints reached over https.
    std::string baiduTokenHost = "aip.baidubce.com";
    std::string baiduLexerHost = "aip.baidubce.com";
    std::string iflytekHost = "ltpapi.xfyun.cn";
    // The key travels in a header, so this one carries its scheme and is https unless the user writes http.
    std::string coreWordAddress = "https://apis.5118.com";
};

// The section's values, defaults for what it lacks.
ServiceSettings readServiceSettings(SettingsStore& store);

// The settings the engine reads while the user-interface thread may replace them: both happen as one unit
// under a lock of its own, which is never held for anything else.
class SharedServiceSettings {
public:
    void replace(ServiceSettings settings);
    ServiceSettings copy() const;

private:
    mutable std::mutex mutex_;
    ServiceSettings settings_;
};

// The program's one set.
SharedServiceSettings& serviceSettings();

// Refills the program's set from the section.
void loadServiceSettings(SettingsStore& store);
