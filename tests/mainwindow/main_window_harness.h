#pragma once

#include "mainwindow/main_window.h"
#include "mainwindow/main_window_parts.h"
#include "mainwindow/main_window_shell.h"
#include "mainwindow/program_start.h"
#include "mainwindow/qt_window_widgets.h"
#include "mainwindow/site_editor.h"
#include "mainwindow/site_list_operations.h"
#include "platform/prompts.h"
#include "platform/qt/qt_controls.h"
#include "platform/system_actions.h"
#include "support/test_support.h"

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Prompts that answer from a script and keep what they were asked.
class ScriptedPrompts final : public Prompts {
public:
    void showMessage(const std::string& text, const std::string& title, MessageIcon icon) override;
    void setClipboardText(const std::string& text) override { clipboard = text; }
    std::optional<std::string> clipboardText() override { return clipboard; }
    bool askYesNo(const std::string& text, const std::string& title) override;
    bool askOkCancel(const std::string& text, const std::string& title, MessageIcon icon) override;
    std::string chooseFolder(const std::string& initialFolder, const std::string& title,
                             bool includeFiles) override;
    std::string chooseFileToOpen(const FileDialogRequest& request) override;
    std::string chooseFileToSave(const FileDialogRequest& request) override;
    std::vector<std::string> chooseFilesToOpen(const FileDialogRequest& request) override;

    // Answers in order; a question beyond them is answered No or Cancel.
    std::deque<bool> answers;
    // Chosen paths in order; a dialog beyond them is cancelled.
    std::deque<std::string> chosenPaths;
    // What a multiple-file dialog chooses, one choice per dialog; a dialog beyond them is cancelled.
    std::deque<std::vector<std::string>> chosenFileGroups;
    // None: the clipboard holds no text.
    std::optional<std::string> clipboard;

    std::vector<std::string> messages;
    std::vector<std::string> questions;
    std::vector<FileDialogRequest> fileDialogs;
    std::vector<std::string> folderDialogs;

private:
    bool nextAnswer(const std::string& question);
    std::string nextPath();
};

class RecordingActions final : public SystemActions {
public:
    bool openWithDesktop(const std::string& target) override;
    bool showInFileManager(const std::string& path) override;
    bool restrictToFirstProcessor() override;

    std::vector<std::string> opened;
    int affinityCalls = 0;
};

class RecordingShellWindows final : public ShellWindows {
public:
    bool isMainWindowVisible() const override { return mainVisible; }
    void hideMainWindow() override;
    void bringMainWindowToFront() override;
    void bringLogWindowToFront() override;
    void hideLogWindow() override;
    void closeLogWindow() override;
    bool isTrayAvailable() const override { return trayAvailable; }
    void showTrayIcon(const std::string& tip) override { trayTip = tip; }
    void endProgram() override;

    bool mainVisible = true;
    bool logVisible = false;
    bool trayAvailable = true;
    std::string trayTip;
    // The steps of closing, in order.
    std::vector<std::string> steps;
};

// The program's main window form with its widgets as the logic sees them.
class TestMainWindow {
public:
    MainWindow window;
    QtWindowWidgets widgets{window};

    // The control of that name; the test fails when there is none.
    Control& control(const std::string& name);
};

// The program's globals on a settings file in a temporary folder, the test window and the main window's
// logic, with prompts and system actions replaced.
class MainWindowHarness {
public:
    MainWindowHarness();
    ~MainWindowHarness();

    std::string settingsPath() const;
    // Writes the settings file (GBK bytes) before the store is opened on it.
    void writeSettingsFile(const std::string& bytes) const;
    void openSettings();
    // openSettings and the main window's creation.
    void startUp();
    Control& control(const std::string& name) { return form.control(name); }

    TemporaryFolder folder;
    ProgramGlobals globals;
    TestMainWindow form;
    MainWindowParts parts{form.window.controls(), form.widgets, globals.settingsStore, globals.siteList,
                          globals.configuration};
    SiteEditor editor{parts};
    SiteListOperations siteListOperations{parts, editor};
    RecordingShellWindows windows;
    MainWindowShell shell{parts, editor, globals.run, windows};
    ScriptedPrompts prompts;
    RecordingActions actions;
};

// A site section's lines as the writer puts them, for fixtures: "key=value" per line, CR LF after each.
std::string iniLines(const std::vector<std::string>& lines);
