#pragma once

#include "foundation/cleaning/segmenter_dictionary.h"

#include <string>
#include <string_view>
#include <vector>

struct WordFrequency {
    std::string word;
    int count = 0;
};

// Splits GBK text into Chinese words by forward maximum matching on the built-in dictionary, and picks the
// most frequent words of a text as keywords. Every call keeps its working state to itself, so one segmenter
// serves any number of threads at once, and a call made from an event handler inside another call runs at
// once.
class WordSegmenter {
public:
    WordSegmenter();

    // Deletes every tag (the way TagMasker::mask with discard does) and the named HTML entities of typography
    // and mathematics, whatever the case of their letters; numeric references stay.
    static void stripMarkup(std::string& buffer);

    // The pieces of the text, each followed by the separator: the longest dictionary word at each position
    // (matched with ASCII case ignored, cut in the text's case), else one character or line break. Unless
    // plain, the markup is stripped first. `words`, when given, receives the dictionary words found. With
    // returnKeywords the result is keywordFrequency of those words instead, and `words` comes back empty.
    std::string segment(std::string_view text, std::string_view separator = {},
                        std::vector<std::string>* words = nullptr, int topN = 0, bool returnKeywords = false,
                        bool plain = false) const;

    // The first topN words by falling count joined by "," (the first word alone when topN is below 1); of two
    // words with the same count, the one first seen later comes first. Uses up `words`; `counts`, when given,
    // receives every word with its count in that order, in place of what it held.
    static std::string keywordFrequency(std::vector<std::string>& words, int topN,
                                        std::vector<WordFrequency>* counts = nullptr);

    // A unit is a lead byte (0x81-0xFE) with the byte after it (a lone one at the end belongs to no unit), or
    // any other byte. Line breaks: mode 1 makes a CR LF pair one unit and a lone CR or LF one; mode 2
    // makes each CR and LF a unit; mode 0 joins them to the unit of the next character (none at the end). Any
    // other mode acts as mode 1.
    static std::size_t countUnits(std::string_view bytes, int mode = 1);

    // A maintenance tool: the dictionary regrouped longest first, lower-cased, onto the clipboard, then the
    // message "排序结束".
    void sortDictionary() const;

private:
    // Hands each piece of the text to visit(piece, isWord), in order.
    template <typename Visit>
    void walkPieces(std::string_view workText, std::string_view lowerText, Visit visit) const;

    const SegmenterDictionary* dictionary_;
};

// The segmenter the whole program shares, made on first use.
WordSegmenter& wordSegmenter();
