#include "foundation/files/autostart_entry.h"

#include "foundation/files/file_bytes.h"
#include "platform/code_page.h"
#include "platform/file_system.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>

namespace {

bool holdsLineBreak(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos;
}

// One argument of an Exec line: quoted, with the quoting's own escapes, "%" doubled so it is no field code,
// and every backslash doubled again because the whole line is a string value of the entry.
std::string execArgument(const std::string& utf8) {
    std::string quoted = "\"";
    for (const char c : utf8) {
        if (c == '"' || c == '`' || c == '$')
            quoted += "\\\\";
        if (c == '\\')
            quoted += "\\\\\\";
        if (c == '%')
            quoted += '%';
        quoted += c;
    }
    return quoted + '"';
}

std::optional<std::string> entryText(const std::string& shownName, const std::vector<std::string>& command) {
    if (command.empty() || holdsLineBreak(shownName))
        return std::nullopt;
    std::string exec;
    for (const std::string& argument : command) {
        if (holdsLineBreak(argument))
            return std::nullopt;
        exec += (exec.empty() ? "" : " ") + execArgument(nativePath(argument));
    }
    std::string name;
    for (const char c : nativePath(shownName))
        name += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + exec +
           "\nX-GNOME-Autostart-enabled=true\n";
}

} // namespace

AutostartEntry::AutostartEntry(std::string folder, const std::string& entryName)
    : folder_(std::move(folder)), path_(folder_ + "/" + entryName + ".desktop") {}

bool AutostartEntry::write(const std::string& shownName, const std::vector<std::string>& command) const {
    const std::optional<std::string> text = entryText(shownName, command);
    if (!text || folder_.empty())
        return false;
    std::error_code error;
    std::filesystem::create_directories(nativePath(folder_), error);
    return replaceFileAtomically(path_, *text);
}

bool AutostartEntry::remove() const {
    return ::unlink(nativePath(path_).c_str()) == 0;
}

bool AutostartEntry::exists() const {
    return pathExists(path_);
}

std::string userAutostartFolder() {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    if (configHome && *configHome)
        return transcode(configHome, Charset::Utf8, Charset::Gbk) + "/autostart";
    const char* home = std::getenv("HOME");
    if (home && *home)
        return transcode(home, Charset::Utf8, Charset::Gbk) + "/.config/autostart";
    return {};
}
