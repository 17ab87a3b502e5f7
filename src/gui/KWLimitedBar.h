#pragma once

#include <cstdint>

#include "gui/KWBar.h"

namespace zun::gui {

// A bar with a limit mark: the stretch between the value and the limit is
// drawn in the limit colour over the whole width or height. Offered for tools.
class KWLimitedBar : public KWBar {
public:
    static constexpr uint32_t FG_LIMIT_BAR = 0xFF806000u;

    KWLimitedBar(int32_t direction, int32_t min, int32_t max, int32_t limit, int32_t value);

    // The bar, then the limit stretch without spacers; no mark for an empty range.
    void paint(FrameBuffer& fb) override;

    virtual void setLimit(int32_t limit);
    virtual int32_t getLimit() const;
    virtual void setLimitColor(uint32_t color);
    virtual uint32_t getLimitColor() const;

protected:
    int32_t limit = 0;
    uint32_t limitColor = FG_LIMIT_BAR;
};

}  // namespace zun::gui
