#pragma once

#include <string_view>
#include <vector>

namespace quilmar::core::util {

// Splits data-file text into tokens: a run of separators counts as one and
// empty tokens are dropped, so leading, trailing and doubled separators give nothing.
class TextTokens {
public:
    // Blank, tab, line ends and form feed.
    static constexpr std::string_view BLANKS = " \t\n\r\f";

    TextTokens() = delete;

    // The tokens of text in order; views into text.
    static std::vector<std::string_view> split(std::string_view text, std::string_view separators) {
        std::vector<std::string_view> tokens;
        size_t pos = 0;
        while (true) {
            const size_t begin = text.find_first_not_of(separators, pos);
            if (begin == std::string_view::npos) break;
            size_t end = text.find_first_of(separators, begin);
            if (end == std::string_view::npos) end = text.size();
            tokens.push_back(text.substr(begin, end - begin));
            pos = end;
        }
        return tokens;
    }
};

}  // namespace quilmar::core::util
