#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// A file name pattern as Windows reads it: "*" any run of characters, "?" one character, ASCII letters
// without regard to case; "*.*" is every name.
bool matchesFilePattern(std::string_view name, std::string_view pattern);

// Told the path of every file that was left out because GBK cannot hold its name.
using SkippedNameReport = std::function<void(const std::string& shownPath)>;

// Replaces files with the paths of the folder's files (not sub-folders) that match the patterns, split at
// "|" (an empty text is "*.*"): all files of the first pattern, in name order, then those of the next, so a
// file that matches two patterns is listed twice. A pattern may name a sub-folder ("sub/*.txt"). Each
// folder is read once per call and each name left out is reported once. A missing or empty folder text
// lists nothing. Returns the number of files.
int listFolderFiles(const std::string& folder, const std::string& patterns, std::vector<std::string>& files,
                    const SkippedNameReport& reportSkipped = {});
