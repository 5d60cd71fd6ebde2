#include "mainwindow/site_editor_wiring.h"

#include "mainwindow/editor_control_rules.h"
#include "mainwindow/site_list_operations.h"
#include "ui_main_window.h"

namespace {

void wireSiteList(Ui::MainWindow& form, SiteListOperations& operations) {
    QListWidget* list = form.选择列表框;
    QObject::connect(list, &QListWidget::currentRowChanged,
                     [&operations] { operations.onSiteListSelectionChanged(); });
    // The item whose box was clicked, which need not be the current one.
    QObject::connect(list, &QListWidget::itemChanged, [&operations, list](QListWidgetItem* item) {
        operations.onSiteCheckChanged(list->row(item));
    });
    const auto onClick = [](QPushButton* button, auto action) {
        QObject::connect(button, &QPushButton::clicked, action);
    };
    onClick(form.按钮添加, [&operations] { operations.addSite(); });
    onClick(form.按钮删除, [&operations] { operations.deleteSite(); });
    onClick(form.按钮清空, [&operations] { operations.clearSites(); });
    onClick(form.按钮上移, [&operations] { operations.moveSiteUp(); });
    onClick(form.按钮下移, [&operations] { operations.moveSiteDown(); });
    onClick(form.按钮启用, [&operations] { operations.setSiteChecks(SiteCheckMode::TickAll); });
    onClick(form.按钮不启, [&operations] { operations.setSiteChecks(SiteCheckMode::UntickAll); });
    onClick(form.按钮反启, [&operations] { operations.setSiteChecks(SiteCheckMode::Invert); });
}

void wireControlRules(Ui::MainWindow& form, MainWindowParts& parts) {
    const auto refresh = [&parts] { refreshEditorControls(parts); };
    for (QCheckBox* option : {form.选择框替换图片, form.选择框随机插入关键词, form.选择框关键词与标签同步,
                              form.选择框尾部插入关键词, form.选择框标题插入关键词, form.选择框指定标题})
        QObject::connect(option, &QCheckBox::clicked, refresh);
    for (QComboBox* mode :
         {form.组合框定时类型, form.组合框关键词方式, form.组合框标签方式, form.组合框标题方式})
        QObject::connect(mode, &QComboBox::activated, refresh);
    QObject::connect(form.选择框尾部调用文章块, &QCheckBox::clicked,
                     [&parts] { refreshTailBlockControls(parts); });
}

} // namespace

void wireSiteEditor(Ui::MainWindow& form, MainWindowParts& parts, SiteListOperations& operations) {
    wireSiteList(form, operations);
    wireControlRules(form, parts);
}
