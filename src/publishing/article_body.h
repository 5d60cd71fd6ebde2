#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Where a style or script element lies: from its "<style" or "<script" (any case) to the end of the first
// closing tag of its name after it, so the article text between two elements is never taken with them.
struct ElementSpan {
    std::size_t start;
    std::size_t end;
};

std::vector<ElementSpan> styleAndScriptElements(std::string_view text);

std::string withoutStyleAndScript(std::string_view text);

// True when nothing but white space is left once the style and script elements are out.
bool holdsNoText(std::string_view text);

// The body of an article file's text, and the text its summary is cut from.
struct ArticleBody {
    std::string body;
    std::string summarySource;
};

// The content of the first body element with its spacing as written, or the whole text without one; its
// style and script elements taken out, or the text's first style element put in front. The summary source
// is the content without those elements, made only when asked for.
ArticleBody articleBodyOf(const std::string& text, bool deleteStyles, bool withSummarySource);

// The first non-empty line of the text outside its style and script elements, read as takeFirstLine reads
// it. That line and the lines before it leave the text; the elements among them stay, in front.
std::string takeFirstTextLine(std::string& text);
