#pragma once

#include "foundation/files/text_files.h"
#include "publishing/folder_listing.h"
#include "publishing/run_lock.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// An article file of a shared folder list. A taken one (its post is under way or done) is passed over by
// every site as if its file were gone; the mark is kept beside the path, so a file whose name begins with "#"
// is an article like any other.
struct ArticlePath {
    std::string path;
    bool taken = false;
};

// One article folder in use, keyed by the folder text as the site that filled it wrote it.
struct ArticleFolderEntry {
    std::string folder;
    std::vector<ArticlePath> files;
    int users = 0;
};

// The text of a list file, read with the text reader's detection, and how it was stored.
struct ListFileText {
    // None when the file could not be read or is too big to be a list.
    std::optional<std::string> text;
    TextEncoding encoding = TextEncoding::Ansi;
    bool byteOrderMark = false;
};

// Larger files are taken for unreadable: no list of that size is meant, and reading it would cost its size
// several times over in memory. The same bound as for unpacked data.
extern const std::size_t kListFileLimit;

ListFileText readListFile(const std::string& path);

// Lines at every CR LF; an empty line between two breaks is kept, a final break adds none.
std::vector<std::string> splitListLines(const std::string& text);

// One list text shared by the sites that name it: a list file, or an inline custom-title list (no path). A
// used custom title is marked by "{#}" in front of its line.
struct SharedTextList {
    std::string path;
    std::vector<std::string> lines;
    // A list file that could not be read gives no lines and is never written back.
    bool readFailed = false;
    TextEncoding encoding = TextEncoding::Ansi;
    bool byteOrderMark = false;
};

// Where a site's entry of a cache is and how many articles or lines the site may pick from it.
struct CacheUse {
    int position = 0;
    int count = 0;
};

// The three caches the sites of one run share: article folders, list files (kinds 0 to 6) and custom-title
// lists. The run makes them with its lock and drops them at its end. Every operation takes the lock, and the
// listing or reading that fills a new entry happens inside it, so a second site asking for the same folder
// waits and then shares the entry. Entries are only appended: a 1-based position stays valid for the run.
class SharedCaches {
public:
    explicit SharedCaches(RunLock& runLock) : runLock_(runLock) {}
    SharedCaches(const SharedCaches&) = delete;
    SharedCaches& operator=(const SharedCaches&) = delete;

    RunLock& runLock() const { return runLock_; }

    // The folder's entry, with the site counted among its users. An entry without files (its users have all
    // finished, or the folder held no match) is listed again with this site's filter.
    CacheUse useArticleFolder(const std::string& folder, const std::string& filter,
                              const SkippedNameReport& reportSkipped = {});
    // The path at the 1-based position when its file exists and no site took it, marked as taken when asked;
    // nothing otherwise, also for a position past the end of the list.
    std::optional<std::string> takeArticle(int entry, int position, bool mark);
    // Undoes the mark of a post that failed.
    void giveBackArticle(int entry, int position);
    // One user fewer; the last one leaves the entry without files (its folder stays, for a refill).
    void releaseArticleFolder(int entry);
    // A copy, for a look at the entry from outside.
    ArticleFolderEntry articleFolder(int entry) const;

    // The entry of the list file, read now when no entry has it.
    CacheUse useListFile(const std::string& path);
    // A copy of the 1-based line; nothing past the end.
    std::optional<std::string> listLine(int entry, int line) const;

    // The entry of the custom-title file, read now when no entry has it.
    CacheUse useCustomTitleFile(const std::string& path);
    // An entry of its own for an inline custom-title list: inline lists are never shared.
    CacheUse addInlineCustomTitles(const std::string& text);
    // The 1-based line when it is there and not used, marked "{#}" as used when asked.
    std::optional<std::string> takeCustomTitle(int entry, int line, bool mark);
    // Undoes the mark of a post that failed.
    void giveBackCustomTitle(int entry, int line, const std::string& title);
    bool customTitlesFromFile(int entry) const;
    // The lines not marked used, in order, joined by CR LF.
    std::string customTitlesLeft(int entry) const;
    // Replaces the file the titles came from by the titles left, atomically and in the encoding it was read
    // in. One writer per file at a time, and never with a snapshot older than one already written, so a site
    // that finishes after another never brings back a title the other used. Nothing is written for an inline
    // list or a file that could not be read. May be called with the run's lock held.
    bool writeBackCustomTitles(int entry);
    // A copy, for a look at the entry from outside.
    SharedTextList customTitles(int entry) const;

private:
    struct CustomTitleEntry {
        SharedTextList list;
        // Under the run's lock.
        std::uint64_t snapshotsTaken = 0;
        std::mutex writeBack;
        // Under writeBack.
        std::uint64_t newestWritten = 0;
    };

    ArticleFolderEntry* articleEntryAt(int entry);
    const SharedTextList* customListAt(int entry) const;
    SharedTextList* customListAt(int entry);

    RunLock& runLock_;
    std::deque<ArticleFolderEntry> articleFolders_;
    std::unordered_map<std::string, int> articleFolderPositions_;
    std::deque<SharedTextList> listFiles_;
    std::unordered_map<std::string, int> listFilePositions_;
    std::deque<CustomTitleEntry> customTitles_;
    std::unordered_map<std::string, int> customTitleFilePositions_;
};
