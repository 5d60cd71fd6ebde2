#include "platform/gbk_literal.h"
#include "settings/flat_ini.h"
#include "settings/ini_document.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Runs every operation on the indexed document and on the plain rules over a copy of the bytes, and checks
// that both give the same result and the same bytes.
class BothEngines {
public:
    explicit BothEngines(std::string bytes = {}) : flat_(bytes), indexed_(bytes) {}

    std::optional<std::string> read(const std::string& section, const std::string& key) {
        const auto fromIndex = indexed_.readItem(section, key);
        EXPECT_EQ(fromIndex, FlatIniText(flat_).readItem(section, key)) << section << " / " << key;
        return fromIndex;
    }
    int write(const std::string& section, const std::string& key, const std::string& value) {
        return compare(indexed_.writeItem(section, key, value),
                       FlatIniText(flat_).writeItem(section, key, value));
    }
    int remove(const std::string& section, const std::string& key = {}) {
        return compare(indexed_.deleteItem(section, key), FlatIniText(flat_).deleteItem(section, key));
    }
    int renameSection(const std::string& oldName, const std::string& newName) {
        return compare(indexed_.renameSection(oldName, newName),
                       FlatIniText(flat_).renameSection(oldName, newName));
    }
    int renameKey(const std::string& section, const std::string& oldKey, const std::string& newKey) {
        return compare(indexed_.renameKey(section, oldKey, newKey),
                       FlatIniText(flat_).renameKey(section, oldKey, newKey));
    }
    std::string text() const { return indexed_.text(); }

private:
    int compare(int fromIndex, int fromFlat) {
        EXPECT_EQ(fromIndex, fromFlat);
        EXPECT_EQ(toHex(indexed_.text()), toHex(flat_));
        return fromIndex;
    }

    std::string flat_;
    IniDocument indexed_;
};

TEST(IniDocument, WritesIntoAnEmptyDocumentWithoutOuterLineBreaks) {
    BothEngines document;
    EXPECT_EQ(document.write("S", "K", "V"), 0);
    EXPECT_EQ(document.text(), "[S]\r\nK=V");
    document.write("T", "K", "V");
    EXPECT_EQ(document.text(), "[S]\r\nK=V\r\n[T]\r\nK=V");
}

TEST(IniDocument, SequenceOfWritesAndDeletes) {
    BothEngines document;
    document.write("A", "x", "1");
    EXPECT_EQ(document.text(), "[A]\r\nx=1");
    document.write("B", "y", "2");
    EXPECT_EQ(document.text(), "[A]\r\nx=1\r\n[B]\r\ny=2");
    document.write("A", "z", "3");
    EXPECT_EQ(document.text(), "[A]\r\nx=1\r\nz=3\r\n[B]\r\ny=2");
    EXPECT_EQ(document.remove("A", "z"), 0);
    EXPECT_EQ(document.text(), "[A]\r\nx=1\r\n[B]\r\ny=2");

    BothEngines withoutA(document.text());
    EXPECT_EQ(withoutA.remove("A"), 0);
    EXPECT_EQ(withoutA.text(), "[B]\r\ny=2");

    BothEngines withoutB(document.text());
    EXPECT_EQ(withoutB.remove("B"), 0);
    EXPECT_EQ(withoutB.text(), "[A]\r\nx=1\r\n") << "the CR LF before a deleted header stays";
}

struct LookupCase {
    const char* what;
    std::string document;
    std::string section;
    std::string key;
    std::optional<std::string> read;
    std::string afterWriting; // the bytes after writing the value "N" under section and key
};

TEST(IniDocument, LookupAndWritePlaceFollowTheLineRules) {
    const LookupCase cases[] = {
        {"a line beginning with [ but no header line does not end the section", "[S]\r\n[junk\r\nk=1", "S",
         "k", "1", "[S]\r\n[junk\r\nk=N"},
        {"a new key goes before the next line beginning with [", "[S]\r\n[junk\r\nk=1", "S", "k2",
         std::nullopt, "[S]\r\nk2=N\r\n[junk\r\nk=1"},
        {"a new key goes before the CR LF in front of the next header", "[S]\r\na=1\r\n[T]\r\nb=2", "S", "k2",
         std::nullopt, "[S]\r\na=1\r\nk2=N\r\n[T]\r\nb=2"},
        {"names are not trimmed", "[S]\r\nk =1", "S", "k", std::nullopt, "[S]\r\nk =1\r\nk=N"},
        {"a key of a later section is missing", "[S]\r\na=1\r\n[T]\r\nk=2", "S", "k", std::nullopt,
         "[S]\r\na=1\r\nk=N\r\n[T]\r\nk=2"},
        {"a header after = is no header", "[A]\r\nx=[S]\r\nk=1", "S", "k", std::nullopt,
         "[A]\r\nx=[S]\r\nk=1\r\n[S]\r\nk=N"},
        {"a key line after a lone LF is not found", "[S]\nk=1", "S", "k", std::nullopt, "[S]\nk=1\r\nk=N"},
        {"a byte-order mark hides the first header", "\xEF\xBB\xBF[S]\r\nk=1", "S", "k", std::nullopt,
         "\xEF\xBB\xBF[S]\r\nk=1\r\n[S]\r\nk=N"},
        {"the first of two headers and two keys counts", "[S]\r\nk=1\r\nk=2\r\n[S]\r\nk=3", "S", "k", "1",
         "[S]\r\nk=N\r\nk=2\r\n[S]\r\nk=3"},
        {"a key on the first line is never found", "k=1\r\n[S]", "", "k", std::nullopt,
         "k=1\r\n[S]\r\n[]\r\nk=N"},
        {"what follows the ] of a header is not examined", "[S]tail\r\nk=1", "S", "k", "1", "[S]tail\r\nk=N"},
        {"lines after a [ line that is no header line still belong", "[A]\r\n[B]x\r\nk=1", "A", "k", "1",
         "[A]\r\n[B]x\r\nk=N"},
        {"the last line is no header line without a CR LF after it", "[A]\r\n[B]", "A", "[B]", std::nullopt,
         "[A]\r\n[B]=N\r\n[B]"},
        {"a header line may itself be the key line found", "[A]\r\n[B=x]\r\ny=1", "A", "[B", "x]",
         "[A]\r\n[B=N\r\ny=1"},
        {"a key holding = matches the start of the line", "[S]\r\na=b=1\r\na=2", "S", "a=b", "1",
         "[S]\r\na=b=N\r\na=2"},
        {"an empty key names a line beginning with =", "[S]\r\n=1", "S", "", "1", "[S]\r\n=N"},
        {"a section name holding ]", "[a]b]\r\nk=1\r\n[a]\r\nk=2", "a]b", "k", "1",
         "[a]b]\r\nk=N\r\n[a]\r\nk=2"},
        {"a header only at a line start", "x[S]\r\nk=1", "S", "k", std::nullopt, "x[S]\r\nk=1\r\n[S]\r\nk=N"},
        {"a new section after a document ending in CR LF", "[A]\r\n", "B", "k", std::nullopt,
         "[A]\r\n\r\n[B]\r\nk=N"},
        {"GBK names", GBK("[站点序号_3]\r\n密码=1"), GBK("站点序号_3"), GBK("密码"), "1",
         GBK("[站点序号_3]\r\n密码=N")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BothEngines document(c.document);
        EXPECT_EQ(document.read(c.section, c.key), c.read);
        EXPECT_EQ(document.write(c.section, c.key, "N"), 0);
        EXPECT_EQ(toHex(document.text()), toHex(c.afterWriting));
        EXPECT_EQ(document.read(c.section, c.key), "N");
    }
}

TEST(IniDocument, SectionNamesAreThoseTheLookupsFind) {
    BothEngines document("[s_1]\r\nk=1\r\n[s_2] \r\nk=2\r\n[s_3]\t\r\nk=3\r\n[s_4];note\r\nk=4\r\n"
                         " [s_5]\r\nk=5\r\nx[s_6]\r\nk=6\r\n[s_7\r\nk=7\r\n[s_1]\r\nk=8\r\n[t]\r\nk=9");
    const IniDocument indexed(document.text());
    const std::vector<std::string> names = indexed.sectionNames("s_");
    EXPECT_EQ(names, (std::vector<std::string>{"s_1", "s_2", "s_3", "s_4"}));
    for (const std::string& name : names)
        EXPECT_TRUE(document.read(name, "k")) << name;
    for (const char* unlisted : {"s_5", "s_6", "s_7"})
        EXPECT_FALSE(document.read(unlisted, "k")) << unlisted;
    EXPECT_EQ(indexed.sectionNames("").size(), 5u);
}

TEST(IniDocument, ValuesAreRawAndOtherBytesStay) {
    BothEngines document("[A]\r\nx=1\r\ny=22\r\n[B]\r\nx=333");
    document.write("A", "y", "");
    EXPECT_EQ(document.text(), "[A]\r\nx=1\r\ny=\r\n[B]\r\nx=333")
        << "an empty value keeps the key and its =";
    EXPECT_EQ(document.read("A", "y"), "");
    document.write("A", "y", "a much longer value");
    document.write("B", "x", "");
    EXPECT_EQ(document.text(), "[A]\r\nx=1\r\ny=a much longer value\r\n[B]\r\nx=");
    document.write("A", "x", "v\r\n[C]\r\nk=1");
    EXPECT_EQ(document.read("C", "k"), "1") << "a raw line break in a value makes new lines";
    EXPECT_EQ(document.read("A", "y"), std::nullopt) << "the new header ends section A";
}

TEST(IniDocument, DeleteTakesExactlyItsBytes) {
    BothEngines document("[A]\r\nx=1\r\n[B]\r\ny=2\r\n[C]\r\nz=3");
    EXPECT_EQ(document.remove("A", "y"), 2) << "a key that only a later section has";
    EXPECT_EQ(document.remove("Q"), 1);
    EXPECT_EQ(document.remove("Q", "x"), 1);
    EXPECT_EQ(document.text(), "[A]\r\nx=1\r\n[B]\r\ny=2\r\n[C]\r\nz=3");
    EXPECT_EQ(document.remove("B"), 0);
    EXPECT_EQ(document.text(), "[A]\r\nx=1\r\n[C]\r\nz=3");
    EXPECT_EQ(document.remove("C", "z"), 0);
    EXPECT_EQ(document.text(), "[A]\r\nx=1\r\n[C]");

    BothEngines lastLineHeader("[A]\r\nx=1\r\n[B]");
    EXPECT_EQ(lastLineHeader.remove("A"), 0);
    EXPECT_EQ(lastLineHeader.text(), "") << "a header without a CR LF after it goes with the section before";

    BothEngines notHeaderLines("[A]\r\nx=1\r\n[B]junk\r\ny=2\r\n[C]\r\nz=3");
    EXPECT_EQ(notHeaderLines.remove("A", "y"), 0) << "y belongs to A, since [B]junk is no header line";
    EXPECT_EQ(notHeaderLines.remove("A"), 0);
    EXPECT_EQ(notHeaderLines.text(), "[C]\r\nz=3");
}

TEST(IniDocument, EditsInFrontOfASectionKeepItsPlace) {
    BothEngines document("[A]\r\na=1\r\n[B]\r\nb=1");
    document.read("B", "b");
    document.remove("A");
    document.write("B", "c", "2");
    EXPECT_EQ(document.text(), "[B]\r\nb=1\r\nc=2");
    document.renameSection("B", "");
    EXPECT_EQ(document.read("", "c"), "2");
    document.write("", "d", "3");
    EXPECT_EQ(document.text(), "[]\r\nb=1\r\nc=2\r\nd=3");
}

TEST(IniDocument, RenamesChangeOnlyTheFirstMatch) {
    BothEngines document("[A]\r\nk=1\r\nk=2\r\n[A]\r\nk=3");
    EXPECT_EQ(document.renameSection("A", "B"), 0);
    EXPECT_EQ(document.text(), "[B]\r\nk=1\r\nk=2\r\n[A]\r\nk=3");
    EXPECT_EQ(document.renameKey("B", "k", ""), 0);
    EXPECT_EQ(document.text(), "[B]\r\n=1\r\nk=2\r\n[A]\r\nk=3") << "an empty key leaves = and the value";
    EXPECT_EQ(document.renameKey("B", "x", "y"), 2);
    EXPECT_EQ(document.renameKey("Q", "k", "y"), 1);
    EXPECT_EQ(document.renameSection("Q", "R"), 1);
    EXPECT_EQ(document.renameSection("A", ""), 0);
    EXPECT_EQ(document.text(), "[B]\r\n=1\r\nk=2\r\n[]\r\nk=3");
    EXPECT_EQ(document.renameKey("B", "k", "[x"), 0) << "a key line that now begins with [";
    EXPECT_EQ(document.read("B", "[x"), "2");
    EXPECT_EQ(document.renameKey("B", "[x", "k"), 0);
    EXPECT_EQ(document.renameSection("B", "B]\r\n[C"), 0)
        << "a new name holding a line break splits the header";
    EXPECT_EQ(document.read("C", "k"), "2");
}

// Names holding CR LF make headers and keys that span lines; the plain rules decide them.
TEST(IniDocument, NamesHoldingLineBreaksFollowThePlainRules) {
    BothEngines document("[A]\r\nx=1\r\n[B]\r\ny=2");
    document.write("A]\r\nx=1\r\n[B", "y", "3");
    EXPECT_EQ(document.text(), "[A]\r\nx=1\r\n[B]\r\ny=3") << "the header spans the lines of A up to [B]";
    document.write("A", "x=1\r\ny", "4");
    document.read("B", "x=1\r\ny");
    document.write("N\r\new", "k\r\n[z]", "5");
    document.renameKey("N\r\new", "k\r\n[z]", "q");
    document.renameSection("N\r\new", "M");
    document.remove("B", "y\r\nx");
    document.remove("A\r\n");
    document.remove("M");
    document.read("M", "q");
}

TEST(IniDocument, PiecesFromAnOffsetMakeTheTail) {
    const std::string bytes = "[A]\r\nx=1\r\n[B]\r\ny=2";
    const IniDocument document(bytes);
    for (std::size_t from = 0; from <= bytes.size(); ++from) {
        std::string tail;
        document.forEachPiece(from, [&](std::string_view piece) {
            tail.append(piece);
            return true;
        });
        EXPECT_EQ(tail, bytes.substr(from)) << from;
    }
}

TEST(IniDocument, ChangesCarryTheirOffsets) {
    IniDocument document("[A]\r\nx=1\r\n[B]\r\ny=2");
    document.setChangeTracking(true);
    document.writeItem("B", "y", "33");
    document.writeItem("A", "z", "4");
    const auto changes = document.takeChanges();
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].offset, 17u);
    EXPECT_EQ(changes[0].erased, 1u);
    EXPECT_EQ(changes[0].inserted, 2u);
    EXPECT_EQ(changes[1].offset, 8u);
    EXPECT_EQ(changes[1].erased, 0u);
    EXPECT_EQ(changes[1].inserted, 5u);
    EXPECT_TRUE(document.takeChanges().empty());
}

} // namespace
