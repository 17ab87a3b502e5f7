#pragma once

#include <cstdint>
#include <memory>

#include "gui/KWContainer.h"

namespace zun::gui {

class KWMenuItem;

// A popup menu of text entries laid out top to bottom. At most one popup is
// open: the root paints it over everything and gives it all mouse input while
// it is open. The holder keeps the popup alive; a popup that goes away while
// open is closed.
class KWPopupMenu : public KWContainer {
public:
    KWPopupMenu();
    ~KWPopupMenu() override;

    void addMenuItem(std::shared_ptr<KWMenuItem> item);
    // Sizes itself to its visible items (widest width, summed heights), gives
    // every item that width, opens at (x, y) relative to the component, with
    // the component's screen buffer, replacing any other open popup.
    virtual void show(const KWComponent& component, int32_t x, int32_t y);
    // No popup is open afterwards, whichever was open.
    static void close();
    // The open popup, or null.
    static KWPopupMenu* getCurrentMenu();

    bool isPopupMenu() const override;
    // Marks itself and all items for repainting, then paints as a container.
    void paint(FrameBuffer& fb) override;
};

}  // namespace zun::gui
