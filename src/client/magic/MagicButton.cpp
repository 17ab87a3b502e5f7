/*
 * Ties a spell type to a button carrying its bitmap, tooltip, flavour background and type as
 * action id. A right click fires actionPerformed, which picks the target from the marked tile: the
 * player, the marked item or the tile. It then asks the spell to conjure there and, on success,
 * tells the server and restarts the reload. A left release opens the spell in the information
 * window, and a left drag puts the button on the shared pointer. showButton sets visibility and
 * the enabled state from the player's skills and ingredients.
 */
#include "client/magic/MagicButton.h"

#include <cstdio>
#include <string>

#include "client/EngineFrame.h"
#include "client/InfoPanel.h"
#include "client/SlotMouseListener.h"
#include "client/StatusPanel.h"
#include "client/stat/StatPanel.h"
#include "core/Messages.h"
#include "core/util/IngredientHelper.h"
#include "core/util/SkillHelper.h"
#include "gui/KWBar.h"
#include "gui/KWPointer.h"
#include "gui/event/KWEvent.h"
#include "kestavel/Animal.h"
#include "kestavel/Item.h"
#include "kestavel/Kestavel.h"
#include "kestavel/Map.h"
#include "kestavel/Player.h"
#include "kestavel/TileIndex.h"
#include "kestavel/magic/MagicType.h"
#include "kestavel/magic/MagicTypes.h"
#include "network/client/ServerEventDispatcher.h"
#include "tools/Logger.h"

namespace quilmar::client::magic {

using quilmar::core::Messages;
using zun::gui::KWPointer;
using zun::gui::event::KWEvent;
using zun::kestavel::Item;
using zun::kestavel::Player;
using zun::kestavel::magic::MagicType;
using zun::tools::Logger;

namespace {

// Standard output lines that trace where a spell goes.
void trace(const char* line) {
    // The line is flushed at once, so it appears in order even if output stops right after.
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// A refused cast: the status line explains it (a hidden message shows nothing).
void refuse(int32_t messageId) {
    // Without a status panel the refusal shows nothing.
    if (EngineFrame::statusPanel) EngineFrame::statusPanel->update(Messages::getMessage(messageId), 1);
}

}  // namespace

// type must not be null, because its bitmap is read before spell is set.
MagicButton::MagicButton(std::shared_ptr<MagicType> type) : KWButton(type->getBitmap()), spell(std::move(type)) {
    setToolTip(spell->getName());
    setBgBitmap(MagicType::getFlavorGfx(spell->getFlavor()));
    setActionID(spell->getType());
    // Only right button presses fire actionPerformed, so a left click never casts.
    setButtonMask(KWEvent::RIGHT_BUTTON_MASK);
    addActionListener(this);
    addMouseMotionListener(this);
}

void MagicButton::mouseReleased(zun::gui::KWComponent* source, int32_t x, int32_t y, int32_t mods) {
    KWButton::mouseReleased(source, x, y, mods);
    // The base handling above runs for every button, and only a left release goes on to show the
    // spell.
    if ((mods & KWEvent::LEFT_BUTTON_MASK) == 0) return;
    SlotMouseListener::unselectOldItem(true);
    if (EngineFrame::infoPanel) {
        EngineFrame::infoPanel->setPanel(spell);
        EngineFrame::infoPanel->setVisible(true);
    }
}

void MagicButton::mouseMoved(zun::gui::KWComponent*, int32_t, int32_t, int32_t) {}

void MagicButton::mouseDragged(zun::gui::KWComponent*, int32_t, int32_t, int32_t mods) {
    const std::shared_ptr<KWPointer>& pointer = KWPointer::getInstance();
    // An occupied pointer is left alone, so one drag carries only one button.
    if ((mods & KWEvent::LEFT_BUTTON_MASK) == 0 || pointer->getContent()) return;
    // shared_from_this requires the button to be owned by a shared_ptr.
    pointer->setContent(std::static_pointer_cast<zun::gui::KWButton>(shared_from_this()));
    pointer->setBgBitmap(spell->getBitmap());
    setPressed(false);
}

void MagicButton::actionPerformed(zun::gui::event::KWActionEvent& event) {
    const auto* source = static_cast<const zun::gui::KWButton*>(event.getSource());
    // The id comes from the event source, falling back to this button's own id when the event has
    // no source.
    const int16_t t = static_cast<int16_t>(source != nullptr ? source->getActionID() : getActionID());
    Logger::println("------------- actionId : " + std::to_string(t));
    // The spell is looked up again by that id, so a source with a different id casts its own
    // spell.
    std::shared_ptr<MagicType> cast = zun::kestavel::magic::MagicTypes::getMagicType(t);
    std::shared_ptr<Player> player = zun::kestavel::Kestavel::getEngine()->getPlayer();
    if (!cast || !player) {
        Logger::println("MagicButton: no spell " + std::to_string(t) + " or no player to cast it", Logger::WARNING);
        return;
    }
    // The reload of a successful cast counts from this time.
    const int64_t now = zun::kestavel::Map::now;
    zun::kestavel::TileIndex& marker = Player::markedTile();
    quilmar::core::MapEntryCore* entry = marker.getMapEntry();
    auto* item = dynamic_cast<Item*>(entry);
    auto* sed = EngineFrame::sed;

    // Case one, casting on the player, covers three inputs: no marked entry, a spell that targets
    // only the player, or the player itself marked.
    if (entry == nullptr || cast->targetOnlyPlayer() || (item != nullptr && item->getID() == player->getID())) {
        trace("+++++++++++++++++ zauber wirkt vom player aus oder beim player");
        int32_t r = cast->conjure(*player);
        // A nonzero result is a message id for refuse. Nothing is sent to the server and the
        // reload does not start.
        if (r != 0) return refuse(r);
        if (sed != nullptr) sed->castSpell(t);
        startReload(*player, now, *cast);
    } else if (item != nullptr && !cast->targetMap()) {
        auto* animal = dynamic_cast<zun::kestavel::Animal*>(item);
        // Spell type 1 on an animal that cannot be attacked is refused before conjuring.
        if (animal != nullptr && !animal->isAttackable() && cast->getType() == 1) {
            return refuse(Messages::ANIMAL_NOT_ATTACKABLE);
        }
        trace("+++++++++++++++++ zauber wirkt auf item");
        int32_t r = cast->conjure(*player, *item);
        if (r != 0) return refuse(r);
        // The player turns towards the target before the server is told of the cast.
        player->setAngle(*item);
        if (sed != nullptr) sed->castSpell(t, item->getID());
        startReload(*player, now, *cast);
    } else {
        trace(cast->targetMap() ? "++++++++++++++++ zauber wirkt auf die fliese" : "++++++++++++++++++ fliese mit nix drauf");
        const int16_t w = marker.getMapIndex(), x = marker.getXIndex(), z = marker.getZIndex();
        const int32_t y = marker.getYPos();
        int32_t r = cast->conjure(*player, w, x, z, y);
        if (r != 0) return refuse(r);
        player->setAngle(x, z);
        if (sed != nullptr) sed->castSpell(t, w, x, z, y);
        startReload(*player, now, *cast);
    }
}

void MagicButton::showButton() {
    const auto& skills = spell->getSkills();
    // Any required skill below its minimum hides the button, and a missing stat panel hides it as
    // well.
    for (int32_t i = 0; i < skills.size(); ++i) {
        auto skill = skills.get(i);
        if (!EngineFrame::STAT_PANEL || !EngineFrame::STAT_PANEL->hasMinSkill(skill->getType(), skill->getMinSkill())) {
            setVisible(false);
            return;
        }
    }
    std::shared_ptr<Player> player = zun::kestavel::Kestavel::getEngine()->getPlayer();
    bool all = true;
    for (const auto& ingredient : spell->getIngredients()) {
        // Without a player, every ingredient counts as absent.
        bool r = player && ingredient->check(*player, nullptr, 0);
        // A missing magic ingredient hides the button, while any other missing ingredient only
        // disables it.
        if (ingredient->isMagic() && !r) {
            setVisible(false);
            return;
        }
        all = all && r;
    }
    setEnabled(all);
    setVisible(true);
}

void MagicButton::startReload(Player& player, int64_t now, const MagicType& spell) {
    // The next cast is allowed at now plus the spell's delay.
    player.setNextSpell(EngineFrame::saturatedAdd(now, spell.getDelay()));
    if (const auto& bar = EngineFrame::MAGIC_RELOAD_BAR) {
        bar->setValue(0);
        // The bar's maximum is the delay divided by 1000 and truncated. For example, a delay of
        // 2500 gives 2, and any delay below 1000 gives 0.
        bar->setMaximum(spell.getDelay() / 1000);
    }
}

}  // namespace quilmar::client::magic
