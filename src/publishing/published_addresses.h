#pragma once

#include "foundation/files/file_bytes.h"
#include "http/http_session.h"
#include "publishing/run_lock.h"
#include "sites/site_record.h"

#include <optional>
#include <string>
#include <vector>

// A text made fit for a file name: \ / : * ? | < > become their full-width forms, double quotes, CR, LF, TAB
// and NUL are dropped. Nothing else changes; the text is neither cut nor trimmed.
std::string sanitizeFileName(const std::string& text);

// The file name stem + extension (the extension with its dot, e.g. ".txt"), the stem cut at a character
// boundary so that the name's UTF-8 form on disk fits the file system's 255 bytes.
std::string fitFileName(const std::string& stem, const std::string& extension);

// The run's address files in "文章地址" of the program folder, one per domain+user key, each named by domain,
// user and the time it was opened. Every address is written through at once, so a run that is killed keeps
// what it logged. Made per run; thread-safe: every call takes the run's lock.
class AddressLogs {
public:
    AddressLogs(std::string programFolder, RunLock& runLock);
    ~AddressLogs();
    AddressLogs(const AddressLogs&) = delete;
    AddressLogs& operator=(const AddressLogs&) = delete;

    // Opens the key's file at its first address. A file that could not be opened or written is tried again
    // at the next address of the key; what was written stays in the old file.
    void appendArticleAddress(const SiteRecord& site, const std::string& address);
    void closeAddressLogs();

private:
    struct Entry {
        std::string key;
        int descriptor = -1;
        std::optional<FileOutput> output;
        // Bytes of whole lines written: a line cut short by a full disk is taken back.
        std::size_t size = 0;
    };

    bool openEntryFile(Entry& entry, const SiteRecord& site);
    static void closeEntryFile(Entry& entry);

    std::string programFolder_;
    RunLock& runLock_;
    std::vector<Entry> entries_;
};

// The address of the first item of the content list of the site's article category whose title, as the
// reply writes it, contains title; none when the list cannot be read or no item matches, or the address is
// empty.
std::optional<std::string> findArticleAddress(SiteRecord& site, AccessMethod accessMethod,
                                              const std::string& title);

// Whether an item of that list has the title exactly, once unescaped: the check before a retry, so an
// article is never posted twice.
bool isArticlePosted(SiteRecord& site, AccessMethod accessMethod, const std::string& title);

// After a successful post: the article's address appended to the site's address file, when it is found.
void lookupArticleUrl(SiteRecord& site, AccessMethod accessMethod, const std::string& title,
                      AddressLogs& logs);
