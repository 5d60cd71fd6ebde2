#pragma once

#include "publishing/shared_caches.h"
#include "sites/site_record.h"

#include <string>
#include <string_view>
#include <vector>

// Puts words into a text at random places (see InsertionPlaces for where a word may go): each entry of the
// list once when it has entries, otherwise the word count times (at least once). The places are drawn without
// repetition until every one was drawn; words drawn for one place follow each other in the order drawn.
// Markup is kept whole for bodies and summaries, not for titles. An empty text stays empty; an empty word
// goes nowhere.
std::string insertWordsAtRandom(std::string_view text, std::string_view word, int count,
                                const std::vector<std::string>& words, bool keepMarkupWhole);

// The site's keyword insertions into one article, in this order: body words at random places (the article's
// tags instead of the site's list when tags is not empty), words or article blocks after the body, and by
// chance a word in the title. bodyWords receives the words the body got, for the summary; it is left alone
// when the body insertion does not run. Draws advance the site's pickers, so words go round across articles.
void insertKeywords(SiteRecord& site, SharedCaches& caches, std::string& title, std::string& body,
                    const std::string& tags, std::vector<std::string>& bodyWords);
