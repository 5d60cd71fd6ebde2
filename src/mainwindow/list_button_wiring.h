#pragma once

class ListButtons;
class MainWindow;

// Connects the main window's list buttons and "按钮替换图片组" to the list editing, and the help picture
// and link of the top strip to the help text.
void wireTextDialogUsers(MainWindow& window, ListButtons& buttons);
