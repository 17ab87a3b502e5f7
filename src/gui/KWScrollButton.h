#pragma once

#include <string>

#include "gui/KWButton.h"

namespace zun::gui {

// The draggable scroller of a scroll bar: a button that does not shift its
// content while pressed. Being a scroll button keeps a drag and its release
// routed to it wherever the pointer goes.
class KWScrollButton : public KWButton {
public:
    KWScrollButton();
    explicit KWScrollButton(const std::string& text);
    explicit KWScrollButton(BitmapPtr image);
    KWScrollButton(BitmapPtr image, bool freeShape);

    bool isScrollButton() const override;
};

}  // namespace zun::gui
