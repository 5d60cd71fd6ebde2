#pragma once

#include "platform/controls.h"

#include <string>

// A control of a tool window's form; the form always has the controls its logic names.
inline Control& formControl(const ControlRegistry& controls, const std::string& name) {
    return *controls.find(name);
}

inline bool isTicked(const ControlRegistry& controls, const std::string& name) {
    return formControl(controls, name).isChecked();
}
