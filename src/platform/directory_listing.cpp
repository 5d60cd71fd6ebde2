#include "platform/directory_listing.h"

#include "platform/code_page.h"
#include "platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <utility>

namespace {

bool isFolderEntry(int folderDescriptor, const dirent& entry) {
    if (entry.d_type == DT_DIR)
        return true;
    if (entry.d_type != DT_UNKNOWN && entry.d_type != DT_LNK)
        return false;
    struct stat info {};
    return ::fstatat(folderDescriptor, entry.d_name, &info, 0) == 0 && S_ISDIR(info.st_mode);
}

std::string foldedAscii(std::string name) {
    for (char& byte : name) {
        if (byte >= 'A' && byte <= 'Z')
            byte = static_cast<char>(byte - 'A' + 'a');
    }
    return name;
}

} // namespace

FolderFileNames listFolderFileNames(const std::string& gbkFolder) {
    FolderFileNames result;
    DIR* folder = ::opendir(nativePath(gbkFolder).c_str());
    if (!folder)
        return result;
    // Sorted by the system's (UTF-8) names: their byte order is the order of the characters.
    std::vector<std::pair<std::string, std::string>> keyedNames;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        if (name == "." || name == ".." || isFolderEntry(::dirfd(folder), *entry))
            continue;
        std::string gbkName = transcode(name, Charset::Utf8, Charset::Gbk);
        if (transcode(gbkName, Charset::Gbk, Charset::Utf8) == name)
            keyedNames.emplace_back(foldedAscii(name), std::move(gbkName));
        else
            result.unshowableNames.push_back(std::move(gbkName));
    }
    ::closedir(folder);
    std::sort(keyedNames.begin(), keyedNames.end());
    result.names.reserve(keyedNames.size());
    for (auto& [key, name] : keyedNames)
        result.names.push_back(std::move(name));
    std::sort(result.unshowableNames.begin(), result.unshowableNames.end());
    return result;
}
