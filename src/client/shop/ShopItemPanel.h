#pragma once

#include <cstdint>
#include <memory>

#include "gui/KWContainer.h"

namespace zun::gui {
class KWScrollPane;
}

namespace quilmar::client::shop {

class Shopslot;

// The shop's catalogue: the entries in a scrolled flow of slots.
class ShopItemPanel : public zun::gui::KWContainer {
public:
    ShopItemPanel();
    ~ShopItemPanel() override;

    virtual void addToShop(std::shared_ptr<Shopslot> slot);
    // Empties the catalogue and scrolls to the top.
    virtual void reset();
    // The price of the first entry for that shop item, or -1.
    virtual int32_t getSellPrice(int64_t shopItemId);

    const std::shared_ptr<zun::gui::KWContainer>& getSlots() const { return slots; }
    const std::shared_ptr<zun::gui::KWScrollPane>& getScroll() const { return scroll; }

private:
    std::shared_ptr<zun::gui::KWContainer> slots;
    std::shared_ptr<zun::gui::KWScrollPane> scroll;
};

}  // namespace quilmar::client::shop
