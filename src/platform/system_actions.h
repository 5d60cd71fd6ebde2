#pragma once

#include <string>

// The desktop's actions that the program triggers. Tests install their own so nothing is really opened.
class SystemActions {
public:
    virtual ~SystemActions() = default;

    // Opens a file, folder or URL (GBK text) with the desktop's handler; true when the request was handed
    // over.
    virtual bool openWithDesktop(const std::string& target) = 0;

    // Shows the file selected in the file manager (or its folder where the file manager cannot select).
    virtual bool showInFileManager(const std::string& path) = 0;

    // Keeps the process on its first processor (restrictToFirstProcessor); until a window layer does it,
    // nothing changes and the answer is false.
    virtual bool restrictToFirstProcessor() { return false; }

    // Asks the system to power the machine off, leaving the decision to its own policy; true when the
    // request was handed over, which does not mean it was granted. Until a window layer does it, nothing
    // is asked and the answer is false.
    virtual bool powerOff() { return false; }
    // The desktop's beep; until a window layer gives one, silence.
    virtual void beep() {}
};

// The installed actions; until the window layer installs its own, every action reports failure.
SystemActions& systemActions();

// Installs actions owned by the caller; nullptr restores the default.
void setSystemActions(SystemActions* actions);
