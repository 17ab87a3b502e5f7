#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gui/KWComponent.h"

namespace zun::gui {

// A static block of word-wrapped text whose height follows its text and
// width. A word PURE_BREAK forces a line break; callers insert BREAK, which
// keeps it a word of its own.
class KWMemoField : public KWComponent {
public:
    // What callers insert into a text to break the line.
    static constexpr const char* BREAK = " <BR> ";
    // The word that breaks.
    static constexpr const char* PURE_BREAK = "<BR>";

    // No text.
    KWMemoField();
    explicit KWMemoField(std::optional<std::string> text);

    // ---- Overridden operations ---------------------------------------------

    // The component paint, then the words wrapped inside the border's spacers.
    void paint(FrameBuffer& fb) override;
    // The line height follows the font; the height waits for the next size or text.
    void setFont(FontPtr font) override;
    // The requested height is replaced by calcHeight(w).
    void setSize(int32_t w, int32_t h) override;
    void setBounds(int32_t x, int32_t y, int32_t w, int32_t h) override;

    // ---- New virtual operations --------------------------------------------

    // Splits the text into words at blanks, tabs, line ends and form feeds and
    // fits the height to them; without a text the words are only dropped.
    virtual void setText(std::optional<std::string> text);

    // The height the words need at width w, spacers included.
    int32_t calcHeight(int32_t w) const;
    const std::vector<std::string>& getWords() const { return text; }
    int32_t getLineHeight() const { return lineHeight; }

protected:
    std::vector<std::string> text;
    int32_t lineHeight = 0;
};

}  // namespace zun::gui
