#pragma once

// Opens the service settings window, which lives above the main window's library; the start-up installs it.
class ServiceWindowOpener {
public:
    virtual ~ServiceWindowOpener() = default;
    // Makes the window when it is not open, and brings it to the front.
    virtual void openServiceWindow() = 0;
};
