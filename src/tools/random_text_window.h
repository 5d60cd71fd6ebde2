#pragma once

#include "mainwindow/qt_window_widgets.h"
#include "platform/qt/qt_controls.h"
#include "tools/random_text_generator.h"
#include "tools/tool_window.h"

#include <memory>

namespace Ui {
class RandomTextWindow;
}

// "随机文本生成器" as its form defines it; its buttons run RandomTextGenerator.
class RandomTextWindow final : public ToolWindow {
    Q_OBJECT

public:
    RandomTextWindow(QWidget& owner, SettingsStore& settings);
    ~RandomTextWindow() override;

    Ui::RandomTextWindow& form() { return *form_; }
    QtControlRegistry& controls() { return *controls_; }
    RandomTextGenerator& generator() { return *generator_; }

    bool isClosing() const override { return generator_->isClosed(); }

protected:
    void closing() override { generator_->close(); }
    bool isBusy() const override { return generator_->isRunning(); }

private:
    void wireButtons();

    std::unique_ptr<Ui::RandomTextWindow> form_;
    std::unique_ptr<QtControlRegistry> controls_;
    std::unique_ptr<QtWindowWidgets> widgets_;
    std::unique_ptr<RandomTextGenerator> generator_;
};

// How the batch tools window opens the generator: one at a time, owned by it.
RandomTextWindow& showRandomTextWindow(QWidget& owner, SettingsStore& settings);
