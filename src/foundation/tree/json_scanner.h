#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What a JSON value is; the same numbers are the node types of a JsonDocument.
enum class JsonKind : std::int32_t { Value = 0, Object = 1, Array = 2 };

// One member of an object: the name without its quotes and surrounding spaces, the raw value trimmed and in
// protected form (see JsonScanner).
struct JsonMember {
    std::string name;
    std::string value;
};

// A stretch of the loaded text: the bytes strictly between two positions.
struct JsonSpan {
    int from = 0;
    int to = 0;
};

// A member found inside a stretch: its name as objectMembers gives it, its value as a stretch whose text,
// trimmed, is the member's value.
struct JsonMemberSpan {
    std::string name;
    JsonSpan value;
};

// The name of an array element in a path: "[" number "]".
std::string elementLabel(int number);

// The text as the content of a JSON string: backslash, double quote, "/" and TAB escaped, every line break
// (CR LF, LF or CR) written as \n; other control characters are copied as they are.
std::string jsonEscape(std::string_view text);

// Reads JSON text at the byte level without building a tree. A loaded text is held once (in protected form
// and compacted) with an index of its structural bytes: the braces, brackets, colons, commas and quotes that
// lie outside strings (the quotes paired from the start; a last quote without a partner leaves the rest
// unread as a string). Members and elements are found by searching the index for these bytes and checking
// that the stretch between two positions is balanced; their texts are cut from the loaded text.
//
// Protected form: an escaped double quote (a backslash before a quote that is not itself escaped) is held as
// "#SYH#", so it never ends a string; restoreEscapes turns it back.
//
// Positions count bytes from 1; -1 is "none". Structural bytes are found at GBK character starts only. Every
// search and balance test is a look-up in the index made when the text is loaded, so splitting a text costs
// about its length.
//
// A value inside the loaded text can be split where it lies (memberSpans, elementSpans) with the same answers
// as loading its text on its own, so a nested reply is loaded once however deep it goes.
class JsonScanner {
public:
    // Outside replies beyond these limits are refused by classify and valueAt.
    static constexpr std::size_t kMaxReplyBytes = std::size_t{64} << 20;
    static constexpr int kMaxNesting = 512;

    void clearBuffers();

    // A text that quotes its strings with apostrophes, turned into one that uses double quotes (a double
    // quote inside such a string gets a backslash).
    static std::string normaliseQuotes(std::string_view text);

    // The value at the path: a string without its quotes, a number or literal as written, an object or array
    // as its compacted JSON text, an escaped quote as backslash and quote; the empty text when the path leads
    // nowhere or the text is beyond the limits. The empty path gives the whole text compacted. With
    // zeroBased, array elements are numbered from 0.
    std::string valueAt(std::string_view text, std::string_view path, bool zeroBased = false);

    // Removes a string's enclosing quotes: every run of white space with the quote after it, every quote
    // with the white space after it, and every run of spaces, quotes and tabs at a line's start or end.
    static std::string unquote(std::string_view text);
    // Removes spaces (also full-width ones) and tabs at the start and end of every line.
    static std::string trim(std::string_view text);

    // Loads the text and lists its members (an object) or elements (an array; also a text without any brace
    // or bracket, read as an array holding it). -1, with nothing listed, for a text beyond the limits.
    int classify(std::string_view text, std::vector<JsonMember>* members = nullptr,
                 std::vector<std::string>* elements = nullptr, JsonKind* kind = nullptr);
    // The loading step of classify alone: false for a text beyond the limits; otherwise the kind is Object
    // or Array and the members or elements are those of the whole loaded text (see loadedSpan).
    bool loadReply(std::string_view text, JsonKind& kind);
    // The members of the first object of the loaded text (none when it holds no object).
    int objectMembers(std::vector<JsonMember>& list);
    int objectMembers(std::string_view text, std::vector<JsonMember>& list);
    // The elements of the first array of the loaded text; "[]" has none.
    int arrayElements(std::vector<std::string>& list);
    int arrayElements(std::string_view text, std::vector<std::string>& list);

    // The whole loaded text as a stretch, and the loaded text itself.
    JsonSpan loadedSpan() const { return {0, textLength() + 1}; }
    std::string_view loadedText() const { return textBytes_; }
    // Hands the loaded text over and empties the scanner.
    std::string takeLoadedText();
    // As objectMembers and arrayElements on the stretch's text loaded alone, with the values left as
    // stretches of the loaded text.
    int memberSpans(JsonSpan within, std::vector<JsonMemberSpan>& list);
    int elementSpans(JsonSpan within, std::vector<JsonSpan>& list);
    // The bytes of a stretch of a loaded text, its text as objectMembers and arrayElements hand it out, and
    // the kind of that text, found without building it.
    static std::string_view spanText(std::string_view loaded, JsonSpan span);
    static std::string spanValue(std::string_view loaded, JsonSpan span);
    static JsonKind spanKind(std::string_view loaded, JsonSpan span);
    // At most the number of members and elements a split of the loaded text can find, for reserving.
    std::size_t memberAndElementBound() const;

    // By the text's first byte: "{" an object, "[" an array, anything else a value.
    static JsonKind kindOf(std::string_view text);
    // Which of "{", "[" and a double quote comes first in the text (a quote, or none of them, reads as a
    // value); the position receives its place, -1 when none occurs.
    static JsonKind firstToken(std::string_view text, int* position = nullptr);

    // Splits a path at its dots into segments (a segment holding a dot is written in double quotes, or two
    // apostrophes each; quotes and spaces at a segment's ends are dropped) and keeps them.
    int parsePath(std::string_view path);
    int getSegments(std::vector<std::string>& list) const;
    // Mode 0 drops the dot before an element segment (data.[0] becomes data[0]), mode 1 puts one before an
    // element segment written straight after a name; other modes give the empty text.
    static std::string bracketForm(std::string_view path, int mode);

    // Removes white space (also full-width) before "[", "{" and a double quote and after "]", "}" and a
    // double quote, outside string values only: a string runs from a double quote to the next one that no
    // backslash escapes.
    static std::string compact(std::string_view text);
    static std::string protectEscapes(std::string_view text);
    static std::string restoreEscapes(std::string_view text);

    // Operations on the loaded text.
    void load(std::string_view text);
    // True when both positions exist and strictly between them the text holds, outside strings, as many "{"
    // as "}", as many "[" as "]" and an even number of double quotes.
    bool isBalanced(int from, int to) const;
    // The name of the member that starts at the position (a "{" or ","; otherwise the next "{"); next
    // receives the position of its colon, or -1 with the name "超出" when there is none.
    std::string memberName(int position, int& next) const;
    // The raw value after the colon at the position: up to the first comma or closing brace after which the
    // stretch from the colon is balanced, or to the end of the text; next receives that position, or -1 with
    // the value "超出" when the scan runs out.
    std::string memberValue(int position, int& next) const;
    // The loaded text strictly between two positions, or with inclusive from the first through the second.
    std::string slice(int from, int to, bool inclusive = false) const;
    bool evenQuotes(int from, int to) const;

private:
    enum Token { OpenBrace, CloseBrace, OpenBracket, CloseBracket, Quote, Colon, Comma, kTokenCount };

    // The counts of braces and brackets up to and including one of them.
    struct BalanceMark {
        int position;
        int braces;   // "{" minus "}"
        int brackets; // "[" minus "]"
    };

    // The stretch of the loaded text the searches see; every other token reads as absent.
    struct Window {
        int first;
        int last;
    };

    bool loadWithinLimits(std::string_view text);
    void indexOutsideStrings();
    void narrowTo(JsonSpan span);
    void widenToWholeText();
    int valueEnd(int colon) const;
    int nextToken(Token token, int from) const;
    bool tokenAt(int position, Token token) const;
    const BalanceMark* lastMarkBefore(int position, std::size_t& hint) const;
    // Double quotes strictly between the positions.
    std::size_t quotesBetween(int from, int to) const;
    int textLength() const { return static_cast<int>(textBytes_.size()); }

    const std::string* walkObject(const std::vector<JsonMember>& members) const;
    const std::string* walkArray(const std::vector<std::string>& elements) const;
    void descend(JsonKind kind, std::vector<JsonMember>& members, std::vector<std::string>& elements);

    std::string textBytes_;
    Window window_{1, 0};
    std::array<std::vector<int>, kTokenCount> tokenPositions_;
    std::vector<BalanceMark> balanceMarks_;
    // Where the searches of the index ended last; they only speed the next ones up.
    mutable std::array<std::size_t, kTokenCount> tokenHints_{};
    mutable std::size_t fromMarkHint_ = 0;
    mutable std::size_t toMarkHint_ = 0;
    mutable std::size_t fromQuoteHint_ = 0;
    mutable std::size_t toQuoteHint_ = 0;
    int nestingDepth_ = 0;

    std::vector<std::string> segments_;
    std::size_t segmentIndex_ = 0; // 1-based, during valueAt
    std::string foundValue_;
    bool zeroBased_ = false;
};
