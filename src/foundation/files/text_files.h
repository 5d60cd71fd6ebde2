#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// How a text file or a reply body is encoded; the numbers are also the stored value of a site's file encoding
// option (0 to 4 there).
enum class TextEncoding : int {
    Detect = 0,
    Ansi = 1, // the bytes are GBK text as they are
    Utf8 = 2,
    Utf16Le = 3,
    Utf16Be = 4,
    Big5 = 5,
    Big5Hkscs = 6,
};

// The GBK text of a file, or of the given bytes when the path is empty, or of the text input when both are.
// gzip data is unpacked first (see gzip.h). Encoding 1 to 6 forces that encoding (a byte order mark of it is
// skipped); 0 detects it from a byte order mark, a meta charset declaration, or UTF-8 byte patterns. Data
// that gives no text in its encoding is taken as GBK. `detected` receives the encoding used (1 to 6) and
// `text` the result. A file that cannot be read gives an empty text and leaves both alone.
std::string readTextWithEncoding(const std::string& path, TextEncoding encoding = TextEncoding::Detect,
                                 TextEncoding* detected = nullptr, std::string* text = nullptr,
                                 std::string_view bytes = {}, std::string_view textInput = {});

// The decoding behind readTextWithEncoding, for data already in memory.
std::string decodeTextData(std::string_view data, TextEncoding encoding, TextEncoding& detected);

// The length of the byte order mark of the encoding at the start of the data; 0 when it starts with none.
std::size_t byteOrderMarkLength(std::string_view data, TextEncoding encoding);

// Writes the GBK text converted to the encoding, with the byte order mark of UTF-8, UTF-16LE and UTF-16BE
// unless asked for none; encoding 0, 1 and unknown values write the GBK bytes. The file is replaced
// atomically. `bytes` receives what was (or would have been) written. False for an empty path, a failed
// conversion (then nothing is written and `bytes` is empty) or a failed write.
bool writeTextWithEncoding(const std::string& path, std::string_view text, TextEncoding encoding,
                           std::string* bytes = nullptr, bool withoutByteOrderMark = false);

// The file's bytes as GBK text without conversion, or the default when the file cannot be read or is empty.
std::string readTextFileOrDefault(const std::string& path, std::string_view defaultText);

// The bytes up to the first zero byte.
std::string bytesToText(std::string_view bytes);

// Converts between the charsets "UTF-8", "UTF-16LE", "UTF-16BE", "BIG5", "BIG5-HKSCS" and the system's
// "GB18030" (any letter case). The text passes through GBK on the way, so a character GBK cannot hold becomes
// "?"; the result has no byte order mark. An unknown charset gives an empty result.
std::string convertCharset(std::string_view bytes, std::string_view fromCharset, std::string_view toCharset);

// Looks for charset=UTF-8, Big5-HKSCS or Big5 (unquoted, or in either quotes) inside the meta tags of the
// head (of the whole text when there is no head). code: 1 UTF-8, 2 Big5, 3 Big5-HKSCS, 0 none.
bool sniffMetaCharset(std::string_view text, int& code);

// True when the bytes are ASCII and well-formed UTF-8 sequences of two to four bytes, with at least one such
// sequence (overlong forms are not checked).
bool looksLikeUtf8(std::string_view bytes);
