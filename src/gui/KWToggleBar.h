#pragma once

#include <cstdint>

#include "gui/KWBar.h"
#include "gui/KWToggleButton.h"

namespace zun::gui {

// A toggle button drawn as a bar (the opponent's hit zones): the button's
// look, then the fill over the whole button without spacers, in the pressed
// foreground colour while pressed with a pressed look set.
class KWToggleBar : public KWToggleButton {
public:
    static constexpr int32_t HORIZONTAL = KWBar::HORIZONTAL;
    static constexpr int32_t VERTICAL = KWBar::VERTICAL;
    static constexpr uint32_t FG_BAR = KWBar::FG_BAR;

    // HORIZONTAL, 0, 100, value 0.
    KWToggleBar();
    // 0, 100, value 0.
    explicit KWToggleBar(int32_t direction);
    // 0, max, value 0.
    KWToggleBar(int32_t direction, int32_t max);
    // Value 0.
    KWToggleBar(int32_t direction, int32_t min, int32_t max);
    KWToggleBar(int32_t direction, int32_t min, int32_t max, int32_t value);

    void paint(FrameBuffer& fb) override;

    virtual void setTextColor(uint32_t color);
    virtual uint32_t getTextColor() const;
    virtual void setMinimum(int32_t min);
    virtual void setMaximum(int32_t max);
    virtual void setValue(int32_t value);
    virtual int32_t getValue() const;

protected:
    int32_t direction = HORIZONTAL;
    int32_t value = 0;
    int32_t min = 0;
    int32_t max = 100;
    uint32_t textColor = 0xFFFFFFFFu;
};

}  // namespace zun::gui
