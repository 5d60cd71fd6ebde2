#pragma once

#include "sites/configuration_state.h"

class Control;
class SchedulerControl;
class ControlRegistry;
class SettingsStore;
class SiteList;
class WindowWidgets;

// The main window as its logic sees it: its controls, its widgets, the program's settings and site list.
struct MainWindowParts {
    ControlRegistry& controls;
    WindowWidgets& widgets;
    SettingsStore& settings;
    SiteList& sites;
    ConfigurationState& configuration;
    // The scheduler window's own part of the configuration save; none until the start-up installs it.
    SchedulerControl* scheduler = nullptr;

    // The site list box "选择列表框"; the form always has it.
    Control& siteListBox() const;
};

// A run is active while the start button's caption is not "开始站群更新".
bool isRunActive(const WindowWidgets& widgets);
