#include "mainwindow/program_folder.h"

#include "foundation/files/file_bytes.h"
#include "foundation/files/paths.h"
#include "platform/code_page.h"
#include "platform/file_system.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <vector>

namespace {

std::string gbkFromNative(std::string_view utf8) {
    return transcode(utf8, Charset::Utf8, Charset::Gbk);
}

std::string environmentPath(const char* name) {
    const char* value = std::getenv(name);
    return value ? gbkFromNative(value) : std::string();
}

std::string homeOption(int argc, const char* const* argv) {
    const std::string_view prefix = "--home=";
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--home" && i + 1 < argc)
            return gbkFromNative(argv[i + 1]);
        if (argument.substr(0, prefix.size()) == prefix)
            return gbkFromNative(argument.substr(prefix.size()));
    }
    return {};
}

std::string executableFolder() {
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0)
        return {};
    return directoryPart(gbkFromNative(std::string_view(buffer, static_cast<std::size_t>(length))));
}

bool isWritableFolder(const std::string& folder) {
    return !folder.empty() && ::access(nativePath(folder).c_str(), W_OK | X_OK) == 0;
}

std::string withoutTrailingSlash(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

bool isRunning(pid_t process) {
    return ::kill(process, 0) == 0 || errno == EPERM;
}

} // namespace

ProgramFolderSources programFolderSources(int argc, const char* const* argv) {
    return {homeOption(argc, argv), environmentPath("YANTING_HOME"), executableFolder(),
            environmentPath("XDG_DATA_HOME"), environmentPath("HOME")};
}

std::string chooseProgramFolder(const ProgramFolderSources& sources) {
    if (!sources.homeOption.empty())
        return withoutTrailingSlash(sources.homeOption);
    if (!sources.homeEnvironment.empty())
        return withoutTrailingSlash(sources.homeEnvironment);
    if (isWritableFolder(sources.executableFolder))
        return withoutTrailingSlash(sources.executableFolder);
    // A data home that is not absolute is to be ignored.
    const std::string dataHome = sources.dataHome.empty() || sources.dataHome[0] != '/'
                                     ? withoutTrailingSlash(sources.userHome) + "/.local/share"
                                     : sources.dataHome;
    return withoutTrailingSlash(dataHome) + "/yanting-updater";
}

bool ensureFolder(const std::string& folder) {
    std::vector<std::string> made;
    return createFolderPath(folder + "/", made) && pathExists(folder);
}

std::string settingsFilePath(const std::string& folder, const std::string& productName) {
    return folder + "/" + productName + ".ini";
}

ProgramFolderLock::~ProgramFolderLock() {
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

bool ProgramFolderLock::take(const std::string& folder) {
    const std::string path = nativePath(folder + "/.yanting-updater.lock");
    int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (descriptor < 0)
        descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return true;
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        ::close(descriptor);
        return false;
    }
    if (descriptor_ >= 0)
        ::close(descriptor_);
    descriptor_ = descriptor;
    return true;
}

void removeLeftoverWrites(const std::string& folder) {
    std::error_code error;
    for (std::filesystem::directory_iterator entry(nativePath(folder), error), end; !error && entry != end;
         entry.increment(error)) {
        const pid_t writer = temporaryFileWriter(entry->path().filename().native());
        std::error_code ignored;
        if (writer > 0 && !isRunning(writer) && entry->is_regular_file(ignored))
            std::filesystem::remove(entry->path(), ignored);
    }
}
