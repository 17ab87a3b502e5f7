#pragma once

#include <filesystem>
#include <string_view>
#include <type_traits>

namespace zun::tools {

// Orders files by their names without path, and texts as they are, ignoring letter case.
class CaseInsensitiveComparator {
public:
    static const CaseInsensitiveComparator& getInstance();

    // Negative, zero or positive as a comes before, with or after b.
    int compare(const std::filesystem::path& a, const std::filesystem::path& b) const;
    template <class A, class B>
        requires std::is_convertible_v<const A&, std::string_view> && std::is_convertible_v<const B&, std::string_view>
    int compare(const A& a, const B& b) const {
        return compareTexts(a, b);
    }

    // "a before b", for sorting.
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
        return compare(a, b) < 0;
    }

private:
    static int compareTexts(std::string_view a, std::string_view b);
};

}  // namespace zun::tools
