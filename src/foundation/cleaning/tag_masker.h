#pragma once

#include <string>
#include <string_view>
#include <vector>

// Takes the markup out of an HTML-ish text and puts it back later. A tag is a run from "<" to ">" with no
// other "<" or ">" inside; tags are found by bytes, scanning from the end, and unbalanced brackets stay in
// the text. A masker belongs to one thread at a time.
class TagMasker {
public:
    // Ten 0xFF bytes. Since 0xFF is a character of its own, a text that holds it is masked with ten of the
    // first control byte (0x01-0x1F, tab to CR left out) that it does not hold, so that restore finds exactly
    // the placeholders that mask put in.
    static const std::string& defaultPlaceholder();

    // Replaces every tag by the placeholder (the default one when it is empty) and keeps the tags. With
    // discard the tags are not kept (the kept tags of an earlier mask are dropped too), and with the default
    // placeholder they simply disappear.
    std::string mask(std::string_view text, std::string_view placeholder = {}, bool discard = false);

    // Fills the placeholders from the start with the kept tags in document order. Surplus placeholders stay;
    // surplus tags are dropped, or with appendLeftovers appended, each filling a placeholder that the
    // inserted tags brought in before it is appended at the end. Changes nothing in the masker.
    std::string restore(std::string_view text, bool appendLeftovers = false) const;

    const std::string& placeholder() const { return placeholder_; }

    // The tags of the last mask, from the end of the text backwards.
    const std::vector<std::string>& removedTags() const { return removedTags_; }

private:
    std::string placeholder_;
    std::vector<std::string> removedTags_;
};
