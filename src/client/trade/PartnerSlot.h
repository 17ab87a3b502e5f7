#pragma once

#include <cstdint>
#include <memory>

#include "gui/KWLabel.h"
#include "gui/event/KWMouseListener.h"

namespace zun::kestavel {
class Item;
}

namespace quilmar::client::trade {

// One of the partner's six offer positions: shows the offered item's picture
// and quantity; a left click shows the item in the information window.
class PartnerSlot : public zun::gui::KWLabel, public zun::gui::event::KWMouseListener {
public:
    using ItemPtr = std::shared_ptr<zun::kestavel::Item>;

    static constexpr uint32_t BGCOLOR = 0x9D333333u;
    static constexpr uint32_t SELECTED_BGCOLOR = 0x9D336633u;

    PartnerSlot();
    ~PartnerSlot() override;

    virtual void setItem(const ItemPtr& item);
    virtual void reset();
    void mousePressed(zun::gui::KWComponent* source, int32_t x, int32_t y, int32_t mods) override;
    void mouseReleased(zun::gui::KWComponent* source, int32_t x, int32_t y, int32_t mods) override;

    const ItemPtr& getItem() const { return item; }

    // The old selection gets its normal background back; null selects none.
    static void setSelectedPartnerSlot(PartnerSlot* slot);
    static PartnerSlot* getSelectedPartnerSlot() { return selectedPartnerSlot; }

private:
    ItemPtr item;
    static inline PartnerSlot* selectedPartnerSlot = nullptr;
};

}  // namespace quilmar::client::trade
