/*
 * Declares the information panel for a spell type: a GUI container that also takes the info
 * constants, with an inner list container and a scroll pane reachable through the getters.
 * setInfos is its only public way to be filled, from a MagicType. Each private print helper takes
 * that same spell type and covers one group of its data, while addLabel and addHeading take plain
 * text for single rows.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "client/info/InfoConstants.h"
#include "gui/KWContainer.h"

namespace zun::gui {
class KWScrollPane;
}
namespace zun::kestavel::magic {
class MagicType;
}

namespace quilmar::client::info {

// A spell's costs, properties, skills and ingredients, rebuilt for each spell.
class MagicPanel : public zun::gui::KWContainer, public InfoConstants {
public:
    // A compile-time height shared by every panel of this kind.
    static constexpr int32_t HEIGHT = 215;

    MagicPanel();

    void setInfos(const zun::kestavel::magic::MagicType& magictype);

    const std::shared_ptr<zun::gui::KWContainer>& getList() const { return container; }
    const std::shared_ptr<zun::gui::KWScrollPane>& getScroll() const { return scroll; }

private:
    void printSkills(const zun::kestavel::magic::MagicType& magictype);
    void printIngredients(const zun::kestavel::magic::MagicType& magictype);
    void printBonusProperties(const zun::kestavel::magic::MagicType& magictype);
    void printFightProperties(const zun::kestavel::magic::MagicType& magictype);
    void printProductionProperties(const zun::kestavel::magic::MagicType& magictype);
    void printLightProperties(const zun::kestavel::magic::MagicType& magictype);
    void addLabel(const std::string& text);
    void addHeading(const std::string& text);

    std::shared_ptr<zun::gui::KWContainer> container;
    std::shared_ptr<zun::gui::KWScrollPane> scroll;
};

}  // namespace quilmar::client::info
