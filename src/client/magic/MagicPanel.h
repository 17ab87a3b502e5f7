#pragma once

#include <cstdint>
#include <memory>

#include "client/magic/MagicElement.h"
#include "core/lists/TypeSortedList.h"
#include "gui/KWContainer.h"

namespace quilmar::client::magic {

class MagicButton;

// The spell list window: one line per spell type, only the spells the player
// can use now being shown.
class MagicPanel : public zun::gui::KWContainer {
public:
    static constexpr int32_t HEIGHT = 300;

    MagicPanel();

    // Updates the hot spell bar, then, while visible, shows exactly the usable spells.
    virtual void update();
    // The button of the spell type, or null when there is no such spell.
    virtual std::shared_ptr<MagicButton> getMagicButton(int16_t type);
    // Showing the window updates it.
    void setVisible(bool flag) override;

    const quilmar::core::lists::TypeSortedList<MagicElement>& getElements() const { return elements; }

private:
    quilmar::core::lists::TypeSortedList<MagicElement> elements;
    std::shared_ptr<zun::gui::KWContainer> container;
};

}  // namespace quilmar::client::magic
