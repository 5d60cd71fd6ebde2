#pragma once

#include <optional>
#include <string>
#include <vector>

// Every prompt the program shows goes through here, so tests replace it and run headless. Texts are GBK.
enum class MessageIcon { None, Information, Warning };

// A common file dialog: its title, its filter as names and patterns joined by "|" (as in
// "Text|*.txt|All|*.*"), the extension a typed name without one gets (save only), and the file name it opens
// on.
struct FileDialogRequest {
    std::string title;
    std::string filter;
    std::string defaultExtension;
    std::string initialFile;
};

class Prompts {
public:
    virtual ~Prompts() = default;

    // A modal message box without owner and with an OK button; an empty title shows "信息：".
    virtual void showMessage(const std::string& text, const std::string& title,
                             MessageIcon icon = MessageIcon::Information) = 0;

    virtual void setClipboardText(const std::string& text) = 0;
    // The clipboard's plain text; none when it holds no text (also until a window layer answers).
    virtual std::optional<std::string> clipboardText();

    // Questions answer true for Yes or OK. Until a window layer answers them, the answer is No or Cancel.
    virtual bool askYesNo(const std::string& text, const std::string& title);
    virtual bool askOkCancel(const std::string& text, const std::string& title,
                             MessageIcon icon = MessageIcon::None);

    // The chosen folder, file or file name to save to; empty when the user cancelled. Folder dialogs show
    // files as well with includeFiles, though only a folder can be chosen.
    virtual std::string chooseFolder(const std::string& initialFolder, const std::string& title,
                                     bool includeFiles = false);
    virtual std::string chooseFileToOpen(const FileDialogRequest& request);
    // Several existing files at once, in the order the dialog gives them; none when cancelled.
    virtual std::vector<std::string> chooseFilesToOpen(const FileDialogRequest& request);
    virtual std::string chooseFileToSave(const FileDialogRequest& request);
};

// The installed prompts; until the window layer installs its own, prompts are dropped.
Prompts& prompts();

// Installs prompts owned by the caller; nullptr restores the default.
void setPrompts(Prompts* installed);

// The title of a message box that is given none.
const std::string& defaultMessageTitle();
