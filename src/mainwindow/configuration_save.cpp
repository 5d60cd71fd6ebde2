/*
 * Saves and restores the main window's options and decides whether the settings file needs writing
 * at all. Both save entry points run saveChangedConfiguration, which commits the shown site,
 * compares the site list box's fingerprint with the one kept in ConfigurationState, and writes
 * only when configDirty is set. A failed write sets configDirty again, so the next save tries
 * anew. The entry points differ in what a failure does: one warns, the other asks whether to quit
 * anyway.
 */
#include "mainwindow/configuration_save.h"

#include "mainwindow/main_window_parts.h"
#include "mainwindow/scheduler_control.h"
#include "mainwindow/site_editor.h"
#include "platform/gbk_literal.h"
#include "platform/prompts.h"
#include "settings/settings_store.h"
#include "settings/window_control_state.h"
#include "sites/run_log.h"
#include "sites/site_list.h"
#include "sites/site_list_persistence.h"

namespace {

const std::string& siteListBoxName() {
    return GBK("选择列表框");
}

// Loading and saving share these options so that both cover the same controls and the same
// section; a difference would store values that are not read back.
ControlPassOptions mainOptionsPass(const ControlRegistry& window, bool load) {
    ControlPassOptions options;
    options.load = load;
    options.section = mainOptionsSection();
    options.excludeParents = windowStateContainers(window);
    return options;
}

// Every write must have been taken: the options, the sites with their byte value files, and the file itself.
bool writeConfiguration(MainWindowParts& parts) {
    processWindowControls(parts.settings, parts.controls, mainOptionsPass(parts.controls, false));
    // A failure here does not return early: the remaining steps still run and only the result
    // turns false.
    bool written = persistSiteList(parts.settings, true, parts.sites, parts.siteListBox()) == 0;
    dropStaleSiteSections(parts.settings, parts.sites.count());
    if (parts.scheduler)
        parts.scheduler->saveScheduleIfLoaded();
    // The &= evaluates save() even when the sites already failed, so whatever was taken still gets
    // its chance to reach the disk.
    written &= parts.settings.save();
    return written;
}

std::string failedSaveText(const MainWindowParts& parts) {
    return GBK("保存配置失败，更改没有写入配置文件：\r\n") + parts.settings.getPath() +
           GBK("\r\n\r\n请检查文件夹是否可写、磁盘是否已满");
}

void reportFailedSave(const MainWindowParts& parts, bool logLines) {
    if (logLines)
        writeLogLine(GBK("保存配置失败！"));
    prompts().showMessage(failedSaveText(parts) + GBK("，稍后会再次尝试保存。"), {}, MessageIcon::Warning);
}

// False only when there was something to write and it did not reach the disk; the configuration then stays
// marked changed.
bool saveChangedConfiguration(MainWindowParts& parts, SiteEditor& editor, bool logLines) {
    // Must precede the dirty test, or edits that stand only in the editor's controls would miss
    // this save.
    editor.commitShownSite();
    ConfigurationState& configuration = parts.configuration;
    if (siteListFingerprint(parts) != configuration.savedSiteListFingerprint) {
        configuration.configDirty = true;
        // The kept fingerprint moves on before the write, so after a failed write it is
        // configDirty, not the fingerprint, that brings the retry.
        configuration.savedSiteListFingerprint = siteListFingerprint(parts);
    }
    // The flag is cleared before writing, not after: a change flagged while the write runs stays
    // set for the next save.
    if (!configuration.configDirty.exchange(false))
        return true;
    if (logLines)
        writeLogLine(GBK("正在保存配置中.."));
    if (!writeConfiguration(parts)) {
        configuration.configDirty = true;
        return false;
    }
    if (logLines)
        writeLogLine(GBK("保存配置完成"));
    return true;
}

} // namespace

const std::string& mainOptionsSection() {
    return GBK("基本配置");
}

std::vector<ControlHandle> windowStateContainers(const ControlRegistry& window) {
    std::vector<ControlHandle> containers;
    // A box the window does not have is skipped, so the result can be shorter than the name list.
    for (const std::string& name :
         {GBK("分组框网站列表"), GBK("分组框后台选项"), GBK("分组框文章选项"), GBK("分组框增强功能")})
        if (const Control* box = window.find(name))
            containers.push_back(box->handle());
    return containers;
}

std::string siteListFingerprint(const MainWindowParts& parts) {
    ControlPassOptions options;
    options.fingerprint = true;
    options.includeNames = std::vector<std::string>{siteListBoxName()};
    return processWindowControls(parts.settings, parts.controls, options);
}

void restoreMainWindowOptions(MainWindowParts& parts) {
    processWindowControls(parts.settings, parts.controls, mainOptionsPass(parts.controls, true));
}

void saveConfiguration(MainWindowParts& parts, SiteEditor& editor, bool logLines) {
    if (!saveChangedConfiguration(parts, editor, logLines))
        reportFailedSave(parts, logLines);
}

bool saveConfigurationBeforeExit(MainWindowParts& parts, SiteEditor& editor) {
    // The question is asked only after a failed save, since || stops at a true result.
    return saveChangedConfiguration(parts, editor, false) ||
           prompts().askYesNo(failedSaveText(parts) + GBK("。\r\n\r\n仍要退出吗？退出后这些更改将会丢失。"),
                              {});
}
