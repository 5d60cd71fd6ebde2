#pragma once

#include "mainwindow/text_dialog_window.h"

#include <functional>
#include <string>

// The text dialog that is open now, nullptr when none.
TextDialogWindow* openTextDialog();

// Runs the action on the next text dialog once it is open and running its own event loop.
void whenTextDialogOpens(std::function<void(TextDialogWindow&)> action);

// The text box's text, and setting it as if typed.
std::string dialogText(TextDialogWindow& dialog);
void typeIntoDialog(TextDialogWindow& dialog, const std::string& text);

// Presses "确定" with the text typed in first.
void acceptTextDialogWith(TextDialogWindow& dialog, const std::string& text);
