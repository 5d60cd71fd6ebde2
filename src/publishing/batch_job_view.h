#pragma once

#include "http/http_session.h"

#include <optional>
#include <string>

// What the batch network jobs need of the windows: the batch tools window's controls, the main window's
// access method and the text dialog. Questions and file choices go through the program's prompts.
class BatchJobView {
public:
    virtual ~BatchJobView() = default;

    // A button of the batch tools window, whose caption shows its job's progress.
    virtual void setCaption(const std::string& button, const std::string& caption) = 0;

    // Controls of the batch tools window by name, read at the moment of the call.
    virtual std::string text(const std::string& control) const = 0;
    virtual void setText(const std::string& control, const std::string& text) = 0;
    virtual bool isTicked(const std::string& control) const = 0;
    virtual int selectedIndex(const std::string& control) const = 0;

    // The access method chosen in the main window now.
    virtual AccessMethod accessMethod() const = 0;

    // The text dialog in input mode with the main window as owner; none when it is cancelled.
    virtual std::optional<std::string> enterText(const std::string& caption, const std::string& prompt,
                                                 const std::string& initialText) = 0;
    // The text dialog in read-only information mode, with an empty prompt and no owner window.
    virtual void showText(const std::string& caption, const std::string& text) = 0;
};
