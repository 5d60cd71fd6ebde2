#pragma once

#include "mainwindow/category_tree.h"

#include <optional>
#include <string>

struct MainWindowParts;
struct SiteRecord;

// The domain as typed, cleaned: spaces, "http://", "https://" and every "//" taken out, slashes cut off both
// ends, then the spaces at both ends.
std::string normalizeDomain(const std::string& text);

// The caption of the site list's group box, counting the items of the site list box.
void updateSiteListCaption(MainWindowParts& parts);

// The site editor: the controls of the four group boxes show one site of the list, the shown site, and
// changes made there are stored back into its record when the user moves on to another site or another
// operation needs them stored.
class SiteEditor {
public:
    explicit SiteEditor(MainWindowParts& parts) : parts_(parts) {}

    // Builds a record from the controls and checks it; with modify it replaces the record of the list item
    // (the current one when none is given), else it is appended as a new, ticked and current site. Silent
    // shows no message. The current item afterwards, or -1 when nothing was stored.
    int storeSiteFromEditor(bool modify, std::optional<int> index = std::nullopt, bool silent = false);
    // Puts the record of the current item into the controls; nothing without a current item.
    void showSite();
    // Stores the shown site when its controls changed since it was shown or last stored.
    void commitShownSite();
    // Makes the current item the shown site, storing the one shown before unless skipCommit.
    void selectSite(bool skipCommit);

    int shownSiteIndex() const { return shownSiteIndex_; }
    void setShownSiteIndex(int index) { shownSiteIndex_ = index; }
    const std::string& shownSiteFingerprint() const { return shownSiteFingerprint_; }
    CategoryTree& categoryTree() { return categoryTree_; }

private:
    SiteRecord recordFromControls() const;
    bool passesChecks(const SiteRecord& site, bool silent) const;
    std::optional<int> duplicateOf(const std::string& key, bool modify, int index) const;
    void showDuplicate(int duplicate);
    void replaceSite(int index, SiteRecord site);
    void appendSite(SiteRecord site);

    MainWindowParts& parts_;
    int shownSiteIndex_ = -1;
    std::string shownSiteFingerprint_;
    bool suppressEditorCommit_ = false;
    CategoryTree categoryTree_{parts_};
};
