#pragma once

#include <functional>

class ListButtons;
class MainWindow;
class QWidget;

// A link of the top strip acts when the left button goes down on it.
void onLeftPress(QWidget& link, std::function<void()> action);

// Connects the main window's list buttons and "按钮替换图片组" to the list editing, and the help picture
// and link of the top strip to the help text.
void wireTextDialogUsers(MainWindow& window, ListButtons& buttons);
