#pragma once

#include "settings/ini_document.h"
#include "settings/settings_file.h"
#include "settings/typed_values.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// FileBacked: the file is held open and every edit reaches it at once. Memory: the document reaches the file
// only through save.
// FileBacked rewrites the file in place, so a kill or a full disk in the middle of a write leaves it torn or
// cut; the program itself never uses it, and the settings file must not: only Memory, whose save replaces
// the file as a whole, keeps it whole.
enum class SettingsStoreMode { FileBacked = 0, Memory = 1 };

// A byte value of a named section, for writing many at once.
struct SectionByteValue {
    std::string section;
    std::string key;
    std::string bytes;
};

// One settings document in memory, bound to one file. Texts are GBK.
//
// Every public operation is atomic: the store has a lock of its own, and holdLock() keeps it for several
// operations in a row. The section chosen by selectSection belongs to the calling thread, so a worker that
// selects its site's section never redirects what another thread writes. The store shows messages only
// through prompts() and never while it holds its lock; the caller of holdLock() should not wait for
// another thread, nor let the windows process events, while it keeps the lock.
//
// Edits answer 0 done, 1 section missing, 2 key missing, -1 failed (the file of a file-backed store could not
// follow the edit; the edit stays in the document and the file is brought up to date by the next edit that
// succeeds in writing).
class SettingsStore {
public:
    SettingsStore();
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // A store with the same document, paths and mode, and the calling thread's section. A file-backed
    // original keeps its file to itself: the copy works on its document alone.
    std::unique_ptr<SettingsStore> copy() const;

    [[nodiscard]] std::unique_lock<std::recursive_mutex> holdLock() const;

    // The document.
    void close();
    // Writes the whole document to the file last loaded; false when it could not be written (the old file
    // then stays whole).
    bool save();
    bool loadFile(const std::string& path, bool memoryOnly);
    void reload();
    int writeItem(const std::string& section, const std::string& key, const std::string& value);
    std::string readItem(const std::string& section, const std::string& key,
                         const std::string& defaultText = {}, bool emptyIsMissing = false) const;
    int listSectionsWithKey(const std::string& key, std::vector<std::string>& names) const;
    int listKeysWithValue(const std::string& value, std::vector<std::string>& names,
                          const std::string& section = {}) const;
    // The sections that reads find, as the document holds them, with names beginning with the prefix.
    std::vector<std::string> readableSections(const std::string& prefix) const;
    // To another file, or to the file last loaded when the path is empty; the store stays bound to its file.
    bool saveAs(const std::string& path = {});
    int listSections(std::vector<std::string>& names, const std::string& include = {},
                     const std::string& exclude = {}) const;
    int listKeys(std::vector<std::string>& names, const std::string& keyInclude = {},
                 const std::string& keyExclude = {}, const std::string& section = {},
                 const std::string& sectionInclude = {}, const std::string& sectionExclude = {}) const;
    // An empty key deletes the whole section.
    int deleteItem(const std::string& section, const std::string& key = {});
    int renameSection(const std::string& oldName, const std::string& newName);
    int renameKey(const std::string& section, const std::string& oldKey, const std::string& newKey);
    // The document up to its first zero byte.
    std::string getText() const;
    void setText(const std::string& text, bool append = false);
    SettingsStoreMode getMode() const;

    // Typed values of the calling thread's section.
    bool open(const std::string& path, SettingsStoreMode mode = SettingsStoreMode::FileBacked);
    void selectSection(const std::string& section);
    std::string readBytes(const std::string& key, const std::string& defaultBytes = {}) const;
    bool writeBytes(const std::string& key, const std::string& bytes);
    // Each as writeBytes writes it, with one wait for the disk for them all; true when every one was taken (a
    // value that was not keeps its old file).
    bool writeByteValues(const std::vector<SectionByteValue>& values);
    bool writeText(const std::string& key, const std::string& text);
    std::string readText(const std::string& key, const std::string& defaultText = {}) const;
    bool writeNumber(const std::string& key, double number);
    double readNumber(const std::string& key, double defaultNumber = 0) const;
    bool writeBool(const std::string& key, bool flag);
    // True only for a stored "真".
    bool readBool(const std::string& key, bool defaultFlag = false) const;
    // False only for a stored "假".
    bool readBoolUnlessFalse(const std::string& key, bool defaultFlag = false) const;
    bool writeDate(const std::string& key, const DateTime& time);
    DateTime readDate(const std::string& key, const DateTime& defaultTime = {}) const;
    std::string getPath() const;

private:
    template <typename Edit> int runEdit(Edit&& edit);
    void closeLocked();
    bool loadFileLocked(const std::string& path, bool memoryOnly);
    bool saveToLocked(const std::string& path);
    bool mirrorChanges(std::string& failure);
    bool writeFileFrom(std::size_t from, std::optional<std::size_t> length, int& error);
    std::string lineSource() const;
    std::string selectedSection() const;

    mutable std::recursive_mutex mutex_;
    IniDocument document_;
    HeldFile heldFile_;
    std::string bufferPath_;
    std::string settingsPath_;
    SettingsStoreMode mode_ = SettingsStoreMode::FileBacked;
    // For a held file: from here on the file may differ from the document, since a write into it failed.
    std::optional<std::size_t> unsyncedFrom_;
    std::uint64_t id_;
};
