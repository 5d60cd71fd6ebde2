#pragma once

#include "platform/controls.h"

#include <string>

// The program's help: what it is for, and notes on the points users most often ask about.
const std::string& helpText();

// Shows the help read-only in the text dialog, captioned "疑点说明", owned by the given window.
void showHelpText(ControlHandle owner);
