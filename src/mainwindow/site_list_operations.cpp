#include "mainwindow/site_list_operations.h"

#include "mainwindow/main_window_parts.h"
#include "mainwindow/site_editor.h"
#include "platform/controls.h"
#include "platform/gbk_literal.h"
#include "platform/key_state.h"
#include "platform/prompts.h"
#include "settings/settings_store.h"
#include "sites/site_list.h"
#include "sites/site_list_persistence.h"
#include "sites/update_run_state.h"

#include <algorithm>

SiteListOperations::SiteListOperations(MainWindowParts& parts, SiteEditor& editor)
    : parts_(parts), editor_(editor) {
    editor_.setSiteShownHandler([this](int item) { followShownSite(item); });
}

SiteListOperations::~SiteListOperations() {
    editor_.setSiteShownHandler({});
}

int SiteListOperations::itemCount() const {
    return parts_.sites.count();
}

int SiteListOperations::clampedToList(int index) const {
    return std::clamp(index, 0, std::max(itemCount() - 1, 0));
}

// The anchor stays where the run found it.
void SiteListOperations::followShownSite(int item) {
    if (!isRunActive(parts_.widgets))
        lastClickedSiteIndex_ = clampedToList(item);
}

void SiteListOperations::addSite() {
    editor_.storeSiteFromEditor(false);
}

void SiteListOperations::deleteSite() {
    Control& listBox = parts_.siteListBox();
    const int removed = listBox.selectedIndex();
    if (removed < 0 || removed >= itemCount()) {
        prompts().showMessage(GBK("请先选定一个站点配置再删除！"), {});
        return;
    }
    editor_.setShownSiteIndex(-1);
    std::vector<ListItem> items = listBox.items();
    items.erase(items.begin() + removed);
    parts_.sites.remove(removed + 1);
    listBox.setItems(items);
    listBox.setSelectedIndex(std::min(removed, itemCount() - 1));
    editor_.selectSite(true);
    updateSiteListCaption(parts_);
}

void SiteListOperations::clearSites() {
    if (!prompts().askOkCancel(GBK("确实要清空所有站点配置吗？"), {}))
        return;
    parts_.siteListBox().setItems({});
    parts_.sites.clear();
    editor_.setShownSiteIndex(-1);
    lastClickedSiteIndex_ = clampedToList(lastClickedSiteIndex_);
    updateSiteListCaption(parts_);
}

void SiteListOperations::moveSiteUp() {
    moveSite(-1, GBK("请选中一个网站配置再向上移动"));
}

void SiteListOperations::moveSiteDown() {
    moveSite(1, GBK("请选中一个网站配置再向下移动"));
}

void SiteListOperations::moveSite(int step, const std::string& noItemMessage) {
    Control& listBox = parts_.siteListBox();
    const auto hasNeighbour = [&](int item) { return item + step >= 0 && item + step < itemCount(); };
    if (listBox.selectedIndex() < 0) {
        prompts().showMessage(noItemMessage, {});
        return;
    }
    if (!hasNeighbour(listBox.selectedIndex()))
        return;
    // A duplicate answered with OK makes the duplicate current: it is the one that moves.
    editor_.commitShownSite();
    const int moved = listBox.selectedIndex();
    if (moved < 0 || !hasNeighbour(moved))
        return;
    const int target = moved + step;
    parts_.sites.swap(moved + 1, target + 1);
    for (const int item : {moved, target}) {
        const auto site = parts_.sites.at(item + 1);
        ListItem shown = listBox.item(item);
        shown.text = siteItemText(*site);
        shown.checked = site->enabled;
        listBox.setItem(item, shown);
    }
    listBox.setSelectedIndex(target);
    editor_.setShownSiteIndex(target);
}

void SiteListOperations::setSiteChecks(SiteCheckMode mode) {
    if (isRunActive(parts_.widgets))
        return;
    for (int item = 0; item < itemCount(); ++item) {
        const bool ticked = mode == SiteCheckMode::TickAll     ? true
                            : mode == SiteCheckMode::UntickAll ? false
                                                               : !parts_.siteListBox().item(item).checked;
        setItemTick(item, ticked);
        persistSiteEnabled(item);
    }
}

void SiteListOperations::onSiteCheckChanged(int item) {
    const auto site = parts_.sites.at(item + 1);
    if (!site)
        return;
    if (isRunActive(parts_.widgets))
        setItemTick(item, site->enabled);
    else
        persistSiteEnabled(item);
}

void SiteListOperations::setItemTick(int item, bool ticked) {
    Control& listBox = parts_.siteListBox();
    ListItem shown = listBox.item(item);
    shown.checked = ticked;
    listBox.setItem(item, shown);
}

// Selections made by the program (a delete, the duplicate rule, the start-up, the batch tools) tick no range,
// nor does a selection the editor refused.
void SiteListOperations::onSiteListSelectionChanged() {
    const int anchor = lastClickedSiteIndex_;
    if (!editor_.selectSite(false) || isRunActive(parts_.widgets) || !isKeyHeld(kShiftKey))
        return;
    const int current = parts_.siteListBox().selectedIndex();
    if (current >= 0)
        tickRange(std::min(anchor, current), std::max(anchor, current));
}

void SiteListOperations::tickRange(int from, int to) {
    for (int item = clampedToList(from); item <= std::min(to, itemCount() - 1); ++item) {
        setItemTick(item, true);
        persistSiteEnabled(item);
    }
}

void SiteListOperations::persistSiteEnabled(int index) {
    const auto site = parts_.sites.at(index + 1);
    if (!site)
        return;
    const bool ticked = parts_.siteListBox().item(index).checked;
    parts_.settings.selectSection(siteSectionName(index + 1));
    parts_.settings.writeBool(GBK("启用"), ticked);
    site->enabled = ticked;
}
