// The spell list, its buttons and the hot spell bar over a small world: the
// cast requests a spell sends for each target, the hot slots filled by drops
// and by the server, and the spells shown by skill and ingredients.
#include "client/magic/MagicPanel.h"

#include <gtest/gtest.h>

#include "ClientPanelWorld.h"
#include "client/magic/HotMagicBar.h"
#include "client/magic/MagicButton.h"
#include "client/magic/MagicElement.h"
#include "client/magic/MagicSlot.h"
#include "client/SlotMouseListener.h"
#include "client/stat/StatPanel.h"
#include "core/Messages.h"
#include "gui/KWAccelerator.h"
#include "gui/event/KWEvent.h"
#include "gui/event/KWKeyEvent.h"
#include "kestavel/ItemType.h"
#include "kestavel/Map.h"
#include "kestavel/TileIndex.h"
#include "support/Capture.h"
#include "support/MouseButtons.h"

namespace {

using quilmar::client::EngineFrame;
using quilmar::client::magic::HotMagicBar;
using quilmar::client::magic::MagicButton;
using quilmar::client::magic::MagicElement;
using quilmar::client::magic::MagicPanel;
using quilmar::client::magic::MagicSlot;
using quilmar::core::Messages;
using zun::gui::KWPointer;
using zun::gui::event::KWEvent;
using zun::gui::event::KWKeyEvent;
using zun::kestavel::Map;
using zun::kestavel::Player;

using testsupport::LEFT;
using testsupport::RIGHT;
constexpr int16_t FIREBALL = 1, HEAL = 2, WALL = 3, BOLT = 4, BREW = 5, STORM = 6;
constexpr int16_t FIRE_MAGIC = 5;
constexpr int16_t GRAIN = 33;

class MagicPanelTest : public testsupport::ClientPanelWorld {
protected:
    MagicPanelTest() {
        itemType(GRAIN, "Item", "sprite = flat.mdl\nname = Grain\nis_moveable = true\n");
        const std::string hitPoints =
            "hitpointshead = 5\nhitpointsbody = 9\nhitpointsarmleft = 3\nhitpointsarmright = 3\n"
            "hitpointslegleft = 4\nhitpointslegright = 4\n";
        itemType(60, "Animal", "sprite = flat.mdl\n" + hitPoints + "isAttackable = false\n");
        dir.write("data/skilltypes/fire.stp", "type = 5\nname = Fire magic\nisMagic = true\n");
        // type, class, name, where it may be cast (player, item, map), skills, ingredients
        spell(FIREBALL, "Fight", "Fireball", "true", "true", "false", "5:2", "");
        spell(HEAL, "Bonus", "Heal", "true", "false", "false", "", "");
        spell(WALL, "Production", "Wall", "true", "false", "true", "", "");
        spell(BOLT, "Bonus", "Bolt", "true", "false", "false", "", "33:1:false:0:true");
        spell(BREW, "Bonus", "Brew", "true", "false", "false", "", "33:1:false:0");
        spell(STORM, "Fight", "Storm", "false", "true", "true", "", "");
        startWorld();
        player->setMana(100);
        Map::now = 100000;
        EngineFrame::STAT_PANEL = std::make_shared<quilmar::client::stat::StatPanel>();
        EngineFrame::HOT_MAGIC = std::make_shared<HotMagicBar>();
        EngineFrame::MAGIC_PANEL = std::make_shared<MagicPanel>();
    }

    void spell(int type, const std::string& cls, const std::string& name, const char* onPlayer, const char* onItem,
               const char* onMap, const std::string& skills, const std::string& ingredients) {
        std::string text = "type = " + std::to_string(type) + "\nclass = " + cls + "\nname = " + name +
                           "\ncomment = c\nbitmap = none.png\nmana = 10\ndelay = 2500\nflavor = 2\n"
                           "locPlayer = " + onPlayer + "\nlocItem = " + onItem + "\nlocMap = " + onMap +
                           "\ndistance = 5\ndexterity = 0\nintuition = 0\nwillpower = 0\nskills = " + skills +
                           "\ningredients = " + ingredients + "\n";
        if (cls == "Fight") {
            text += "radius = 0\n";
            for (const char* kind : {"puncture", "crash", "slash", "fire", "ice", "shock", "acid", "poison"})
                text += std::string("offence_") + kind + " = 1\n";
        } else if (cls == "Production") {
            text += "product = 33\n";
        } else {
            text += "duration = -1\n";
        }
        dir.write("data/magictypes/s" + std::to_string(type) + ".mtp", text);
    }

    static std::shared_ptr<MagicButton> button(int16_t type) { return EngineFrame::MAGIC_PANEL->getMagicButton(type); }
    static const std::shared_ptr<MagicSlot>& slot(int i) { return EngineFrame::HOT_MAGIC->getSlot(i); }
    // Casting as the right click or the hot key does: the button's own action.
    void cast(int16_t type) {
        Map::now += 10000;  // past the last reload
        button(type)->triggerActionEvent();
    }
    void mark(quilmar::core::MapEntryCore* entry) { Player::markedTile().setData(0, 5, 5, 0, 0, entry); }
    // Drags the spell button (or the hot slot's content) and releases it over a hot slot.
    static void dragTo(zun::gui::KWComponent& from, int to) {
        if (auto* fromSlot = dynamic_cast<MagicSlot*>(&from)) fromSlot->mouseDragged(fromSlot, 1, 1, LEFT);
        else dynamic_cast<MagicButton&>(from).mouseDragged(&from, 1, 1, LEFT);
        slot(to)->mouseReleased(slot(to).get(), 1, 1, LEFT);
    }
    static void pressKey(int32_t key) {
        zun::gui::KWAccelerator* accelerator = zun::gui::KWComponent::getAcclerator(key);
        ASSERT_NE(accelerator, nullptr);
        accelerator->triggerEvents();
    }
    void learnFireMagic() { EngineFrame::STAT_PANEL->update(FIRE_MAGIC, int16_t{3}, 10, 100, int8_t{0}); }
};

TEST_F(MagicPanelTest, TheTargetDecidesTheCastRequest) {
    auto stone = placed(100, 10, 5, 5);
    auto deer = placed(101, 60, 5, 5);
    zun::kestavel::TileIndex floor;  // a map entry that is not an item
    struct Case {
        const char* name;
        quilmar::core::MapEntryCore* entry;
        int16_t spell;
        std::string request;
    };
    const Case cases[] = {
        {"no tile marked", nullptr, FIREBALL, "80 23 00 01"},
        {"an item", stone.get(), FIREBALL, "80 24 00 01 00 00 00 00 00 00 00 64"},
        {"the player himself", player.get(), FIREBALL, "80 23 00 01"},
        {"a player-only spell", stone.get(), HEAL, "80 23 00 02"},
        {"a map spell on an item's tile", stone.get(), WALL, "80 25 00 03 00 00 00 05 00 05 00 00 00 00"},
        {"a floor entry", &floor, STORM, "80 25 00 06 00 00 00 05 00 05 00 00 00 00"},
        {"an item for a spell of both", stone.get(), STORM, "80 24 00 06 00 00 00 00 00 00 00 64"},
        {"a tame animal with spell 1", deer.get(), FIREBALL, ""},
        {"not for the map", &floor, FIREBALL, ""},
    };
    for (const Case& c : cases) {
        mark(c.entry);
        testing::internal::CaptureStdout();
        cast(c.spell);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(sent(), c.request) << c.name << ": " << status();
    }
    EXPECT_EQ(status(), Messages::getMessage(Messages::NO_SPELL_ON_MAP).value_or("?"));
    mark(deer.get());
    cast(FIREBALL);
    EXPECT_EQ(status(), Messages::getMessage(Messages::ANIMAL_NOT_ATTACKABLE).value_or("?"));
}

TEST_F(MagicPanelTest, ACastStartsTheReloadAndARefusalSendsNothing) {
    mark(nullptr);
    testsupport::LogCapture log;
    testing::internal::CaptureStdout();
    cast(HEAL);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "+++++++++++++++++ zauber wirkt vom player aus oder beim player\n");
    EXPECT_TRUE(log.contains("------------- actionId : 2"));
    EXPECT_EQ(sent(), "80 23 00 02");
    // A delay of 2500 ms makes a bar of two whole seconds, starting empty.
    EXPECT_EQ(EngineFrame::MAGIC_RELOAD_BAR->getMaximum(), 2);
    EXPECT_EQ(EngineFrame::MAGIC_RELOAD_BAR->getValue(), 0);
    EXPECT_GE(player->getNextSpell(), Map::now + 2500);

    // Again at once: not reloaded, so the status line says so and nothing leaves.
    button(HEAL)->triggerActionEvent();
    EXPECT_EQ(sent(), "");
    EXPECT_EQ(status(), Messages::getMessage(Messages::SPELL_HAS_NOT_RELOADED).value_or("?"));
    player->setMana(0);
    cast(HEAL);
    EXPECT_EQ(sent(), "");
    EXPECT_EQ(status(), Messages::getMessage(Messages::NOT_ENOUGH_MANA).value_or("?"));
}

TEST_F(MagicPanelTest, TheListShowsOnlyUsableSpells) {
    auto& panel = *EngineFrame::MAGIC_PANEL;
    ASSERT_EQ(panel.getElements().size(), 6);
    EXPECT_FALSE(panel.isVisible());
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(panel.getElements().get(i)->isVisible()) << "hidden until first shown";
    EXPECT_EQ(panel.getMagicButton(42), nullptr);

    panel.setVisible(true);
    auto shown = [&](int16_t type) { return panel.getElements().getByType(type)->isVisible(); };
    // Fireball needs a skill never reported; Bolt misses its magic ingredient;
    // Brew misses an ordinary one and stays, disabled.
    EXPECT_FALSE(shown(FIREBALL));
    EXPECT_FALSE(shown(BOLT));
    EXPECT_TRUE(shown(BREW));
    EXPECT_FALSE(button(BREW)->isEnabled());
    EXPECT_TRUE(shown(HEAL));
    EXPECT_TRUE(button(HEAL)->isEnabled());

    // The first report of the skill updates the list at once; a level below
    // the minimum hides the spell again.
    EngineFrame::STAT_PANEL->update(FIRE_MAGIC, int16_t{2}, 10, 100, int8_t{0});
    EXPECT_TRUE(shown(FIREBALL));
    EngineFrame::STAT_PANEL->update(FIRE_MAGIC, int16_t{1}, 10, 100, int8_t{0});
    panel.update();
    EXPECT_FALSE(shown(FIREBALL));

    auto grain = placed(300, GRAIN, 3, 5);
    panel.update();
    EXPECT_TRUE(shown(BOLT));
    EXPECT_TRUE(button(BREW)->isEnabled());
}

TEST_F(MagicPanelTest, HotSlotsTakeSpellsByDragAndKeepEachSpellOnce) {
    learnFireMagic();
    EngineFrame::MAGIC_PANEL->setVisible(true);
    mark(nullptr);
    EXPECT_EQ(slot(0)->getToolTip(), "Drop your Spell here");

    dragTo(*button(FIREBALL), 0);
    EXPECT_EQ(sent(), "80 2B 00 01 00 00");
    EXPECT_EQ(slot(0)->getContentButton(), button(FIREBALL));
    EXPECT_EQ(slot(0)->getFgBitmap(), button(FIREBALL)->getFgBitmap());
    EXPECT_EQ(slot(0)->getToolTip(), "Fireball (F1)");
    EXPECT_EQ(KWPointer::getInstance()->getContent(), nullptr);
    testing::internal::CaptureStdout();
    pressKey(KWKeyEvent::KW_F1);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(sent(), "80 23 00 01");

    // The same spell once more: refused, nothing sent, the other slot stays empty.
    dragTo(*button(FIREBALL), 1);
    EXPECT_EQ(sent(), "");
    EXPECT_EQ(slot(1)->getContent(), nullptr);

    // Another spell on the occupied slot replaces it and takes over F1.
    dragTo(*button(HEAL), 0);
    EXPECT_EQ(sent(), "80 2B 00 02 00 00");
    EXPECT_EQ(slot(0)->getContentButton(), button(HEAL));

    // Out of slot 0 into slot 3: only the new slot is reported, F4 casts it.
    dragTo(*slot(0), 3);
    EXPECT_EQ(sent(), "80 2B 00 02 00 03");
    EXPECT_EQ(slot(0)->getContent(), nullptr);
    EXPECT_EQ(slot(3)->getContentButton(), button(HEAL));
    Map::now += 10000;
    testing::internal::CaptureStdout();
    pressKey(KWKeyEvent::KW_F4);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(sent(), "80 23 00 02");

    // A button already carried is not picked up again by another drag.
    button(BREW)->mouseDragged(button(BREW).get(), 1, 1, LEFT);
    button(HEAL)->mouseDragged(button(HEAL).get(), 1, 1, LEFT);
    EXPECT_EQ(KWPointer::getInstance()->getContentButton(), button(BREW));
    KWPointer::getInstance()->setContent(nullptr);
    // The right button does not drag.
    button(HEAL)->mouseDragged(button(HEAL).get(), 1, 1, RIGHT);
    EXPECT_EQ(KWPointer::getInstance()->getContent(), nullptr);
    // An item dropped on a hot slot goes back where it came from.
    struct Recording : quilmar::client::SlotMouseListener {
        void abortItemMove(zun::gui::KWPointer& pointer, const ItemPtr& item) override {
            aborted = item;
            SlotMouseListener::abortItemMove(pointer, item);
        }
        ItemPtr aborted;
    };
    auto listener = std::make_shared<Recording>();
    EngineFrame::SML = listener;
    auto stone = zun::kestavel::ItemType::getInstance(100, 10);
    ASSERT_TRUE(stone->setPos(player, 5));
    KWPointer::getInstance()->setContent(std::static_pointer_cast<void>(stone));
    slot(1)->mouseReleased(slot(1).get(), 1, 1, LEFT);
    EXPECT_EQ(KWPointer::getInstance()->getContent(), nullptr);
    EXPECT_EQ(slot(1)->getContent(), nullptr);
    EXPECT_EQ(listener->aborted, stone);
    EXPECT_EQ(player->getSlot(5), stone);
    EXPECT_EQ(sent(), "");
    EngineFrame::SML.reset();
}

TEST_F(MagicPanelTest, TheServerFillsHotSlotsWithUsableSpellsOnly) {
    EngineFrame::MAGIC_PANEL->setVisible(true);
    testsupport::LogCapture log;
    EngineFrame::HOT_MAGIC->addButton(BOLT, 2);  // magic ingredient missing
    EXPECT_EQ(slot(2)->getContent(), nullptr);
    EngineFrame::HOT_MAGIC->addButton(BREW, 2);  // shown, though disabled
    EXPECT_EQ(slot(2)->getContentButton(), button(BREW));
    for (int16_t bad : {int16_t{-1}, int16_t{5}, int16_t{300}}) EngineFrame::HOT_MAGIC->addButton(HEAL, bad);
    EXPECT_TRUE(log.contains("HotMagicBar.addButton: no hot slot 5 for spell 2"));
    EngineFrame::HOT_MAGIC->addButton(42, 1);
    EXPECT_EQ(slot(1)->getContent(), nullptr);
    EXPECT_EQ(sent(), "");

    // The magic ingredient comes and goes: the slot empties at the next update.
    auto grain = placed(300, GRAIN, 3, 5);
    EngineFrame::HOT_MAGIC->addButton(BOLT, 4);
    EXPECT_EQ(slot(4)->getContentButton(), button(BOLT));
    grain->removeFromMap();
    EngineFrame::MAGIC_PANEL->update();
    EXPECT_EQ(slot(4)->getContent(), nullptr);
    EXPECT_EQ(slot(4)->getFgBitmap(), nullptr);
    EXPECT_FALSE(EngineFrame::MAGIC_PANEL->getElements().getByType(BOLT)->isVisible());
    EXPECT_EQ(slot(2)->getContentButton(), button(BREW));
    EXPECT_EQ(sent(), "") << "an emptied slot is not reported";
}

TEST_F(MagicPanelTest, ClicksOnALineSelectItOrCastIt) {
    EngineFrame::MAGIC_PANEL->setVisible(true);
    auto heal = EngineFrame::MAGIC_PANEL->getElements().getByType(HEAL);
    auto brew = EngineFrame::MAGIC_PANEL->getElements().getByType(BREW);
    heal->mouseReleased(heal.get(), 50, 5, LEFT);
    EXPECT_EQ(MagicElement::getSelectedMaigcElement(), heal.get());
    EXPECT_EQ(heal->getBgColor(), 0x9D336633u);
    brew->mouseReleased(brew.get(), 50, 5, LEFT);
    EXPECT_EQ(heal->getBgColor(), 0x9D333333u);
    EXPECT_EQ(MagicElement::getSelectedMaigcElement(), brew.get());
    MagicElement::setSelectedMagicElement(nullptr);

    // A right click on the name casts; on the line's own area it does nothing.
    mark(nullptr);
    auto name = heal->getComponent(1);
    testing::internal::CaptureStdout();
    heal->mouseReleased(heal.get(), 50, 5, RIGHT);
    EXPECT_EQ(sent(), "");
    heal->mouseReleased(name.get(), 5, 5, RIGHT);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(sent(), "80 23 00 02");
}

}  // namespace
