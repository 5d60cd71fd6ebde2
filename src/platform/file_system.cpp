#include "platform/file_system.h"

#include "platform/code_page.h"

#include <sys/stat.h>
#include <unistd.h>

std::string nativePath(const std::string& gbkPath) {
    return transcode(gbkPath, Charset::Gbk, Charset::Utf8);
}

bool pathExists(const std::string& gbkPath) {
    if (gbkPath.empty())
        return false;
    struct stat info {};
    return ::stat(nativePath(gbkPath).c_str(), &info) == 0;
}

bool makeDirectory(const std::string& gbkPath) {
    return ::mkdir(nativePath(gbkPath).c_str(), 0777) == 0;
}

bool removeFile(const std::string& gbkPath) {
    return ::unlink(nativePath(gbkPath).c_str()) == 0;
}
