#pragma once

#include <string_view>

// The one definition of a GBK character that every character walk uses: a lead byte is 0x81-0xFE, as code page
// 936 has it, and takes the byte after it; every other byte is a character of its own (0x80 is the euro sign,
// 0xFF a character too).

inline bool isLeadByte(char byte) {
    const auto value = static_cast<unsigned char>(byte);
    return value >= 0x81 && value <= 0xFE;
}

// Bytes of the character that starts at the index (1 at the end of the text, where a lead byte stands alone).
inline std::size_t characterLength(std::string_view text, std::size_t index) {
    return isLeadByte(text[index]) && index + 1 < text.size() ? 2 : 1;
}
