#pragma once

#include <QString>
#include <QWidget>

class SettingsStore;

// A tool window owned by another window: not a dialog, placed where its form says, gone once closed. A window
// closed while its job runs is deleted only when the job has unwound, since the job runs inside the window's
// own click handler.
class ToolWindow : public QWidget {
    Q_OBJECT

public:
    explicit ToolWindow(QWidget& owner);

    // True from the moment the window was asked to close.
    virtual bool isClosing() const = 0;

protected:
    // Saves the window's options and ends its job at the next step.
    virtual void closing() = 0;
    virtual bool isBusy() const = 0;
    // Called when a click that may have run a job returns.
    void jobReturned();

    void closeEvent(QCloseEvent* event) override;
};

// The owner's open window of that kind brought to the front, else a new one shown.
template <typename Window> Window& showToolWindow(QWidget& owner, SettingsStore& settings) {
    for (Window* open : owner.findChildren<Window*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (open->isClosing())
            continue;
        open->show();
        open->raise();
        open->activateWindow();
        return *open;
    }
    auto* window = new Window(owner, settings);
    window->show();
    return *window;
}
