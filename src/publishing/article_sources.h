#pragma once

#include "mainwindow/site_record.h"
#include "publishing/shared_caches.h"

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

// The next entry of a list kind 0 to 6 by the kind's picker: a line of the site's shared list file when it
// has one (read under the run's lock, copied), else of its own lines; empty when the list has none.
std::string drawListEntry(SiteRecord& site, TextListKind kind, const SharedCaches& caches);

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
