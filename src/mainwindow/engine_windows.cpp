/*
 * Opens the post failure page for the site name kept in the settings' failure section.
 */
#include "mainwindow/engine_windows.h"

#include "platform/gbk_literal.h"
#include "settings/settings_store.h"

void showLastPostFailure(EngineWindows& windows, SettingsStore& settings) {
    settings.selectSection(GBK("失败信息"));
    windows.showFailurePage(FailurePage::Post, settings.readText(GBK("更新失败的域名用户")));
}
