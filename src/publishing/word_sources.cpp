/*
 * Fills an article's keywords, tags, short title and author, and holds the line and word helpers
 * this rests on. fillWordFields bundles the article's texts and, for each of the three word
 * fields, has wordField pick the site's members and wordsByMode choose the source: the article
 * itself, its category, a keyword service or the site's word list. The results go straight into
 * the site record, replacing what the last article left there. The line helpers share one line
 * cutter, so they agree on where a line ends.
 */
#include "publishing/word_sources.h"

#include "foundation/cleaning/tag_masker.h"
#include "foundation/cleaning/word_segmenter.h"
#include "foundation/files/paths.h"
#include "foundation/random/random_source.h"
#include "foundation/text/text_helpers.h"
#include "foundation/text/text_primitives.h"
#include "foundation/tree/tree_item_table.h"
#include "publishing/article_sources.h"
#include "publishing/keyword_services.h"
#include "publishing/service_settings.h"

#include <cstddef>
#include <string_view>

namespace {

constexpr int kDefaultKeywordCount = 5;

// The text is a view into the caller's string and must not be used once that string changes.
struct TextLine {
    std::string_view text;
    // Where the next line starts (the text's size after the last one).
    std::size_t next = 0;
};

// LF never occurs as the second byte of a GBK character, so lines are cut by bytes.
TextLine lineAt(std::string_view text, std::size_t start) {
    const std::size_t feed = text.find('\n', start);
    const std::size_t end = feed == std::string_view::npos ? text.size() : feed;
    std::string_view line = text.substr(start, end - start);
    // A CR goes only when an LF follows it: "a\r\nb" gives "a" with the next line at 3, while a CR
    // at the very end of the text stays in the line.
    if (feed != std::string_view::npos && !line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return {line, feed == std::string_view::npos ? text.size() : feed + 1};
}

// Calls visit for each line until it returns false. An empty text gives no call, and an LF at the
// end does not add an empty last line.
template <typename Visit> void forEachLine(std::string_view text, Visit visit) {
    for (std::size_t start = 0; start < text.size();) {
        const TextLine line = lineAt(text, start);
        if (!visit(line))
            return;
        start = line.next;
    }
}

std::string visibleLineText(std::string_view line) {
    TagMasker masker;
    return trimSpaces(masker.mask(line, {}, true));
}

// The site fields one word field is filled from.
struct WordField {
    // A reference into the site record: assigning to it sets the article's field itself.
    std::string& value;
    std::int32_t mode;
    std::int32_t countFrom;
    std::int32_t countTo;
};

WordField wordField(SiteRecord& site, TextListKind kind) {
    switch (kind) {
    case TextListKind::Tags:
        return {site.articleTags, site.tagMode, site.tagMin, site.tagMax};
    case TextListKind::ShortTitles:
        return {site.articleShortTitle, site.shortTitleMode, site.shortTitleMin, site.shortTitleMax};
    // The keywords are served here, along with any kind not named above.
    default:
        return {site.articleKeywords, site.keywordMode, site.keywordMin, site.keywordMax};
    }
}

// A count of 0 or less gives an empty string.
std::string drawnWords(WordList& list, int n) {
    std::string words;
    for (int i = 0; i < n; ++i) {
        if (i > 0)
            words += ',';
        words += list.drawLine();
    }
    return words;
}

// Holds references, so it must not outlive the strings given to fillWordFields.
struct ArticleText {
    const std::string& title;
    const std::string& body;
    const std::string& firstLine;
    int siteIndex; // for the services' log lines
};

int drawnCount(const WordField& field) {
    return randomInRange(field.countFrom, field.countTo);
}

std::string titleStart(const std::string& title) {
    // A fresh seed for each article, kept apart per thread like every clock seeding.
    seedRandomFromClock();
    return leftChars(title, randomInRange(2, 5));
}

// The service's words with the settings of the moment, copied as one unit.
std::string serviceWords(WordSourceMode mode, const ArticleText& article, int maxWords) {
    const ServiceSettings services = serviceSettings().copy();
    KeywordCall call;
    call.title = article.title;
    call.content = article.body;
    call.maxWords = maxWords;
    call.siteIndex = article.siteIndex;
    if (mode == WordSourceMode::BaiduLexer)
        return fetchBaiduKeywords(services, call);
    if (mode == WordSourceMode::IflytekKeywords)
        return fetchIflytekKeywords(services, call);
    // Reached for Service5118Keywords, the last of the three modes wordsByMode sends here.
    return fetch5118Keywords(services, call);
}

std::string wordsByMode(SiteRecord& site, const WordField& field, WordList& list,
                        const ArticleText& article) {
    // The mode is a stored number. One that no case names leaves the switch and draws from the
    // list, just as RandomWords does.
    switch (static_cast<WordSourceMode>(field.mode)) {
    case WordSourceMode::BuiltInExtraction:
        // Spaces in the result become commas, so the field has a single kind of separator.
        return replaceText(segmentKeywords(article.body, article.title, drawnCount(field)), " ", ",");
    case WordSourceMode::UseTitle:
        return article.title;
    case WordSourceMode::LeaveEmpty:
        return {};
    case WordSourceMode::FirstLine:
        return article.firstLine;
    case WordSourceMode::CategoryName:
        return categoryNameById(site.categoryTreeData, site.articleCategoryId);
    case WordSourceMode::BaiduLexer:
    case WordSourceMode::IflytekKeywords:
    case WordSourceMode::Service5118Keywords:
        return serviceWords(static_cast<WordSourceMode>(field.mode), article, drawnCount(field));
    case WordSourceMode::MatchingWords:
        return pickMatchingWords(list.allLines(), article.title + article.body, drawnCount(field));
    case WordSourceMode::TitleTwoToFiveChars:
        return titleStart(article.title);
    case WordSourceMode::RandomWords:
        break;
    }
    // Nothing is drawn from an empty list; the field is then left empty.
    return list.count() == 0 ? std::string() : drawnWords(list, drawnCount(field));
}

void fillWordField(SiteRecord& site, TextListKind kind, const ArticleText& article, SharedCaches& caches) {
    const WordField field = wordField(site, kind);
    // Made for every mode, though only the matching and random ones read words from it.
    WordList list(site, kind, caches);
    field.value = wordsByMode(site, field, list, article);
}

void fillAuthor(SiteRecord& site, SharedCaches& caches) {
    if (site.authorCount == 0) {
        site.articleAuthor = "admin";
        return;
    }
    WordList authors(site, TextListKind::Authors, caches);
    site.articleAuthor = authors.drawLine();
}

} // namespace

std::string fileBaseName(const std::string& path, bool slash) {
    const std::string name = fileNamePart(path, slash);
    const int dot = findTextBackward(name, ".");
    // The position counts from 1, so dot - 1 is the length before the dot: in "a.b.txt" it is 4
    // and "a.b" remains. A name such as ".txt" gives an empty string.
    return dot < 0 ? name : name.substr(0, static_cast<std::size_t>(dot - 1));
}

// Walks on while the visible text is empty and remembers where the line after the found one
// starts. "<p></p>\r\nTitle\r\nBody" skips the first line, finds "Title", sets rest to 16 and
// leaves "Body". When no line shows anything the result is empty and, unless keep is set, the
// whole text is erased.
std::string takeFirstLine(std::string& text, bool keep) {
    std::string found;
    std::size_t rest = text.size();
    forEachLine(text, [&](const TextLine& line) {
        found = visibleLineText(line.text);
        rest = line.next;
        return found.empty();
    });
    if (!keep)
        text.erase(0, found.empty() ? text.size() : rest);
    return found;
}

std::string wrapParagraphs(const std::string& text) {
    std::string wrapped;
    wrapped.reserve(text.size() + text.size() / 8);
    forEachLine(text, [&](const TextLine& line) {
        // Only a line of no bytes is dropped; one made of spaces still becomes a paragraph.
        if (!line.text.empty()) {
            wrapped += "<p>";
            wrapped += line.text;
            wrapped += "</p>\r\n";
        }
        return true;
    });
    return wrapped;
}

std::string segmentKeywords(const std::string& text, const std::string& title, int n) {
    const int wanted = n < 1 ? kDefaultKeywordCount : n;
    return wordSegmenter().segment(text + title, {}, nullptr, wanted, true);
}

std::string categoryNameById(const std::string& tree, int id) {
    TreeItemTable items;
    items.loadBytes(tree);
    // The brackets are part of the marker so that id 2 does not match an item ending in "[12]".
    const std::string marker = "[" + std::to_string(id) + "]";
    std::string itemText;
    if (items.findItem(marker, itemText) < 0)
        return {};
    const int at = findText(itemText, marker, 1, true);
    // The position counts from 1: for "News[12]" and id 12 it is 5, so the first 4 bytes, "News",
    // are the name.
    return at < 0 ? std::string() : itemText.substr(0, static_cast<std::size_t>(at - 1));
}

std::string pickMatchingWords(const std::vector<std::string>& list, const std::string& text, int maximum) {
    // Lowered once for the whole list; the entries are lowered only for the comparison and are
    // added as written.
    const std::string lowerText = toLowerAscii(text);
    std::string picked;
    int count = 0;
    for (const std::string& entry : list) {
        if (entry.empty() || findText(lowerText, toLowerAscii(entry)) < 0)
            continue;
        if (count > 0)
            picked += ',';
        picked += entry;
        // Compared for equality after counting, so a maximum of 0 or below is never met and sets
        // no limit.
        if (++count == maximum)
            break;
    }
    return picked;
}

void fillWordFields(SiteRecord& site, const std::string& title, const std::string& body,
                    const std::string& firstLine, SharedCaches& caches, int siteIndex) {
    const ArticleText article{title, body, firstLine, siteIndex};
    for (TextListKind kind : {TextListKind::Keywords, TextListKind::Tags, TextListKind::ShortTitles})
        fillWordField(site, kind, article, caches);
    fillAuthor(site, caches);
}
