#pragma once

#include "platform/controls.h"

#include <string>
#include <vector>

struct MainWindowParts;
class SiteEditor;

// "基本配置": the section of the main window's own options, the controls outside the site editor.
const std::string& mainOptionsSection();

// The four group boxes of the site editor, in order: the controls directly inside them show the shown site
// and are no part of the main window's own options.
std::vector<ControlHandle> windowStateContainers(const ControlRegistry& window);

// The fingerprint of the site list box alone (its items and ticks); equal texts mean unchanged states.
std::string siteListFingerprint(const MainWindowParts& parts);

// Restores the main window's own options from "基本配置"; a control without a stored value keeps its state.
void restoreMainWindowOptions(MainWindowParts& parts);

// Writes the settings file when the configuration changed: the shown site is committed first, and a changed
// site list marks the configuration changed. With logLines the save is reported in the run log. A save that
// did not reach the disk keeps the configuration marked changed and tells the user.
void saveConfiguration(MainWindowParts& parts, SiteEditor& editor, bool logLines);

// The save of the program's end, without log lines: true when the program may end, that is when the
// configuration reached the disk or the user, told that it did not, chose to quit all the same.
bool saveConfigurationBeforeExit(MainWindowParts& parts, SiteEditor& editor);
