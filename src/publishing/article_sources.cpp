/*
 * Loads a site's articles, word lists and custom titles for a run and gives them back at its end.
 * A word list that names an existing path lives in SharedCaches, and the site keeps its count and
 * entry number; an inline one stays in the record with entry 0, and WordList reads from whichever
 * applies. Entry numbers hold for one run: resetCachePositions clears them, the load functions set
 * them, and releaseSiteCaches uses them to return what the site took.
 */
#include "publishing/article_sources.h"

#include "foundation/files/paths.h"
#include "foundation/text/text_primitives.h"
#include "platform/event_pump.h"
#include "platform/file_system.h"
#include "platform/gbk_literal.h"
#include "settings/settings_store.h"
#include "sites/run_log.h"
#include "sites/site_list_persistence.h"

#include <filesystem>
#include <mutex>
#include <system_error>

namespace {

SkippedNameReport skippedNameLogger(int siteIndex) {
    return [siteIndex](const std::string& shownPath) {
        writeLogLine(GBK("文件名无法用GBK表示，已跳过：") + shownPath, siteIndex);
    };
}

// A missing path counts as a folder so that readArticleBlocks sends it to the listing, where it
// adds no blocks, instead of trying to open it. The error_code overloads keep a file system error
// from throwing.
bool isFolderOrMissing(const std::string& path) {
    std::error_code error;
    return !std::filesystem::exists(nativePath(path), error) ||
           std::filesystem::is_directory(nativePath(path), error);
}

std::string blockSeparator(std::string_view separator) {
    // A setting typed as ### followed by backslash n cuts at ### plus CR LF; an empty one makes
    // each line a block.
    return separator.empty() ? std::string("\r\n") : replaceText(separator, "\\n", "\r\n");
}

void appendFileBlocks(const std::string& path, const std::string& separator,
                      std::vector<std::string>& blocks) {
    const ListFileText file = readListFile(path);
    if (!file.text)
        return;
    for (const std::string& piece : splitText(*file.text, separator)) {
        // Trimming comes before the test, so a piece of spaces alone gives no empty paragraph: A,
        // a blank line and B, cut at CR LF, give two blocks.
        const std::string block = trimSpaces(piece);
        if (!block.empty())
            blocks.push_back(GBK("<p>　　") + block + "</p>");
    }
}

} // namespace

// The members are references into site, so a write through the result changes the record, and the
// result must not outlive it.
TextListFields textListFields(SiteRecord& site, TextListKind kind) {
    switch (kind) {
    case TextListKind::Tags:
        return {site.tagData, site.tagLines, site.tagCount, site.tagPicker};
    case TextListKind::ShortTitles:
        return {site.shortTitleData, site.shortTitleLines, site.shortTitleCount, site.shortTitlePicker};
    case TextListKind::Authors:
        return {site.authorData, site.authorLines, site.authorCount, site.authorPicker};
    case TextListKind::BodyInsertWords:
        return {site.bodyInsertData, site.bodyInsertLines, site.bodyInsertCount, site.bodyInsertPicker};
    case TextListKind::TailInsertWords:
        return {site.tailInsertData, site.tailInsertLines, site.tailInsertCount, site.tailInsertPicker};
    case TextListKind::TitleInsertWords:
        return {site.titleInsertData, site.titleInsertLines, site.titleInsertCount, site.titleInsertPicker};
    case TextListKind::Keywords:
    case TextListKind::CustomTitles:
        break;
    }
    return {site.keywordData, site.keywordLines, site.keywordCount, site.keywordPicker};
}

// The entry is copied while the fields are references, so build a WordList after loadListSource
// has run; a later change of entry would not reach it.
WordList::WordList(SiteRecord& site, TextListKind kind, SharedCaches& caches)
    : fields_(textListFields(site, kind)), entry_(site.listCacheEntry[static_cast<std::size_t>(kind)]),
      caches_(caches) {}

std::string WordList::line(std::int32_t number) const {
    if (entry_ != 0)
        return caches_.listLine(entry_, number).value_or(std::string());
    // Number 1 is index 0. Number 0 wraps to a huge index, fails the bounds test and reads as
    // empty.
    const auto index = static_cast<std::size_t>(number - 1);
    return index < fields_.lines.size() ? fields_.lines[index] : std::string();
}

std::vector<std::string> WordList::allLines() const {
    if (entry_ == 0)
        return fields_.lines;
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(fields_.count));
    // One hold for the whole list rather than one per line.
    std::lock_guard hold(caches_.runLock());
    // A line that cannot be read is added as an empty string, so the result has count entries and
    // line n stays at index n - 1.
    for (std::int32_t number = 1; number <= fields_.count; ++number)
        lines.push_back(line(number));
    return lines;
}

bool isFileSource(const std::string& listData) {
    return fileExists(listData);
}

void resetCachePositions(SiteRecord& site) {
    // Zero means no entry: WordList then reads the site's own lines, and releaseSiteCaches returns
    // at once.
    site.articleCacheEntry = 0;
    site.listCacheEntry.fill(0);
    site.customTitleCacheEntry = 0;
}

void loadArticleList(SiteRecord& site, int siteIndex, SharedCaches& caches) {
    site.articlePicker.reset();
    site.articleIndex = 0;
    const CacheUse use =
        caches.useArticleFolder(site.articleFolder, site.fileFilter, skippedNameLogger(siteIndex));
    pumpEvents();
    // Count and entry belong together, as the count bounds the numbers asked of that entry.
    site.articleCount = use.count;
    site.articleCacheEntry = use.position;
}

void loadListSource(TextListKind kind, SiteRecord& site, SharedCaches& caches) {
    TextListFields list = textListFields(site, kind);
    std::int32_t& entry = site.listCacheEntry[static_cast<std::size_t>(kind)];
    if (isFileSource(list.data)) {
        // The record's own lines are left as they were; a non-zero entry makes WordList pass them
        // by.
        const CacheUse use = caches.useListFile(list.data);
        pumpEvents();
        list.count = use.count;
        entry = use.position;
        return;
    }
    list.lines = splitListLines(list.data);
    list.count = static_cast<std::int32_t>(list.lines.size());
    // Without this, an entry left from a list file would still be read in place of the new lines.
    entry = 0;
}

void loadCustomTitles(SiteRecord& site, SharedCaches& caches) {
    site.customTitlePicker.reset();
    site.customTitleCounter = 0;
    // Inline titles also get a cache entry, because titles are taken and given back by entry
    // number whatever their source.
    const CacheUse use = isFileSource(site.customTitleData)
                             ? caches.useCustomTitleFile(site.customTitleData)
                             : caches.addInlineCustomTitles(site.customTitleData);
    pumpEvents();
    site.customTitleCount = use.count;
    site.customTitleCacheEntry = use.position;
}

std::vector<std::string> readArticleBlocks(const std::vector<std::string>& paths, std::string_view separator,
                                           int siteIndex) {
    const std::string cut = blockSeparator(separator);
    std::vector<std::string> blocks;
    for (const std::string& path : paths) {
        pumpEvents();
        if (!isFolderOrMissing(path)) {
            appendFileBlocks(path, cut, blocks);
            continue;
        }
        std::vector<std::string> files;
        listFolderFiles(path, "*.htm|*.txt", files, skippedNameLogger(siteIndex));
        for (const std::string& file : files)
            appendFileBlocks(file, cut, blocks);
    }
    return blocks;
}

std::vector<std::int32_t> parseIntList(const std::vector<std::string>& texts) {
    std::vector<std::int32_t> numbers;
    numbers.reserve(texts.size());
    for (const std::string& text : texts)
        numbers.push_back(readInteger(text));
    return numbers;
}

void storeInlineTitles(SiteRecord& site, int siteIndex, const std::string& titlesLeft, SettingsStore& store,
                       std::atomic<bool>& configDirty) {
    site.customTitleData = titlesLeft;
    {
        // The selected section is state of the store, so selecting and writing share one hold;
        // otherwise another thread could switch the section in between and the titles would land
        // there.
        const auto hold = store.holdLock();
        store.selectSection(siteSectionName(siteIndex));
        store.writeText(GBK("指定标题数据"), titlesLeft);
    }
    configDirty = true;
}

void releaseSiteCaches(const SiteRecord& site, int siteIndex, SharedCaches& caches, InlineTitlesSink& sink) {
    if (site.articleCacheEntry <= 0)
        return;
    // The folder is released before the custom-title tests, so a site without custom titles still
    // gives up its use of it.
    caches.releaseArticleFolder(site.articleCacheEntry);
    if (!site.customTitles || !site.customTitlesDeleteUsed || site.customTitleCacheEntry <= 0)
        return;
    // Titles from a file are written back by the cache. The record is const here, so inline titles
    // go to the sink, which can update it.
    if (caches.customTitlesFromFile(site.customTitleCacheEntry))
        caches.writeBackCustomTitles(site.customTitleCacheEntry);
    else
        sink.keepInlineTitles(siteIndex, caches.customTitlesLeft(site.customTitleCacheEntry));
}
