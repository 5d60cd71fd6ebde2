#include "platform/code_page.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

#include <algorithm>
#include <array>
#include <memory>

namespace {

constexpr std::array<const char*, 6> kConverterNames = {"windows-936-2000",   "UTF-8",    "windows-950-2000",
                                                        "ibm-1375_P100-2008", "UTF-16LE", "UTF-16BE"};

// Windows puts U+003F for an invalid sequence; ICU's own substitute would be U+FFFD.
void substituteQuestionMark(const void*, UConverterToUnicodeArgs* args, const char*, int32_t,
                            UConverterCallbackReason reason, UErrorCode* error) {
    if (reason > UCNV_IRREGULAR)
        return;
    static const UChar questionMark = u'?';
    *error = U_ZERO_ERROR;
    ucnv_cbToUWriteUChars(args, &questionMark, 1, 0, error);
}

// ICU's own substitute callback drops the default-ignorable code points (U+200B, U+00AD, ...) without a
// trace; Windows writes its default character for every one it cannot show, as for any other.
void substituteForUnmappable(const void*, UConverterFromUnicodeArgs* args, const UChar*, int32_t, UChar32,
                             UConverterCallbackReason reason, UErrorCode* error) {
    if (reason > UCNV_IRREGULAR)
        return;
    *error = U_ZERO_ERROR;
    ucnv_cbFromUWriteSub(args, 0, error);
}

struct ConverterDeleter {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterDeleter>;

// Converters keep state, so each thread has its own, opened on first use.
UConverter* converterFor(Charset charset) {
    thread_local std::array<ConverterPtr, kConverterNames.size()> converters;
    auto& slot = converters[static_cast<std::size_t>(charset)];
    if (!slot) {
        UErrorCode error = U_ZERO_ERROR;
        slot.reset(ucnv_open(kConverterNames[static_cast<std::size_t>(charset)], &error));
        if (U_FAILURE(error) || !slot)
            return nullptr;
        ucnv_setToUCallBack(slot.get(), substituteQuestionMark, nullptr, nullptr, nullptr, &error);
        ucnv_setFromUCallBack(slot.get(), substituteForUnmappable, nullptr, nullptr, nullptr, &error);
        // As a string, so that UTF-16 gets its two-byte form of it.
        const UChar questionMark = u'?';
        ucnv_setSubstString(slot.get(), &questionMark, 1, &error);
    }
    ucnv_reset(slot.get());
    return slot.get();
}

// Charsets in which ASCII text is its own encoding, so that it needs no converter.
bool holdsAsciiAsIs(Charset charset) {
    return charset != Charset::Utf16Le && charset != Charset::Utf16Be;
}

bool isAscii(std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool isAscii(std::u16string_view units) {
    return std::all_of(units.begin(), units.end(), [](char16_t u) { return u < 0x80; });
}

} // namespace

std::u16string decodeToUtf16(std::string_view bytes, Charset charset) {
    if (holdsAsciiAsIs(charset) && isAscii(bytes))
        return std::u16string(bytes.begin(), bytes.end());
    UConverter* converter = converterFor(charset);
    if (!converter)
        return {};
    std::u16string units(bytes.size() + 1, u'\0');
    UErrorCode error = U_ZERO_ERROR;
    const int32_t length = ucnv_toUChars(converter, units.data(), static_cast<int32_t>(units.size()),
                                         bytes.data(), static_cast<int32_t>(bytes.size()), &error);
    if (U_FAILURE(error))
        return {};
    units.resize(static_cast<std::size_t>(length));
    return units;
}

std::string encodeFromUtf16(std::u16string_view units, Charset charset) {
    if (holdsAsciiAsIs(charset) && isAscii(units))
        return std::string(units.begin(), units.end());
    UConverter* converter = converterFor(charset);
    if (!converter)
        return {};
    std::string bytes(units.size() * static_cast<std::size_t>(ucnv_getMaxCharSize(converter)) + 1, '\0');
    UErrorCode error = U_ZERO_ERROR;
    const int32_t length = ucnv_fromUChars(converter, bytes.data(), static_cast<int32_t>(bytes.size()),
                                           units.data(), static_cast<int32_t>(units.size()), &error);
    if (U_FAILURE(error))
        return {};
    bytes.resize(static_cast<std::size_t>(length));
    return bytes;
}

std::string transcode(std::string_view bytes, Charset from, Charset to) {
    if (from == to || (holdsAsciiAsIs(from) && holdsAsciiAsIs(to) && isAscii(bytes)))
        return std::string(bytes);
    UConverter* source = converterFor(from);
    UConverter* target = converterFor(to);
    if (!source || !target)
        return {};
    std::string out(bytes.size() * static_cast<std::size_t>(ucnv_getMaxCharSize(target)) + 16, '\0');
    char* outCursor = out.data();
    const char* inCursor = bytes.data();
    UErrorCode error = U_ZERO_ERROR;
    ucnv_convertEx(target, source, &outCursor, out.data() + out.size(), &inCursor,
                   bytes.data() + bytes.size(), nullptr, nullptr, nullptr, nullptr, true, true, &error);
    if (U_FAILURE(error))
        return {};
    out.resize(static_cast<std::size_t>(outCursor - out.data()));
    return out;
}
