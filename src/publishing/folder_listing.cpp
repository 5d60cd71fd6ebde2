/*
 * Lists a folder's files by Windows-style name patterns. The pattern text is split at "|", each
 * part is divided into folder and name pattern, and the names of that folder are run through
 * matchesFilePattern. Folder contents are held in a map for one call, so patterns that share a
 * folder part share one reading and one round of skipped-name reports.
 */
#include "publishing/folder_listing.h"

#include "foundation/files/paths.h"
#include "foundation/text/text_primitives.h"
#include "platform/directory_listing.h"

#include <map>

namespace {

bool sameLetter(char a, char b) {
    const auto lower = [](char byte) { return byte >= 'A' && byte <= 'Z' ? char(byte - 'A' + 'a') : byte; };
    return lower(a) == lower(b);
}

// Whether the name's character at index equals the pattern's at patternIndex; both are lengths in bytes.
bool sameCharacter(std::string_view name, std::size_t index, std::string_view pattern,
                   std::size_t patternIndex, std::size_t length) {
    if (characterLength(name, index) != length || index + length > name.size())
        return false;
    // Only single-byte characters are compared without regard to case. A longer one must match
    // byte for byte, since the second byte of a GBK character can have the value of an ASCII
    // letter.
    if (length == 1)
        return sameLetter(name[index], pattern[patternIndex]);
    return name.substr(index, length) == pattern.substr(patternIndex, length);
}

// The folder part of a pattern path, with its separator, and the name pattern after it.
std::pair<std::string, std::string> splitPatternPath(const std::string& patternPath) {
    const std::string namePattern = fileNamePart(patternPath);
    return {patternPath.substr(0, patternPath.size() - namePattern.size()), namePattern};
}

} // namespace

// Greedy matching with one step back to the last "*": linear in the name for patterns of one "*" and never
// worse than name times pattern.
bool matchesFilePattern(std::string_view name, std::string_view pattern) {
    if (pattern == "*.*")
        return true;
    std::size_t index = 0;
    std::size_t patternIndex = 0;
    std::size_t starPattern = std::string_view::npos;
    std::size_t starName = 0;
    while (index < name.size()) {
        // Length 0 marks a used-up pattern; with name still left, only a step back to the last "*"
        // can then save the match.
        const std::size_t length = patternIndex < pattern.size() ? characterLength(pattern, patternIndex) : 0;
        if (length == 1 && pattern[patternIndex] == '*') {
            // The "*" first stands for no characters at all; the two saved positions are where
            // matching resumes if that proves too short.
            starPattern = ++patternIndex;
            starName = index;
        } else if (length == 1 && pattern[patternIndex] == '?') {
            index += characterLength(name, index);
            ++patternIndex;
        } else if (length != 0 && sameCharacter(name, index, pattern, patternIndex, length)) {
            index += length;
            patternIndex += length;
        } else if (starPattern != std::string_view::npos) {
            // Lets the last "*" take one more character and retries the pattern after it. For
            // "abcb.txt" and "*b.txt", the "b" at offset 1 matches but "c" is not ".", so the star
            // grows until the "b" at offset 3 fits.
            starName += characterLength(name, starName);
            index = starName;
            patternIndex = starPattern;
        } else {
            return false;
        }
    }
    // The name is used up, so what is left of the pattern may only be stars, which can stand for
    // nothing.
    while (patternIndex < pattern.size() && pattern[patternIndex] == '*')
        ++patternIndex;
    return patternIndex == pattern.size();
}

int listFolderFiles(const std::string& folder, const std::string& patterns, std::vector<std::string>& files,
                    const SkippedNameReport& reportSkipped) {
    files.clear();
    if (folder.empty())
        return 0;
    const std::string folderPath = folder.ends_with('/') ? folder : folder + "/";
    std::map<std::string, FolderFileNames> listed;
    for (const std::string& pattern : splitText(patterns.empty() ? std::string("*.*") : patterns, "|")) {
        const auto [folderPart, namePattern] = splitPatternPath(folderPath + pattern);
        auto [place, isNew] = listed.try_emplace(folderPart);
        // Reports belong to the reading of the folder, not to the pattern, so a second pattern on
        // the same folder does not repeat them.
        if (isNew) {
            place->second = listFolderFileNames(folderPart);
            for (const std::string& name : place->second.unshowableNames) {
                if (reportSkipped)
                    reportSkipped(folderPart + name);
            }
        }
        for (const std::string& name : place->second.names) {
            if (matchesFilePattern(name, namePattern))
                files.push_back(folderPart + name);
        }
    }
    return static_cast<int>(files.size());
}
