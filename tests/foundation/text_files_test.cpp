/*
 * Checks how text is read from and written to files in several encodings, with GBK as the form the
 * program works in. On reading, gzip data is unpacked first, then the encoding is taken as given
 * or detected, and the result is converted to GBK; writing goes the other way and can add a byte
 * order mark. The fixture gives each test its own folder and restores the switch for unpacking,
 * which the tests share. The later tests take the building blocks one at a time: plain reading,
 * charset conversion, the UTF-8 test and the search for a declared charset.
 */
#include "foundation/files/gzip.h"
#include "foundation/files/text_files.h"
#include "platform/file_system.h"
#include "platform/gbk_literal.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Writes each 16-bit unit as two bytes and adds no byte order mark. 中 is the unit 4E2D, which
// gives 2D 4E in little-endian and 4E 2D in big-endian order.
std::string utf16Bytes(std::u16string_view units, bool bigEndian) {
    std::string bytes;
    for (char16_t unit : units) {
        const char low = static_cast<char>(unit & 0xFF);
        const char high = static_cast<char>(unit >> 8);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

// The Chinese text most fixtures hold, in GBK, and its forms in the other encodings.
const std::string& sampleGbk() {
    // Returns a reference, so the string that GBK gives must outlast this call.
    return GBK("中文abc");
}
const std::string kSampleUtf8 = utf8Bytes(u8"中文abc");
const std::string kSampleUtf16Le = utf16Bytes(u"中文abc", false);
const std::string kSampleUtf16Be = utf16Bytes(u"中文abc", true);
// In Big5 中 is A4 A4 and 文 is A4 E5, while the ASCII letters are the same single bytes as in GBK.
const std::string kSampleBig5 = hexBytes("A4 A4 A4 E5 61 62 63");
// The character U+4E1C: 9D D6 in Big5-HKSCS, a user-defined code in plain Big5.
const std::string kHkscsOnly = hexBytes("9D D6");

// The test framework builds a new object for each test, so each one starts with an empty folder
// and may reuse the same file names.
class TextFilesTest : public ::testing::Test {
protected:
    // Gives the path in the form that the functions under test take. Code that opens the file
    // directly has to send it through nativePath first.
    std::string pathOf(const std::string& gbkName) const { return folder.path().string() + "/" + gbkName; }

    // The stream is a temporary that closes at the end of its statement, so the bytes are in the
    // file before the path is returned. A second call with the same name replaces the earlier
    // content.
    std::string fileWith(const std::string& bytes, const std::string& gbkName = "file.txt") const {
        const std::string path = pathOf(gbkName);
        std::ofstream(nativePath(path), std::ios::binary) << bytes;
        return path;
    }

    // Reads the bytes unchanged, zeros and line ends included. A missing file also gives an empty
    // string, so comparing with "" does not prove that the file exists.
    static std::string contentOf(const std::string& path) {
        std::ifstream in(nativePath(path), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // The switch applies beyond the single test, and this runs even when an ASSERT has ended the
    // test early, so unpacking cannot stay off for the tests that follow.
    void TearDown() override { setGzipUnpackingEnabled(true); }

    TemporaryFolder folder;
};

// ---- reading ----

struct ReadCase {
    const char* name;
    std::string data;
    TextEncoding encoding;
    std::string text;
    // The encoding that is reported, which may differ from the one asked for: forced UTF-16LE on
    // data that is nothing but a mark reports ANSI.
    TextEncoding detected;
};

void expectReads(const ReadCase& c) {
    SCOPED_TRACE(c.name);
    // No case expects Detect as its result, so this starting value makes a call that reports
    // nothing fail the check.
    TextEncoding detected = TextEncoding::Detect;
    EXPECT_EQ(toHex(decodeTextData(c.data, c.encoding, detected)), toHex(c.text));
    EXPECT_EQ(static_cast<int>(detected), static_cast<int>(c.detected));
}

TEST_F(TextFilesTest, DetectsTheEncoding) {
    const auto detect = TextEncoding::Detect;
    // Data that passes none of the tests is ANSI and ends at its first zero byte: unmarked
    // UTF-16LE starts 2D 4E 87 65 61 00, and the five bytes before the 00 come out. One incomplete
    // character at the end is enough to fail the UTF-8 test for the whole text. Characters that
    // GBK does not have, such as one beyond U+FFFF, become a single question mark.
    const ReadCase cases[] = {
        {"UTF-8 mark", hexBytes("EF BB BF") + kSampleUtf8, detect, sampleGbk(), TextEncoding::Utf8},
        {"UTF-16LE mark", hexBytes("FF FE") + kSampleUtf16Le, detect, sampleGbk(), TextEncoding::Utf16Le},
        {"UTF-16BE mark", hexBytes("FE FF") + kSampleUtf16Be, detect, sampleGbk(), TextEncoding::Utf16Be},
        {"UTF-8 by its byte patterns", kSampleUtf8, detect, sampleGbk(), TextEncoding::Utf8},
        {"UTF-8 with a four-byte character", utf8Bytes(u8"中\U0001F600文"), detect, GBK("中?文"),
         TextEncoding::Utf8},
        {"GBK", sampleGbk(), detect, sampleGbk(), TextEncoding::Ansi},
        {"GBK bytes that pass for UTF-8", hexBytes("C3 A9"), detect, hexBytes("A8 A6"), TextEncoding::Utf8},
        {"pure ASCII", "plain text", detect, "plain text", TextEncoding::Ansi},
        {"UTF-8 cut off at the end", kSampleUtf8 + hexBytes("E4 B8"), detect, kSampleUtf8 + hexBytes("E4 B8"),
         TextEncoding::Ansi},
        {"UTF-16 without mark ends at its first zero", kSampleUtf16Le, detect, hexBytes("2D 4E 87 65 61"),
         TextEncoding::Ansi},
        {"a mark with nothing after it", hexBytes("EF BB BF"), detect, hexBytes("EF BB BF"),
         TextEncoding::Ansi},
        {"no data", "", detect, "", TextEncoding::Ansi},
        {"a mark and an ignorable character", hexBytes("EF BB BF E2 80 8B"), detect, "?", TextEncoding::Utf8},
        {"a mark, then U+FEFF as a character", hexBytes("EF BB BF EF BB BF"), detect, "?",
         TextEncoding::Utf8},
        {"Big5 meta, unquoted", "<head><meta charset=big5></head>" + kSampleBig5, detect,
         "<head><meta charset=big5></head>" + sampleGbk(), TextEncoding::Big5},
        {"Big5 meta in the content attribute",
         "<html><HEAD><META http-equiv=Content-Type content=\"text/html; charset=Big5\"></HEAD>" +
             kSampleBig5,
         detect,
         "<html><HEAD><META http-equiv=Content-Type content=\"text/html; charset=Big5\"></HEAD>" +
             sampleGbk(),
         TextEncoding::Big5},
        {"Big5-HKSCS meta", "<meta charset=\"big5-hkscs\">" + kHkscsOnly, detect,
         "<meta charset=\"big5-hkscs\">" + GBK("东"), TextEncoding::Big5Hkscs},
        {"UTF-8 meta over ASCII-only data", "<meta charset='utf-8'>x", detect, "<meta charset='utf-8'>x",
         TextEncoding::Utf8},
        {"a gb2312 meta leaves it to the later tests", "<meta charset=gb2312>" + sampleGbk(), detect,
         "<meta charset=gb2312>" + sampleGbk(), TextEncoding::Ansi},
        {"a meta outside the head is not looked at",
         "<head><title>t</title></head><meta charset=big5>" + sampleGbk(), detect,
         "<head><title>t</title></head><meta charset=big5>" + sampleGbk(), TextEncoding::Ansi},
        {"the meta search stops at byte 1A", "x" + hexBytes("1A") + "<meta charset=big5>" + kSampleBig5,
         detect, "x" + hexBytes("1A") + "<meta charset=big5>" + kSampleBig5, TextEncoding::Ansi},
    };
    for (const auto& c : cases)
        expectReads(c);
}

TEST_F(TextFilesTest, ForcedEncodings) {
    // A mark is skipped just for its own encoding. FE FF read as little-endian is the unit FFFE,
    // which GBK cannot show, so a question mark comes before the text. Without a mark nothing is
    // skipped, and the first character must not be lost. Broken input does not fail: bad bytes
    // turn into question marks.
    const ReadCase cases[] = {
        {"ANSI takes the bytes as they are", hexBytes("EF BB BF") + kSampleUtf8, TextEncoding::Ansi,
         hexBytes("EF BB BF") + kSampleUtf8, TextEncoding::Ansi},
        {"UTF-8 with mark", hexBytes("EF BB BF") + kSampleUtf8, TextEncoding::Utf8, sampleGbk(),
         TextEncoding::Utf8},
        {"UTF-8 without mark", kSampleUtf8, TextEncoding::Utf8, sampleGbk(), TextEncoding::Utf8},
        {"UTF-8 over GBK bytes", hexBytes("D6 D0 41"), TextEncoding::Utf8, "??A", TextEncoding::Utf8},
        {"UTF-16LE with mark", hexBytes("FF FE") + kSampleUtf16Le, TextEncoding::Utf16Le, sampleGbk(),
         TextEncoding::Utf16Le},
        {"UTF-16LE without mark keeps its first character", kSampleUtf16Le, TextEncoding::Utf16Le,
         sampleGbk(), TextEncoding::Utf16Le},
        {"UTF-16LE does not skip the big-endian mark", hexBytes("FE FF") + kSampleUtf16Le,
         TextEncoding::Utf16Le, "?" + sampleGbk(), TextEncoding::Utf16Le},
        {"UTF-16LE with an odd last byte", kSampleUtf16Le + "x", TextEncoding::Utf16Le, sampleGbk() + "?",
         TextEncoding::Utf16Le},
        {"UTF-16BE with mark", hexBytes("FE FF") + kSampleUtf16Be, TextEncoding::Utf16Be, sampleGbk(),
         TextEncoding::Utf16Be},
        {"UTF-16BE without mark", kSampleUtf16Be, TextEncoding::Utf16Be, sampleGbk(), TextEncoding::Utf16Be},
        {"UTF-16 text ends at a zero character", utf16Bytes(u"a", false) + std::string(2, '\0') + "b",
         TextEncoding::Utf16Le, "a", TextEncoding::Utf16Le},
        {"Big5", kSampleBig5, TextEncoding::Big5, sampleGbk(), TextEncoding::Big5},
        {"Big5-HKSCS", kHkscsOnly + kSampleBig5, TextEncoding::Big5Hkscs, GBK("东") + sampleGbk(),
         TextEncoding::Big5Hkscs},
        {"a mark with nothing after it falls back to ANSI", hexBytes("FF FE"), TextEncoding::Utf16Le,
         hexBytes("FF FE"), TextEncoding::Ansi},
        {"an unknown encoding reads as ANSI", kSampleUtf8, static_cast<TextEncoding>(9), kSampleUtf8,
         TextEncoding::Ansi},
    };
    for (const auto& c : cases)
        expectReads(c);
    TextEncoding detected = TextEncoding::Detect;
    EXPECT_NE(decodeTextData(kHkscsOnly, TextEncoding::Big5, detected), GBK("东"))
        << "plain Big5 does not have the Hong Kong characters";
}

TEST_F(TextFilesTest, ReadsTheFileElseTheBytesElseTheTextInput) {
    const std::string path = fileWith(kSampleUtf8, GBK("文章.txt"));
    TextEncoding detected = TextEncoding::Detect;
    std::string text;
    // All three sources are given here, and the file wins. The second and third calls leave the
    // path empty to reach the bytes, and then the text input.
    EXPECT_EQ(readTextWithEncoding(path, TextEncoding::Detect, &detected, &text, "bytes", "input"),
              sampleGbk());
    EXPECT_EQ(text, sampleGbk());
    EXPECT_EQ(detected, TextEncoding::Utf8);
    EXPECT_EQ(readTextWithEncoding("", TextEncoding::Detect, nullptr, nullptr, "bytes", "input"), "bytes");
    // The text input is decoded like file data: it goes in as UTF-8 and comes out as GBK. The two
    // output pointers may be null.
    EXPECT_EQ(readTextWithEncoding("", TextEncoding::Detect, nullptr, nullptr, "", kSampleUtf8), sampleGbk());
}

// A FIFO without a writer, or a device without end, would hold the read for ever: only regular files are
// read.
TEST_F(TextFilesTest, AFileThatCannotBeReadGivesNothingAndTouchesNothing) {
    const std::string fifo = pathOf("pipe.ini");
    ASSERT_EQ(::mkfifo(nativePath(fifo).c_str(), 0600), 0);
    for (const std::string& path :
         {pathOf("missing.txt"), folder.path().string(), fifo, std::string("/dev/zero")}) {
        SCOPED_TRACE(path);
        // Big5 and "before" are values that none of these reads would produce, so it shows if
        // either output is written to.
        TextEncoding detected = TextEncoding::Big5;
        std::string text = "before";
        // The bytes are a substitute for a missing path, not for a failed read. With a path given,
        // a failure gives an empty text although "bytes" was passed.
        EXPECT_EQ(readTextWithEncoding(path, TextEncoding::Detect, &detected, &text, "bytes"), "");
        EXPECT_EQ(detected, TextEncoding::Big5);
        EXPECT_EQ(text, "before");
    }
}

// ---- gzip ----

TEST_F(TextFilesTest, GzipDataIsUnpackedOnlyWhileUnpackingIsEnabled) {
    const std::string packed = gzipBytes(kSampleUtf8);
    const std::string path = fileWith(packed);
    TextEncoding detected = TextEncoding::Detect;
    EXPECT_EQ(readTextWithEncoding(path, TextEncoding::Detect, &detected), sampleGbk());
    EXPECT_EQ(detected, TextEncoding::Utf8);
    EXPECT_EQ(readTextWithEncoding(path, TextEncoding::Utf8), sampleGbk()) << "forced encodings too";
    EXPECT_EQ(contentOf(path), packed) << "the file stays packed";

    setGzipUnpackingEnabled(false);
    // The gzip header is 1F 8B 08 followed by a flags byte, which is zero here. Read as ANSI, the
    // text ends there.
    EXPECT_EQ(toHex(readTextWithEncoding(path, TextEncoding::Detect, &detected)), "1F 8B 08")
        << "the packed bytes up to their first zero";
    EXPECT_EQ(detected, TextEncoding::Ansi);
    // The switch also governs this function, which then returns its input as it came.
    EXPECT_EQ(unpackIfGzip(packed), packed);
}

TEST(Gzip, UnpacksTheFirstMemberAndWhatCameOutBeforeAFault) {
    const std::string text(100000, 'x');
    const std::string packed = gzipBytes(text);
    EXPECT_EQ(gunzip(packed), text);
    EXPECT_EQ(gunzip(packed + gzipBytes("second")), text) << "only the first member";
    // Half of the packed data still yields a beginning. It must be shorter than the text and agree
    // with it from the first byte, so the damage costs the tail alone.
    const std::string cut = gunzip(packed.substr(0, packed.size() / 2));
    EXPECT_FALSE(cut.empty());
    EXPECT_LT(cut.size(), text.size());
    EXPECT_EQ(cut, text.substr(0, cut.size()));
    EXPECT_EQ(gunzip("not gzip"), "");
    EXPECT_EQ(gunzip(""), "");
    // gunzip answers data it cannot unpack with an empty string, while this function gives the
    // data back, so callers can pass it anything.
    EXPECT_EQ(unpackIfGzip("plain"), "plain");
}

TEST(Gzip, DataThatUnpacksBeyondTheLimitIsNotTakenForGzip) {
    // The limit itself is still allowed; one byte more is refused. Unlike damaged data, which
    // gives what came out so far, an oversized result gives nothing at all.
    const std::string packedAtLimit = gzipBytes(std::string(kGunzipLimit, 'a'));
    EXPECT_EQ(gunzip(packedAtLimit).size(), kGunzipLimit);
    const std::string bomb = gzipBytes(std::string(kGunzipLimit + 1, 'a'));
    EXPECT_EQ(gunzip(bomb), "");
    EXPECT_EQ(unpackIfGzip(bomb), bomb);
    TextEncoding detected = TextEncoding::Detect;
    EXPECT_EQ(toHex(decodeTextData(bomb, TextEncoding::Detect, detected)), "1F 8B 08") << "read as it is";
}

// ---- writing ----

TEST_F(TextFilesTest, WritesEachEncoding) {
    // Detect and the unknown code 9 write the GBK bytes unchanged. Big5 has no byte order mark, so
    // its bytes are the same with either setting of the flag.
    const struct {
        TextEncoding encoding;
        bool withoutMark;
        std::string bytes;
    } cases[] = {
        {TextEncoding::Detect, false, sampleGbk()},
        {TextEncoding::Ansi, false, sampleGbk()},
        {TextEncoding::Utf8, false, hexBytes("EF BB BF") + kSampleUtf8},
        {TextEncoding::Utf8, true, kSampleUtf8},
        {TextEncoding::Utf16Le, false, hexBytes("FF FE") + kSampleUtf16Le},
        {TextEncoding::Utf16Le, true, kSampleUtf16Le},
        {TextEncoding::Utf16Be, false, hexBytes("FE FF") + kSampleUtf16Be},
        {TextEncoding::Big5, false, kSampleBig5},
        {TextEncoding::Big5, true, kSampleBig5},
        {TextEncoding::Big5Hkscs, false, kHkscsOnly + kSampleBig5},
        {static_cast<TextEncoding>(9), false, sampleGbk()},
    };
    for (const auto& c : cases) {
        const int code = static_cast<int>(c.encoding);
        SCOPED_TRACE(std::to_string(code) + (c.withoutMark ? " without mark" : ""));
        // The extra character goes into the Big5-HKSCS case alone, as plain Big5 could not hold it
        // and the text would not survive being read back.
        const std::string text =
            c.encoding == TextEncoding::Big5Hkscs ? GBK("东") + sampleGbk() : sampleGbk();
        // Cases with the same code share a file name, so the one without a mark also has to
        // replace the longer file of the case before it.
        const std::string path = pathOf("out" + std::to_string(code) + ".txt");
        std::string bytes;
        ASSERT_TRUE(writeTextWithEncoding(path, text, c.encoding, &bytes, c.withoutMark));
        EXPECT_EQ(toHex(bytes), toHex(c.bytes));
        EXPECT_EQ(toHex(contentOf(path)), toHex(c.bytes));
        // Reading back names the encoding instead of detecting it, because UTF-16 without a mark
        // would not be recognized. Code 9 was written as GBK and is therefore read as ANSI.
        const bool forced = code >= 1 && code <= 6;
        EXPECT_EQ(readTextWithEncoding(path, forced ? c.encoding : TextEncoding::Ansi), text) << "read back";
    }
}

TEST_F(TextFilesTest, WritingShowsWhatTheTargetCannotHoldAsQuestionMarks) {
    std::string bytes;
    EXPECT_TRUE(writeTextWithEncoding(pathOf("big5.txt"), GBK("这是") + "x", TextEncoding::Big5, &bytes));
    // 这 is not in Big5 and becomes 3F, 是 is AC 4F and x is 78. The call still returns true, so its
    // result tells about the writing and not about lost characters.
    EXPECT_EQ(toHex(bytes), "3F AC 4F 78");
}

TEST_F(TextFilesTest, WritingWithoutPathGivesTheBytesButFalse) {
    std::string bytes;
    // The conversion does not depend on the file, so a caller can use an empty path to get the
    // encoded bytes. The return value then says that no file was written.
    EXPECT_FALSE(writeTextWithEncoding("", sampleGbk(), TextEncoding::Utf8, &bytes));
    EXPECT_EQ(bytes, hexBytes("EF BB BF") + kSampleUtf8);
}

TEST_F(TextFilesTest, AnEmptyTextWritesAnEmptyFile) {
    // The file starts with content and the byte string with "x", so both must be seen to become
    // empty. Not even the UTF-16 mark is written for an empty text.
    const std::string path = fileWith("old");
    std::string bytes = "x";
    EXPECT_TRUE(writeTextWithEncoding(path, "", TextEncoding::Utf16Le, &bytes));
    EXPECT_EQ(bytes, "");
    EXPECT_EQ(contentOf(path), "");
}

TEST_F(TextFilesTest, ReplacingKeepsThePermissionsAndLeavesNoTemporaryFile) {
    const std::string path = fileWith("old");
    // Reading and writing for the owner alone is narrower than what a new file gets under a usual
    // umask, so a replacement with default permissions would be noticed.
    fs::permissions(nativePath(path), fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(writeTextWithEncoding(path, "new", TextEncoding::Ansi));
    EXPECT_EQ(contentOf(path), "new");
    EXPECT_EQ(fs::status(nativePath(path)).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    // Counts the entries of the folder: the target must be the single one left.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

TEST_F(TextFilesTest, AFailedWriteLeavesTheOldFileWhole) {
    const std::string path = fileWith("old content");
    // A file size limit makes the write fail halfway, as a full disk would.
    bool written = true;
    {
        const FileSizeLimit limit(4096);
        // Without the limit the write would succeed and the test would fail for a reason that has
        // nothing to do with the code under test.
        ASSERT_TRUE(limit.isSet());
        // 100000 bytes are far more than the 4096 allowed. The result is stored outside the block
        // so that the checks run after the limit object is gone.
        written = writeTextWithEncoding(path, std::string(100000, 'n'), TextEncoding::Ansi);
    }

    EXPECT_FALSE(written);
    EXPECT_EQ(contentOf(path), "old content");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1)
        << "the temporary file is removed";
    // A folder that does not exist is not created; the write simply fails.
    EXPECT_FALSE(writeTextWithEncoding(pathOf("missing/out.txt"), "x", TextEncoding::Ansi));
}

// ---- plain reading, conversion and the tests behind detection ----

TEST_F(TextFilesTest, ReadTextFileOrDefault) {
    EXPECT_EQ(readTextFileOrDefault(pathOf("missing.txt"), "default"), "default");
    EXPECT_EQ(readTextFileOrDefault(fileWith(""), "default"), "default");
    EXPECT_EQ(readTextFileOrDefault(fileWith(kSampleUtf8), "default"), kSampleUtf8) << "no conversion";
    EXPECT_EQ(readTextFileOrDefault(fileWith(std::string("ab\0cd", 5)), "default"), "ab");
    // The default depends on the bytes in the file, not on the resulting text. An empty file gives
    // the default, but a file that begins with a zero byte has content and gives an empty text.
    // The length is passed explicitly because the string constructor would otherwise stop at that
    // zero.
    EXPECT_EQ(readTextFileOrDefault(fileWith(std::string("\0cd", 3)), "default"), "");
}

TEST(ConvertCharset, BetweenTheNamedCharsetsThroughGbk) {
    EXPECT_EQ(convertCharset(sampleGbk(), "GB18030", "UTF-8"), kSampleUtf8) << "no byte order mark";
    EXPECT_EQ(convertCharset(sampleGbk(), "gb18030", "utf-16le"), kSampleUtf16Le);
    EXPECT_EQ(convertCharset(kSampleUtf16Be, "UTF-16BE", "GB18030"), sampleGbk());
    EXPECT_EQ(convertCharset(kSampleBig5, "BIG5", "UTF-8"), kSampleUtf8);
    EXPECT_EQ(convertCharset(kHkscsOnly, "BIG5-HKSCS", "GB18030"), GBK("东"));
    // Both charsets could hold the emoji, but the path between them leads through GBK, which
    // cannot, so it arrives as a question mark.
    EXPECT_EQ(convertCharset(utf8Bytes(u8"a\U0001F600"), "UTF-8", "UTF-16LE"), utf16Bytes(u"a?", false));
    // An unknown charset name gives an empty string, the same as empty input does.
    EXPECT_EQ(convertCharset(sampleGbk(), "GB18030", "KOI8-R"), "");
    EXPECT_EQ(convertCharset("", "UTF-8", "GB18030"), "");
}

TEST(LooksLikeUtf8, NeedsWellFormedMultiByteSequences) {
    // Plain ASCII gives false: at least one multi-byte character is needed as evidence. F4 8F BF
    // BF is U+10FFFF, the last code point, and F4 90 80 80, the next one up, is refused. One bad
    // or incomplete sequence decides against the whole text.
    const struct {
        const char* hex;
        bool utf8;
    } cases[] = {
        {"", false},
        {"61 62", false},
        {"C3 A9", true},
        {"61 E4 B8 AD 62", true},
        {"F0 9F 98 80", true},
        {"F4 8F BF BF", true},
        {"C0 80", true}, // overlong forms are not checked
        {"F4 90 80 80", false},
        {"F0 8F BF BF", false},
        {"F5 80 80 80", false},
        {"E4 B8", false},
        {"F0 9F 98", false},
        {"80 61", false},
        {"D6 D0 CE C4", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(looksLikeUtf8(hexBytes(c.hex)), c.utf8) << c.hex;
}

TEST(SniffMetaCharset, FindsTheDeclaredCharset) {
    // The longer name has to be told from the shorter one that it begins with: "big5-hkscs" is 3
    // and must not stop at 2. The first meta tag does not end the search, so a charset in the
    // second is found. A charset outside a meta tag does not count, and names such as gb2312 give
    // 0.
    const struct {
        std::string text;
        int code;
    } cases[] = {
        {"<meta charset=utf-8>", 1},
        {"<meta charset=\"UTF-8\">", 1},
        {"<Meta Charset='Utf-8' />", 1},
        {"<meta charset=big5>", 2},
        {"<meta content=\"text/html; charset=BIG5\">", 2},
        {"<meta charset=Big5-HKSCS>", 3},
        {"<meta charset='big5-hkscs'>", 3},
        {"<meta name=a><meta charset=big5>", 2},
        {"<meta charset=gb2312>", 0},
        {"<meta charset=utf-16>", 0},
        {"charset=utf-8", 0},
        {"<head><meta charset=big5></head><meta charset=utf-8>", 2},
        {"<head></head><meta charset=big5>", 2}, // an empty head: the whole text
        {"", 0},
    };
    for (const auto& c : cases) {
        // Starts at a value that no case expects, which shows that the code is set to 0 even when
        // nothing is found.
        int code = -1;
        EXPECT_EQ(sniffMetaCharset(c.text, code), c.code != 0) << c.text;
        EXPECT_EQ(code, c.code) << c.text;
    }
}

} // namespace
