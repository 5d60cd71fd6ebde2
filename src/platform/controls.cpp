#include "platform/controls.h"

#include "platform/gbk_literal.h"
#include "platform/tree_content.h"

#include <utility>

ControlKind controlKindFromName(std::string_view name) {
    // Tested in this order; the first word the name starts with gives the kind.
    const std::pair<const std::string&, ControlKind> prefixes[] = {
        {GBK("按钮"), ControlKind::Button},
        {GBK("编辑框"), ControlKind::EditBox},
        {GBK("选择框"), ControlKind::CheckBox},
        {GBK("单选框"), ControlKind::RadioButton},
        {GBK("组合框"), ControlKind::ComboBox},
        {GBK("列表框"), ControlKind::ListBox},
        {GBK("选择列表框"), ControlKind::CheckListBox},
        {GBK("颜色选择器"), ControlKind::ColourPicker},
        {GBK("通用对话框"), ControlKind::FileDialog},
        {GBK("树型框"), ControlKind::TreeView},
    };
    for (const auto& [prefix, kind] : prefixes)
        if (name.starts_with(prefix))
            return kind;
    return ControlKind::Other;
}

ListItem Control::item(int index) const {
    const std::vector<ListItem> all = items();
    return index >= 0 && index < static_cast<int>(all.size()) ? all[static_cast<std::size_t>(index)]
                                                              : ListItem{};
}

void Control::setItem(int index, const ListItem& item) {
    std::vector<ListItem> all = items();
    if (index < 0 || index >= static_cast<int>(all.size()))
        return;
    all[static_cast<std::size_t>(index)] = item;
    const int selected = selectedIndex();
    setItems(all);
    setSelectedIndex(selected);
}

std::string Control::treeContent() const {
    return encodeTreeContent(treeItems());
}

void Control::setTreeContent(std::string_view bytes) {
    setTreeItems(decodeTreeContent(bytes));
}

Control* ControlRegistry::find(std::string_view name) const {
    for (const auto& control : controls_)
        if (control->name() == name)
            return control.get();
    return nullptr;
}
