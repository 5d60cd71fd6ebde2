/*
 * Reads the options of the outside services from one section of the settings store and keeps them
 * in a single program-wide set behind a mutex. A load first builds a complete value from the
 * store, then swaps it in under the lock. Readers take a whole copy, so what they work with never
 * mixes two loads.
 */
#include "publishing/service_settings.h"

#include "platform/gbk_literal.h"
#include "settings/settings_store.h"
#include "sites/site_fields.h"

#include <cstdint>
#include <limits>
#include <utility>

namespace {

// The first of the two radio buttons that is selected, else the third.
int targetOf(const SettingsStore& store, const std::string& titleKey, bool titleDefault,
             const std::string& contentKey) {
    // The title key alone carries a caller's default: with neither key stored, true gives the
    // title and false falls through to title and content.
    if (store.readBool(titleKey, titleDefault))
        return kSendTitle;
    if (store.readBool(contentKey))
        return kSendContent;
    return kSendTitleAndContent;
}

// The version list counts from 0, the service from 1.
int versionOfIndex(std::int32_t index) {
    // Index 0 becomes version 1; the largest value stays as it is, since adding 1 would overflow.
    return index == std::numeric_limits<std::int32_t>::max() ? index : index + 1;
}

int overLimitModeOf(const SettingsStore& store) {
    // Cutting is asked first and wins when both keys are set. Keeping defaults to true, so the
    // whole text is sent only when keeping is stored as off.
    if (store.readBool(GBK("单选框超出截断")))
        return kCutOverLimitText;
    if (store.readBool(GBK("单选框超出保留"), true))
        return kKeepOverLimitText;
    return kSendWholeText;
}

} // namespace

ServiceSettings readServiceSettings(SettingsStore& store) {
    const ServiceSettings defaults;
    ServiceSettings settings;
    // Taken before the section is selected and held to the return, because every read below
    // depends on that selection.
    const auto hold = store.holdLock();
    store.selectSection(GBK("外调接口"));
    settings.baiduAppId = store.readText(GBK("编辑框百度分词APPID"));
    settings.baiduApiKey = store.readText(GBK("编辑框百度分词APIKey"));
    settings.baiduSecretKey = store.readText(GBK("编辑框百度分词SecretKey"));
    settings.baiduTarget = targetOf(store, GBK("单选框百度标题"), true, GBK("单选框百度内容"));
    settings.iflytekAppId = store.readText(GBK("编辑框讯飞分词APPID"));
    settings.iflytekApiKey = store.readText(GBK("编辑框讯飞分词APIKey"));
    settings.iflytekTarget = targetOf(store, GBK("单选框讯飞标题"), false, GBK("单选框讯飞内容"));
    settings.coreWordKey = store.readText(GBK("编辑框5118分词APIKey"));
    settings.coreWordTarget = targetOf(store, GBK("单选框5118标题"), false, GBK("单选框5118内容"));
    // The second key serves only when the first is absent.
    settings.smartReplaceKey =
        store.readText(GBK("5118智能换词APIKey"), store.readText(GBK("编辑框5118智能原创APIKey")));
    settings.smartRewriteKey = store.readText(GBK("5118智能改写APIKey"));
    settings.aiRewriteKey = store.readText(GBK("飞鸮秘钥"));
    settings.aiRewriteVersion =
        versionOfIndex(truncateToInt32(store.readNumber(GBK("组合框飞鸮伪原创版本"))));
    settings.rewriteTitleToo = store.readBool(GBK("选择框同时伪原创标题"), true);
    settings.skipOnRewriteFailure = store.readBool(GBK("选择框失败跳过更新"));
    settings.overLimitMode = overLimitModeOf(store);
    settings.baiduTokenHost = store.readText(GBK("百度令牌接口主机"), defaults.baiduTokenHost);
    settings.baiduLexerHost = store.readText(GBK("百度分词接口主机"), defaults.baiduLexerHost);
    settings.iflytekHost = store.readText(GBK("讯飞提词接口主机"), defaults.iflytekHost);
    settings.coreWordAddress = store.readText(GBK("5118提词接口地址"), defaults.coreWordAddress);
    return settings;
}

void SharedServiceSettings::replace(ServiceSettings settings) {
    const std::lock_guard lock(mutex_);
    settings_ = std::move(settings);
}

ServiceSettings SharedServiceSettings::copy() const {
    const std::lock_guard lock(mutex_);
    // The copy is made before the lock is released.
    return settings_;
}

SharedServiceSettings& serviceSettings() {
    static SharedServiceSettings settings;
    return settings;
}

void loadServiceSettings(SettingsStore& store) {
    serviceSettings().replace(readServiceSettings(store));
}
