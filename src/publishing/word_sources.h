#pragma once

#include "publishing/shared_caches.h"
#include "sites/site_record.h"

#include <string>
#include <vector>

// The file name without folder and extension: only the part after the last "." goes, and a name without a
// dot comes back whole. Paths are cut at "/" whatever slash says (see foundation/files/paths.h).
std::string fileBaseName(const std::string& path, bool slash = false);

// The first line that holds something once its tags are gone and its spaces (also the full-width one) are
// trimmed; that is the result. Unless keep, the text loses that line and every line before it. A line ends
// at LF, a CR before it not counted.
std::string takeFirstLine(std::string& text, bool keep = false);

// Every line that is not empty as "<p>" line "</p>" CR LF, untrimmed; empty lines are dropped.
std::string wrapParagraphs(const std::string& text);

// The n most frequent dictionary words of the text followed by the title, joined by ","; 5 when n is
// below 1.
std::string segmentKeywords(const std::string& text, const std::string& title, int n);

// The name of the category whose tree item (its text "name[id]") holds "[id]"; empty when none does.
std::string categoryNameById(const std::string& tree, int id);

// The entries of the list, in list order and as written, that occur in the text (ASCII case ignored), joined
// by ","; at most maximum of them when it is 1 or more. An empty entry never matches.
std::string pickMatchingWords(const std::vector<std::string>& list, const std::string& text, int maximum);

// Fills articleKeywords, articleTags, articleShortTitle by their modes, then articleAuthor. Shared list
// lines are read through the caches (which take runLock themselves). The keyword services log their calls
// as lines of the site at the 1-based position; 0 logs nothing.
void fillWordFields(SiteRecord& site, const std::string& title, const std::string& body,
                    const std::string& firstLine, SharedCaches& caches, int siteIndex = 0);
