#pragma once

#include <cstdint>
#include <string>

namespace zun::tools::gui {

// The text of an integer field limited to min..max: an insertion is taken only
// when the text it makes is a 32-bit decimal integer within the range. Removals
// are not checked.
class MinMaxDocument {
public:
    // Range 0..0.
    MinMaxDocument() { setMinMax(0, 0); }

    void setMinMax(int32_t min, int32_t max);
    int32_t getMin() const { return min; }
    int32_t getMax() const { return max; }
    const std::string& getMinStr() const { return minStr; }
    const std::string& getMaxStr() const { return maxStr; }

    // Inserts text into content at offset (in characters) when allowed; false,
    // content unchanged, for an empty text, a lone "-" or a result out of range.
    bool insertString(std::string& content, int64_t offset, const std::string& text) const;

private:
    int32_t min = 0;
    int32_t max = 0;
    std::string minStr;
    std::string maxStr;
};

}  // namespace zun::tools::gui
