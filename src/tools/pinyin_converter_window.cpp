/*
 * Builds the converter window from its form and connects its controls to PinyinConverter, which
 * does the work through the two adapters made here.
 */
#include "tools/pinyin_converter_window.h"

#include "ui_pinyin_converter_window.h"

PinyinConverterWindow::PinyinConverterWindow(QWidget& owner, SettingsStore& settings)
    : ToolWindow(owner), form_(std::make_unique<Ui::PinyinConverterWindow>()) {
    form_->setupUi(this);
    // The adapters come after setupUi, which creates the controls, and before the converter, which
    // keeps references to both.
    controls_ = std::make_unique<QtControlRegistry>(*this);
    widgets_ = std::make_unique<QtWindowWidgets>(*this);
    converter_ = std::make_unique<PinyinConverter>(*controls_, *widgets_, settings);
    converter_->restoreOptions();
    wireControls();
}

PinyinConverterWindow::~PinyinConverterWindow() = default;

void PinyinConverterWindow::wireControls() {
    // Qt emits clicked for the user's clicks but not for setChecked, so restoreOptions() applies
    // the rule itself.
    connect(form_->选择框清除非字母, &QCheckBox::clicked, this, [this] { converter_->applyOptionRule(); });
    connect(form_->按钮转换拼音, &QPushButton::clicked, this, [this] {
        converter_->convert();
        jobReturned();
    });
    connect(form_->按钮粘贴汉字, &QPushButton::clicked, this, [this] { converter_->pasteInput(); });
    connect(form_->按钮复制结果, &QPushButton::clicked, this, [this] { converter_->copyResult(); });
}

PinyinConverterWindow& showPinyinConverterWindow(QWidget& owner, SettingsStore& settings) {
    return showToolWindow<PinyinConverterWindow>(owner, settings);
}
