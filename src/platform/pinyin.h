#pragma once

#include <string_view>

// The reading of one GBK character when it is a Chinese character of GB2312: its first reading in lower-case
// Latin letters without tone mark (ü written as v). Empty for every other character or text.
std::string_view pinyinOf(std::string_view character);
