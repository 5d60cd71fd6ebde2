#pragma once

#include <string>
#include <string_view>

// Fixed cleaning steps for article and page text, each one regular expression (letters in either case, "^"
// and "$" at every line, every match) or one list replacement. The publishing engine turns an article body
// into plain text with stripTags, removeUrls and removeWhitespace before it cuts the summary.
//
// The operations that take a mode return their pattern in mode 0 and change nothing; any other mode applies
// them, replacing every match by nothing unless said otherwise. A step whose pattern fails on the text (the
// matcher's time limit) leaves the text as it was. The cleaner holds no state: any number may exist, on any
// thread.
class TextCleaner {
public:
    // Unifies line breaks to CR LF, drops the blank lines and leaves one empty line after every other line.
    std::string separateParagraphs(std::string_view text, int mode) const;
    // A scheme and "://", or "www" and any character, and everything after it up to a Chinese ideograph,
    // whitespace, an apostrophe, a double quote, "<" or ">".
    std::string removeUrls(std::string_view text, int mode) const;
    // Keeps ASCII letters, digits, "_", "-", "," and ".".
    std::string keepAsciiWordChars(std::string_view text, int mode) const;
    // Keeps the ideographs U+4E00 to U+9FA5, ASCII letters and digits.
    std::string keepHanziLettersDigits(std::string_view text, int mode) const;

    // To full width: outside tags, ",", ".", ";", ":", "?", "!" and "．" become their full-width forms (a
    // point between digits stays "."), and paired straight quotes become curly ones. To half width: the
    // full-width punctuation and curly quotes become ASCII. The extra lists ("|"-separated) are replaced
    // after the fixed ones.
    std::string convertPunctuationWidth(std::string_view text, bool toFullWidth,
                                        std::string_view extraSearch = {},
                                        std::string_view extraReplacement = {}) const;

    // Removes every tag ("<" to the next ">"), whole links with their text first when asked. Unless told not
    // to, it puts a CR LF before paragraph and line-break tags, keeps "Width<", "Height>" and the like from
    // opening or closing a tag by making the bracket full-width, and decodes the entities afterwards.
    std::string stripTags(std::string_view text, int mode, bool removeWholeLinks = false,
                          bool noBreaks = false, bool noSizeProtection = false,
                          bool noEntityDecoding = false) const;

    // Removes the opening and closing link tags; the link text stays.
    std::string unwrapLinks(std::string_view text, int mode) const;
    // Removes input tags, the head, button, select, script, style and object elements with their content, and
    // the two tags of a textarea.
    std::string removeNonContentElements(std::string_view text, int mode) const;
    // Removes HTML comments within one line and block comments over any number of lines.
    std::string removeComments(std::string_view text, int mode) const;
    // Removes every space, tab, CR, LF, form feed, vertical tab and ideographic space.
    std::string removeWhitespace(std::string_view text, int mode) const;
    // Removes blank lines with their CR LF, and spaces, ideographic spaces and tabs at both ends of every
    // line.
    std::string trimLines(std::string_view text, int mode) const;
    // As trimLines, with double quotes counted as blanks, then removes every CR, LF and tab: one line.
    std::string flattenLines(std::string_view text, int mode) const;
    // On every line, cuts everything from the first "-", "_" or "—" that has a character on both sides.
    std::string titleBeforeSeparator(std::string_view text) const;
    // Removes whole links with their text.
    std::string removeLinks(std::string_view text, int mode) const;
};
