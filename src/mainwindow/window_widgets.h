#pragma once

#include <string>

// What the main window's logic needs of its widgets besides the values of the control registry: captions
// (a button's text, a group box's title) and enabled states, by control name. An unknown name reads as an
// empty caption and a disabled control, and setting it does nothing.
class WindowWidgets {
public:
    virtual ~WindowWidgets() = default;

    virtual std::string caption(const std::string& control) const = 0;
    virtual void setCaption(const std::string& control, const std::string& caption) = 0;
    virtual bool isEnabled(const std::string& control) const = 0;
    virtual void setEnabled(const std::string& control, bool enabled) = 0;
    // Whether the control itself is shown, whatever its window.
    virtual bool isShown(const std::string& control) const = 0;
    virtual void setShown(const std::string& control, bool shown) = 0;
};
