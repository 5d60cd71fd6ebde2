#pragma once

struct MainWindowParts;

// The editor controls that only matter while an option next to them is on, or while a combo box shows a
// particular mode, are enabled and disabled from what the controls show, never from a site record; so the
// rules hold for a site just shown and for the user's own clicks alike. No check, selection or text changes.

// Every rule, ending with the tail article block rule.
void refreshEditorControls(MainWindowParts& parts);

// The tail article block rule alone: its separator box, and the captions of the tail insertion box and list
// button, which follow the block option's tick even while that option is disabled.
void refreshTailBlockControls(MainWindowParts& parts);
