#include "foundation/cleaning/word_segmenter.h"

#include "foundation/text/text_helpers.h"
#include "foundation/text/text_primitives.h"
#include "platform/event_pump.h"
#include "platform/gbk_literal.h"
#include "platform/prompts.h"
#include "support/single_byte_characters.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <random>
#include <set>
#include <thread>

namespace {

std::vector<std::string> dictionaryWords() {
    const std::string& list = SegmenterDictionary::builtIn().wordList();
    return splitText(std::string_view(list).substr(1), " ");
}

TEST(SegmenterDictionary, HoldsTheBuiltInWordList) {
    const std::string& list = SegmenterDictionary::builtIn().wordList();
    EXPECT_EQ(list.size(), 254547u);
    EXPECT_EQ(list.front(), ' ');
    EXPECT_EQ(list.back(), ' ');
    EXPECT_EQ(list.find("  "), std::string::npos);
    EXPECT_EQ(list.find_first_of("\r\n"), std::string::npos);

    const std::vector<std::string> words = dictionaryWords();
    ASSERT_EQ(words.size(), 40554u);
    EXPECT_EQ(std::set<std::string>(words.begin(), words.end()).size(), words.size()) << "each word once";
    const std::vector<std::string> first(words.begin(), words.begin() + 4);
    EXPECT_EQ(first, (std::vector<std::string>{GBK("中央人民广播电台"), GBK("燕雀安知鸿鹄之志"),
                                               GBK("中华人民共和国"), GBK("工商行政管理局")}));
    const std::vector<std::string> last(words.end() - 10, words.end());
    EXPECT_EQ(last, (std::vector<std::string>{"cn", "ok", "tv", "he", "we", "be", "my", "is", "me", "in"}));

    std::map<std::size_t, int> byBytes;
    std::map<std::size_t, int> byCharacters;
    int withAscii = 0;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        ++byBytes[word.size()];
        ++byCharacters[WordSegmenter::countUnits(word)];
        withAscii += std::any_of(word.begin(), word.end(), [](char c) { return !isLeadByte(c); });
        EXPECT_EQ(toLowerAscii(word), word);
        if (i > 0) {
            EXPECT_LE(word.size(), words[i - 1].size()) << "longest first, at word " << i;
        }
        // The index relies on whole characters: no lead byte ends a word.
        EXPECT_EQ(WordSegmenter::countUnits(word + "a"), WordSegmenter::countUnits(word) + 1) << toHex(word);
    }
    EXPECT_EQ(byBytes, (std::map<std::size_t, int>{{16, 2},
                                                   {14, 15},
                                                   {12, 5},
                                                   {10, 31},
                                                   {9, 1},
                                                   {8, 10030},
                                                   {7, 7},
                                                   {6, 5641},
                                                   {5, 6},
                                                   {4, 24773},
                                                   {3, 28},
                                                   {2, 15}}));
    EXPECT_EQ(byCharacters.begin()->first, 2u);
    EXPECT_EQ(byCharacters.rbegin()->first, 8u);
    EXPECT_EQ(byCharacters[2], 24787);
    EXPECT_EQ(byCharacters[8], 2);
    EXPECT_EQ(withAscii, 82);
    for (const std::string& named :
         {GBK("1949年"), GBK("4a景区"), GBK("gdp总值"), std::string("windows"), std::string("default")})
        EXPECT_NE(list.find(" " + named + " "), std::string::npos) << toHex(named);
}

// The search of the word list written out step by step: the first word, in list order, that begins with the
// probe, fits in the text and equals the text there.
std::size_t searchWordList(const std::string& list, std::string_view lowerText, std::size_t start,
                           std::size_t probeLength) {
    const std::string_view probe = lowerText.substr(start, probeLength);
    if (probe == " ")
        return 0;
    std::size_t from = 0;
    while (true) {
        const std::size_t at = list.find(probe, from);
        if (at == std::string::npos)
            return 0;
        if (at == 0 || list[at - 1] != ' ') {
            from = at + 1;
            continue;
        }
        const std::size_t wordEnd = list.find(' ', at);
        const std::size_t length = wordEnd - at;
        if (start + length <= lowerText.size() && lowerText.compare(start, length, list, at, length) == 0)
            return length;
        from = wordEnd;
    }
}

std::string withoutLastCharacter(const std::string& word) {
    std::size_t lastStart = 0;
    for (std::size_t c = 0; c < word.size(); c += characterLength(word, c))
        lastStart = c;
    return word.substr(0, lastStart);
}

// Words, words without their last character, single characters, spaces and line breaks.
std::string mixedText(std::mt19937& random, const std::vector<std::string>& words, std::size_t pieces) {
    const std::string extras[] = {" ", "\r\n", "\r",   "\n",      "A",       "b",      "Q",
                                  "1", "\x80", "\xFF", GBK("，"), GBK("的"), GBK("中")};
    std::string text;
    for (std::size_t i = 0; i < pieces; ++i) {
        const std::string& word = words[random() % words.size()];
        switch (random() % 3) {
        case 0:
            text += word;
            break;
        case 1:
            text += withoutLastCharacter(word);
            break;
        default:
            text += extras[random() % std::size(extras)];
        }
    }
    return text;
}

TEST(SegmenterDictionary, IndexFindsTheWordTheListSearchFinds) {
    const SegmenterDictionary& dictionary = SegmenterDictionary::builtIn();
    std::vector<std::string> words = dictionaryWords();
    // Favour the words with ASCII and the long ones: the list's two ends.
    std::vector<std::string> sample(words.begin(), words.begin() + 100);
    sample.insert(sample.end(), words.end() - 100, words.end());
    std::mt19937 random(7);
    for (int i = 0; i < 400; ++i)
        sample.push_back(words[random() % words.size()]);

    const std::string lowerText = toLowerAscii(mixedText(random, sample, 3000));
    // Probes of two units, a unit being a character or CR LF, at every unit of the text.
    auto unitLength = [&lowerText](std::size_t at) {
        return lowerText.compare(at, 2, "\r\n") == 0 ? 2 : characterLength(lowerText, at);
    };
    int matches = 0;
    for (std::size_t start = 0; start < lowerText.size(); start += unitLength(start)) {
        const std::size_t second = start + unitLength(start);
        const std::size_t probeLength = second - start + (second < lowerText.size() ? unitLength(second) : 0);
        const std::size_t expected = searchWordList(dictionary.wordList(), lowerText, start, probeLength);
        ASSERT_EQ(dictionary.longestWordAt(lowerText, start, probeLength), expected)
            << "at byte " << start << ": " << toHex(lowerText.substr(start, 16));
        matches += expected > 0;
    }
    EXPECT_GT(matches, 1000);
}

struct SegmentCase {
    std::string text;
    std::string separator;
    bool plain;
    std::string pieces;
};

TEST(WordSegmenter, SplitsByLongestWordFirst) {
    const SegmentCase cases[] = {
        {GBK("中华人民共和国成立"), "|", false, GBK("中华人民共和国|成立|")},
        // A word that would run past the end gives way to shorter ones; one that fits at the end is found.
        {GBK("中华人民共和"), "|", false, GBK("中华|人民|共和|")},
        {GBK("人民共和国"), "|", false, GBK("人民|共和国|")},
        {GBK("研究生命起源"), "|", false, GBK("研究生|命|起源|")},
        {GBK("北京大学生活"), "/", false, GBK("北京大学/生活/")},
        // ASCII matches ignore case; pieces keep the text's case.
        {"Windows", "|", false, "Windows|"},
        {GBK("GDP总值"), "|", false, GBK("GDP总值|")},
        {"ink", "|", false, "in|k|"},
        {GBK("中"), "|", false, GBK("中|")},
        {"a\r\nb", "|", false, "a|\r\n|b|"},
        {GBK("中国 人民"), "|", false, GBK("中国| |人民|")},
        {GBK("今天，天气"), "", false, GBK("今天，天气")},
        {"", "|", false, ""},
        // Markup goes first, so the words close up; plain cuts tags and entities into characters.
        {GBK("<b>中国</b>&nbsp;人民"), "|", false, GBK("中国|人民|")},
        {GBK("中国&NBSP;&Prime;&amp;人民"), "|", false, GBK("中国|人民|")},
        {GBK("中国&#160;"), "|", false, GBK("中国|&|#|1|6|0|;|")},
        {GBK("<b>中国</b>&nbsp;人民"), "|", true, GBK("<|b|>|中国|<|/|b|>|&|n|b|s|p|;|人民|")},
        // A lead byte without its second byte at the end is no character.
        {GBK("中国") + "\xD6", "|", false, GBK("中国|")},
    };
    for (const auto& c : cases) {
        std::vector<std::string> words{"stale"};
        EXPECT_EQ(toHex(wordSegmenter().segment(c.text, c.separator, &words, 0, false, c.plain)),
                  toHex(c.pieces))
            << c.text;
    }
}

TEST(WordSegmenter, SingleByteCharactersAreUnitsOfTheirOwn) {
    for (const std::string& single : kSingleHighBytes) {
        for (const std::string& delimiter : kDelimitersAfterSingleByte)
            EXPECT_EQ(WordSegmenter::countUnits(single + delimiter), 1 + WordSegmenter::countUnits(delimiter))
                << toHex(single + delimiter);
        EXPECT_EQ(WordSegmenter::countUnits("a" + single), 2u) << "also at the end";
        const std::string text = single + GBK("中国") + single + "In" + single + "\r\n";
        EXPECT_EQ(toHex(wordSegmenter().segment(text, "|", nullptr, 0, false, true)),
                  toHex(single + "|" + GBK("中国") + "|" + single + "|In|" + single + "|\r\n|"));
        std::string buffer = single + "&nbsp;" + single + "&lt;";
        WordSegmenter::stripMarkup(buffer);
        EXPECT_EQ(toHex(buffer), toHex(single + single));
    }
}

TEST(WordSegmenter, StripsTagsAndNamedEntities) {
    const std::pair<std::string, std::string> cases[] = {
        {GBK("<p>中&NBSP;国&#160;</p>"), GBK("中国&#160;")},
        {"a&b;c &nbsp &copy;", "a&b;c &nbsp &copy;"},
        // Each name in its turn over the whole text: a name that another's removal makes is removed only when
        // it comes later in the list.
        {"&am&nbsp;p;x", "x"},
        {"&l&amp;t;x", "&lt;x"},
        {"&<b>amp;", ""},
        {GBK("中&lt;国&gt;") + "&Prime;&prime;&there4;", GBK("中国")},
        // The "&" after a lead byte is that character's second byte.
        {"\x81&nbsp;", "\x81&nbsp;"},
        {"<a>&<b>", "&"},
    };
    for (const auto& [text, stripped] : cases) {
        std::string buffer = text;
        WordSegmenter::stripMarkup(buffer);
        EXPECT_EQ(toHex(buffer), toHex(stripped)) << text;
    }
}

TEST(WordSegmenter, StripsEntitiesAsOnePassPerNameOverTheWholeText) {
    const std::string names =
        "&ndash;|&mdash;|&ldquo;|&rdquo;|&nbsp;|&lt;|&gt;|&quot;|&times;|&divide;|&middot;|&hellip;|&lsquo;|"
        "&rsquo;|&permil;|&prime;|&Prime;|&larr;|&uarr;|&rarr;|&darr;|&radic;|&prop;|&infin;|&ang;|&and;|&or;"
        "|"
        "&cap;|&cup;|&int;|&there4;|&sim;|&asymp;|&ne;|&equiv;|&le;|&ge;|&oplus;|&perp;|&amp;";
    const std::string fragments[] = {"&",      "amp;",     "nbsp;",   "&lt;",    "l",    "t;",   ";",
                                     "&NBSP;", "&Ge;",     "ge",      GBK("中"), "\x81", "\xFE", "A",
                                     " ",      "&there4;", "&#8220;", "\x80",    "\xFF"};
    std::mt19937 random(11);
    for (int round = 0; round < 300; ++round) {
        std::string text;
        for (int i = 0; i < 12; ++i)
            text += fragments[random() % std::size(fragments)];
        std::string buffer = text;
        WordSegmenter::stripMarkup(buffer);
        EXPECT_EQ(toHex(buffer), toHex(batchReplace(text, names))) << text;
    }
}

TEST(WordSegmenter, CollectsTheDictionaryWordsFound) {
    std::vector<std::string> words{"stale"};
    wordSegmenter().segment(GBK("研究生命起源，Windows的windows"), "", &words);
    EXPECT_EQ(words, (std::vector<std::string>{GBK("研究生"), GBK("起源"), "Windows", "windows"}));
}

TEST(WordSegmenter, ReturnsTheMostFrequentWordsAsKeywords) {
    const std::string text = GBK("<p>北京大学</p>起源，北京大学生活；起源。起源和北京大学、生活和研究生");
    std::vector<std::string> words{"stale"};
    // Three times each: the one first seen later leads.
    EXPECT_EQ(wordSegmenter().segment(text, "|", &words, 2, true), GBK("起源,北京大学"));
    EXPECT_TRUE(words.empty()) << "used up";
    EXPECT_EQ(wordSegmenter().segment(text, "|", nullptr, 10, true), GBK("起源,北京大学,生活,研究生"));
    EXPECT_EQ(wordSegmenter().segment(text, "|", nullptr, 0, true), GBK("起源"));
    EXPECT_EQ(wordSegmenter().segment(GBK("，。abc"), "|", nullptr, 5, true), "");
}

TEST(WordSegmenter, CountsWordsByFallingCountLaterFirstSeenFirst) {
    struct Case {
        std::vector<std::string> words;
        int topN;
        std::string keywords;
    };
    const Case cases[] = {
        {{"x", "y", "x", "y", "z"}, 2, "y,x"},
        {{"x", "y", "x", "y", "z"}, 0, "y"},
        {{"x", "y", "x", "y", "z"}, -3, "y"},
        {{"x", "y", "x", "y", "z"}, 9, "y,x,z"},
        {{"a", "b", "c", "c"}, 3, "c,b,a"},
        {{"Ab", "ab", "ab"}, 2, "ab,Ab"},
        {{}, 5, ""},
    };
    for (const auto& c : cases) {
        std::vector<std::string> words = c.words;
        EXPECT_EQ(WordSegmenter::keywordFrequency(words, c.topN), c.keywords);
        EXPECT_TRUE(words.empty());
    }
    std::vector<std::string> words{"x", "y", "x", "y", "z"};
    std::vector<WordFrequency> counts{{"old", 9}};
    WordSegmenter::keywordFrequency(words, 1, &counts);
    ASSERT_EQ(counts.size(), 3u);
    EXPECT_EQ(counts[0].word, "y");
    EXPECT_EQ(counts[0].count, 2);
    EXPECT_EQ(counts[1].word, "x");
    EXPECT_EQ(counts[1].count, 2);
    EXPECT_EQ(counts[2].word, "z");
    EXPECT_EQ(counts[2].count, 1);
}

TEST(WordSegmenter, CountsUnitsInEachLineBreakMode) {
    struct Case {
        std::string bytes;
        std::size_t mode0, mode1, mode2;
    };
    const Case cases[] = {
        {"a\r\nb", 2, 3, 4}, {GBK("中文"), 2, 2, 2}, {GBK("中") + "\xD6", 1, 1, 1}, {"\r\n", 0, 1, 2},
        {"\n\r", 0, 2, 2},   {"\r\na", 1, 2, 3},     {"\xD6\r\n", 1, 2, 2},         {"", 0, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WordSegmenter::countUnits(c.bytes, 0), c.mode0) << toHex(c.bytes);
        EXPECT_EQ(WordSegmenter::countUnits(c.bytes), c.mode1) << toHex(c.bytes);
        EXPECT_EQ(WordSegmenter::countUnits(c.bytes, 2), c.mode2) << toHex(c.bytes);
        EXPECT_EQ(WordSegmenter::countUnits(c.bytes, 7), c.mode1) << toHex(c.bytes);
    }
}

class RecordingPrompts : public Prompts {
public:
    void showMessage(const std::string& text, const std::string& title, MessageIcon) override {
        messages.push_back(text + "|" + title);
    }
    void setClipboardText(const std::string& text) override { clipboard = text; }

    std::vector<std::string> messages;
    std::string clipboard;
};

TEST(WordSegmenter, SortingTheDictionaryGivesItBackUnchanged) {
    RecordingPrompts recording;
    setPrompts(&recording);
    wordSegmenter().sortDictionary();
    setPrompts(nullptr);
    EXPECT_TRUE(recording.clipboard == SegmenterDictionary::builtIn().wordList());
    EXPECT_EQ(recording.messages, std::vector<std::string>{GBK("排序结束") + "|"});
}

std::string nestedResult;
void segmentFromAnEventHandler() {
    static bool running = false;
    if (running || !nestedResult.empty())
        return;
    running = true;
    nestedResult = wordSegmenter().segment(GBK("研究生命起源"), "|");
    running = false;
}

TEST(WordSegmenter, ACallFromAnEventHandlerInsideASegmentationRuns) {
    nestedResult.clear();
    installEventPump(segmentFromAnEventHandler);
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
    const std::string outer = wordSegmenter().segment(GBK("中华人民共和国成立"), "|");
    installEventPump(nullptr);
    EXPECT_EQ(nestedResult, GBK("研究生|命|起源|"));
    EXPECT_EQ(outer, GBK("中华人民共和国|成立|"));
}

std::atomic<bool> firstThreadInside{false};
std::atomic<bool> secondThreadDone{false};
std::atomic<bool> secondDoneWhileFirstInside{false};

void waitForTheOtherThread() {
    firstThreadInside = true;
    for (int i = 0; i < 1000 && !secondThreadDone; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    secondDoneWhileFirstInside = secondThreadDone.load();
}

TEST(WordSegmenter, TwoThreadsSegmentAtOnce) {
    // The first thread's event handler holds its segmentation open until the second thread's has finished.
    std::string first;
    std::string second;
    std::thread firstThread([&first] {
        installEventPump(waitForTheOtherThread);
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
        first = wordSegmenter().segment(GBK("中华人民共和国成立"), "|");
    });
    std::thread secondThread([&second] {
        while (!firstThreadInside)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        second = wordSegmenter().segment(GBK("研究生命起源"), "|");
        secondThreadDone = true;
    });
    firstThread.join();
    secondThread.join();
    EXPECT_TRUE(secondDoneWhileFirstInside);
    EXPECT_EQ(first, GBK("中华人民共和国|成立|"));
    EXPECT_EQ(second, GBK("研究生|命|起源|"));
}

} // namespace
