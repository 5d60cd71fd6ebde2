#include "foundation/cleaning/tag_masker.h"

#include "platform/event_pump.h"
#include "platform/gbk_literal.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

const std::string kFf10(10, '\xFF');

struct MaskCase {
    std::string text;
    std::string placeholder;
    bool discard;
    std::string masked;
    std::vector<std::string> tagsFromEnd;
};

TEST(TagMasker, MasksTagsFromTheEndAndLeavesUnbalancedBrackets) {
    const MaskCase cases[] = {
        {"<p>Hi</p>", "{x}", false, "{x}Hi{x}", {"</p>", "<p>"}},
        {"<b>x</b>", "", true, "x", {}},
        {"<b>x</b>", "#", true, "#x#", {}},
        {"1 < 2 > 0", "{x}", false, "1 {x} 0", {"< 2 >"}},
        {"a<b", "{x}", false, "a<b", {}},
        {"a>b", "{x}", false, "a>b", {}},
        {"a<b>c>d", "{x}", false, "a{x}c>d", {"<b>"}},
        {"<<b>>", "{x}", false, "<{x}>", {"<b>"}},
        {"<a><b>", "{x}", false, "{x}{x}", {"<b>", "<a>"}},
        {"<i>a</i>", "", false, kFf10 + "a" + kFf10, {"</i>", "<i>"}},
        {GBK("<a title=\"中\">文</a>"),
         "{x}",
         false,
         "{x}" + GBK("文") + "{x}",
         {"</a>", GBK("<a title=\"中\">")}},
        {"", "{x}", false, "", {}},
        {"no tags", "", true, "no tags", {}},
    };
    for (const auto& c : cases) {
        TagMasker masker;
        EXPECT_EQ(toHex(masker.mask(c.text, c.placeholder, c.discard)), toHex(c.masked)) << c.text;
        EXPECT_EQ(masker.removedTags(), c.tagsFromEnd) << c.text;
        EXPECT_EQ(masker.placeholder(), c.placeholder.empty() ? kFf10 : c.placeholder) << c.text;
    }
}

struct RestoreCase {
    std::string original;
    std::string placeholder;
    std::string changed;
    bool appendLeftovers;
    std::string restored;
};

TEST(TagMasker, RestoresTagsInDocumentOrder) {
    const RestoreCase cases[] = {
        {"<p>Hi</p>", "{x}", "{x}Hello{x}", false, "<p>Hello</p>"},
        {"<i>a</i><u>b</u>", "{x}", "{x}a{x}", false, "<i>a</i>"},
        {"<i>a</i><u>b</u>", "{x}", "{x}a{x}", true, "<i>a</i><u></u>"},
        {"<i>a</i>", "{x}", "{x}{x}{x}", false, "<i></i>{x}"},
        {"<i>a</i>", "{x}", "{x}{x}{x}", true, "<i></i>{x}"},
        {"<i>a</i>", "", kFf10 + "b" + kFf10, false, "<i>b</i>"},
        // A placeholder inside an inserted tag is skipped while filling, but a leftover fills it.
        {"<a title={x}>t</a>", "{x}", "{x}t{x}", true, "<a title={x}>t</a>"},
        {"<a title={x}>t</a>", "{x}", "{x}t", false, "<a title={x}>t"},
        {"<a title={x}>t</a>", "{x}", "{x}t", true, "<a title=</a>>t"},
        // An appended tag brings in a placeholder that the next leftover fills.
        {"<i {x}><b>", "{x}", "z", true, "z<i <b>>"},
        // A placeholder made across the end of the text and an appended tag.
        {"<b>x<i>", "]<", "y]", true, "y<i>b>"},
        {"<b>x</b>", "{x}", "no placeholders", false, "no placeholders"},
        {"<b>x</b>", "{x}", "no placeholders", true, "no placeholders<b></b>"},
        {"plain", "{x}", "{x}", true, "{x}"},
    };
    for (const auto& c : cases) {
        TagMasker masker;
        masker.mask(c.original, c.placeholder);
        EXPECT_EQ(masker.restore(c.changed, c.appendLeftovers), c.restored)
            << c.original << " / " << c.changed;
        EXPECT_EQ(masker.restore(c.changed, c.appendLeftovers), c.restored) << "restore changes nothing";
    }
}

TEST(TagMasker, ATextHoldingFFIsMaskedWithAByteItDoesNotHold) {
    TagMasker masker;
    // Only the tags disappear: the text's own 0xFF bytes stay.
    EXPECT_EQ(toHex(masker.mask(kFf10 + "<b>" + kFf10, "", true)), toHex(kFf10 + kFf10));
    EXPECT_EQ(masker.mask("\xFF\x01\x02<b>"), "\xFF\x01\x02" + std::string(10, '\x03'));
    // Tab to CR are never used, since cleaning removes them.
    EXPECT_EQ(masker.mask("\xFF\x01\x02\x03\x04\x05\x06\x07\x08<b>"),
              "\xFF\x01\x02\x03\x04\x05\x06\x07\x08" + std::string(10, '\x0E'));
    std::string allControlBytes = "\xFF";
    for (char byte = 1; byte < 0x20; ++byte)
        allControlBytes += byte;
    EXPECT_EQ(masker.mask(allControlBytes + "<b>"), allControlBytes + kFf10);
}

TEST(TagMasker, TheBytes80AndFFBeforeABracketStayOutsideTheTags) {
    for (const std::string byte : {"\x80", "\xFF"}) {
        const std::string text = byte + "<b>" + byte + "<" + byte + "</b>" + byte + ">" + byte;
        for (const std::string_view placeholder : {"", "{x}"}) {
            TagMasker masker;
            const std::string masked = masker.mask(text, placeholder);
            const std::string& used = masker.placeholder();
            EXPECT_EQ(toHex(masked), toHex(byte + used + byte + "<" + byte + used + byte + ">" + byte));
            EXPECT_EQ(toHex(masker.restore(masked)), toHex(text));
        }
    }
}

TEST(TagMasker, RestoreOfTheMaskedTextGivesTheOriginal) {
    const std::string original = GBK("<div class=\"x\">标题<br/>正文 a<b 1 > 0 & c>d</div>");
    TagMasker masker;
    EXPECT_EQ(masker.restore(masker.mask(original)), original);
    EXPECT_EQ(masker.restore(masker.mask(original, "{x}"), true), original);
}

TEST(TagMasker, DiscardingMaskForgetsTheTagsOfAnEarlierMask) {
    TagMasker masker;
    masker.mask("<p>old</p>", "{x}");
    EXPECT_EQ(masker.mask("<b>new</b>", "{x}", true), "{x}new{x}");
    EXPECT_TRUE(masker.removedTags().empty());
    EXPECT_EQ(masker.restore("{x}new{x}", true), "{x}new{x}");
}

TEST(TagMasker, RestoreBeforeAnyMaskLeavesTheTextAlone) {
    const TagMasker masker;
    EXPECT_EQ(masker.restore("a{x}b", true), "a{x}b");
    EXPECT_EQ(masker.restore("", true), "");
}

int pumpRuns = 0;
void countPumpRun() {
    ++pumpRuns;
}

TEST(TagMasker, LetsTheWindowsWorkWhileMasking) {
    installEventPump(countPumpRun);
    pumpRuns = 0;
    // The pump runs at most every 10 ms; let that much pass first.
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
    TagMasker().mask("<b>x</b>");
    installEventPump(nullptr);
    EXPECT_EQ(pumpRuns, 1);
}

} // namespace
