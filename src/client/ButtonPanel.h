#pragma once

#include <cstdint>
#include <memory>

#include "gui/KWContainer.h"
#include "gui/event/KWActionListener.h"

namespace zun::gui {
class KWButton;
class KWToggleButton;
}  // namespace zun::gui
namespace zun::kestavel {
class Item;
}

namespace quilmar::client {

// The information window's row of action buttons; only the buttons that fit
// the shown object are visible. The trade and attack buttons are class-wide:
// their state outlives the object shown.
class ButtonPanel : public zun::gui::KWContainer, public zun::gui::event::KWActionListener {
public:
    static constexpr int32_t BUTTON_WIDTH = 47;
    static constexpr int32_t BUTTON_HEIGHT = 46;

    ButtonPanel();
    // The class-wide buttons outlive the panel: they stop calling it.
    ~ButtonPanel() override;

    // Shows the buttons that apply to the item; true when at least one does.
    bool setButtons(const std::shared_ptr<zun::kestavel::Item>& item);
    // Hides all nine buttons.
    void reset();
    void actionPerformed(zun::gui::event::KWActionEvent& event) override;
    // The light toggle's pressed state.
    void updateLightButton(bool flag);
    bool isUseButtonVisible() const;
    const std::shared_ptr<zun::kestavel::Item>& getItem() const { return item; }

    // Green while a trade is asked for or pending, blue otherwise.
    static void setTradeButtonStatus(bool trade);
    static void setAttackButtonPressed(bool pressed);
    // Disabled means pressed: during a reload the button is red and inactive.
    static void enableAttackButton(bool enabled);
    static bool isAattackButtonPressed();

    static const std::shared_ptr<zun::gui::KWButton>& tradeButton();
    static const std::shared_ptr<zun::gui::KWToggleButton>& attackButton();
    // Drops the class-wide buttons, so the next use builds them again (tests only).
    static void resetForTests();

    const std::shared_ptr<zun::gui::KWButton>& getIdentifyButton() const { return identifyButton; }
    const std::shared_ptr<zun::gui::KWButton>& getUseButton() const { return useButton; }
    const std::shared_ptr<zun::gui::KWButton>& getTalkButton() const { return talkButton; }
    const std::shared_ptr<zun::gui::KWButton>& getShopButton() const { return shopButton; }
    const std::shared_ptr<zun::gui::KWButton>& getAddVIPButton() const { return addVIPButton; }
    const std::shared_ptr<zun::gui::KWButton>& getEatButton() const { return eatButton; }
    const std::shared_ptr<zun::gui::KWToggleButton>& getLightButton() const { return lightButton; }

private:
    std::shared_ptr<zun::kestavel::Item> item;
    std::shared_ptr<zun::gui::KWButton> identifyButton;
    std::shared_ptr<zun::gui::KWButton> useButton;
    std::shared_ptr<zun::gui::KWButton> talkButton;
    std::shared_ptr<zun::gui::KWButton> shopButton;
    std::shared_ptr<zun::gui::KWButton> addVIPButton;
    std::shared_ptr<zun::gui::KWButton> eatButton;
    std::shared_ptr<zun::gui::KWToggleButton> lightButton;
};

}  // namespace quilmar::client
