#pragma once

#include <string>
#include <vector>

// The entries of one folder that are not folders themselves, with GBK names.
struct FolderFileNames {
    // In name order, letters compared without regard to case, as the Windows file systems hand them out; the
    // order the system gives here means nothing.
    std::vector<std::string> names;
    // Names GBK cannot hold (or that are no UTF-8): they would turn into paths of files that do not exist, so
    // they are left out. Each is shown with "?" for what GBK lacks.
    std::vector<std::string> unshowableNames;
};

// Nothing when the folder is missing or cannot be read. Only a name whose kind the system does not report
// is looked at, so a folder of many files is read in one pass over its entries.
FolderFileNames listFolderFileNames(const std::string& gbkFolder);
