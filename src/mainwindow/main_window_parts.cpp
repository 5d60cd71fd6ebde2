/*
 * Looks up the site list box by name and tells an active run from the start button's caption,
 * without a separate flag.
 */
#include "mainwindow/main_window_parts.h"

#include "mainwindow/window_widgets.h"
#include "platform/controls.h"
#include "platform/gbk_literal.h"

Control& MainWindowParts::siteListBox() const {
    return *controls.find(GBK("选择列表框"));
}

bool isRunActive(const WindowWidgets& widgets) {
    return widgets.caption(GBK("按钮开始更新")) != GBK("开始站群更新");
}
