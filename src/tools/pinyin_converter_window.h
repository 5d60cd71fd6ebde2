#pragma once

#include "mainwindow/qt_window_widgets.h"
#include "platform/qt/qt_controls.h"
#include "tools/pinyin_converter.h"
#include "tools/tool_window.h"

#include <memory>

namespace Ui {
class PinyinConverterWindow;
}

// "汉字拼音转换器" as its form defines it; its controls run PinyinConverter.
class PinyinConverterWindow final : public ToolWindow {
    Q_OBJECT

public:
    PinyinConverterWindow(QWidget& owner, SettingsStore& settings);
    ~PinyinConverterWindow() override;

    Ui::PinyinConverterWindow& form() { return *form_; }
    QtControlRegistry& controls() { return *controls_; }
    PinyinConverter& converter() { return *converter_; }

    bool isClosing() const override { return converter_->isClosed(); }

protected:
    void closing() override { converter_->close(); }
    bool isBusy() const override { return converter_->isConverting(); }

private:
    void wireControls();

    std::unique_ptr<Ui::PinyinConverterWindow> form_;
    std::unique_ptr<QtControlRegistry> controls_;
    std::unique_ptr<QtWindowWidgets> widgets_;
    std::unique_ptr<PinyinConverter> converter_;
};

// How the batch tools window opens the converter: one at a time, owned by it.
PinyinConverterWindow& showPinyinConverterWindow(QWidget& owner, SettingsStore& settings);
