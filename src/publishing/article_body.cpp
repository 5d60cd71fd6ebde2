#include "publishing/article_body.h"

#include "foundation/html/html_query.h"
#include "foundation/text/text_helpers.h"
#include "foundation/text/text_primitives.h"
#include "publishing/word_sources.h"

#include <algorithm>

namespace {

constexpr std::size_t kNotFound = std::string_view::npos;

std::size_t findIgnoringCase(std::string_view text, std::string_view wanted, std::size_t from) {
    if (from >= text.size())
        return kNotFound;
    const int found = findText(text, wanted, static_cast<int>(from) + 1, true);
    return found < 0 ? kNotFound : static_cast<std::size_t>(found - 1);
}

struct ElementKind {
    std::string_view opening;
    std::string_view closing;
    // Cleared once an opening has no closing tag after it: no later opening has one either.
    bool mayClose = true;
};

std::string bodyElementContent(const std::string& text) {
    HtmlQuery query;
    ElementFilter filter;
    filter.contentOnly = true;
    if (query.findElements(text, "body", filter, -1, true) == "0")
        return text;
    return query.elementText(1, true);
}

std::string firstStyleElement(const std::string& text) {
    int position = 0;
    const std::string style = textBetween(text, "<style", "</style>", position);
    return style.empty() ? std::string() : "<style" + style + "</style>";
}

} // namespace

std::vector<ElementSpan> styleAndScriptElements(std::string_view text) {
    ElementKind kinds[] = {{"<style", "</style>"}, {"<script", "</script>"}};
    std::vector<ElementSpan> spans;
    std::size_t from = 0;
    while (true) {
        ElementKind* kind = nullptr;
        std::size_t start = kNotFound;
        for (ElementKind& candidate : kinds) {
            const std::size_t at =
                candidate.mayClose ? findIgnoringCase(text, candidate.opening, from) : kNotFound;
            if (at < start) {
                start = at;
                kind = &candidate;
            }
        }
        if (!kind)
            return spans;
        // At least one character between the opening's name and the closing tag.
        const std::size_t closing = findIgnoringCase(text, kind->closing, start + kind->opening.size() + 1);
        if (closing == kNotFound) {
            kind->mayClose = false;
            continue;
        }
        spans.push_back({start, closing + kind->closing.size()});
        from = spans.back().end;
    }
}

std::string withoutStyleAndScript(std::string_view text) {
    std::string kept;
    std::size_t from = 0;
    for (const ElementSpan& span : styleAndScriptElements(text)) {
        kept.append(text.substr(from, span.start - from));
        from = span.end;
    }
    kept.append(text.substr(from));
    return kept;
}

bool holdsNoText(std::string_view text) {
    const std::string rest = withoutStyleAndScript(text);
    return std::all_of(rest.begin(), rest.end(),
                       [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

std::string takeFirstTextLine(std::string& text) {
    const std::vector<ElementSpan> spans = styleAndScriptElements(text);
    const std::string plain = withoutStyleAndScript(text);
    std::string rest = plain;
    std::string line = takeFirstLine(rest);
    const std::size_t taken = plain.size() - rest.size();
    // Where the rest begins in the text: past the taken plain bytes and the elements that lie among them.
    std::string elementsBefore;
    std::size_t removedBefore = 0;
    for (const ElementSpan& span : spans) {
        if (span.start - removedBefore >= taken)
            break;
        elementsBefore.append(text, span.start, span.end - span.start);
        removedBefore += span.end - span.start;
    }
    text = elementsBefore + text.substr(taken + removedBefore);
    return line;
}

ArticleBody articleBodyOf(const std::string& text, bool deleteStyles, bool withSummarySource) {
    const std::string content = bodyElementContent(text);
    ArticleBody article;
    if (withSummarySource)
        article.summarySource = withoutStyleAndScript(content);
    article.body = deleteStyles ? withoutStyleAndScript(content) : firstStyleElement(text) + content;
    return article;
}
