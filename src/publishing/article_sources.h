#pragma once

#include "publishing/shared_caches.h"
#include "sites/site_record.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class SettingsStore;

// A site's fields for one text list of kinds 0 to 6.
struct TextListFields {
    std::string& data;
    std::vector<std::string>& lines;
    std::int32_t& count;
    RandomPicker& picker;
};
TextListFields textListFields(SiteRecord& site, TextListKind kind);

// A site's list of one kind 0 to 6: its own lines, or the shared list file its cache entry names (read under
// the run's lock, copied). A line that is not there reads as empty.
class WordList {
public:
    WordList(SiteRecord& site, TextListKind kind, SharedCaches& caches);

    std::int32_t count() const { return fields_.count; }
    std::string line(std::int32_t number) const;
    // Each entry once before any comes again, across the articles of the run.
    std::string drawLine() { return line(fields_.picker.draw(1, fields_.count)); }
    std::vector<std::string> allLines() const;

private:
    TextListFields fields_;
    std::int32_t entry_;
    SharedCaches& caches_;
};

// A list's setting is a file source when the whole text names an existing path; otherwise it is the list.
bool isFileSource(const std::string& listData);

// Where a site stands in the caches of the last run is no use to the next one: the run clears it at its
// start.
void resetCachePositions(SiteRecord& site);

// The site's article list: its entry of the article-folder cache and its count; the picker is emptied and the
// index set to 0. Names left out of the listing are logged for the site (1-based index).
void loadArticleList(SiteRecord& site, int siteIndex, SharedCaches& caches);

// The count and the entry (a list file) or the site's own lines (an inline list) of a list kind 0 to 6. The
// kind's picker is left to the caller.
void loadListSource(TextListKind kind, SiteRecord& site, SharedCaches& caches);

// The site's custom titles: a shared entry for a file, an entry of its own for an inline list; the picker is
// emptied and the counter set to 0.
void loadCustomTitles(SiteRecord& site, SharedCaches& caches);

// The paragraph blocks of the article files and folders (their ".htm" and ".txt" files, one level) cut at
// the separator ("\n" written as backslash n stands for CR LF; empty is CR LF). Paths that do not exist are
// passed over.
std::vector<std::string> readArticleBlocks(const std::vector<std::string>& paths, std::string_view separator,
                                           int siteIndex);

// One number per text, as the program reads numbers (0 for a text that is none).
std::vector<std::int32_t> parseIntList(const std::vector<std::string>& texts);

// Where the titles left of a site's inline custom-title list go when the site finishes. The run's sink works
// on the user-interface thread, since the editor may be showing the site: storeInlineTitles, then the tag of
// "按钮输入标题列表" when the site is the one shown.
class InlineTitlesSink {
public:
    virtual ~InlineTitlesSink() = default;
    virtual void keepInlineTitles(int siteIndex, const std::string& titlesLeft) = 0;
};

// The record and its settings section ("指定标题数据") take the titles left, and the configuration is
// changed.
void storeInlineTitles(SiteRecord& site, int siteIndex, const std::string& titlesLeft, SettingsStore& store,
                       std::atomic<bool>& configDirty);

// What a finishing site gives back: its user count of the article folder and, when it deletes used titles,
// the titles left, to their file or, for an inline list, to the sink. Nothing for a site whose lists were not
// loaded in this run.
void releaseSiteCaches(const SiteRecord& site, int siteIndex, SharedCaches& caches, InlineTitlesSink& sink);
