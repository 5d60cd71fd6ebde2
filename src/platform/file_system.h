#pragma once

#include <string>

// Paths are GBK texts; the operating system sees their UTF-8 form.
std::string nativePath(const std::string& gbkPath);

// True when a file or folder of that name is present.
bool pathExists(const std::string& gbkPath);

// Creates one folder level; true when it was created.
bool makeDirectory(const std::string& gbkPath);

// Deletes the file; false when it could not be deleted.
bool removeFile(const std::string& gbkPath);
