#include "mainwindow/site_editor.h"

#include "foundation/text/text_helpers.h"
#include "foundation/text/text_primitives.h"
#include "foundation/tree/tree_item_table.h"
#include "mainwindow/editor_control_rules.h"
#include "mainwindow/main_window_parts.h"
#include "mainwindow/window_widgets.h"
#include "platform/controls.h"
#include "platform/gbk_literal.h"
#include "platform/prompts.h"
#include "settings/typed_values.h"
#include "settings/window_control_state.h"
#include "sites/site_fields.h"
#include "sites/site_list.h"
#include "sites/update_run_state.h"

#include <cstdio>

namespace {

std::string realText(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", static_cast<double>(value));
    return text;
}

// The value the control shows, in the kind of the field's member.
SiteFieldValue valueFromControl(const Control& control, EditorBinding binding) {
    switch (binding) {
    case EditorBinding::EditInteger:
        return std::int32_t{readInteger(foldFullWidth(control.text()))};
    case EditorBinding::EditReal:
        return toSinglePrecision(parseNumber(control.text()));
    case EditorBinding::CheckBox:
        return control.isChecked();
    case EditorBinding::ComboIndex:
    case EditorBinding::TreeSelection:
        return std::int32_t{control.selectedIndex()};
    case EditorBinding::ButtonTag:
        return control.tag();
    case EditorBinding::TreeContent:
        return control.treeContent();
    case EditorBinding::EditText:
    case EditorBinding::ComboText:
    case EditorBinding::None:
        break;
    }
    return control.text();
}

void showValue(Control& control, EditorBinding binding, const SiteFieldValue& value) {
    switch (binding) {
    case EditorBinding::EditText:
    case EditorBinding::ComboText:
        return control.setText(std::get<std::string>(value));
    case EditorBinding::EditInteger:
        return control.setText(std::to_string(std::get<std::int32_t>(value)));
    case EditorBinding::EditReal:
        return control.setText(realText(std::get<float>(value)));
    case EditorBinding::CheckBox:
        return control.setChecked(std::get<bool>(value));
    case EditorBinding::ComboIndex:
        return control.setSelectedIndex(std::get<std::int32_t>(value));
    case EditorBinding::ButtonTag:
        return control.setTag(std::get<std::string>(value));
    case EditorBinding::TreeContent:
    case EditorBinding::TreeSelection:
        // The category tree shows its content and current item together.
    case EditorBinding::None:
        return;
    }
}

SiteFieldValue fieldValue(const SiteRecord& site, const SiteFieldMember& member) {
    return std::visit([&](auto field) { return SiteFieldValue(site.*field); }, member);
}

void setFieldValue(SiteRecord& site, const SiteFieldMember& member, const SiteFieldValue& value) {
    std::visit(
        [&](auto field) {
            using Kind = std::remove_reference_t<decltype(site.*field)>;
            site.*field = std::get<Kind>(value);
        },
        member);
}

// The ids of the ticked categories, in tree order.
std::string tickedCategoryIds(const std::string& treeContent) {
    TreeItemTable table;
    table.loadBytes(treeContent);
    std::vector<int> indices;
    std::vector<std::int32_t> values;
    table.listByCheckState(indices, false, &values);
    std::string ids;
    for (const std::int32_t value : values)
        ids += (ids.empty() ? "" : ",") + std::to_string(value);
    return ids;
}

void showStoreMessage(const std::string& text, bool silent) {
    if (!silent)
        prompts().showMessage(text, {});
}

} // namespace

std::string editorFingerprint(const MainWindowParts& parts) {
    ControlPassOptions options;
    options.fingerprint = true;
    options.excludeNames = {GBK("选择列表框")};
    return processWindowControls(parts.settings, parts.controls, options);
}

void updateSiteListCaption(MainWindowParts& parts) {
    const std::size_t count = parts.siteListBox().items().size();
    parts.widgets.setCaption(GBK("分组框网站列表"),
                             GBK("墨栈cms网站列表(") + std::to_string(count) +
                                 GBK(")  单击A站点，按住Shift键再单击B站点，可以A到B连续打勾"));
}

SiteRecord SiteEditor::recordFromControls() const {
    SiteRecord site = makeSiteRecord();
    for (const SiteField& field : siteFields())
        if (const Control* control = field.control.empty() ? nullptr : parts_.controls.find(field.control))
            setFieldValue(site, field.member, valueFromControl(*control, field.binding));
    site.domain = normalizeDomain(site.domain);
    site.categoryIds = tickedCategoryIds(site.categoryTreeData);
    return site;
}

bool SiteEditor::passesChecks(const SiteRecord& site, bool silent) const {
    const std::string* failure = site.domain.empty()     ? &GBK("域名不能为空！")
                                 : site.user.empty()     ? &GBK("用户不能为空！")
                                 : site.password.empty() ? &GBK("密码不能为空！")
                                                         : nullptr;
    if (failure)
        showStoreMessage(*failure, silent);
    return !failure;
}

std::optional<int> SiteEditor::duplicateOf(const std::string& key, bool modify, int index) const {
    const Control* allowDuplicates = parts_.controls.find(GBK("选择框允许添加重复站点"));
    if (allowDuplicates && allowDuplicates->isChecked())
        return std::nullopt;
    for (int position = 1; position <= parts_.sites.count(); ++position) {
        if (modify && position - 1 == index)
            continue;
        if (siteItemText(*editedRecord(position - 1)) == key)
            return position - 1;
    }
    return std::nullopt;
}

// The duplicate is shown in place of the edits, which are dropped.
void SiteEditor::showDuplicate(int duplicate) {
    suppressEditorCommit_ = true;
    parts_.siteListBox().setSelectedIndex(duplicate);
    selectSite(false);
}

// A worker of the run uses the record of every site that was ticked when the run started, until the site
// finished; ticks cannot change during a run.
bool SiteEditor::isUsedByRun(int index) const {
    const auto listed = parts_.sites.at(index + 1);
    return listed && listed->enabled && !listed->finished.load() && isRunActive(parts_.widgets);
}

std::shared_ptr<const SiteRecord> SiteEditor::editedRecord(int index) const {
    const auto held = heldStores_.find(index);
    return held != heldStores_.end() ? held->second : parts_.sites.at(index + 1);
}

void SiteEditor::replaceSite(int index, SiteRecord site) {
    site.enabled = parts_.siteListBox().item(index).checked;
    if (isUsedByRun(index))
        heldStores_[index] = std::make_shared<const SiteRecord>(std::move(site));
    else
        putIntoList(index, std::move(site));
}

void SiteEditor::putIntoList(int index, SiteRecord site) {
    Control& listBox = parts_.siteListBox();
    ListItem item = listBox.item(index);
    item.text = siteItemText(site);
    parts_.sites.replace(index + 1, std::move(site));
    listBox.setItem(index, item);
}

void SiteEditor::onSiteFinished(int index) {
    const auto held = heldStores_.find(index);
    if (held == heldStores_.end())
        return;
    SiteRecord site = *held->second;
    heldStores_.erase(held);
    putIntoList(index, std::move(site));
    // A save during the run wrote the record the run used, not this one.
    parts_.configuration.configDirty = true;
}

void SiteEditor::onRunEnded() {
    while (!heldStores_.empty())
        onSiteFinished(heldStores_.begin()->first);
}

void SiteEditor::appendSite(SiteRecord site) {
    site.enabled = true;
    Control& listBox = parts_.siteListBox();
    std::vector<SiteRecord> added;
    added.push_back(std::move(site));
    appendSites(parts_.sites, listBox, std::move(added));
    listBox.setSelectedIndex(parts_.sites.count() - 1);
    shownSiteIndex_ = parts_.sites.count() - 1;
    updateSiteListCaption(parts_);
}

int SiteEditor::storeSiteFromEditor(bool modify, std::optional<int> index, bool silent) {
    Control& listBox = parts_.siteListBox();
    const int item = index.value_or(listBox.selectedIndex());
    if (modify && (item < 0 || item >= parts_.sites.count())) {
        showStoreMessage(GBK("请先选定一个站点配置再修改！"), silent);
        return -1;
    }
    SiteRecord site = recordFromControls();
    if (!passesChecks(site, silent))
        return -1;
    const std::string key = siteItemText(site);
    if (const auto duplicate = duplicateOf(key, modify, item)) {
        if (!silent &&
            prompts().askOkCancel(GBK("网站列表中已存在相同的‘域名(用户名)’：") + key +
                                      GBK("\r\n\r\n请更改域名、用户名，或者点击‘确定’按钮定位相同项目"),
                                  {}))
            showDuplicate(*duplicate);
        return -1;
    }
    parts_.configuration.configDirty = true;
    if (modify)
        replaceSite(item, std::move(site));
    else
        appendSite(std::move(site));
    return listBox.selectedIndex();
}

void SiteEditor::showSite() {
    const auto site = editedRecord(parts_.siteListBox().selectedIndex());
    if (!site)
        return;
    for (const SiteField& field : siteFields())
        if (Control* control = field.control.empty() ? nullptr : parts_.controls.find(field.control))
            showValue(*control, field.binding, fieldValue(*site, field.member));
    categoryTree_.showCategories(site->categoryTreeData, site->categoryTreeSelection);
    refreshEditorControls(parts_);
}

void SiteEditor::commitShownSite() {
    if (parts_.siteListBox().selectedIndex() < 0)
        return;
    std::string fingerprint = editorFingerprint(parts_);
    if (fingerprint != shownSiteFingerprint_ && storeSiteFromEditor(true) != -1)
        shownSiteFingerprint_ = std::move(fingerprint);
}

bool SiteEditor::selectSite(bool skipCommit) {
    Control& listBox = parts_.siteListBox();
    if (shownSiteIndex_ != -1 && !suppressEditorCommit_ && !skipCommit) {
        if (listBox.selectedIndex() == shownSiteIndex_) {
            commitShownSite();
            return false;
        }
        // Edits that fail a check keep their site shown until they are mended.
        if (editorFingerprint(parts_) != shownSiteFingerprint_ &&
            storeSiteFromEditor(true, shownSiteIndex_) == -1) {
            listBox.setSelectedIndex(shownSiteIndex_);
            return false;
        }
    }
    suppressEditorCommit_ = false;
    const int current = listBox.selectedIndex();
    if (current < 0) {
        refreshEditorControls(parts_);
    } else {
        // During a run the items of sites outside it, or done with it, are disabled.
        const ListItem item = listBox.item(current);
        if (item.checked && item.enabled)
            parts_.widgets.setEnabled(GBK("按钮停止更新"), true);
        showSite();
    }
    if (siteShownHandler_)
        siteShownHandler_(current);
    shownSiteIndex_ = current;
    shownSiteFingerprint_ = editorFingerprint(parts_);
    return true;
}
