#pragma once

#include <cstdint>

#include "gui/KWLabel.h"
#include "gui/KWRect.h"

namespace zun::gui {

// A value bar drawn over a label (hit points, reload bars) in the foreground
// colour. The filled length is proportional to the value itself over the range
// width max - min; nothing is clamped and the setters do not repaint.
class KWBar : public KWLabel {
public:
    static constexpr int32_t HORIZONTAL = 0;
    static constexpr int32_t VERTICAL = 1;
    static constexpr uint32_t FG_BAR = 0xFF006000u;
    static constexpr int32_t LENGTH_LIMIT = 1 << 24;

    // HORIZONTAL, 0, 100, value 0.
    KWBar();
    // 0, 100, value 0.
    explicit KWBar(int32_t direction);
    // 0, max, value 0.
    KWBar(int32_t direction, int32_t max);
    // Value 0.
    KWBar(int32_t direction, int32_t min, int32_t max);
    KWBar(int32_t direction, int32_t min, int32_t max, int32_t value);

    // The label, then the fill inside the border's spacers: a vertical bar grows
    // upwards from the inner bottom edge; a horizontal one grows to the right
    // and has its text drawn again over the fill in the text colour.
    void paint(FrameBuffer& fb) override;

    virtual void setTextColor(uint32_t color);
    virtual uint32_t getTextColor() const;
    virtual void setMinimum(int32_t min);
    virtual void setMaximum(int32_t max);
    virtual int32_t getMaximum() const;
    virtual void setValue(int32_t value);
    virtual int32_t getValue() const;

    int32_t getDirection() const { return direction; }
    int32_t getMinimum() const { return min; }

    // extent * value / (max - min), truncated; 0 for an empty range. Worked out
    // in 64 bits and limited to +-LENGTH_LIMIT (far beyond any plane), so
    // neither this nor the drawing arithmetic after it can overflow.
    static int32_t scale(int32_t extent, int32_t value, int32_t min, int32_t max);

    // The fill for value inside box (absolute pixels): a vertical one grows up
    // from the box's bottom edge; a horizontal one grows right from its left
    // edge and has the label's text drawn again over it in textColor.
    static void paintFill(FrameBuffer& fb, const KWLabel& label, const KWRect& box, int32_t direction, int32_t value,
                          int32_t min, int32_t max, uint32_t color, uint32_t textColor);

protected:
    int32_t direction = HORIZONTAL;
    int32_t value = 0;
    int32_t min = 0;
    int32_t max = 100;
    uint32_t textColor = 0xFFFFFFFFu;
};

}  // namespace zun::gui
