#pragma once

#include <string>
#include <vector>

// Starting a program with the user's desktop session: a desktop entry "<name>.desktop" in an autostart folder
// (the user's own one, or a test's). Paths and texts are GBK; the entry itself is UTF-8, as desktops read it.
class AutostartEntry {
public:
    AutostartEntry(std::string folder, const std::string& entryName);

    // Writes the entry that starts the command (the program's path first, then its arguments), under the
    // shown name; the folder is made when missing. False when it could not be written, or when an argument
    // holds a line break, which an entry cannot carry.
    bool write(const std::string& shownName, const std::vector<std::string>& command) const;
    // False when the entry could not be removed, also when there was none.
    bool remove() const;
    bool exists() const;

    const std::string& path() const { return path_; }

private:
    std::string folder_;
    std::string path_;
};

// $XDG_CONFIG_HOME/autostart, or ~/.config/autostart when that is not set; empty when neither is known.
std::string userAutostartFolder();
