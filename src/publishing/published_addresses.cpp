/*
 * Looks for an article by title in a site's content list and keeps the addresses it finds in text
 * files, one per line. A lookup requests the list, walks its items and hands the match's address
 * to AddressLogs, which finds or adds the entry of the site's key, opens its file when none is
 * open and writes the line. Entries last until the logs are closed; one whose file failed stays in
 * the list without a file. File names are put together as GBK text but measured in UTF-8.
 */
#include "publishing/published_addresses.h"

#include "foundation/files/paths.h"
#include "foundation/text/text_primitives.h"
#include "foundation/text/web_encodings.h"
#include "foundation/tree/json_document.h"
#include "platform/code_page.h"
#include "platform/file_system.h"
#include "platform/gbk_literal.h"
#include "publishing/cms_admin.h"
#include "sites/date_time_text.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <mutex>
#include <tuple>
#include <utility>

namespace {

constexpr std::size_t kMaxNameBytes = 255;
// Files of one key opened within the same second are told apart by " (2)", " (3)" ...; past this many the
// open counts as failed.
constexpr int kMaxNameSuffix = 1000;

// The full-width form that stands for a byte a file name cannot hold on every system; null for any other.
const std::string* fullWidthForm(char byte) {
    switch (byte) {
    case '\\':
        return &GBK("＼");
    case '/':
        return &GBK("／");
    case ':':
        return &GBK("：");
    case '*':
        return &GBK("＊");
    case '?':
        return &GBK("？");
    case '|':
        return &GBK("｜");
    case '<':
        return &GBK("＜");
    case '>':
        return &GBK("＞");
    default:
        return nullptr;
    }
}

bool isDroppedFromNames(char byte) {
    return byte == '"' || byte == '\r' || byte == '\n' || byte == '\t' || byte == '\0';
}

// A Chinese character usually takes two bytes in GBK and three in UTF-8, so the GBK length would
// let names grow too long.
std::size_t nativeSize(std::string_view gbkText) {
    return transcode(gbkText, Charset::Gbk, Charset::Utf8).size();
}

std::string siteKey(const SiteRecord& site) {
    return site.domain + site.user;
}

// The name is cleaned after it has been put together, so a slash in the domain or user cannot
// point into another folder.
std::string addressFileStem(const SiteRecord& site) {
    return sanitizeFileName(site.domain + "(" + site.user + ") " + formatDateTime(0, "-"));
}

std::string nameSuffix(int attempt) {
    return attempt == 1 ? std::string() : " (" + std::to_string(attempt) + ")";
}

// A new file of that path, never one that is there already: a file of an earlier run in the same second
// keeps its addresses. -1 with errno when it cannot be made.
int createNewFile(const std::string& path) {
    return ::open(nativePath(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

// Visits each item of a content list reply until the visitor returns true; false when none did.
bool findListItem(SiteRecord& site, AccessMethod accessMethod,
                  const std::function<bool(JsonDocument&, const std::string& item)>& visit) {
    const std::string reply = site.session.get().request(
        accessMethod, cmsAddress(site, CmsAction::ContentList, site.articleCategoryId));
    JsonDocument list;
    // An empty or unreadable reply ends like a list without a match; callers cannot tell the two
    // apart.
    if (reply.empty() || !list.parse(reply))
        return false;
    const int count = list.countAt("");
    // Items count from 1: the visitor gets "[1]." first and adds a field name to it, as in
    // "[1].title".
    for (int item = 1; item <= count; ++item)
        if (visit(list, "[" + std::to_string(item) + "]."))
            return true;
    return false;
}

} // namespace

std::string sanitizeFileName(const std::string& text) {
    std::string name;
    name.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = characterLength(text, at);
        // Only one-byte characters are looked up. The second byte of a GBK character can have the
        // value of a backslash or "|", and replacing it would break the character.
        const std::string* replacement = length == 1 ? fullWidthForm(text[at]) : nullptr;
        if (replacement)
            name += *replacement;
        else if (length > 1 || !isDroppedFromNames(text[at]))
            name.append(text, at, length);
        at += length;
    }
    return name;
}

std::string fitFileName(const std::string& stem, const std::string& extension) {
    const std::size_t extensionSize = nativeSize(extension);
    // With ".txt" 251 bytes are left, enough for 83 Chinese characters of three bytes each (249);
    // the 84th would make 252 and is cut. An extension of 255 bytes or more leaves no room for the
    // stem at all.
    const std::size_t room = extensionSize < kMaxNameBytes ? kMaxNameBytes - extensionSize : 0;
    std::size_t used = 0;
    std::size_t at = 0;
    while (at < stem.size()) {
        const std::size_t length = characterLength(stem, at);
        used += nativeSize(std::string_view(stem).substr(at, length));
        if (used > room)
            break;
        at += length;
    }
    return stem.substr(0, at) + extension;
}

// The lock is kept by reference and taken again by the destructor, so it must outlive this object.
AddressLogs::AddressLogs(std::string programFolder, RunLock& runLock)
    : programFolder_(std::move(programFolder)), runLock_(runLock) {}

AddressLogs::~AddressLogs() {
    closeAddressLogs();
}

void AddressLogs::appendArticleAddress(const SiteRecord& site, const std::string& address) {
    const std::lock_guard hold(runLock_);
    const std::string key = siteKey(site);
    auto entry =
        std::find_if(entries_.begin(), entries_.end(), [&key](const Entry& e) { return e.key == key; });
    if (entry == entries_.end())
        entry = entries_.insert(entries_.end(), Entry{key, -1, std::nullopt, 0});
    // An entry has no output when it is new or when its last open or write failed; both cases open
    // a file here.
    if (!entry->output && !openEntryFile(*entry, site))
        return;
    const std::string line = address + "\r\n";
    if (entry->output->write(line) && entry->output->flush()) {
        // The size grows only after write and flush have both succeeded. With 40 bytes counted, a
        // line that fails 12 bytes in is cut back to 40.
        entry->size += line.size();
        return;
    }
    // Whatever part of the line reached the file is taken back, so it holds whole addresses only.
    std::ignore = ::ftruncate(entry->descriptor, static_cast<off_t>(entry->size));
    closeEntryFile(*entry);
}

void AddressLogs::closeAddressLogs() {
    const std::lock_guard hold(runLock_);
    for (Entry& entry : entries_)
        closeEntryFile(entry);
    // With the entries gone, a later address of the same key would start a new file.
    entries_.clear();
}

bool AddressLogs::openEntryFile(Entry& entry, const SiteRecord& site) {
    const std::string folder = programFolder_ + "/" + GBK("文章地址") + "/";
    std::vector<std::string> made;
    if (!createFolderPath(folder, made))
        return false;
    const std::string stem = addressFileStem(site);
    for (int attempt = 1; attempt <= kMaxNameSuffix; ++attempt) {
        // The suffix is passed as part of the extension, so a long stem is shortened to make room
        // for it. If the suffix were cut off, each attempt would try the same name.
        entry.descriptor = createNewFile(folder + fitFileName(stem, nameSuffix(attempt) + ".txt"));
        if (entry.descriptor >= 0) {
            entry.output.emplace(entry.descriptor, 0);
            entry.size = 0;
            return true;
        }
        // Only a name already in use is worth another attempt; a failure such as a full disk or
        // missing rights would meet the next name too.
        if (errno != EEXIST)
            return false;
    }
    return false;
}

void AddressLogs::closeEntryFile(Entry& entry) {
    // The output was built on the descriptor, so it goes first. The descriptor is then set to -1,
    // which lets a second call for the same entry do nothing.
    entry.output.reset();
    if (entry.descriptor >= 0)
        ::close(entry.descriptor);
    entry.descriptor = -1;
}

std::optional<std::string> findArticleAddress(SiteRecord& site, AccessMethod accessMethod,
                                              const std::string& title) {
    if (title.empty())
        return std::nullopt;
    std::string address;
    const bool found = findListItem(site, accessMethod, [&](JsonDocument& list, const std::string& item) {
        if (findText(list.valueAt(item + "title"), title) < 0)
            return false;
        // The first item that matches ends the search: if its address is empty, the result is
        // none, even when a later item would match too.
        address = jsonUnescape(list.valueAt(item + "indexurl"));
        return true;
    });
    return found && !address.empty() ? std::optional(address) : std::nullopt;
}

bool isArticlePosted(SiteRecord& site, AccessMethod accessMethod, const std::string& title) {
    return findListItem(site, accessMethod, [&title](JsonDocument& list, const std::string& item) {
        return jsonUnescape(list.valueAt(item + "title")) == title;
    });
}

void lookupArticleUrl(SiteRecord& site, AccessMethod accessMethod, const std::string& title,
                      AddressLogs& logs) {
    // The list is requested before appendArticleAddress takes the run's lock, so this function
    // does not hold that lock while it waits for the site.
    if (const std::optional<std::string> address = findArticleAddress(site, accessMethod, title))
        logs.appendArticleAddress(site, *address);
}
