#include "platform/traditional_chinese.h"

#include "platform/code_page.h"
#include "platform/embedded_data.h"
#include "platform/gbk_characters.h"

#include <array>
#include <cstdint>
#include <memory>

DECLARE_EMBEDDED_DATA(simplified_to_traditional_tsv);

namespace {

using CodeTable = std::array<std::uint16_t, 0x10000>;

std::uint16_t doubleByteCode(char lead, char trail) {
    return static_cast<std::uint16_t>((static_cast<unsigned char>(lead) << 8) |
                                      static_cast<unsigned char>(trail));
}

std::uint16_t doubleByteCode(const std::string& gbk) {
    return gbk.size() == 2 ? doubleByteCode(gbk[0], gbk[1]) : 0;
}

std::unique_ptr<CodeTable> buildTable() {
    auto table = std::make_unique<CodeTable>();
    for (std::size_t code = 0; code < table->size(); ++code)
        (*table)[code] = static_cast<std::uint16_t>(code);
    std::string_view rest = EMBEDDED_DATA(simplified_to_traditional_tsv);
    while (!rest.empty()) {
        const std::size_t lineEnd = std::min(rest.find('\n'), rest.size());
        const std::string_view line = rest.substr(0, lineEnd);
        rest.remove_prefix(std::min(lineEnd + 1, rest.size()));
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos)
            continue;
        const std::uint16_t simplified =
            doubleByteCode(transcode(line.substr(0, tab), Charset::Utf8, Charset::Gbk));
        const std::uint16_t traditional =
            doubleByteCode(transcode(line.substr(tab + 1), Charset::Utf8, Charset::Gbk));
        if (simplified && traditional)
            (*table)[simplified] = traditional;
    }
    return table;
}

const CodeTable& traditionalTable() {
    static const std::unique_ptr<CodeTable> table = buildTable();
    return *table;
}

} // namespace

std::string mapToTraditional(std::string_view gbk) {
    const CodeTable& table = traditionalTable();
    std::string out(gbk);
    for (std::size_t i = 0; i + 1 < out.size(); ++i) {
        if (!isLeadByte(out[i]))
            continue;
        const std::uint16_t mapped = table[doubleByteCode(out[i], out[i + 1])];
        out[i] = static_cast<char>(mapped >> 8);
        out[i + 1] = static_cast<char>(mapped & 0xFF);
        ++i;
    }
    return out;
}
