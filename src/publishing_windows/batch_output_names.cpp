/*
 * Gives each article of a batch an output path of its own inside a service's folder, named after
 * the title. fileStemOfTitle cleans the title, and outputPath falls back to the article's file
 * name and then to a fixed word. The object remembers every path given out, so one instance must
 * serve the whole batch.
 */
#include "publishing_windows/batch_output_names.h"

#include "foundation/files/paths.h"
#include "platform/gbk_literal.h"
#include "publishing/published_addresses.h"
#include "publishing/word_sources.h"

namespace {

bool isControlByte(char byte) {
    // Without the cast, GBK bytes from 0x80 up would be negative where char is signed and would
    // count as control bytes.
    const auto value = static_cast<unsigned char>(byte);
    return value < 0x20 || value == 0x7F;
}

// A GBK trail byte is never below 0x40, so bytes below 0x20 and 0x7F are characters of their own.
std::string withoutControlCharacters(const std::string& text) {
    std::string kept;
    kept.reserve(text.size());
    for (const char byte : text)
        if (!isControlByte(byte))
            kept += byte;
    return kept;
}

// Dots lead nowhere but to hidden files and to "..".
std::string trimmedStem(const std::string& stem) {
    // Dots and spaces go at the front, only spaces at the end: ". .a b. " gives "a b.".
    const std::size_t first = stem.find_first_not_of(". ");
    if (first == std::string::npos)
        return {};
    return stem.substr(first, stem.find_last_not_of(' ') + 1 - first);
}

std::string copySuffix(int copy) {
    return copy == 1 ? std::string() : "(" + std::to_string(copy) + ")";
}

} // namespace

std::string fileStemOfTitle(const std::string& title) {
    return trimmedStem(withoutControlCharacters(sanitizeFileName(title)));
}

BatchOutputNames::BatchOutputNames(const std::vector<std::string>& articles)
    : taken_(articles.begin(), articles.end()) {}

std::string BatchOutputNames::outputPath(const std::string& article, const std::string& serviceFolder,
                                         const std::string& title) {
    std::string stem = fileStemOfTitle(title);
    if (stem.empty())
        stem = fileStemOfTitle(fileBaseName(article));
    if (stem.empty())
        stem = GBK("文章");
    const std::string extension = fileExtension(article);
    const std::string dottedExtension = extension.empty() ? std::string() : "." + extension;
    // 0x2F is never a GBK trail byte.
    const bool inFolder = article.find('/') != std::string::npos;
    const std::string folder =
        (inFolder ? directoryPart(article) + "/" : std::string()) + serviceFolder + "/";
    for (int copy = 1;; ++copy) {
        const std::string path = folder + fitFileName(stem, copySuffix(copy) + dottedExtension);
        // The insert both tests and reserves the path; a second equal one moves on to "(2)".
        if (taken_.insert(path).second)
            return path;
    }
}
