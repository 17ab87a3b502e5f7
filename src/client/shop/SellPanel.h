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

namespace quilmar::client::shop {

class Tradeslot;

// The sell part of the shop: the sell slot, its clear button and the three
// mode buttons (sale, repair, identification), and the player's money. An
// item dropped on the slot is priced by the server; the header's confirm
// button then carries the business out.
class SellPanel : public zun::gui::KWContainer, public zun::gui::event::KWActionListener {
public:
    static constexpr int32_t BUTTON_WIDTH = 47;
    static constexpr int32_t BUTTON_HEIGHT = 46;
    static constexpr int32_t BUTTON_TOP = 70;

    SellPanel();
    ~SellPanel() override;

    // The clear button and the three mode buttons.
    void actionPerformed(zun::gui::event::KWActionEvent& event) override;
    // The server's price (or refusal) for the item in the sell slot.
    virtual void setPrice(int32_t p);
    virtual void setMoney(const std::string& text);

    // Empties the sell slot, back to sale mode, clears the info line, hides confirm.
    static void reset();
    // Sale mode, and the item now in the sell slot counts as priced.
    static void resetButtons();
    // Carries out the confirmed sale, repair or identification.
    static void proceed();

    static const std::shared_ptr<Tradeslot>& getTradeslot() { return tradeslot; }
    static const std::shared_ptr<zun::gui::KWButton>& getButtonMoney() { return buttonMoney; }
    static const std::shared_ptr<zun::gui::KWButton>& getButtonRepair() { return buttonRepair; }
    static const std::shared_ptr<zun::gui::KWButton>& getButtonIdentify() { return buttonIdentify; }
    static int32_t getPrice() { return price; }
    static int8_t getPriceType() { return priceType; }
    static int64_t getOldItemId() { return oldItemId; }
    const std::shared_ptr<zun::gui::KWButton>& getDelete() const { return deleteButton; }
    const std::shared_ptr<zun::gui::KWLabel>& getYourMoneyLabel() const { return yourMoneyLabel; }

private:
    static void requestPrice(int8_t m);
    static void proceedBuy();
    static void proceedRepair();
    static void proceedIdentify();

    // The button that clears the sell slot (reset).
    std::shared_ptr<zun::gui::KWButton> deleteButton;
    std::shared_ptr<zun::gui::KWLabel> yourMoneyLabel;
    static inline std::shared_ptr<Tradeslot> tradeslot;
    static inline std::shared_ptr<zun::gui::KWButton> buttonMoney;
    static inline std::shared_ptr<zun::gui::KWButton> buttonRepair;
    static inline std::shared_ptr<zun::gui::KWButton> buttonIdentify;
    static inline int32_t price = 0;
    static inline int8_t priceType = 1;
    static inline int64_t oldItemId = std::numeric_limits<int64_t>::min();
};

}  // namespace quilmar::client::shop
