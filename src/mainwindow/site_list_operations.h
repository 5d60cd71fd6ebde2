#pragma once

#include <string>

struct MainWindowParts;
class SiteEditor;

// How the tick buttons change every site's tick.
enum class SiteCheckMode { TickAll = 0, UntickAll = 1, Invert = 2 };

// The buttons of the site list and its ticks: they keep the site list box and the list of site records in
// step, item for record. While a run is active the ticks and the order stay as the run found them.
class SiteListOperations {
public:
    // Follows every site the editor shows with the anchor of Shift ranges.
    SiteListOperations(MainWindowParts& parts, SiteEditor& editor);
    ~SiteListOperations();
    SiteListOperations(const SiteListOperations&) = delete;
    SiteListOperations& operator=(const SiteListOperations&) = delete;

    // The editor's controls as a new site; the site shown before keeps what it last stored.
    void addSite();
    // The current site goes without a question; the editor then shows the site at its place, else the one
    // above, else keeps showing what it showed.
    void deleteSite();
    // Asks first; the editor keeps showing what it showed, stored into no site.
    void clearSites();
    // The shown site is committed and trades places with its neighbour; the editor goes on showing it.
    void moveSiteUp();
    void moveSiteDown();
    void setSiteChecks(SiteCheckMode mode);

    // The user changed the tick of item; during a run it is put back.
    void onSiteCheckChanged(int item);
    // The user selected another item of the site list: the editor follows, and with Shift held every site
    // from the anchor to the new one is ticked.
    void onSiteListSelectionChanged();

    // Stores the item's tick in its site section and its record.
    void persistSiteEnabled(int index);

    // The anchor of Shift ranges, always an item of the list (0 for an empty one).
    int lastClickedSiteIndex() const { return lastClickedSiteIndex_; }

private:
    void moveSite(int step, const std::string& noItemMessage);
    void tickRange(int from, int to);
    void setItemTick(int item, bool ticked);
    void followShownSite(int item);
    int itemCount() const;
    int clampedToList(int index) const;

    MainWindowParts& parts_;
    SiteEditor& editor_;
    int lastClickedSiteIndex_ = 0;
};
