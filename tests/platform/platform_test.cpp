#include "platform/clock.h"
#include "platform/code_page.h"
#include "platform/event_pump.h"
#include "platform/file_system.h"
#include "platform/gbk_literal.h"
#include "platform/key_state.h"
#include "platform/pinyin.h"
#include "platform/thread_handle.h"
#include "platform/traditional_chinese.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(GbkLiteral, YieldsGbkBytesOnce) {
    EXPECT_EQ(toHex(GBK("中文")), "D6 D0 CE C4");
    EXPECT_EQ(toHex(GBK("┊*┊")), "A9 AE 2A A9 AE");
    auto constant = []() -> const std::string* { return &GBK("真"); };
    EXPECT_EQ(constant(), constant()) << "converted once, then the same constant";
    EXPECT_EQ(GBK("abc"), "abc");
}

struct CodePageCase {
    const char* gbkHex;
    std::u16string utf16;
};

TEST(CodePage, GbkToUtf16AndBack) {
    const CodePageCase cases[] = {
        {"D6 D0", u"\u4E2D"},
        {"80", u"\u20AC"},          // code page 936's euro sign
        {"FF", u"\uF8F5"},          // and its last single byte
        {"A1 A1", u"\u3000"},
        {"41 EE 5E 42", u"A\u982DB"}, // a trail byte below 0x80
        {"", u""},
    };
    for (const auto& c : cases) {
        const std::string gbk = hexBytes(c.gbkHex);
        EXPECT_EQ(decodeToUtf16(gbk, Charset::Gbk), c.utf16) << c.gbkHex;
        EXPECT_EQ(toHex(encodeFromUtf16(c.utf16, Charset::Gbk)), toHex(gbk)) << c.gbkHex;
    }
}

TEST(CodePage, WhatGbkCannotShowBecomesQuestionMark) {
    EXPECT_EQ(encodeFromUtf16(u"a\u0E01b", Charset::Gbk), "a?b");
    EXPECT_EQ(encodeFromUtf16(u"\U0001F600", Charset::Gbk), "?");
    // A lead byte without a valid trail byte decodes to U+003F; the ASCII byte after it survives.
    EXPECT_EQ(decodeToUtf16(hexBytes("81 30"), Charset::Gbk), u"?0");
    EXPECT_EQ(decodeToUtf16(hexBytes("D6"), Charset::Gbk), u"?");
}

// Unicode's default-ignorable code points are characters the code pages cannot show, like any other.
TEST(CodePage, IgnorableCodePointsBecomeQuestionMarks) {
    const std::pair<char16_t, char16_t> ranges[] = {
        {0x00AD, 0x00AD}, {0x034F, 0x034F}, {0x061C, 0x061C}, {0x115F, 0x1160}, {0x17B4, 0x17B5},
        {0x180B, 0x180F}, {0x200B, 0x200F}, {0x202A, 0x202E}, {0x2060, 0x206F}, {0x3164, 0x3164},
        {0xFE00, 0xFE0F}, {0xFEFF, 0xFEFF}, {0xFFA0, 0xFFA0}, {0xFFF0, 0xFFF8},
    };
    for (const auto& [first, last] : ranges) {
        for (char16_t unit = first; unit <= last; ++unit) {
            const std::u16string text = {u'a', unit, u'b'};
            SCOPED_TRACE(toHex(encodeFromUtf16(text, Charset::Utf16Be)));
            for (const Charset charset : {Charset::Gbk, Charset::Big5, Charset::Big5Hkscs})
                EXPECT_EQ(encodeFromUtf16(text, charset), "a?b");
            EXPECT_EQ(transcode(encodeFromUtf16(text, Charset::Utf8), Charset::Utf8, Charset::Gbk), "a?b");
        }
    }
    EXPECT_EQ(encodeFromUtf16(u"\u200B", Charset::Gbk), "?") << "also alone";
    // A lone surrogate cannot be written in UTF-8 or UTF-16 either.
    EXPECT_EQ(encodeFromUtf16(std::u16string{u'a', 0xD800, u'b'}, Charset::Utf8), "a?b");
    EXPECT_EQ(toHex(encodeFromUtf16(std::u16string{u'a', 0xDC00}, Charset::Utf16Le)), "61 00 3F 00");
}

TEST(CodePage, Transcodes) {
    EXPECT_EQ(transcode(hexBytes("D6 D0 CE C4"), Charset::Gbk, Charset::Utf8), utf8Bytes(u8"中文"));
    EXPECT_EQ(toHex(transcode(utf8Bytes(u8"中文"), Charset::Utf8, Charset::Gbk)), "D6 D0 CE C4");
    EXPECT_EQ(transcode(utf8Bytes(u8"😀x"), Charset::Utf8, Charset::Gbk), "?x");
    EXPECT_EQ(toHex(transcode(utf8Bytes(u8"中"), Charset::Utf8, Charset::Big5)), "A4 A4");
}

TEST(TraditionalChinese, MapsOneCharacterForOne) {
    const std::string simplified = GBK("汉字发展a国");
    const std::string traditional = mapToTraditional(simplified);
    EXPECT_EQ(traditional.size(), simplified.size());
    EXPECT_EQ(traditional, GBK("漢字發展a國"));
    EXPECT_EQ(mapToTraditional(""), "");
    EXPECT_EQ(mapToTraditional("abc"), "abc");
    // The euro sign and 0xFF stand alone, so the character after one is still mapped.
    EXPECT_EQ(mapToTraditional("\x80" + GBK("国") + "\xFF" + GBK("发")),
              "\x80" + GBK("國") + "\xFF" + GBK("發"));
}

TEST(Pinyin, ReadsGb2312CharactersOnly) {
    struct Case {
        std::string character;
        std::string reading;
    };
    const std::vector<Case> cases = {
        {GBK("中"), "zhong"},
        {GBK("国"), "guo"},
        {GBK("啊"), "a"},
        {GBK("绿"), "lv"},
        {GBK("齄"), "zha"}, // the last character of GB2312
        {"a", ""},
        {"7", ""},
        {GBK("Ａ"), ""},
        {GBK("，"), ""},
        {GBK("丂"), ""},  // GBK but not GB2312
        {"\xB0\xA0", ""}, // a trail byte before the first column
        {"\xD6", ""},
        {GBK("中国"), ""},
        {"", ""},
    };
    for (const Case& test : cases)
        EXPECT_EQ(pinyinOf(test.character), test.reading) << toHex(test.character);
}

TEST(Pinyin, EveryGb2312CharacterHasAReading) {
    int read = 0;
    for (int lead = 0xB0; lead <= 0xF7; ++lead)
        for (int trail = 0xA1; trail <= 0xFE; ++trail) {
            const std::string character{static_cast<char>(lead), static_cast<char>(trail)};
            const std::string_view reading = pinyinOf(character);
            read += reading.empty() ? 0 : 1;
            EXPECT_EQ(reading.find_first_not_of("abcdefghijklmnopqrstuvwxyz"), std::string_view::npos)
                << toHex(character);
        }
    EXPECT_EQ(read, 6763);
}

int pumpCalls = 0;
void countingPump() {
    ++pumpCalls;
}

TEST(EventPump, ThrottledOnTheInstallingThreadAndSilentElsewhere) {
    installEventPump(countingPump);
    pumpCalls = 0;
    for (int i = 0; i < 1000; ++i)
        pumpEvents();
    EXPECT_LE(pumpCalls, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
    pumpEvents();
    EXPECT_GE(pumpCalls, 1);
    const int before = pumpCalls;
    std::thread([] {
        for (int i = 0; i < 100; ++i) {
            pumpEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }).join();
    EXPECT_EQ(pumpCalls, before);
    installEventPump(nullptr);
}

TEST(KeyState, AsksTheInstalledAnswerAndHoldsNothingWithout) {
    EXPECT_FALSE(isKeyHeld(kShiftKey));
    installKeyState([](int key) { return key == kShiftKey; });
    EXPECT_TRUE(isKeyHeld(kShiftKey));
    EXPECT_FALSE(isKeyHeld(0x11));
    installKeyState({});
    EXPECT_FALSE(isKeyHeld(kShiftKey));
}

TEST(ThreadHandle, JoinsAndSurvivesADroppedHandle) {
    std::atomic<int> ran{0};
    ThreadHandle handle = ThreadHandle::start([&] { ran = 1; });
    EXPECT_TRUE(handle.valid());
    handle.join();
    EXPECT_TRUE(handle.finished());
    EXPECT_EQ(ran.load(), 1);

    auto release = std::make_shared<std::atomic<bool>>(false);
    auto finished = std::make_shared<std::atomic<bool>>(false);
    ThreadHandle::start([release, finished] {
        while (!release->load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        finished->store(true);
    }); // dropped while it runs
    release->store(true);
    while (!finished->load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_NE(ThreadHandle::start([] {}).id(), ThreadHandle::start([] {}).id());
}

TEST(FileSystem, UsesTheUtf8FormOfGbkPaths) {
    TemporaryFolder folder;
    const std::string base = folder.path().string() + "/";
    const std::string gbkFolder = base + GBK("日志");
    EXPECT_FALSE(pathExists(gbkFolder));
    EXPECT_TRUE(makeDirectory(gbkFolder));
    EXPECT_TRUE(std::filesystem::is_directory(folder.path() / std::filesystem::path(u8"日志")));
    EXPECT_TRUE(pathExists(gbkFolder));
    EXPECT_FALSE(makeDirectory(gbkFolder));
    EXPECT_FALSE(pathExists(""));
}

TEST(Clock, TickCountAdvancesInMilliseconds) {
    const std::uint32_t start = tickCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::uint32_t elapsed = tickCount() - start;
    EXPECT_GE(elapsed, 19u);
    EXPECT_LT(elapsed, 5000u);
}

} // namespace
