#pragma once

#include "mainwindow/category_tree.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

struct MainWindowParts;
struct SiteRecord;

// The fingerprint of every control of the main window but the site list box: equal texts mean the editor
// shows an unchanged site.
std::string editorFingerprint(const MainWindowParts& parts);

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
    // Makes the current item the shown site, storing the one shown before unless skipCommit. False when the
    // shown site stays as it was: it was selected again, or its edits could not be stored.
    bool selectSite(bool skipCommit);

    // Told the item (-1 for none) each time selectSite has made it the shown site.
    void setSiteShownHandler(std::function<void(int item)> handler) {
        siteShownHandler_ = std::move(handler);
    }

    // While a run is active a worker may be using a site's record, so a store into it waits until the run is
    // done with that site; the editor and the duplicate rule see the waiting record meanwhile. The run tells
    // the editor when a site finished (its 0-based item) and when the run ended.
    void onSiteFinished(int index);
    void onRunEnded();
    bool hasHeldStore(int index) const { return heldStores_.count(index) != 0; }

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
    void putIntoList(int index, SiteRecord site);
    bool isUsedByRun(int index) const;
    // The record the editor counts as site index's: a held store, else the listed record.
    std::shared_ptr<const SiteRecord> editedRecord(int index) const;
    void appendSite(SiteRecord site);

    MainWindowParts& parts_;
    int shownSiteIndex_ = -1;
    std::string shownSiteFingerprint_;
    bool suppressEditorCommit_ = false;
    CategoryTree categoryTree_{parts_};
    std::function<void(int)> siteShownHandler_;
    std::map<int, std::shared_ptr<const SiteRecord>> heldStores_;
};
