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

// The first non-empty line of the text outside its style and script elements, read as takeFirstLine reads
// it. That line and the lines before it leave the text; the elements among them stay, in front.
std::string takeFirstTextLine(std::string& text);
