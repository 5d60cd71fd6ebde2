#include "mainwindow/site_list_transfer.h"

#include "foundation/files/file_bytes.h"
#include "mainwindow/main_window_parts.h"
#include "mainwindow/site_editor.h"
#include "platform/controls.h"
#include "platform/file_system.h"
#include "platform/gbk_literal.h"
#include "platform/prompts.h"
#include "settings/settings_store.h"
#include "sites/site_list_persistence.h"

namespace {

FileDialogRequest dialogRequest(const Control* dialog, const std::string& title,
                                const std::string& extension) {
    return {title, GBK("配置文件|*.ini|全部文件|*.*"), extension, dialog ? dialog->text() : std::string()};
}

// The chosen file is what the dialog keeps for the next time.
void rememberFile(Control* dialog, const std::string& path) {
    if (dialog)
        dialog->setText(path);
}

// A present file that cannot be read would come out empty, and an export would then write over it.
bool isReadableOrAbsent(const std::string& path) {
    return !pathExists(path) || readFileBytes(path).has_value();
}

// The export goes into a store held in memory and reaches the file in one atomic write: a file-backed store
// would write the whole rest of the file for every value.
bool writeSitesTo(const std::string& path, MainWindowParts& parts) {
    if (!isReadableOrAbsent(path))
        return false;
    SettingsStore store;
    store.open(path, SettingsStoreMode::Memory);
    const bool sitesTaken = persistSiteList(store, true, parts.sites, parts.siteListBox()) == 0;
    return store.save() && sitesTaken;
}

} // namespace

void importSites(MainWindowParts& parts, SiteEditor& editor) {
    Control* dialog = parts.controls.find(GBK("通用对话框导入"));
    const std::string path = prompts().chooseFileToOpen(dialogRequest(dialog, GBK("将站点配置文件导入"), {}));
    if (path.empty())
        return;
    rememberFile(dialog, path);
    editor.commitShownSite();
    if (!readFileBytes(path)) {
        prompts().showMessage(GBK("无法读取站点配置文件：") + path, {}, MessageIcon::Warning);
        return;
    }
    // Read only: a file the program may not write can still be imported.
    SettingsStore store;
    store.open(path, SettingsStoreMode::Memory);
    persistSiteList(store, false, parts.sites, parts.siteListBox());
    updateSiteListCaption(parts);
}

void exportSites(MainWindowParts& parts) {
    Control* dialog = parts.controls.find(GBK("通用对话框导出"));
    const std::string path =
        prompts().chooseFileToSave(dialogRequest(dialog, GBK("将站点配置文件导出"), "ini"));
    if (path.empty())
        return;
    rememberFile(dialog, path);
    if (writeSitesTo(path, parts))
        prompts().showMessage(GBK("导出站点配置成功：") + path + GBK("\r\n\r\n下次你可以重新导入进来！"), {});
    else
        prompts().showMessage(GBK("导出站点配置失败：") + path +
                                  GBK("\r\n\r\n无法写入这个文件或它旁边的 inibin 文件夹！"),
                              {}, MessageIcon::Warning);
}
