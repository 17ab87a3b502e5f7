#pragma once

#include <array>
#include <memory>

#include "client/info/ItemPanel.h"

namespace quilmar::client::info {

// Weapons, ammunition and (through subclasses) distance weapons and torches:
// the skill, "two handed" and, once identified, the offense values.
class WeaponPanel : public ItemPanel {
public:
    static constexpr int32_t KINDS = 8;

    WeaponPanel();

    void setInfos(const ItemPtr& item, bool identified) override;

    const std::shared_ptr<TitledInfoLabel>& getSkill() const { return skill; }
    const std::shared_ptr<InfoLabel>& getHeader() const { return header; }
    const std::shared_ptr<TitledInfoLabel>& getTwoHanded() const { return twoHanded; }
    const std::shared_ptr<TitledInfoLabel>& getFightvector(int32_t kind) const { return fightvector.at(kind); }

    // A damage value as shown: truncated, values of 2^31 and more held at the
    // largest 32-bit value; 0 for NaN and values below 1 (which hide the row).
    static int32_t toDisplayValue(float value);

protected:
    // Shows the skill row for an item that needs one, else hides it.
    void showSkill(const zun::kestavel::Item& object);

    std::shared_ptr<TitledInfoLabel> skill;
    std::shared_ptr<InfoLabel> header;
    std::shared_ptr<TitledInfoLabel> twoHanded;
    std::array<std::shared_ptr<TitledInfoLabel>, KINDS> fightvector;
};

}  // namespace quilmar::client::info
