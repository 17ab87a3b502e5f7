#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "gui/KWContainer.h"

namespace quilmar::client::magic {

class MagicSlot;

// The always visible bar of five hot spell slots (keys F1 to F5).
class HotMagicBar : public zun::gui::KWContainer {
public:
    static constexpr int32_t SLOTS = 5;

    HotMagicBar();

    // The server's restore of a hot slot: the spell panel's button of that type
    // goes into the slot when the spell is usable now. A slot outside 0..4 or a
    // type without spell is logged and ignored.
    virtual void addButton(int16_t type, int16_t slot);
    // Empties the slots whose spell is no longer usable.
    virtual void update();

    const std::shared_ptr<MagicSlot>& getSlot(int32_t index) const { return slots[index]; }

private:
    std::array<std::shared_ptr<MagicSlot>, SLOTS> slots;
};

}  // namespace quilmar::client::magic
