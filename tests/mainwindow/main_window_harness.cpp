/*
 * Answers the program's questions and file dialogs from queues and records what was asked, opened
 * or shown, so that tests run without a user or a desktop. A request is recorded first, then takes
 * one answer from the front of its queue; an empty queue means refusal. The harness installs these
 * replacements globally when it is built and removes them when it ends.
 */
#include "main_window_harness.h"

#include "foundation/files/file_bytes.h"

#include <gtest/gtest.h>

void ScriptedPrompts::showMessage(const std::string& text, const std::string&, MessageIcon) {
    messages.push_back(text);
}

// Yes/No and OK/Cancel questions share this queue, so a test scripts its answers in the order of
// the questions, whatever their kind.
bool ScriptedPrompts::nextAnswer(const std::string& question) {
    questions.push_back(question);
    if (answers.empty())
        return false;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
}

// Folder, open and save dialogs draw from the same queue. An empty path stands for a cancelled
// dialog.
std::string ScriptedPrompts::nextPath() {
    if (chosenPaths.empty())
        return {};
    std::string path = chosenPaths.front();
    chosenPaths.pop_front();
    return path;
}

bool ScriptedPrompts::askYesNo(const std::string& text, const std::string&) {
    return nextAnswer(text);
}

bool ScriptedPrompts::askOkCancel(const std::string& text, const std::string&, MessageIcon) {
    return nextAnswer(text);
}

std::string ScriptedPrompts::chooseFolder(const std::string& initialFolder, const std::string&, bool) {
    folderDialogs.push_back(initialFolder);
    return nextPath();
}

std::string ScriptedPrompts::chooseFileToOpen(const FileDialogRequest& request) {
    fileDialogs.push_back(request);
    return nextPath();
}

std::string ScriptedPrompts::chooseFileToSave(const FileDialogRequest& request) {
    fileDialogs.push_back(request);
    return nextPath();
}

std::vector<std::string> ScriptedPrompts::chooseFilesToOpen(const FileDialogRequest& request) {
    fileDialogs.push_back(request);
    // Multiple-file dialogs have a queue of their own and do not use up the single paths.
    if (chosenFileGroups.empty())
        return {};
    std::vector<std::string> files = chosenFileGroups.front();
    chosenFileGroups.pop_front();
    return files;
}

bool RecordingActions::openWithDesktop(const std::string& target) {
    opened.push_back(target);
    return true;
}

bool RecordingActions::showInFileManager(const std::string& path) {
    opened.push_back(path);
    return true;
}

bool RecordingActions::restrictToFirstProcessor() {
    ++affinityCalls;
    return true;
}

bool RecordingActions::powerOff() {
    ++powerOffRequests;
    return false;
}

void RecordingShellWindows::hideMainWindow() {
    mainVisible = false;
    steps.push_back("hide main window");
}

void RecordingShellWindows::bringMainWindowToFront() {
    mainVisible = true;
    steps.push_back("bring main window to front");
}

// Showing or hiding the log window changes only the flag. It adds no step, so tests can compare
// the list of steps exactly.
void RecordingShellWindows::bringLogWindowToFront() {
    logVisible = true;
}

void RecordingShellWindows::hideLogWindow() {
    logVisible = false;
}

void RecordingShellWindows::closeLogWindow() {
    steps.push_back("close log window");
}

void RecordingShellWindows::endProgram() {
    steps.push_back("end program");
}

Control& TestMainWindow::control(const std::string& name) {
    Control* found = window.controls().find(name);
    // The name is in GBK, so its bytes are printed in hex to stay readable on any terminal.
    if (!found)
        ADD_FAILURE() << "no control " << toHex(name);
    return *found;
}

// A harness built while another one lives takes over prompts and actions. When it ends, none are
// set; the earlier ones do not come back.
MainWindowHarness::MainWindowHarness() {
    setPrompts(&prompts);
    setSystemActions(&actions);
}

MainWindowHarness::~MainWindowHarness() {
    setPrompts(nullptr);
    setSystemActions(nullptr);
}

std::string MainWindowHarness::settingsPath() const {
    return (folder.path() / "settings.ini").string();
}

void MainWindowHarness::writeSettingsFile(const std::string& bytes) const {
    // A failed ASSERT returns from this function only, so the test is marked as failed but goes
    // on.
    ASSERT_TRUE(replaceFileAtomically(settingsPath(), bytes));
}

void MainWindowHarness::openSettings() {
    globals.settingsStore.open(settingsPath(), SettingsStoreMode::Memory);
}

void MainWindowHarness::startUp() {
    // The store has to be open first, because creating the main window fills the form from it.
    openSettings();
    shell.onMainWindowCreated();
}

std::string iniLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}
