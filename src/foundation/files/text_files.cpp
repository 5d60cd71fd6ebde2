#include "foundation/files/text_files.h"

#include "foundation/files/file_bytes.h"
#include "foundation/files/gzip.h"
#include "foundation/text/text_helpers.h"
#include "foundation/text/text_primitives.h"
#include "platform/code_page.h"
#include "platform/event_pump.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

struct EncodingForm {
    TextEncoding encoding;
    Charset charset;
    std::string_view charsetName;
    std::string_view byteOrderMark;
};

constexpr std::array<EncodingForm, 5> kConvertedEncodings = {{
    {TextEncoding::Utf8, Charset::Utf8, "UTF-8", kUtf8Mark},
    {TextEncoding::Utf16Le, Charset::Utf16Le, "UTF-16LE", kUtf16LeMark},
    {TextEncoding::Utf16Be, Charset::Utf16Be, "UTF-16BE", kUtf16BeMark},
    {TextEncoding::Big5, Charset::Big5, "BIG5", {}},
    {TextEncoding::Big5Hkscs, Charset::Big5Hkscs, "BIG5-HKSCS", {}},
}};

// The system side of every conversion; taken as Windows' code page 936, whose bytes are the program's text.
constexpr std::string_view kSystemCharsetName = "GB18030";

// Nothing for GBK itself, detection and unknown values: those bytes are taken as they are.
const EncodingForm* convertedForm(TextEncoding encoding) {
    const auto form = std::find_if(kConvertedEncodings.begin(), kConvertedEncodings.end(),
                                   [&](const EncodingForm& f) { return f.encoding == encoding; });
    return form == kConvertedEncodings.end() ? nullptr : &*form;
}

std::optional<Charset> charsetNamed(std::string_view name) {
    if (equalsIgnoreCase(name, kSystemCharsetName))
        return Charset::Gbk;
    for (const EncodingForm& form : kConvertedEncodings)
        if (equalsIgnoreCase(name, form.charsetName))
            return form.charset;
    return std::nullopt;
}

// Like the system's own text stream, a conversion between two other charsets passes through GBK, so what GBK
// cannot hold becomes "?" on every road.
std::string convertThroughGbk(std::string_view bytes, Charset from, Charset to) {
    if (from == Charset::Gbk || to == Charset::Gbk)
        return transcode(bytes, from, to);
    return transcode(transcode(bytes, from, Charset::Gbk), Charset::Gbk, to);
}

// ---- reading ----

struct Detection {
    TextEncoding encoding;
    std::size_t markLength;
};

// The data as a C string would see it, for the meta charset search.
std::string_view leadingText(std::string_view data) {
    // Two scans for one byte each: find_first_of would test the set at every byte.
    return data.substr(0, std::min(data.find('\0'), data.find('\x1A')));
}

TextEncoding encodingOfMetaCode(int code) {
    switch (code) {
    case 1:
        return TextEncoding::Utf8;
    case 2:
        return TextEncoding::Big5;
    case 3:
        return TextEncoding::Big5Hkscs;
    default:
        return TextEncoding::Detect;
    }
}

// From a byte order mark or a meta charset declaration; Detect while still undecided.
Detection detectEncoding(std::string_view data) {
    for (const EncodingForm& form : kConvertedEncodings)
        if (!form.byteOrderMark.empty() && data.starts_with(form.byteOrderMark))
            return {form.encoding, form.byteOrderMark.size()};
    int code = 0;
    sniffMetaCharset(leadingText(data), code);
    return {encodingOfMetaCode(code), 0};
}

// A forced encoding skips its own byte order mark when the data begins with it.
std::size_t forcedMarkLength(std::string_view data, TextEncoding encoding) {
    const EncodingForm* form = convertedForm(encoding);
    return form && !form->byteOrderMark.empty() && data.starts_with(form->byteOrderMark)
               ? form->byteOrderMark.size()
               : 0;
}

// The GBK text of the data in the encoding; empty when there is nothing to convert.
std::string convertedText(std::string_view rest, TextEncoding encoding) {
    const EncodingForm* form = convertedForm(encoding);
    if (!form || rest.empty())
        return {};
    return bytesToText(transcode(rest, form->charset, Charset::Gbk));
}

// ---- UTF-8 test ----

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

bool continuesWith(std::string_view bytes, std::size_t from, std::size_t count) {
    if (bytes.size() - from < count)
        return false;
    for (std::size_t i = from; i < from + count; ++i)
        if (!isContinuation(static_cast<unsigned char>(bytes[i])))
            return false;
    return true;
}

// A four-byte sequence must stay within U+10000..U+10FFFF, which its second byte tells.
bool validFourByteStart(unsigned char lead, unsigned char second) {
    switch (lead) {
    case 0xF0:
        return second >= 0x90 && second <= 0xBF;
    case 0xF4:
        return second >= 0x80 && second <= 0x8F;
    default:
        return lead >= 0xF1 && lead <= 0xF3 && isContinuation(second);
    }
}

// Length of the multi-byte sequence at the index, or 0 when there is none.
std::size_t sequenceLengthAt(std::string_view bytes, std::size_t index) {
    const auto lead = static_cast<unsigned char>(bytes[index]);
    if ((lead & 0xE0) == 0xC0)
        return continuesWith(bytes, index + 1, 1) ? 2 : 0;
    if ((lead & 0xF0) == 0xE0)
        return continuesWith(bytes, index + 1, 2) ? 3 : 0;
    if (index + 1 < bytes.size() && validFourByteStart(lead, static_cast<unsigned char>(bytes[index + 1])))
        return continuesWith(bytes, index + 2, 2) ? 4 : 0;
    return 0;
}

constexpr std::size_t kPumpEveryBytes = 1 << 16;

// ---- writing ----

// The bytes of the text in the encoding, byte order mark included; nothing when the conversion failed.
std::optional<std::string> encodedBytes(std::string_view text, TextEncoding encoding,
                                        bool withoutByteOrderMark) {
    const EncodingForm* form = convertedForm(encoding);
    if (!form || text.empty())
        return std::string(text);
    const std::string converted = transcode(text, Charset::Gbk, form->charset);
    if (converted.empty())
        return std::nullopt;
    return (withoutByteOrderMark ? std::string() : std::string(form->byteOrderMark)) + converted;
}

} // namespace

std::string decodeTextData(std::string_view input, TextEncoding encoding, TextEncoding& detected) {
    const std::string data = unpackIfGzip(input);
    Detection found{encoding, 0};
    if (encoding == TextEncoding::Detect)
        found = detectEncoding(data);
    else
        found.markLength = forcedMarkLength(data, encoding);
    const std::string_view rest = std::string_view(data).substr(found.markLength);
    if (found.encoding == TextEncoding::Detect && looksLikeUtf8(rest))
        found.encoding = TextEncoding::Utf8;
    std::string text = convertedText(rest, found.encoding);
    if (text.empty()) {
        // Nothing converted: the whole data, a byte order mark included, is the text.
        text = bytesToText(data);
        found.encoding = TextEncoding::Ansi;
    }
    detected = found.encoding;
    return text;
}

std::string readTextWithEncoding(const std::string& path, TextEncoding encoding, TextEncoding* detected,
                                 std::string* text, std::string_view bytes, std::string_view textInput) {
    std::optional<std::string> fileBytes;
    if (!path.empty() && !(fileBytes = readFileBytes(path)))
        return {};
    const std::string_view data = fileBytes        ? std::string_view(*fileBytes)
                                  : !bytes.empty() ? bytes
                                                   : textInput;
    TextEncoding used = TextEncoding::Ansi;
    std::string result = decodeTextData(data, encoding, used);
    if (detected)
        *detected = used;
    if (text)
        *text = result;
    return result;
}

std::size_t byteOrderMarkLength(std::string_view data, TextEncoding encoding) {
    return forcedMarkLength(data, encoding);
}

bool writeTextWithEncoding(const std::string& path, std::string_view text, TextEncoding encoding,
                           std::string* bytes, bool withoutByteOrderMark) {
    const std::optional<std::string> encoded = encodedBytes(text, encoding, withoutByteOrderMark);
    if (bytes)
        *bytes = encoded.value_or(std::string());
    return encoded && !path.empty() && replaceFileAtomically(path, *encoded);
}

std::string readTextFileOrDefault(const std::string& path, std::string_view defaultText) {
    const std::optional<std::string> bytes = readFileBytes(path);
    if (!bytes || bytes->empty())
        return std::string(defaultText);
    return bytesToText(*bytes);
}

std::string bytesToText(std::string_view bytes) {
    return std::string(bytes.substr(0, bytes.find('\0')));
}

std::string convertCharset(std::string_view bytes, std::string_view fromCharset, std::string_view toCharset) {
    const std::optional<Charset> from = charsetNamed(fromCharset);
    const std::optional<Charset> to = charsetNamed(toCharset);
    if (!from || !to || bytes.empty())
        return {};
    return convertThroughGbk(bytes, *from, *to);
}

bool sniffMetaCharset(std::string_view text, int& code) {
    // Tried in this order, so that an unquoted charset=Big5-HKSCS is not taken for Big5.
    static constexpr std::array<std::pair<std::string_view, int>, 3> kDeclarations = {{
        {"charset=UTF-8[fg]charset=''UTF-8''[fg]charset='UTF-8'", 1},
        {"charset=Big5-HKSCS[fg]charset=''Big5-HKSCS''[fg]charset='Big5-HKSCS'", 3},
        {"charset=Big5[fg]charset=''Big5''[fg]charset='Big5'", 2},
    }};
    code = 0;
    std::string headStart = "<head>";
    std::string headEnd = "</head>";
    const std::string head = textBetweenSimple(text, headStart, headEnd);
    const std::string_view scope = head.empty() ? text : std::string_view(head);
    int position = 0;
    for (std::string tag = textBetween(scope, "<meta", ">", position); !tag.empty();
         tag = textBetween(scope, "<meta", ">", position)) {
        for (const auto& [list, declaredCode] : kDeclarations) {
            if (containsListItems(tag, restoreQuotes(list), true)) {
                code = declaredCode;
                return true;
            }
        }
    }
    return false;
}

bool looksLikeUtf8(std::string_view bytes) {
    bool sawSequence = false;
    std::size_t index = 0;
    while (index < bytes.size()) {
        const std::size_t blockEnd = std::min(bytes.size(), index + kPumpEveryBytes);
        while (index < blockEnd) {
            if (static_cast<unsigned char>(bytes[index]) < 0x80) {
                ++index;
                continue;
            }
            const std::size_t length = sequenceLengthAt(bytes, index);
            if (length == 0)
                return false;
            index += length;
            sawSequence = true;
        }
        pumpEvents();
    }
    return sawSequence;
}
