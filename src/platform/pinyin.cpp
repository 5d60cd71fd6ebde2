#include "platform/pinyin.h"

#include "platform/embedded_data.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <memory>

DECLARE_EMBEDDED_DATA(pinyin_gb2312_tsv);

namespace {

// GB2312's Chinese characters sit in rows 0xB0-0xF7, columns 0xA1-0xFE.
constexpr unsigned kFirstLead = 0xB0;
constexpr unsigned kLastLead = 0xF7;
constexpr unsigned kFirstTrail = 0xA1;
constexpr unsigned kLastTrail = 0xFE;
constexpr unsigned kColumns = kLastTrail - kFirstTrail + 1;

using ReadingTable = std::array<std::string_view, (kLastLead - kFirstLead + 1) * kColumns>;

// The table's place of a double-byte code, or -1 outside the Chinese rows of GB2312.
int tableIndex(unsigned lead, unsigned trail) {
    if (lead < kFirstLead || lead > kLastLead || trail < kFirstTrail || trail > kLastTrail)
        return -1;
    return static_cast<int>((lead - kFirstLead) * kColumns + (trail - kFirstTrail));
}

// A line is "code in hexadecimal <tab> character <tab> reading"; the readings stay in the embedded bytes.
void addLine(ReadingTable& table, std::string_view line) {
    const std::size_t firstTab = line.find('\t');
    const std::size_t lastTab = line.rfind('\t');
    if (firstTab == std::string_view::npos || lastTab == firstTab)
        return;
    unsigned code = 0;
    if (std::from_chars(line.data(), line.data() + firstTab, code, 16).ec != std::errc())
        return;
    const int index = tableIndex(code >> 8, code & 0xFF);
    if (index >= 0)
        table[static_cast<std::size_t>(index)] = line.substr(lastTab + 1);
}

std::unique_ptr<ReadingTable> buildTable() {
    auto table = std::make_unique<ReadingTable>();
    std::string_view rest = EMBEDDED_DATA(pinyin_gb2312_tsv);
    while (!rest.empty()) {
        const std::size_t lineEnd = std::min(rest.find('\n'), rest.size());
        std::string_view line = rest.substr(0, lineEnd);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        addLine(*table, line);
        rest.remove_prefix(std::min(lineEnd + 1, rest.size()));
    }
    return table;
}

const ReadingTable& readingTable() {
    static const std::unique_ptr<ReadingTable> table = buildTable();
    return *table;
}

} // namespace

std::string_view pinyinOf(std::string_view character) {
    if (character.size() != 2)
        return {};
    const int index =
        tableIndex(static_cast<unsigned char>(character[0]), static_cast<unsigned char>(character[1]));
    return index < 0 ? std::string_view() : readingTable()[static_cast<std::size_t>(index)];
}
