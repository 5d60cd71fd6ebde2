#pragma once

#include "publishing/batch_job_view.h"

class ControlRegistry;
class WindowWidgets;

// The batch network jobs' view on the batch tools window (its controls and button captions) and on the main
// window (its access method, and as the owner of the text dialog that asks for input).
class BatchJobWindowView final : public BatchJobView {
public:
    BatchJobWindowView(ControlRegistry& batchControls, WindowWidgets& batchWidgets,
                       const ControlRegistry& mainControls)
        : batchControls_(batchControls), batchWidgets_(batchWidgets), mainControls_(mainControls) {}

    void setCaption(const std::string& button, const std::string& caption) override;
    std::string text(const std::string& control) const override;
    void setText(const std::string& control, const std::string& text) override;
    bool isTicked(const std::string& control) const override;
    int selectedIndex(const std::string& control) const override;
    AccessMethod accessMethod() const override;
    std::optional<std::string> enterText(const std::string& caption, const std::string& prompt,
                                         const std::string& initialText) override;
    void showText(const std::string& caption, const std::string& text) override;

private:
    ControlRegistry& batchControls_;
    WindowWidgets& batchWidgets_;
    const ControlRegistry& mainControls_;
};
