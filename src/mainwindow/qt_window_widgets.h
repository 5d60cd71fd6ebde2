#pragma once

#include "mainwindow/window_widgets.h"

class QWidget;

// The widgets of a form by object name: a button's text, a group box's title, a label's text, else the
// widget's window title.
class QtWindowWidgets final : public WindowWidgets {
public:
    explicit QtWindowWidgets(QWidget& form) : form_(form) {}

    std::string caption(const std::string& control) const override;
    void setCaption(const std::string& control, const std::string& caption) override;
    bool isEnabled(const std::string& control) const override;
    void setEnabled(const std::string& control, bool enabled) override;
    bool isShown(const std::string& control) const override;
    void setShown(const std::string& control, bool shown) override;

private:
    QWidget* find(const std::string& control) const;

    QWidget& form_;
};
