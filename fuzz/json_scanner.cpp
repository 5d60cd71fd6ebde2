#include "foundation/tree/json_scanner.h"
#include "fuzz_input.h"
#include "platform/gbk_literal.h"
#include "support/json_stripping_reference.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Input: one byte of options (bit 0 zero-based elements), then a path, a zero byte and the reply text. The
// scanner reads outside replies; the path is the program's own but cut from the input too.
namespace {

// The stripping operations must remove what their defining patterns remove; the input's first bytes pick
// pieces of the characters those patterns care about.
void checkStrippingAgainstPatterns(std::string_view input) {
    static const std::array<std::string, 19> pieces = {
        " ", "\t", "\n", "\r", "\v",       "\f",       "\"",   "\xA1\xA1", "[", "]",
        "{", "}",  "a",  ",",  "\x81\x5D", "\xB0\xA1", "\x80", "\xFF",     "\\"};
    std::vector<std::string_view> picked;
    for (std::size_t i = 0; i < input.size() && i < 24; ++i)
        picked.push_back(pieces[static_cast<unsigned char>(input[i]) % pieces.size()]);
    std::string text;
    for (const std::string_view piece : picked)
        text += piece;
    static const std::string unquotePattern = GBK("[\\s　]+''|''[\\s　]+|^[ 　''\\t]+|[ 　''\\t]+$");
    static const std::string trimPattern = GBK("^[ 　\\t]+|[ 　\\t]+$");
    if (JsonScanner::unquote(text) != patternReplace(unquotePattern, text, ""))
        __builtin_trap();
    if (JsonScanner::trim(text) != patternReplace(trimPattern, text, ""))
        __builtin_trap();
    if (JsonScanner::compact(text) != compactOutsideStrings(picked))
        __builtin_trap();
}

// Without "#" and "\|" in the text, protecting and restoring the escaped quotes gives the text back.
void checkEscapesRoundTrip(std::string_view text) {
    if (text.find('#') != std::string_view::npos || text.find("\\|") != std::string_view::npos)
        return;
    if (JsonScanner::restoreEscapes(JsonScanner::protectEscapes(text)) != text)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::string_view afterOptions = bytesAfterOptions(data, size);
    const ZeroSplit input = splitAtZero(afterOptions);
    const std::string_view path = input.found ? input.before : std::string_view();
    const std::string_view text = input.found ? input.after : input.before;
    const bool zeroBased = data[0] & 1;

    checkStrippingAgainstPatterns(afterOptions);
    checkEscapesRoundTrip(text);

    JsonScanner scanner;
    scanner.valueAt(text, path, zeroBased);
    std::vector<JsonMember> members;
    std::vector<std::string> elements;
    JsonKind kind = JsonKind::Value;
    const bool withinLimits = scanner.classify(text, &members, &elements, &kind) >= 0;
    if (scanner.valueAt(text, "") != (withinLimits ? JsonScanner::compact(text) : std::string()))
        __builtin_trap();
    for (const JsonMember& member : members)
        scanner.valueAt(text, member.name);
    for (std::size_t i = 1; i <= elements.size() && i <= 64; ++i)
        scanner.valueAt(text, elementLabel(static_cast<int>(i)) + "." + std::string(path));

    scanner.load(text);
    const int length = static_cast<int>(text.size());
    int next = 0;
    for (int position = -1; position <= length + 2 && position < 64; ++position) {
        scanner.memberName(position, next);
        scanner.memberValue(position, next);
        scanner.isBalanced(position, length + 1 - position);
        scanner.evenQuotes(position, length - position);
        scanner.slice(position, length - position, position % 2 == 0);
    }

    JsonScanner::normaliseQuotes(text);
    JsonScanner::bracketForm(path, 0);
    JsonScanner::bracketForm(path, 1);
    JsonScanner::firstToken(text);
    jsonEscape(text);
    return 0;
}
