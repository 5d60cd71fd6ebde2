#pragma once

#include <functional>

// Windows virtual key codes the program asks about.
constexpr int kShiftKey = 0x10;

// Whether a key is held at this moment. The window layer installs the answer; tests install their own.
// Without one installed, no key is held.
bool isKeyHeld(int virtualKey);

// Installs the answer; an empty function restores "no key is held".
void installKeyState(std::function<bool(int virtualKey)> answer);
