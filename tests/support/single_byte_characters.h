#pragma once

#include <string>

// The bytes above 0x7F that are GBK characters of their own (the euro sign 0x80, and 0xFF): a character walk
// must not pair them with what follows.
inline const std::string kSingleHighBytes[] = {"\x80", "\xFF"};

// What a walk must still find when one of those bytes stands right in front of it.
inline const std::string kDelimitersAfterSingleByte[] = {"\"", "\\\"", "<", ">", " ", "\r\n", "&", "1", "A"};
