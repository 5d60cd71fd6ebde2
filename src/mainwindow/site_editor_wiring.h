#pragma once

namespace Ui {
class MainWindow;
}
struct MainWindowParts;
class SiteListOperations;

// The site list's selection, ticks and buttons, and the editor options whose changes the control rules
// follow.
void wireSiteEditor(Ui::MainWindow& form, MainWindowParts& parts, SiteListOperations& operations);
