#pragma once

#include <cstdint>
#include <memory>

#include "gui/KWContainer.h"
#include "gui/event/KWActionListener.h"
#include "gui/event/KWMouseListener.h"

namespace zun::gui {
class KWButton;
class KWLabel;
class KWTextInputField;
}  // namespace zun::gui
namespace zun::kestavel {
class Item;
}

namespace quilmar::client::trade {

class PartnerSlot;
class PlayerSlotElement;

// The trade window: six own offer slots and the own money offer on the left,
// the partner's six offers and money on the right, the two handshake buttons
// and the cancel button. The server drives every step; the buttons mirror the
// trade status it reports.
class TradePanel : public zun::gui::KWContainer,
                   public zun::gui::event::KWActionListener,
                   public zun::gui::event::KWMouseListener {
public:
    using ItemPtr = std::shared_ptr<zun::kestavel::Item>;

    const int32_t PARTNER_LEFT = 300;
    const int32_t PLAYER_LEFT = 50;
    const int32_t SLOTS_TOP = 40;
    const int32_t SLOTS_WIDTH = 150;
    const int32_t SLOTS_HEIGHT = 150;
    const int32_t LABEL_TOP = 10;
    const int32_t LABEL_WIDTH = 150;
    const int32_t LABEL_HEIGHT = 20;
    const int32_t MONEY_TOP = 210;
    const int32_t MONEY_WIDTH = 100;
    const int32_t MONEY_HEIGHT = 20;
    const int32_t MONEY_SYMBOL_TOP = 197;
    const int32_t MONEY_SYMBOL_WIDTH = 47;
    const int32_t MONEY_SYMBOL_HEIGHT = 46;
    const int32_t BUTTON_TOP = 240;
    const int32_t BUTTON_WIDTH = 47;
    const int32_t BUTTON_HEIGHT = 46;
    const uint32_t HIGHLIGHT_MONEY = 0xBFFFFFFFu;
    static constexpr uint32_t MONEY_BGCOLOR = 0x9D333333u;
    static constexpr int32_t SLOT_COUNT = 6;

    TradePanel();
    ~TradePanel() override;

    // Opens the window for a trade with the object of that id (the partner).
    virtual void show(int64_t partnerId);
    // The three buttons and Enter in the own money field.
    void actionPerformed(zun::gui::event::KWActionEvent& event) override;
    // The partner offers the item in its slot -k: shown in partner slot k - 1.
    virtual void setTradeItem(const ItemPtr& item, int16_t k);
    // The partner withdrew its offer at partner slot s (0..5).
    virtual void resetTradeItem(int16_t s);
    virtual bool hasTradePartner();
    // Shows the trade status in the ok and finish buttons.
    virtual void setTradestatus(int8_t status);
    virtual void cancelByPartner();
    // Tells the server the trade is cancelled, then resets the window.
    virtual void cancelByMyself();
    virtual void finishTrade();
    // The partner's money offer.
    virtual void setTradeMoney(int64_t money);
    // Whether one of the own offer slots holds the object of that id.
    virtual bool checkItem(int64_t id);
    // A press on the own money field highlights it.
    void mousePressed(zun::gui::KWComponent* source, int32_t x, int32_t y, int32_t mods) override;
    void mouseReleased(zun::gui::KWComponent* source, int32_t x, int32_t y, int32_t mods) override;

    // Forgets the partner and every offer and hides the window.
    void reset();
    // Withdraws the own offers of that object (the server moved it elsewhere).
    static void clearTradeSlot(const ItemPtr& item);

    // The own offer slot elements (slot numbers -1..-6 in this order).
    static const std::shared_ptr<zun::gui::KWContainer>& getPlayerslots() { return playerslots; }
    const std::shared_ptr<PartnerSlot>& getPartnerSlot(int32_t index) const { return partnerSlotList[index]; }
    const std::shared_ptr<PlayerSlotElement>& getPlayerSlotElement(int32_t index) const {
        return playerSlotList[index];
    }
    const std::shared_ptr<zun::gui::KWButton>& getOk() const { return ok; }
    const std::shared_ptr<zun::gui::KWButton>& getFinish() const { return finish; }
    const std::shared_ptr<zun::gui::KWButton>& getCancel() const { return cancel; }
    const std::shared_ptr<zun::gui::KWTextInputField>& getMoneyPlayer() const { return moneyPlayer; }
    const std::shared_ptr<zun::gui::KWLabel>& getMoneyPartner() const { return moneyPartner; }
    const std::shared_ptr<zun::gui::KWLabel>& getLabelPlayer() const { return labelPlayer; }
    const std::shared_ptr<zun::gui::KWLabel>& getLabelPartner() const { return labelPartner; }
    bool isOkPressed() const { return okPressed; }
    bool isFinishPressed() const { return finishPressed; }

private:
    // Enter in the own money field.
    void moneyEntered();

    std::shared_ptr<zun::gui::KWButton> ok;
    std::shared_ptr<zun::gui::KWButton> finish;
    std::shared_ptr<zun::gui::KWButton> cancel;
    bool okPressed = false;
    bool finishPressed = false;
    std::shared_ptr<zun::gui::KWTextInputField> moneyPlayer;
    std::shared_ptr<zun::gui::KWLabel> moneyPartner;
    std::shared_ptr<zun::gui::KWLabel> labelPlayer;
    std::shared_ptr<zun::gui::KWLabel> labelPartner;
    std::shared_ptr<zun::gui::KWLabel> money_symbol_player;
    std::shared_ptr<zun::gui::KWLabel> money_symbol_partner;
    std::shared_ptr<zun::gui::KWContainer> partnerslots;
    std::shared_ptr<PartnerSlot> partnerSlotList[SLOT_COUNT];
    std::shared_ptr<PlayerSlotElement> playerSlotList[SLOT_COUNT];
    // The own offer slots of the trade window, for the class-wide operations.
    static inline std::shared_ptr<zun::gui::KWContainer> playerslots;
};

}  // namespace quilmar::client::trade
