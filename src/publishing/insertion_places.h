#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The places of a text where a keyword may be put, counted in characters as countChars counts them: place h
// is right after character h, place 0 before the first. A word never splits a run of ASCII letters and digits
// with the punctuation between them (amounts, dates such as "2024-01-05" or "2024年1月5日", telephone
// numbers, web and mail addresses), and, when markup is kept whole, never lands inside a tag, an entity, a
// comment or a script or style element. Made once per text, so each word placed costs a few searches, not a
// walk of the text.
class InsertionPlaces {
public:
    struct Placement {
        int after = 0;
        std::string text;
    };

    InsertionPlaces(std::string_view text, bool keepMarkupWhole);

    int characterCount() const { return static_cast<int>(ends_.size()); }

    // The byte offset of place h.
    std::size_t byteAt(int place) const {
        return place <= 0 ? 0 : ends_[static_cast<std::size_t>(place) - 1];
    }

    // Where a word drawn for place h (1 to characterCount) goes, and what goes in there. Drawn after a Latin
    // letter, it moves to the nearest space around (a tie goes forward) and takes a trailing space, as it
    // does after a space, so it stands apart from the Latin text after it. A place that still splits a
    // guarded stretch moves to its nearer end (a tie goes after it); leaving markup drops the trailing space.
    Placement place(int drawn, std::string_view word) const;

private:
    // Places first to last may not take a word.
    struct Guarded {
        int first = 0;
        int last = 0;
        bool markup = false;
    };

    void guardAsciiRuns();
    void guardMarkup();
    void guardBytes(std::size_t begin, std::size_t end);
    void mergeGuarded();
    const Guarded* guardedAt(int place) const;

    int characterAtByte(std::size_t byte) const;
    bool isCharacterStart(std::size_t byte) const;
    int spaceBackward(int from) const;
    int spaceForward(int from) const;
    void moveOffLatinWord(int& place, std::string& text) const;

    std::string_view text_;
    std::vector<std::size_t> ends_;
    std::vector<Guarded> guarded_;
};
