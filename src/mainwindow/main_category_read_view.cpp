/*
 * Lets a category reading use the main window without knowing its controls. It takes the login
 * fields, access method and ticked categories out of the window, and puts captions, the category
 * tree and failure texts back. Controls are found by their GBK names through the shared parts.
 * lockEditor is called in pairs, true before the reading and false after it, with lockedControls_
 * carrying the earlier states from one call to the other.
 */
#include "mainwindow/main_category_read_view.h"

#include "mainwindow/category_tree.h"
#include "mainwindow/engine_windows.h"
#include "mainwindow/main_window_parts.h"
#include "mainwindow/text_dialog.h"
#include "mainwindow/window_widgets.h"
#include "platform/controls.h"
#include "platform/gbk_literal.h"

#include <vector>

namespace {

std::string readButton() {
    return GBK("按钮读取栏目列表");
}

// What shows another site in the editor, changes the site it is reading for, or starts a run that would
// wait inside the reading.
const std::vector<std::string>& controlsLockedByReading() {
    // Built on the first call and kept, so later locks go through the same list without converting
    // the names again.
    static const std::vector<std::string> names = {
        GBK("选择列表框"),  GBK("编辑框域名"),     GBK("编辑框用户"), GBK("编辑框密码"),  GBK("组合框编码"),
        GBK("选择框https"), GBK("组合框访问方式"), GBK("按钮添加"),   GBK("按钮删除"),    GBK("按钮清空"),
        GBK("按钮上移"),    GBK("按钮下移"),       GBK("按钮导入"),   GBK("按钮开始更新")};
    return names;
}

} // namespace

std::string MainCategoryReadView::caption() const {
    return parts_.widgets.caption(readButton());
}

void MainCategoryReadView::setCaption(const std::string& caption) {
    parts_.widgets.setCaption(readButton(), caption);
}

SessionSiteFields MainCategoryReadView::loginFields() const {
    return sessionSiteFields(parts_.controls);
}

AccessMethod MainCategoryReadView::accessMethod() const {
    const Control* method = parts_.controls.find(GBK("组合框访问方式"));
    // Without the combo box the reading goes on with method 0, the first entry's index.
    return method ? method->selectedIndex() : 0;
}

void MainCategoryReadView::lockEditor(bool locked) {
    if (locked) {
        for (const std::string& name : controlsLockedByReading()) {
            // The state is noted before the control is disabled, so a button that was already off
            // stays off after unlocking. A second lock without an unlock between would note false
            // for them.
            lockedControls_[name] = parts_.widgets.isEnabled(name);
            parts_.widgets.setEnabled(name, false);
        }
        return;
    }
    for (const auto& [name, enabled] : lockedControls_)
        parts_.widgets.setEnabled(name, enabled);
    lockedControls_.clear();
}

// Collects the values of items whose check state is exactly 1. The set drops duplicates and hands
// the ids out in ascending order.
std::set<std::int32_t> MainCategoryReadView::tickedCategoryIds() const {
    std::set<std::int32_t> ids;
    for (const TreeItemMarks& item : parts_.controls.find(GBK("树型框"))->treeItemMarks())
        if (item.checkState == 1)
            ids.insert(item.value);
    return ids;
}

int MainCategoryReadView::currentCategory() const {
    return parts_.controls.find(GBK("树型框"))->selectedIndex();
}

void MainCategoryReadView::showCategories(const std::string& content, int currentItem) {
    tree_.showCategories(content, currentItem);
}

void MainCategoryReadView::showPageSource(const std::string& page) {
    TextDialogCall call;
    call.initialText = page;
    call.prompt = std::string();
    call.caption = GBK("读取栏目失败代码：");
    showTextDialog(call);
}

void MainCategoryReadView::showLoginFailure(const std::string& siteName) {
    if (engineWindows_)
        engineWindows_->showFailurePage(FailurePage::Login, siteName);
}
