#pragma once

#include "sites/category_read_view.h"

#include <map>
#include <string>

class CategoryTree;
class EngineWindows;
struct MainWindowParts;

// The real main window: its controls, captions and category tree.
class MainCategoryReadView final : public CategoryReadView {
public:
    MainCategoryReadView(MainWindowParts& parts, CategoryTree& tree) : parts_(parts), tree_(tree) {}

    std::string caption() const override;
    void setCaption(const std::string& caption) override;
    SessionSiteFields loginFields() const override;
    AccessMethod accessMethod() const override;
    void lockEditor(bool locked) override;
    std::set<std::int32_t> tickedCategoryIds() const override;
    int currentCategory() const override;
    void showCategories(const std::string& content, int currentItem) override;
    void showPageSource(const std::string& page) override;
    // Shows nothing until the start-up installs the engine's windows.
    void showLoginFailure(const std::string& siteName) override;

    void installEngineWindows(EngineWindows* windows) { engineWindows_ = windows; }

private:
    MainWindowParts& parts_;
    CategoryTree& tree_;
    // The locked controls with the enabled state each had before.
    std::map<std::string, bool> lockedControls_;
    EngineWindows* engineWindows_ = nullptr;
};
