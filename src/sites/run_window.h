#pragma once

#include <string>

// What an update run needs of the windows: run options read at the moment of use, the site list items, the
// captions and states of the run's buttons, the log window. Callable from any thread; every call is made on
// the user-interface thread, so a site worker may call it while that thread waits for the run.
class RunWindow {
public:
    virtual ~RunWindow() = default;

    // An edit box's text, a check box's or radio button's tick, a combo box's selected item.
    virtual std::string text(const std::string& control) const = 0;
    virtual bool isTicked(const std::string& control) const = 0;
    virtual int selectedIndex(const std::string& control) const = 0;

    virtual std::string caption(const std::string& control) const = 0;
    virtual void setCaption(const std::string& control, const std::string& caption) = 0;
    virtual void setEnabled(const std::string& control, bool enabled) = 0;
    virtual void setShown(const std::string& control, bool shown) = 0;
    virtual void setTag(const std::string& control, const std::string& tag) = 0;

    // The items of "选择列表框", 0-based.
    virtual int siteItemCount() const = 0;
    virtual bool isSiteItemTicked(int item) const = 0;
    virtual void setSiteItemEnabled(int item, bool enabled) = 0;
    virtual int selectedSiteItem() const = 0;

    // The configuration save of the run's start, with its log lines.
    virtual void saveConfiguration() = 0;
    // The log window shown in front for a new run: its rows emptied, the run log's file name on its button.
    virtual void openLogWindow(const std::string& logFileName) = 0;
    // The log window hidden when it is shown, as its button does.
    virtual void closeLogWindow() = 0;
    virtual void showMessage(const std::string& text) = 0;
    // The countdown to the power-off of a finished run, modal; returns once it is closed.
    virtual void runShutdownCountdown() = 0;

    // The editor keeps stores into a site's record until the run is done with the site (0-based item).
    virtual void siteFinished(int item) = 0;
    virtual void runEnded() = 0;
};
