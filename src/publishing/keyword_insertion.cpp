/*
 * Puts a site's keywords into an article's body, tail and title. The settings in the site record
 * decide which insertions run and how many words they draw; the words come from the article's tags
 * or from the site's lists. Random insertion goes through insertWordsAtRandom, which fixes all
 * places against the untouched text and then builds the result in one pass.
 */
#include "publishing/keyword_insertion.h"

#include "foundation/random/random_picker.h"
#include "foundation/random/random_source.h"
#include "foundation/text/text_primitives.h"
#include "platform/event_pump.h"
#include "publishing/article_sources.h"
#include "publishing/insertion_places.h"

#include <algorithm>

namespace {

// Any other mode value puts the word at a random place in the title.
enum TitleInsertMode { kBeforeTitle = 0, kAfterTitle = 1 };

std::vector<std::string> nonEmptyTags(const std::string& tags) {
    std::vector<std::string> list = splitText(tags, ",");
    // Tags such as "a,,b" give two entries, so a doubled or trailing comma brings no empty word.
    std::erase_if(list, [](const std::string& tag) { return tag.empty(); });
    return list;
}

// n entries drawn from the kind's list: a new one each time, or the first one alone.
std::vector<std::string> drawWords(SiteRecord& site, TextListKind kind, SharedCaches& caches, int n,
                                   bool newWordEach) {
    WordList list(site, kind, caches);
    std::vector<std::string> words;
    for (int i = 1; i <= n; ++i) {
        pumpEvents();
        // Without new words the list is drawn from once, and the caller repeats that entry; with n
        // below 1 nothing is drawn.
        if (newWordEach || i == 1)
            words.push_back(list.drawLine());
    }
    return words;
}

void insertBodyWords(SiteRecord& site, SharedCaches& caches, std::string& body, const std::string& tags,
                     std::vector<std::string>& bodyWords) {
    // A count of 0 turns off the site's own words but not the article's tags, which need only the
    // bodyInsert switch.
    if (!site.bodyInsert || (site.bodyInsertCount == 0 && tags.empty()))
        return;
    if (!tags.empty()) {
        bodyWords = nonEmptyTags(tags);
        // Tags made of commas alone leave an empty list; the empty word passed with it is then
        // skipped, and the body stays as it is.
        body = insertWordsAtRandom(body, {}, 0, bodyWords, true);
        return;
    }
    const int n = randomInRange(site.bodyInsertMin, site.bodyInsertMax);
    bodyWords = drawWords(site, TextListKind::BodyInsertWords, caches, n, site.bodyInsertNewWordEach);
    // A range that yields 0 gives no words, and front() below needs at least one.
    if (bodyWords.empty())
        return;
    body = site.bodyInsertNewWordEach ? insertWordsAtRandom(body, {}, 0, bodyWords, true)
                                      : insertWordsAtRandom(body, bodyWords.front(), n, {}, true);
}

void appendTailWords(SiteRecord& site, SharedCaches& caches, std::string& body) {
    if (!site.tailInsert || site.tailInsertCount == 0)
        return;
    const int n = randomInRange(site.tailInsertMin, site.tailInsertMax);
    const std::vector<std::string> words =
        drawWords(site, TextListKind::TailInsertWords, caches, n, site.tailInsertNewWordEach);
    body += "<br>";
    for (int i = 0; i < n; ++i) {
        // The list holds n words or a single one, depending on the same setting, so the index must
        // be chosen by it as well.
        body += words[site.tailInsertNewWordEach ? static_cast<std::size_t>(i) : 0];
        body += ' ';
    }
}

void insertTitleWord(SiteRecord& site, SharedCaches& caches, std::string& title) {
    if (!site.titleInsert || site.titleInsertCount == 0)
        return;
    // The chance is a percentage: at 30 the draws 1 to 30 go on, at 0 none does, at 100 all do.
    // The word is drawn only afterwards, so a title passed over uses up no list entry.
    if (randomInRange(1, 100) > site.titleInsertChance)
        return;
    const std::string word = WordList(site, TextListKind::TitleInsertWords, caches).drawLine();
    switch (site.titleInsertMode) {
    case kBeforeTitle:
        title = word + site.titleInsertSeparator + title;
        break;
    case kAfterTitle:
        title += site.titleInsertSeparator + word;
        break;
    default:
        title = insertWordsAtRandom(title, word, 1, {}, false);
        break;
    }
}

} // namespace

std::string insertWordsAtRandom(std::string_view text, std::string_view word, int count,
                                const std::vector<std::string>& words, bool keepMarkupWhole) {
    if (text.empty())
        return {};
    const InsertionPlaces places(text, keepMarkupWhole);
    const int characters = places.characterCount();
    // Entries in the list override both word and count; otherwise a count below 1 is raised to 1.
    const int n = words.empty() ? std::max(count, 1) : static_cast<int>(words.size());
    RandomPicker picker;
    std::vector<InsertionPlaces::Placement> placements;
    placements.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        pumpEvents();
        const std::string_view next = words.empty() ? word : words[static_cast<std::size_t>(i)];
        // An empty word would still bring the space that parts it from Latin text.
        if (next.empty())
            continue;
        const int drawn = characters == 0 ? 0 : picker.draw(1, characters);
        // All places refer to the original text, so a word put in earlier neither shifts nor
        // receives a later one.
        placements.push_back(places.place(drawn, next));
    }
    // Copying below needs ascending places: a smaller offset than the one already copied would
    // make at - copied wrap around. A stable sort keeps words for the same place in drawing order.
    std::stable_sort(placements.begin(), placements.end(),
                     [](const auto& a, const auto& b) { return a.after < b.after; });
    std::string result;
    std::size_t copied = 0;
    for (const InsertionPlaces::Placement& placement : placements) {
        pumpEvents();
        const std::size_t at = places.byteAt(placement.after);
        result.append(text.substr(copied, at - copied));
        result += placement.text;
        copied = at;
    }
    result.append(text.substr(copied));
    return result;
}

void insertKeywords(SiteRecord& site, SharedCaches& caches, std::string& title, std::string& body,
                    const std::string& tags, std::vector<std::string>& bodyWords) {
    // The body words go in before the tail is appended, so the "<br>" and the tail words are not
    // among the places drawn.
    insertBodyWords(site, caches, body, tags, bodyWords);
    appendTailWords(site, caches, body);
    insertTitleWord(site, caches, title);
}
