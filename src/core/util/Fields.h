#pragma once

#include <string_view>
#include <vector>

namespace quilmar::core::util {

// Splits the recipe texts ("," between requirements, ":" between fields, "|"
// between item types). Consecutive separators count as one: empty fields are
// skipped; a field of blanks is kept as it is.
class Fields {
public:
    Fields() = delete;

    static std::vector<std::string_view> split(std::string_view text, char separator) {
        std::vector<std::string_view> fields;
        size_t start = 0;
        while (start <= text.size()) {
            size_t end = text.find(separator, start);
            if (end == std::string_view::npos) end = text.size();
            if (end > start) fields.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        return fields;
    }
};

}  // namespace quilmar::core::util
