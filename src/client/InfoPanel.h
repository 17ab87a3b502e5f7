#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "gui/KWContainer.h"
#include "gui/event/KWActionListener.h"

namespace zun::gui {
class KWButton;
class KWLabel;
}  // namespace zun::gui
namespace zun::kestavel {
class Item;
}
namespace zun::kestavel::magic {
class MagicType;
}

namespace quilmar::client {

class ButtonPanel;
class HotUseButtonPanel;
class InfoLabel;
class OpponentHitpointsPanel;
namespace info {
class AmmoPanel;
class AnimalPanel;
class ArmourPanel;
class BookPanel;
class ContainerPanel;
class DistanceWeaponPanel;
class FoodPanel;
class ItemPanel;
class MagicPanel;
class MonsterPanel;
class NpcPanel;
class PlayerPanel;
class TorchPanel;
class WeaponPanel;
}  // namespace info

// The information window: title, picture, the facts of the selected object or
// spell, the opponent's hit points, the action buttons and the production
// buttons. Showing a character marks it as the opponent on the server; showing
// anything else, a spell, or hiding the window unmarks it.
class InfoPanel : public zun::gui::KWContainer, public zun::gui::event::KWActionListener {
public:
    using ItemPtr = std::shared_ptr<zun::kestavel::Item>;
    using MagicTypePtr = std::shared_ptr<zun::kestavel::magic::MagicType>;

    static constexpr int32_t WIDTH = 210;
    static constexpr int32_t HEIGHT = 330;
    static constexpr int32_t SMALL_THUMBNAIL_SIZE = 38;
    static constexpr int32_t LARGE_THUMBNAIL_SIZE = 96;
    static constexpr int32_t HEIGHT_WITH_BUTTONS = 120;
    static constexpr int32_t HEIGHT_WITH_BUTTONS_AND_USE_BUTTONS = 84;
    static constexpr int32_t HEIGHT_WITHOUT_BUTTONS = 166;
    // The marked-opponent id meaning none.
    static constexpr int64_t NO_OPPONENT = std::numeric_limits<int64_t>::min();

    InfoPanel();
    ~InfoPanel() override;

    // The opponent hit point panel shown for animals and player characters.
    static const std::shared_ptr<OpponentHitpointsPanel>& hp();
    // Drops the class-wide panels, so the next use builds them again (tests only).
    static void resetForTests();

    void setPanel(const ItemPtr& item);
    void setPanel(const ItemPtr& item, bool showButtonPanel);
    void setPanel(const MagicTypePtr& magictype);
    // Shows the window; true when the type has no identify rule, so its details may be shown.
    bool showDetails(int16_t type);
    void refresh();
    const ItemPtr& getItem() const { return item; }
    void hidePanels();
    void setVisible(bool v) override;
    void unmarkOpponent();
    int64_t getMarkedOpponent() const { return oppId; }
    void setMarkedOpponent(int64_t id) { oppId = id; }
    void actionPerformed(zun::gui::event::KWActionEvent& event) override;
    void updateKarma(int16_t karma);
    void updateLightButton(bool flag);
    void updateBurningTime(const std::string& time);
    // Brings the title up to date, then paints as a container.
    void paint(FrameBuffer& fb) override;

    // ---- Parts, for the callers and tests ----
    const std::shared_ptr<zun::gui::KWButton>& getCloseButton() const { return close; }
    const std::shared_ptr<zun::gui::KWLabel>& getThumbnail() const { return thumbnail; }
    const std::shared_ptr<zun::gui::KWLabel>& getGap() const { return gap; }
    const std::shared_ptr<InfoLabel>& getNameLabel() const { return name; }
    const std::shared_ptr<ButtonPanel>& getButtonPanel() const { return buttonPanel; }
    const std::shared_ptr<HotUseButtonPanel>& getHotUsePanel() const { return hotUsePanel; }
    const std::shared_ptr<info::AnimalPanel>& getAnimalPanel() const { return animalPanel; }
    const std::shared_ptr<info::MonsterPanel>& getMonsterPanel() const { return monsterPanel; }
    const std::shared_ptr<info::PlayerPanel>& getPlayerPanel() const { return playerPanel; }
    const std::shared_ptr<info::ItemPanel>& getItemPanel() const { return itemPanel; }
    const std::shared_ptr<info::ContainerPanel>& getContainerPanel() const { return containerPanel; }
    const std::shared_ptr<info::ArmourPanel>& getArmourPanel() const { return armourPanel; }
    const std::shared_ptr<info::WeaponPanel>& getWeaponPanel() const { return weaponPanel; }
    const std::shared_ptr<info::DistanceWeaponPanel>& getDistanceWeaponPanel() const { return distanceWeaponPanel; }
    const std::shared_ptr<info::AmmoPanel>& getAmmoPanel() const { return ammoPanel; }
    const std::shared_ptr<info::NpcPanel>& getNpcPanel() const { return npcPanel; }
    const std::shared_ptr<info::FoodPanel>& getFoodPanel() const { return foodPanel; }
    const std::shared_ptr<info::BookPanel>& getBookPanel() const { return bookPanel; }
    const std::shared_ptr<info::TorchPanel>& getTorchPanel() const { return torchPanel; }
    const std::shared_ptr<info::MagicPanel>& getMagicPanel() const { return magicPanel; }

private:
    // The sub-panel for the object's kind (the item panel for anything else).
    std::shared_ptr<info::ItemPanel> choosePanel(const zun::kestavel::Item& object) const;
    void updateTitle();

    std::shared_ptr<zun::gui::KWButton> close;
    std::shared_ptr<zun::gui::KWLabel> thumbnail;
    std::shared_ptr<zun::gui::KWLabel> gap;
    std::shared_ptr<InfoLabel> name;
    std::shared_ptr<ButtonPanel> buttonPanel;
    std::shared_ptr<HotUseButtonPanel> hotUsePanel;
    std::shared_ptr<info::AnimalPanel> animalPanel;
    std::shared_ptr<info::MonsterPanel> monsterPanel;
    std::shared_ptr<info::PlayerPanel> playerPanel;
    std::shared_ptr<info::ItemPanel> itemPanel;
    std::shared_ptr<info::ContainerPanel> containerPanel;
    std::shared_ptr<info::ArmourPanel> armourPanel;
    std::shared_ptr<info::WeaponPanel> weaponPanel;
    std::shared_ptr<info::DistanceWeaponPanel> distanceWeaponPanel;
    std::shared_ptr<info::AmmoPanel> ammoPanel;
    std::shared_ptr<info::NpcPanel> npcPanel;
    std::shared_ptr<info::FoodPanel> foodPanel;
    std::shared_ptr<info::BookPanel> bookPanel;
    std::shared_ptr<info::TorchPanel> torchPanel;
    std::shared_ptr<info::MagicPanel> magicPanel;
    int64_t oppId = NO_OPPONENT;
    ItemPtr item;
    int16_t oldMenge = 0;
    int64_t oldId = NO_OPPONENT;
    // Whether the title belongs to the shown object (reset when a new one is shown).
    bool titleBuilt = false;
};

}  // namespace quilmar::client
