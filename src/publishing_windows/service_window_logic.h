#pragma once

#include "mainwindow/window_widgets.h"
#include "platform/controls.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class SettingsStore;
struct ServiceSettings;

// What the service settings window's logic works on: its controls and widgets, the settings and the flag of
// a changed configuration.
struct ServiceWindowParts {
    const ControlRegistry& controls;
    WindowWidgets& widgets;
    SettingsStore& store;
    std::atomic<bool>& configDirty;
};

// The hint labels in the order the timer looks at them, each shown by hovering over its group's link.
enum class ServiceHint { Baidu, Iflytek, CoreWord, Rewrite };
constexpr int kServiceHintCount = 4;

// The logic of the service settings window. Everything runs on the user-interface thread; the preview and
// the folder batch process window events while they wait, so the window may close under them: from then on
// they touch no control and the batch stops after the file it is on.
class ServiceWindowLogic {
public:
    explicit ServiceWindowLogic(ServiceWindowParts parts);

    // Restores the controls from the section and shows the stored key of the restored rewriting type.
    void onWindowCreated();
    // Saves the controls, refreshes the engine's settings when they changed and stops a running batch.
    void onWindowClosing();
    bool isClosed() const { return closed_; }
    // Whether a preview or a batch is running.
    bool isBusy() const { return busy_ > 0; }

    void onRewriteTypeSelected();
    // The user changed the rewriting key box.
    void onRewriteKeyEdited();
    // The snapshot holds the keys only when the user asks for them.
    void copySettings();
    // Keys the snapshot leaves empty keep their values.
    void pasteSettings();
    void pasteSourceText();
    void copyResultText();
    void startPreview();
    void onBatchButtonClicked();

    void onLinkHovered(ServiceHint hint);
    void onLinkClicked(ServiceHint hint);
    void onTimerTick();

    // Runs the service the preview's radio buttons select, with the window's keys and options, on the texts,
    // which get what the service left in them. The word list or the rewritten title, CR LF and content;
    // empty on failure or when no service is selected.
    std::string callSelectedService(std::string& title, std::string& content);

    // The edit boxes holding service keys, which the window masks and a snapshot leaves out unless asked.
    static const std::vector<std::string>& keyBoxNames();

private:
    class BusyScope;

    Control& control(const std::string& name) const;
    bool isChecked(const std::string& name) const;
    int rewriteType() const;
    void showRewriteTypeFields();
    void writeRewriteKey();
    std::string snapshotWithoutKeys();
    ServiceSettings settingsFromWindow() const;
    std::string serviceFolderName() const;
    void runFolderBatch(const std::string& folder);
    void showBatchProgress(std::size_t files, std::size_t position, int written);
    void finishFolderBatch(const std::string& folder, const std::string& lastOutput);
    void showHintOnHover(ServiceHint hint);
    void hideHintAfterDelay(ServiceHint hint);

    ServiceWindowParts parts_;
    std::string fingerprint_;
    std::string rewriteLink_;
    std::array<std::uint32_t, kServiceHintCount> hintShownSince_{};
    bool batchStopRequested_ = false;
    int busy_ = 0;
    bool closed_ = false;
};
