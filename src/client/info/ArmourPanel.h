/*
 * Declares the armour information panel, which adds a skill row, a Defense heading and one row for
 * each of the KINDS fight-vector values to the common item rows.
 */
#pragma once

#include <array>
#include <memory>

#include "client/info/ItemPanel.h"

namespace quilmar::client::info {

// Armour: the skill and, once identified, the defense values.
class ArmourPanel : public ItemPanel {
public:
    static constexpr int32_t KINDS = 8;

    ArmourPanel();

    void setInfos(const ItemPtr& item, bool identified) override;

    const std::shared_ptr<TitledInfoLabel>& getSkill() const { return skill; }
    const std::shared_ptr<InfoLabel>& getHeader() const { return header; }
    // at() throws for a kind outside 0 to KINDS - 1.
    const std::shared_ptr<TitledInfoLabel>& getFightvector(int32_t kind) const { return fightvector.at(kind); }

private:
    std::shared_ptr<TitledInfoLabel> skill;
    std::shared_ptr<InfoLabel> header;
    std::array<std::shared_ptr<TitledInfoLabel>, KINDS> fightvector;
};

}  // namespace quilmar::client::info
