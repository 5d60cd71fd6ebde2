/*
 * Keeps the article folders, list files and custom titles of one run, so that sites naming the
 * same source pick from one copy. A source is looked up in a map that gives its 1-based position
 * in a deque; a new one is read and appended under the run's lock. Sites then take items by
 * position, mark them as used in the same locked step, and give them back when a post fails.
 * Titles still unmarked can be written back to their file, with a second lock per entry ordering
 * the writers.
 */
#include "publishing/shared_caches.h"

#include "foundation/files/file_bytes.h"
#include "foundation/files/gzip.h"
#include "foundation/files/paths.h"
#include "foundation/text/text_primitives.h"
#include "platform/file_system.h"

#include <sys/stat.h>

namespace {

constexpr std::string_view kUsedTitleMark = "{#}";

// The size is asked before any byte is read; a file that cannot be examined counts as outside the
// limit.
bool isWithinListLimit(const std::string& path) {
    struct stat info {};
    return ::stat(nativePath(path).c_str(), &info) == 0 &&
           static_cast<std::size_t>(info.st_size) <= kListFileLimit;
}

SharedTextList readSharedList(const std::string& path) {
    const ListFileText file = readListFile(path);
    SharedTextList list;
    list.path = path;
    // A failed read still makes an entry, with no lines, so the run does not try the file again.
    list.readFailed = !file.text;
    list.encoding = file.encoding;
    list.byteOrderMark = file.byteOrderMark;
    if (file.text)
        list.lines = splitListLines(*file.text);
    return list;
}

// The item at a 1-based position of an entry list or a line list; nullptr outside it.
template <typename Items> auto* itemAt(Items& items, int position) {
    // In a list of three, positions 1 to 3 give items 0 to 2; 0 and 4 give nullptr.
    return position >= 1 && static_cast<std::size_t>(position) <= items.size() ? &items[position - 1]
                                                                               : nullptr;
}

int countOf(const auto& items) {
    return static_cast<int>(items.size());
}

} // namespace

const std::size_t kListFileLimit = kGunzipLimit;

ListFileText readListFile(const std::string& path) {
    ListFileText result;
    if (!isWithinListLimit(path))
        return result;
    const std::optional<std::string> bytes = readFileBytes(path);
    if (!bytes)
        return result;
    result.text = decodeTextData(*bytes, TextEncoding::Detect, result.encoding);
    result.byteOrderMark = byteOrderMarkLength(*bytes, result.encoding) > 0;
    return result;
}

std::vector<std::string> splitListLines(const std::string& text) {
    return splitText(text, "\r\n");
}

// ---- article folders ----

CacheUse SharedCaches::useArticleFolder(const std::string& folder, const std::string& filter,
                                        const SkippedNameReport& reportSkipped) {
    std::lock_guard hold(runLock_);
    // With two folders held, a new one is entered as 3 and the append below makes that true; a
    // known folder keeps its old position.
    auto [place, isNew] = articleFolderPositions_.try_emplace(folder, countOf(articleFolders_) + 1);
    if (isNew)
        articleFolders_.push_back({folder, {}, 0});
    ArticleFolderEntry& entry = articleFolders_[place->second - 1];
    if (entry.files.empty()) {
        std::vector<std::string> paths;
        listFolderFiles(folder, filter, paths, reportSkipped);
        entry.files.reserve(paths.size());
        for (std::string& path : paths)
            entry.files.push_back({std::move(path), false});
    }
    // A refill keeps the sites that still use the entry: they pick from the new list too.
    ++entry.users;
    return {place->second, countOf(entry.files)};
}

ArticleFolderEntry* SharedCaches::articleEntryAt(int entry) {
    return itemAt(articleFolders_, entry);
}

std::optional<std::string> SharedCaches::takeArticle(int entry, int position, bool mark) {
    std::lock_guard hold(runLock_);
    ArticleFolderEntry* folder = articleEntryAt(entry);
    ArticlePath* article = folder ? itemAt(folder->files, position) : nullptr;
    // Testing and marking under one hold keeps two sites from taking the same article. The file is
    // looked for at the pick, as it may have gone since the listing.
    if (!article || article->taken || !fileExists(article->path))
        return std::nullopt;
    article->taken = mark;
    return article->path;
}

void SharedCaches::giveBackArticle(int entry, int position) {
    std::lock_guard hold(runLock_);
    ArticleFolderEntry* folder = articleEntryAt(entry);
    if (ArticlePath* article = folder ? itemAt(folder->files, position) : nullptr)
        article->taken = false;
}

void SharedCaches::releaseArticleFolder(int entry) {
    std::lock_guard hold(runLock_);
    ArticleFolderEntry* folder = articleEntryAt(entry);
    if (!folder)
        return;
    // Going from two users to one keeps the files; the last release empties them, which
    // useArticleFolder takes as the sign to list again. An extra release leaves the count at 0,
    // not below.
    if (--folder->users < 1) {
        folder->users = 0;
        folder->files = {};
    }
}

ArticleFolderEntry SharedCaches::articleFolder(int entry) const {
    std::lock_guard hold(runLock_);
    const ArticleFolderEntry* folder = itemAt(articleFolders_, entry);
    return folder ? *folder : ArticleFolderEntry{};
}

// ---- list files ----

CacheUse SharedCaches::useListFile(const std::string& path) {
    std::lock_guard hold(runLock_);
    auto [place, isNew] = listFilePositions_.try_emplace(path, countOf(listFiles_) + 1);
    if (isNew)
        listFiles_.push_back(readSharedList(path));
    return {place->second, countOf(listFiles_[place->second - 1].lines)};
}

std::optional<std::string> SharedCaches::listLine(int entry, int line) const {
    std::lock_guard hold(runLock_);
    const SharedTextList* list = itemAt(listFiles_, entry);
    const std::string* text = list ? itemAt(list->lines, line) : nullptr;
    return text ? std::optional<std::string>(*text) : std::nullopt;
}

// ---- custom titles ----

const SharedTextList* SharedCaches::customListAt(int entry) const {
    const CustomTitleEntry* titles = itemAt(customTitles_, entry);
    return titles ? &titles->list : nullptr;
}

SharedTextList* SharedCaches::customListAt(int entry) {
    CustomTitleEntry* titles = itemAt(customTitles_, entry);
    return titles ? &titles->list : nullptr;
}

CacheUse SharedCaches::useCustomTitleFile(const std::string& path) {
    std::lock_guard hold(runLock_);
    auto [place, isNew] = customTitleFilePositions_.try_emplace(path, countOf(customTitles_) + 1);
    // The entry is built in place because its mutex can be neither copied nor moved.
    if (isNew)
        customTitles_.emplace_back().list = readSharedList(path);
    return {place->second, countOf(customTitles_[place->second - 1].list.lines)};
}

CacheUse SharedCaches::addInlineCustomTitles(const std::string& text) {
    std::lock_guard hold(runLock_);
    // No map records the text, so the same inline list given twice yields two entries with marks
    // of their own.
    SharedTextList& list = customTitles_.emplace_back().list;
    list.lines = splitListLines(text);
    return {countOf(customTitles_), countOf(list.lines)};
}

std::optional<std::string> SharedCaches::takeCustomTitle(int entry, int line, bool mark) {
    std::lock_guard hold(runLock_);
    SharedTextList* list = customListAt(entry);
    std::string* title = list ? itemAt(list->lines, line) : nullptr;
    // A line whose own text begins with the mark also counts as used.
    if (!title || title->starts_with(kUsedTitleMark))
        return std::nullopt;
    // Copied before the mark goes in, so the caller gets the plain title to post and to hand to
    // giveBackCustomTitle, which overwrites the whole line.
    std::string taken = *title;
    if (mark)
        title->insert(0, kUsedTitleMark);
    return taken;
}

void SharedCaches::giveBackCustomTitle(int entry, int line, const std::string& title) {
    std::lock_guard hold(runLock_);
    SharedTextList* list = customListAt(entry);
    if (std::string* text = list ? itemAt(list->lines, line) : nullptr)
        *text = title;
}

bool SharedCaches::customTitlesFromFile(int entry) const {
    std::lock_guard hold(runLock_);
    const SharedTextList* list = customListAt(entry);
    return list && !list->path.empty();
}

std::string SharedCaches::customTitlesLeft(int entry) const {
    std::lock_guard hold(runLock_);
    const SharedTextList* list = customListAt(entry);
    std::string left;
    if (!list)
        return left;
    bool first = true;
    for (const std::string& line : list->lines) {
        if (line.starts_with(kUsedTitleMark))
            continue;
        // The flag, not an empty result, decides on the break: lines "" and "B" give CR LF and
        // "B", where a test for empty text would lose the first line.
        if (!first)
            left += "\r\n";
        left += line;
        first = false;
    }
    return left;
}

// Snapshots are numbered under the run's lock, where the marks change, and a write never replaces a newer
// snapshot's: the file's lock is never held while waiting for the run's lock, so a caller may hold it.
bool SharedCaches::writeBackCustomTitles(int entry) {
    std::unique_lock hold(runLock_);
    CustomTitleEntry* titles = itemAt(customTitles_, entry);
    if (!titles || titles->list.path.empty() || titles->list.readFailed)
        return false;
    const SharedTextList& list = titles->list;
    const std::string path = list.path;
    const TextEncoding encoding = list.encoding;
    const bool byteOrderMark = list.byteOrderMark;
    // Takes the run's lock a second time, which its re-entrance allows; text and number thus
    // belong to the same state of the marks.
    const std::string left = customTitlesLeft(entry);
    const std::uint64_t snapshot = ++titles->snapshotsTaken;
    hold.unlock();

    std::lock_guard oneWriterPerFile(titles->writeBack);
    // If snapshot 5 was written while 4 waited here, 4 returns false and the file keeps the newer
    // list.
    if (snapshot < titles->newestWritten)
        return false;
    // Recorded before the write, so an older snapshot stays out even when this write fails.
    titles->newestWritten = snapshot;
    return writeTextWithEncoding(path, left, encoding, nullptr, !byteOrderMark);
}

SharedTextList SharedCaches::customTitles(int entry) const {
    std::lock_guard hold(runLock_);
    const SharedTextList* list = customListAt(entry);
    return list ? *list : SharedTextList{};
}
