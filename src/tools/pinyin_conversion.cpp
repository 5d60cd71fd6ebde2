/*
 * Turns text into pinyin and reduces text to letters. convertToPinyin splits its input into lines
 * and passes them in order to one SyllableWriter, which appends to a shared output string. The
 * writer's count of converted characters runs across lines, while its separator state starts again
 * on each one.
 */
#include "tools/pinyin_conversion.h"

#include "foundation/regex/regex_matcher.h"
#include "foundation/text/text_primitives.h"
#include "platform/pinyin.h"

#include <cctype>

namespace {

// What the conversion carries from one character to the next.
class SyllableWriter {
public:
    SyllableWriter(int caseMode, bool initialsOnly, std::string_view separator)
        : caseMode_(caseMode), initialsOnly_(initialsOnly), separator_(separator) {}

    void writeLine(std::string_view line, std::string& out, const std::function<bool()>& afterCharacter,
                   bool& abandoned) {
        // A separator never carries over a line break, so the previous line's last character must
        // not count here.
        previousConverted_ = false;
        for (std::size_t at = 0; at < line.size();) {
            const std::size_t length = characterLength(line, at);
            writeCharacter(line.substr(at, length), at == 0, at + length == line.size(), out);
            at += length;
            if (afterCharacter && !afterCharacter()) {
                abandoned = true;
                return;
            }
        }
    }

private:
    // Separators surround converted characters but not the line's ends, and neighbours share one.
    // With "-" and the readings zhong and guo, "a中国b" grows as "a-zhong-", "a-zhong-guo-",
    // "a-zhong-guo-b". A character without a reading is copied unchanged.
    void writeCharacter(std::string_view character, bool startsLine, bool endsLine, std::string& out) {
        const std::string_view reading = pinyinOf(character);
        if (reading.empty()) {
            out += character;
            previousConverted_ = false;
            return;
        }
        if (!startsLine && !previousConverted_)
            out += separator_;
        const std::size_t start = out.size();
        out += initialsOnly_ ? reading.substr(0, 1) : reading;
        applyCase(out, start);
        if (!endsLine)
            out += separator_;
        previousConverted_ = true;
    }

    void applyCase(std::string& out, std::size_t start) {
        // Only the first two count: the first Chinese character of the whole text is the one told apart.
        if (converted_ < 2)
            ++converted_;
        // For zhong and guo, PinyinFirstCapital gives Zhong and guo, PinyinEachCapital gives Zhong
        // and Guo. The reading is not empty here, so out[start] exists.
        if (caseMode_ == PinyinEachCapital || (caseMode_ == PinyinFirstCapital && converted_ == 1))
            out[start] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[start])));
        else if (caseMode_ == PinyinUpperCase)
            for (std::size_t i = start; i < out.size(); ++i)
                out[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[i])));
    }

    int caseMode_;
    bool initialsOnly_;
    std::string_view separator_;
    int converted_ = 0;
    bool previousConverted_ = false;
};

} // namespace

std::optional<std::string> convertToPinyin(std::string_view text, int caseMode, bool initialsOnly,
                                           std::string_view separator,
                                           const std::function<bool()>& afterCharacter) {
    // Returned as it came: line ends are not rewritten and afterCharacter is not called.
    if (caseMode == PinyinUnchanged)
        return std::string(text);
    SyllableWriter writer(caseMode, initialsOnly, separator);
    std::string out;
    out.reserve(text.size() * 3);
    bool abandoned = false;
    bool firstLine = true;
    for (std::string_view line : splitText(text, "\n")) {
        // Lines are rejoined with "\r\n", so an existing '\r' is dropped first; "a\nb" and
        // "a\r\nb" both end up with one "\r\n".
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!firstLine)
            out += "\r\n";
        firstLine = false;
        writer.writeLine(line, out, afterCharacter, abandoned);
        // The partial output is discarded, so a caller sees either the whole conversion or none.
        if (abandoned)
            return std::nullopt;
    }
    return out;
}

std::string keepLettersOnly(std::string_view text, bool keepBlanks, bool keepLineBreaks) {
    // Builds a class of what does not stay. With both options on it reads [^a-zA-Z \r\n];
    // keepBlanks adds the space alone, so tabs still match.
    std::string pattern = "[^a-zA-Z";
    if (keepBlanks)
        pattern += ' ';
    if (keepLineBreaks)
        pattern += "\\r\\n";
    pattern += ']';
    RegexMatcher matcher;
    matcher.create(pattern, true, true, true);
    return matcher.replace(text);
}
