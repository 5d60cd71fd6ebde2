#pragma once

#include <functional>
#include <string>

// Shows a text read-only and waits until the user closes it, from any thread; tests replace it. Until the
// window layer installs its own, nothing is shown and nothing waits.
class TextViewer {
public:
    virtual ~TextViewer() = default;

    // Returns once the text was closed, or as soon as giveUp answers true (it is asked now and then while
    // the text is shown, and the text then closes). A text already open elsewhere makes this return at once.
    virtual void showText(const std::string& text, const std::function<bool()>& giveUp) = 0;
};

TextViewer& textViewer();

// Installs a viewer owned by the caller; nullptr restores the default.
void setTextViewer(TextViewer* installed);
