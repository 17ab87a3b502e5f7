#pragma once

#include <memory>

#include "client/ItemSlot.h"

namespace quilmar::client::shop {

// The shop's sell slot: an own item dropped here is priced by the NPC. The item
// stays where it lies; the slot only shows it and remembers it.
class Tradeslot : public ItemSlot {
public:
    Tradeslot();
    ~Tradeslot() override;

    // Takes any item that is not a shop item, and an empty pointer.
    bool isDropTarget(int32_t x, int32_t y, int32_t mods) override;
    // A drop of a new item asks the server for its sale price.
    void actionPerformed(zun::gui::event::KWActionEvent& event) override;
    bool isDragSource() const override;
    bool isTradeslot() const override;

    // The item lying in the sell slot, or null.
    virtual ItemPtr getItem() const;
    virtual void reset();

private:
    ItemPtr item;
};

}  // namespace quilmar::client::shop
