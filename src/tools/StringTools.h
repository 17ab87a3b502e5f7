#pragma once

#include <string_view>

namespace zun::tools {

// Small text helpers shared by the readers.
class StringTools {
public:
    // Without leading and trailing characters whose code is 32 (the blank) or less.
    static constexpr std::string_view trim(std::string_view text) {
        size_t begin = 0;
        size_t end = text.size();
        while (begin < end && static_cast<unsigned char>(text[begin]) <= 32) ++begin;
        while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 32) --end;
        return text.substr(begin, end - begin);
    }
};

}  // namespace zun::tools
