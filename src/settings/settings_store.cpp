#include "settings/settings_store.h"

#include "platform/file_system.h"
#include "platform/gbk_literal.h"
#include "platform/prompts.h"
#include "settings/byte_value_files.h"
#include "settings/settings_enumerations.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <locale.h>
#include <unordered_map>

namespace {

std::atomic<std::uint64_t> nextStoreId{1};

// Sections chosen by this thread, per store. Store ids are never reused, so an entry left by a destroyed
// store names nothing; the map goes with its thread.
thread_local std::unordered_map<std::uint64_t, std::string> sectionsOfThisThread;

// The system's error text in English, whatever the process locale (it is shown as GBK text).
std::string systemErrorText(int error) {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return strerror_l(error, locale);
}

// The message box names the file and the system's error, never the document: it holds passwords.
void reportFileFailure(const std::string& details) {
    const std::string& title = GBK("信息：");
    prompts().showMessage(GBK("配置模块出现意外，可能导致无法正常保存！详情请咨询砚汀。"), title,
                          MessageIcon::Warning);
    prompts().showMessage(details, title, MessageIcon::None);
}

} // namespace

SettingsStore::SettingsStore() : id_(nextStoreId++) {}

SettingsStore::~SettingsStore() {
    close();
}

std::unique_ptr<SettingsStore> SettingsStore::copy() const {
    std::lock_guard lock(mutex_);
    auto twin = std::make_unique<SettingsStore>();
    twin->document_.assign(document_.text());
    twin->bufferPath_ = bufferPath_;
    twin->settingsPath_ = settingsPath_;
    twin->mode_ = mode_;
    twin->selectSection(selectedSection());
    return twin;
}

std::unique_lock<std::recursive_mutex> SettingsStore::holdLock() const {
    return std::unique_lock<std::recursive_mutex>(mutex_);
}

template <typename Edit> int SettingsStore::runEdit(Edit&& edit) {
    std::string failure;
    int result;
    {
        std::lock_guard lock(mutex_);
        result = edit();
        if (!mirrorChanges(failure))
            result = -1;
        else if (result == -1)
            failure = bufferPath_;
    }
    if (!failure.empty())
        reportFileFailure(failure);
    return result;
}

// The held file follows the document: a change that keeps the length writes its own bytes, any other rewrites
// the file from the first changed byte on and cuts it to the document's length.
bool SettingsStore::mirrorChanges(std::string& failure) {
    if (!heldFile_.isOpen())
        return true;
    const std::vector<DocumentChange> changes = document_.takeChanges();
    if (changes.empty() && !unsyncedFrom_)
        return true;
    std::size_t from = unsyncedFrom_.value_or(document_.size());
    for (const DocumentChange& change : changes)
        from = std::min(from, change.offset);
    const bool keepsLength =
        !unsyncedFrom_ && changes.size() == 1 && changes[0].erased == changes[0].inserted;
    int error = 0;
    if (!writeFileFrom(from, keepsLength ? std::optional(changes[0].inserted) : std::nullopt, error)) {
        unsyncedFrom_ = from;
        failure = bufferPath_ + ": " + systemErrorText(error);
        return false;
    }
    unsyncedFrom_.reset();
    return true;
}

bool SettingsStore::writeFileFrom(std::size_t from, std::optional<std::size_t> length, int& error) {
    FileOutput output = heldFile_.outputAt(from);
    std::size_t left = length.value_or(document_.size() - from);
    document_.forEachPiece(from, [&](std::string_view piece) {
        piece = piece.substr(0, left);
        left -= piece.size();
        return output.write(piece) && left > 0;
    });
    if (!output.flush()) {
        error = output.error();
        return false;
    }
    if (!length && !heldFile_.truncate(document_.size())) {
        error = heldFile_.error();
        return false;
    }
    return true;
}

void SettingsStore::close() {
    std::lock_guard lock(mutex_);
    closeLocked();
}

void SettingsStore::closeLocked() {
    heldFile_.close();
    document_.setChangeTracking(false);
    document_.assign({});
    unsyncedFrom_.reset();
}

bool SettingsStore::save() {
    std::lock_guard lock(mutex_);
    return saveToLocked(bufferPath_);
}

bool SettingsStore::saveAs(const std::string& path) {
    std::lock_guard lock(mutex_);
    return saveToLocked(path.empty() ? bufferPath_ : path);
}

bool SettingsStore::saveToLocked(const std::string& path) {
    if (heldFile_.isOpen() && path == bufferPath_) {
        int error = 0;
        const bool written = writeFileFrom(0, std::nullopt, error) && heldFile_.sync();
        if (written)
            unsyncedFrom_.reset();
        return written;
    }
    const ReplacementLock lock(path);
    if (!lock.isFree())
        return false;
    AtomicFileWriter writer(path, kSettingsFileMode);
    return document_.forEachPiece(0, [&](std::string_view piece) { return writer.write(piece); }) &&
           writer.commit();
}

bool SettingsStore::loadFile(const std::string& path, bool memoryOnly) {
    std::lock_guard lock(mutex_);
    return loadFileLocked(path, memoryOnly);
}

// Unless memory only, the file stays open and locked; when it cannot be, the document holds what could be
// read.
bool SettingsStore::loadFileLocked(const std::string& path, bool memoryOnly) {
    closeLocked();
    bufferPath_ = path;
    std::optional<std::string> bytes;
    if (!memoryOnly && heldFile_.open(path)) {
        bytes = heldFile_.readAll();
        // Edits must never reach a file whose bytes the document does not hold.
        if (!bytes)
            heldFile_.close();
    }
    if (!bytes)
        bytes = readFileBytes(path);
    document_.assign(bytes ? std::string_view(*bytes) : std::string_view());
    document_.setChangeTracking(heldFile_.isOpen());
    return memoryOnly || heldFile_.isOpen();
}

void SettingsStore::reload() {
    std::lock_guard lock(mutex_);
    if (const auto bytes = readFileBytes(bufferPath_)) {
        document_.assign(*bytes);
        unsyncedFrom_.reset();
    }
}

int SettingsStore::writeItem(const std::string& section, const std::string& key, const std::string& value) {
    return runEdit([&] { return document_.writeItem(section, key, value); });
}

std::string SettingsStore::readItem(const std::string& section, const std::string& key,
                                    const std::string& defaultText, bool emptyIsMissing) const {
    std::lock_guard lock(mutex_);
    const auto value = document_.readItem(section, key);
    if (!value || (emptyIsMissing && value->empty()))
        return defaultText;
    return *value;
}

int SettingsStore::deleteItem(const std::string& section, const std::string& key) {
    return runEdit([&] { return document_.deleteItem(section, key); });
}

int SettingsStore::renameSection(const std::string& oldName, const std::string& newName) {
    return runEdit([&] { return document_.renameSection(oldName, newName); });
}

int SettingsStore::renameKey(const std::string& section, const std::string& oldKey,
                             const std::string& newKey) {
    return runEdit([&] { return document_.renameKey(section, oldKey, newKey); });
}

std::string SettingsStore::getText() const {
    std::lock_guard lock(mutex_);
    std::string text = document_.text();
    text.resize(std::min(text.size(), text.find('\0')));
    return text;
}

void SettingsStore::setText(const std::string& text, bool append) {
    runEdit([&] {
        if (append) {
            document_.replace(document_.size(), 0, text);
        } else {
            document_.assign(text);
            if (heldFile_.isOpen())
                unsyncedFrom_ = 0;
        }
        return 0;
    });
}

SettingsStoreMode SettingsStore::getMode() const {
    std::lock_guard lock(mutex_);
    return mode_;
}

// In a file-backed store the listings read the held file.
std::string SettingsStore::lineSource() const {
    if (heldFile_.isOpen())
        return heldFile_.readAll().value_or(std::string());
    return document_.text();
}

int SettingsStore::listSections(std::vector<std::string>& names, const std::string& include,
                                const std::string& exclude) const {
    std::lock_guard lock(mutex_);
    names = listSectionNames(lineSource(), include, exclude);
    return static_cast<int>(names.size());
}

std::vector<std::string> SettingsStore::readableSections(const std::string& prefix) const {
    std::lock_guard lock(mutex_);
    return document_.sectionNames(prefix);
}

int SettingsStore::listKeys(std::vector<std::string>& names, const std::string& keyInclude,
                            const std::string& keyExclude, const std::string& section,
                            const std::string& sectionInclude, const std::string& sectionExclude) const {
    std::lock_guard lock(mutex_);
    names = listKeyNames(lineSource(),
                         KeyListFilter{keyInclude, keyExclude, section, sectionInclude, sectionExclude});
    return static_cast<int>(names.size());
}

int SettingsStore::listSectionsWithKey(const std::string& key, std::vector<std::string>& names) const {
    std::lock_guard lock(mutex_);
    names = listSectionNamesWithKey(document_.text(), key);
    return static_cast<int>(names.size());
}

int SettingsStore::listKeysWithValue(const std::string& value, std::vector<std::string>& names,
                                     const std::string& section) const {
    std::lock_guard lock(mutex_);
    names = listKeyNamesWithValue(document_.text(), value, section);
    return static_cast<int>(names.size());
}

bool SettingsStore::open(const std::string& path, SettingsStoreMode mode) {
    std::lock_guard lock(mutex_);
    settingsPath_ = path;
    mode_ = mode;
    return loadFileLocked(path, mode == SettingsStoreMode::Memory);
}

void SettingsStore::selectSection(const std::string& section) {
    sectionsOfThisThread[id_] = section;
}

std::string SettingsStore::selectedSection() const {
    const auto found = sectionsOfThisThread.find(id_);
    return found == sectionsOfThisThread.end() ? std::string() : found->second;
}

std::string SettingsStore::readBytes(const std::string& key, const std::string& defaultBytes) const {
    const std::string bytes =
        readFileBytes(byteValueFilePath(getPath(), selectedSection(), key)).value_or("");
    return bytes.empty() ? defaultBytes : bytes;
}

bool SettingsStore::writeBytes(const std::string& key, const std::string& bytes) {
    return writeByteValues({SectionByteValue{selectedSection(), key, bytes}});
}

bool SettingsStore::writeByteValues(const std::vector<SectionByteValue>& values) {
    const std::string settingsPath = getPath();
    // An existing folder is fine; a missing folder above it makes the writes fail.
    makeDirectory(byteValueFolder(settingsPath));
    std::vector<FileReplacement> files;
    files.reserve(values.size());
    for (const SectionByteValue& value : values)
        files.push_back(
            FileReplacement{byteValueFilePath(settingsPath, value.section, value.key), value.bytes});
    return replaceFilesAtomically(files, kSettingsFileMode);
}

bool SettingsStore::writeText(const std::string& key, const std::string& text) {
    return writeItem(selectedSection(), key, encodeLineBreaks(text)) == 0;
}

std::string SettingsStore::readText(const std::string& key, const std::string& defaultText) const {
    return decodeLineBreaks(readItem(selectedSection(), key, encodeLineBreaks(defaultText)));
}

bool SettingsStore::writeNumber(const std::string& key, double number) {
    return writeItem(selectedSection(), key, formatNumber(number)) == 0;
}

double SettingsStore::readNumber(const std::string& key, double defaultNumber) const {
    return parseNumber(readItem(selectedSection(), key, formatNumber(defaultNumber)));
}

bool SettingsStore::writeBool(const std::string& key, bool flag) {
    return writeItem(selectedSection(), key, flag ? trueText() : falseText()) == 0;
}

bool SettingsStore::readBool(const std::string& key, bool defaultFlag) const {
    return readItem(selectedSection(), key, defaultFlag ? trueText() : falseText()) == trueText();
}

bool SettingsStore::readBoolUnlessFalse(const std::string& key, bool defaultFlag) const {
    return readItem(selectedSection(), key, defaultFlag ? trueText() : falseText()) != falseText();
}

bool SettingsStore::writeDate(const std::string& key, const DateTime& time) {
    return writeItem(selectedSection(), key, formatDate(time)) == 0;
}

DateTime SettingsStore::readDate(const std::string& key, const DateTime& defaultTime) const {
    return parseDate(readItem(selectedSection(), key, formatDate(defaultTime)));
}

std::string SettingsStore::getPath() const {
    std::lock_guard lock(mutex_);
    return settingsPath_;
}
