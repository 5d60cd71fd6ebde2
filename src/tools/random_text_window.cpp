/*
 * Builds the generator window from its form and connects its three buttons to RandomTextGenerator.
 */
#include "tools/random_text_window.h"

#include "ui_random_text_window.h"

RandomTextWindow::RandomTextWindow(QWidget& owner, SettingsStore& settings)
    : ToolWindow(owner), form_(std::make_unique<Ui::RandomTextWindow>()) {
    form_->setupUi(this);
    controls_ = std::make_unique<QtControlRegistry>(*this);
    widgets_ = std::make_unique<QtWindowWidgets>(*this);
    generator_ = std::make_unique<RandomTextGenerator>(*controls_, *widgets_, settings);
    // Restored before the buttons are connected, so a job cannot start with the form's default
    // options.
    generator_->restoreOptions();
    wireButtons();
}

RandomTextWindow::~RandomTextWindow() = default;

void RandomTextWindow::wireButtons() {
    // The click that starts a job returns when the job is over. A click that stops it runs nested
    // inside, so jobReturned() is then also called while isBusy() still answers true.
    connect(form_->按钮生成数母, &QPushButton::clicked, this, [this] {
        generator_->generateAlphanumeric();
        jobReturned();
    });
    connect(form_->按钮生成汉字, &QPushButton::clicked, this, [this] {
        generator_->generateHanzi();
        jobReturned();
    });
    connect(form_->按钮复制结果, &QPushButton::clicked, this, [this] { generator_->copyResult(); });
}

RandomTextWindow& showRandomTextWindow(QWidget& owner, SettingsStore& settings) {
    return showToolWindow<RandomTextWindow>(owner, settings);
}
