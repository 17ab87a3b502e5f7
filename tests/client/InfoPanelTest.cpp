/*
 * Tests the information window, one object kind or action per test. It checks which of the
 * fourteen sub-panels a shown object gets, and how tall the scroll area is next to the button and
 * hot-use rows. It also checks the mark, unmark, trade and use requests sent to the server, how
 * the title and weight follow the quantity on paint, the detail rows of weapons, bows, torches and
 * spells, the painted layout, and the class-wide buttons. Each test builds objects with near or
 * otherPlayer, calls setPanel and reads back the written requests. A requests() call whose result
 * is dropped clears earlier traffic before the step under test.
 */
#include "client/InfoPanel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "client/ButtonPanel.h"
#include "client/HotUseButton.h"
#include "client/HotUseButtonPanel.h"
#include "client/InfoLabel.h"
#include "client/InfoWindowFixture.h"
#include "client/OpponentHitpointsPanel.h"
#include "client/TitledInfoLabel.h"
#include "client/info/AmmoPanel.h"
#include "client/info/AnimalPanel.h"
#include "client/info/ArmourPanel.h"
#include "client/info/BookPanel.h"
#include "client/info/ContainerPanel.h"
#include "client/info/DistanceWeaponPanel.h"
#include "client/info/FoodPanel.h"
#include "client/info/ItemPanel.h"
#include "client/info/MagicPanel.h"
#include "client/info/MonsterPanel.h"
#include "client/info/NpcPanel.h"
#include "client/info/PlayerPanel.h"
#include "client/info/TorchPanel.h"
#include "client/info/WeaponPanel.h"
#include "engine/ToolkitSupport.h"
#include "client/StatusPanel.h"
#include "client/chat/VIPChannelPanel.h"
#include "gui/KWButton.h"
#include "gui/KWFont.h"
#include "gui/KWLabel.h"
#include "gui/KWToggleButton.h"
#include "kestavel/Npc.h"
#include "gui/KWScrollPane.h"
#include "gui/event/KWEvent.h"
#include "kestavel/FrameBuffer.h"
#include "kestavel/IO.h"
#include "kestavel/Torch.h"
#include "kestavel/Weapon.h"
#include "kestavel/magic/Bonus.h"
#include "kestavel/magic/Fight.h"

namespace {

using quilmar::client::ButtonPanel;
using quilmar::client::InfoLabel;
using quilmar::client::InfoPanel;
using quilmar::client::TitledInfoLabel;
using zun::kestavel::Item;
using zun::kestavel::ItemType;

// Helpers over the fixture's small world: placing objects, writing identify and use rules, and
// reading titles and list rows back as text.
class InfoPanelTest : public testsupport::InfoWindowFixture {
protected:
    // Places an object of the given type at (5, 6), one step from the local player at (5, 5), so
    // reach checks pass by default.
    std::shared_ptr<Item> near(int64_t id, int16_t type) { return placed(id, type, 5, 6); }
    // Places a type 11 object next to the player, casts it to Character and names it; the name is
    // what the title and the friend request read back.
    std::shared_ptr<zun::kestavel::Character> otherPlayer(int64_t id, const std::string& name) {
        auto other = std::dynamic_pointer_cast<zun::kestavel::Character>(near(id, 11));
        other->setName(name);
        return other;
    }
    // The rule files are written first and the two caches reset after, so the next lookup rereads
    // the new files rather than the fixture's empty ones.
    void rules(const std::string& identify, const std::string& use) {
        dir.write("data/serverinit/identifyentries.ini", identify);
        dir.write("data/serverinit/useentries.ini", use);
        zun::kestavel::IdentifyEntries::resetForTests();
        zun::kestavel::UseEntries::resetForTests();
    }
    // Builds one Identify entry whose source and result are both the given type; tests only need a
    // rule for the type to exist.
    static std::string identifyRule(int type) {
        return "Identify\n{\n\tsource = " + std::to_string(type) + "\n\tresult = " + std::to_string(type) +
               "\n\tsuccess = 50\n\texp = 5\n\tskills = 4:1\n\tcomment = x\n}\n";
    }
    // The fourteen sub-panels in the window's order.
    std::vector<zun::gui::KWComponent*> subPanels(InfoPanel& w) {
        // The returned pointers are borrowed from the window's own shared pointers and stay valid
        // only while the window lives.
        return {w.getAnimalPanel().get(),   w.getMonsterPanel().get(),         w.getPlayerPanel().get(),
                w.getItemPanel().get(),     w.getContainerPanel().get(),       w.getArmourPanel().get(),
                w.getWeaponPanel().get(),   w.getAmmoPanel().get(),            w.getDistanceWeaponPanel().get(),
                w.getNpcPanel().get(),      w.getFoodPanel().get(),            w.getBookPanel().get(),
                w.getTorchPanel().get(),    w.getMagicPanel().get()};
    }
    std::string title(InfoPanel& w) {
        zun::kestavel::FrameBuffer fb(InfoPanel::WIDTH, InfoPanel::HEIGHT, 32);
        w.paint(fb);
        return w.getNameLabel()->getText().value_or("<none>");
    }
    // A plain label yields its text; a TitledInfoLabel yields "title|value", for example "
    // Weight:|3 Grains"; any other component yields "?".
    static std::string text(const std::shared_ptr<zun::gui::KWComponent>& c) {
        if (auto* label = dynamic_cast<zun::gui::KWLabel*>(c.get())) return label->getText().value_or("");
        if (auto* titled = dynamic_cast<TitledInfoLabel*>(c.get()))
            return titled->getTitle().value_or("") + "|" + titled->getValue().value_or("");
        return "?";
    }
    // The visible rows of a list, as text.
    static std::vector<std::string> rows(zun::gui::KWContainer& list) {
        // Hidden children are left out, so only rows the user can see are compared.
        std::vector<std::string> out;
        for (const auto& c : list.getComponents())
            if (c->isVisible()) out.push_back(text(c));
        return out;
    }
};

// Scroll heights encode the layout: 166 fills the window with no buttons, 120 leaves room for the
// button row, and 84 also fits the hot-use row.
TEST_F(InfoPanelTest, EachKindGetsItsSubPanelAndTheScrollAreaMakesRoomForTheButtons) {
    // One use rule turns bread (27) into cake (34) and needs Baking (skill 3) at level 1, so
    // nearby bread gets a hot-use button and the 84 height.
    rules(identifyRule(26), "Use\n{\n\tproduct = 34\n\tbadType = 33\n\tsuccess = 60\n\texp = 5\n"
                            "\tingredients = 27:1:true:2\n\tskills = 3:1\n\tcomment = cake\n}\n");
    // Baking at level 2 meets the rule's level 1, so the cake recipe is offered.
    player->setSkill(3, 2, 0, 100, 0);
    InfoPanel& w = window();
    using Make = std::function<std::shared_ptr<Item>()>;
    // height is the expected scroll height of the chosen sub-panel; hp tells whether the
    // class-wide hit point panel is shown.
    const struct {
        const char* name;
        Make make;
        std::function<zun::gui::KWComponent*()> panel;
        int32_t height;
        bool hp;
    } cases[] = {
        {"sword", [&] { return near(100, 20); }, [&] { return w.getWeaponPanel().get(); }, 166, false},
        {"mail with identify rule", [&] { return near(101, 26); }, [&] { return w.getArmourPanel().get(); }, 120, false},
        {"bread with a recipe", [&] { return near(102, 27); }, [&] { return w.getFoodPanel().get(); }, 84, false},
        {"bread in a shop", [&] { return ItemType::createShopItem(-50001, 27, 1); },
         [&] { return w.getFoodPanel().get(); }, 166, false},
        {"bow", [&] { return near(103, 22); }, [&] { return w.getDistanceWeaponPanel().get(); }, 166, false},
        {"arrows", [&] { return near(104, 23); }, [&] { return w.getAmmoPanel().get(); }, 166, false},
        {"torch", [&] { return near(105, 25); }, [&] { return w.getTorchPanel().get(); }, 120, false},
        {"book", [&] { return near(106, 28); }, [&] { return w.getBookPanel().get(); }, 166, false},
        {"chest", [&] { return near(107, 29); }, [&] { return w.getContainerPanel().get(); }, 166, false},
        {"trader", [&] { return near(108, 30); }, [&] { return w.getNpcPanel().get(); }, 166, false},
        {"deer", [&] { return near(109, 31); }, [&] { return w.getAnimalPanel().get(); }, 120, true},
        {"wolf", [&] { return near(110, 32); }, [&] { return w.getMonsterPanel().get(); }, 120, true},
        {"player", [&] { return otherPlayer(111, "Bob"); }, [&] { return w.getPlayerPanel().get(); }, 120, true},
        {"potion", [&] { return near(112, 35); }, [&] { return w.getItemPanel().get(); }, 120, false},
    };
    for (const auto& c : cases) {
        auto item = c.make();
        // A null object would stop the loop here rather than crash in setPanel.
        ASSERT_NE(item, nullptr) << c.name;
        w.setPanel(item);
        EXPECT_TRUE(w.isVisible()) << c.name;
        EXPECT_EQ(w.getItem(), item) << c.name;
        zun::gui::KWComponent* expected = c.panel();
        // Exactly one sub-panel, the expected one, is visible after each setPanel.
        for (zun::gui::KWComponent* panel : subPanels(w))
            EXPECT_EQ(panel->isVisible(), panel == expected) << c.name;
        // The expected sub-panel owns the scroll area through its ItemPanel base.
        auto* itemPanel = dynamic_cast<quilmar::client::info::ItemPanel*>(expected);
        ASSERT_NE(itemPanel, nullptr);
        EXPECT_EQ(itemPanel->getScroll()->getHeight(), c.height) << c.name;
        EXPECT_EQ(itemPanel->getScroll()->getWidth(), 196) << c.name;
        // The button row is shown exactly when the scroll area is shorter than the full 166.
        EXPECT_EQ(w.getButtonPanel()->isVisible(), c.height != 166) << c.name;
        // The hot-use row appears only when a usable recipe shrinks the scroll area to 84.
        EXPECT_EQ(w.getHotUsePanel()->isVisible(), c.height == 84) << c.name;
        // hp() is class-wide, and here only living kinds (deer, wolf, player) show it.
        EXPECT_EQ(InfoPanel::hp()->isVisible(), c.hp) << c.name;
        // Objects keep the wide 96 thumbnail; spells use 38 with the gap shown.
        EXPECT_EQ(w.getThumbnail()->getWidth(), 96);
        EXPECT_FALSE(w.getGap()->isVisible());
    }
}

// The marking rule: one mark request per newly shown character, and one unmark when the window
// leaves it.
TEST_F(InfoPanelTest, ACharacterIsMarkedOnceAndUnmarkedWhenSomethingElseIsShown) {
    InfoPanel& w = window();
    auto wolf = near(110, 32);
    auto stone = near(100, 10);
    // Drops requests from setup so only the next step's traffic is checked.
    requests();
    w.setPanel(wolf);
    EXPECT_EQ(requests(), std::vector<std::string>{"MARK_OPPONENT_LJ(110)"});
    EXPECT_EQ(w.getMarkedOpponent(), 110);
    // Showing the same character again, or refreshing, must not repeat the mark.
    w.setPanel(wolf);
    w.refresh();
    EXPECT_TRUE(requests().empty());

    // Switching to a non-character sends one unmark and clears the marked opponent.
    w.setPanel(stone);
    EXPECT_EQ(requests(), std::vector<std::string>{"UNMARK_OPPONENT_L()"});
    EXPECT_EQ(w.getMarkedOpponent(), InfoPanel::NO_OPPONENT);
    // No second unmark while nothing is marked.
    w.setPanel(stone);
    EXPECT_TRUE(requests().empty());

    w.setPanel(wolf);
    requests();
    // Hiding the window also unmarks and forgets the shown object.
    w.setVisible(false);
    EXPECT_EQ(requests(), std::vector<std::string>{"UNMARK_OPPONENT_L()"});
    EXPECT_EQ(w.getItem(), nullptr);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(InfoPanelTest, ThePlayerIsNeverShownAndAPendingTradeRequestIsCancelledFirst) {
    InfoPanel& w = window();
    auto bob = otherPlayer(8000, "Bob");
    auto stone = near(100, 10);
    requests();
    // The local player is ignored: the window stays hidden and nothing is sent.
    w.setPanel(player);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.getItem(), nullptr);
    EXPECT_TRUE(requests().empty());

    // A pending request to 8001 is cancelled when another player, 8000, is shown, and the flag is
    // cleared.
    player->setTradepartner(8001);
    player->setAskForTrade(true);
    w.setPanel(bob);
    const auto sent = requests();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0], "CANCEL_ASK_FOR_TRADE_LJ(8001)");
    EXPECT_FALSE(player->isAskForTrade());

    // A request to the very player shown stays.
    player->setTradepartner(8000);
    player->setAskForTrade(true);
    // Showing Bob again keeps his request; leaving him for the stone cancels it first and then
    // unmarks.
    w.setPanel(bob);
    w.setPanel(stone);
    EXPECT_EQ(requests(), (std::vector<std::string>{"CANCEL_ASK_FOR_TRADE_LJ(8000)", "UNMARK_OPPONENT_L()"}));
}

TEST_F(InfoPanelTest, TheTitleAndTheWeightFollowTheQuantityOnTheNextPaint) {
    InfoPanel& w = window();
    auto stone = near(100, 10);
    stone->setMenge(5);
    w.setPanel(stone);
    // A quantity above one is shown in brackets; at one the bare name remains.
    EXPECT_EQ(title(w), "Stone (5)");
    stone->setMenge(1);
    EXPECT_EQ(title(w), "Stone");
    // Baking takes two of four grains away.
    auto grain = near(103, 36);
    grain->setMenge(4);
    w.setPanel(grain);
    auto& weight = *w.getItemPanel()->getWeight();
    EXPECT_EQ(weight.getValue(), "8 Ounces, 16 Grains");
    // The weight row is updated on the next paint together with the title, without a new setPanel.
    grain->setMenge(2);
    EXPECT_EQ(title(w), "Grain (2)");
    EXPECT_EQ(weight.getValue(), "4 Ounces, 8 Grains");
    w.setPanel(near(101, 28));
    // Books show their name behind a "Title :" prefix.
    EXPECT_EQ(title(w), "Title :Herbs");
    w.setPanel(otherPlayer(102, "Bob"));
    EXPECT_EQ(title(w), "Bob");
}

// Offense values are truncated to integers and zero rows dropped: 0.5 vanishes, 7.9 shows as 7,
// 3e9 saturates at 2147483647, and NaN is left out.
TEST_F(InfoPanelTest, WeaponDetailsAppearOnlyWithoutAnIdentifyRule) {
    InfoPanel& w = window();
    auto sword = std::dynamic_pointer_cast<zun::kestavel::Weapon>(near(100, 20));
    sword->setStructurePoints(75);
    sword->setOffense(0, 0.5f);
    sword->setOffense(2, 7.9f);
    sword->setOffense(3, 3e9f);
    sword->setOffense(5, std::nanf(""));
    w.setPanel(sword);
    auto& list = *w.getWeaponPanel()->getList();
    EXPECT_EQ(rows(list), (std::vector<std::string>{"Sharp", "  Weight:|3 Grains", "  Structure: |75%",
                                                    "  Skill:|Swords (3)", "Offense", "  Slash:|7",
                                                    "  Fire:|2147483647"}));
    // The header label is drawn in opaque white.
    EXPECT_EQ(w.getWeaponPanel()->getHeader()->getFgColor(), 0xFFFFFFFFu);

    // The great axe has no comment or skill rows; its structure shows as -1% when unset, and it is
    // marked two handed.
    w.setPanel(near(101, 21));
    EXPECT_EQ(rows(list), (std::vector<std::string>{"  Weight:|3 Grains", "  Structure: |-1%",
                                                    "Offense", "  two handed|"}));

    // Once an identify rule exists for the sword, the Offense block is withheld and the identify
    // button shows.
    rules(identifyRule(20), "");
    w.setPanel(sword);
    EXPECT_EQ(rows(list), (std::vector<std::string>{"Sharp", "  Weight:|3 Grains", "  Structure: |75%",
                                                    "  Skill:|Swords (3)"}));
    EXPECT_TRUE(w.getButtonPanel()->getIdentifyButton()->isVisible());
}

// The bow's 2500 ms reload shows as "2 sec" and its ammo list 23,24 as Arrows and Bolts.
TEST_F(InfoPanelTest, ABowListsItsAmmunitionOnlyOnceIdentified) {
    InfoPanel& w = window();
    auto bow = near(100, 22);
    w.setPanel(bow);
    const auto& panel = *w.getDistanceWeaponPanel();
    EXPECT_EQ(panel.getReloadTime()->getValue(), "2 sec");
    EXPECT_EQ(panel.getDistance()->getValue(), "12");
    ASSERT_TRUE(panel.getAmmotypes()->isVisible());
    EXPECT_EQ(rows(*panel.getAmmotypes()), (std::vector<std::string>{"Ammunition", "  Arrows", "  Bolts"}));
    EXPECT_EQ(panel.getAmmotypes()->getWidth(), 150);
    // One header plus two ammunition rows at 22 pixels each.
    EXPECT_EQ(panel.getAmmotypes()->getHeight(), 3 * 22);

    // With an identify rule the ammunition list is both hidden and emptied.
    rules(identifyRule(22), "");
    w.setPanel(bow);
    EXPECT_FALSE(panel.getAmmotypes()->isVisible());
    EXPECT_TRUE(panel.getAmmotypes()->getComponents().empty());
}

TEST_F(InfoPanelTest, ATorchShowsItsBurningTimeInTheFirstRow) {
    InfoPanel& w = window();
    auto torch = std::dynamic_pointer_cast<zun::kestavel::Torch>(near(100, 25));
    w.setPanel(torch);
    auto& list = *w.getTorchPanel()->getList();
    // The first row reads the torch's own burning time string.
    EXPECT_EQ(text(list.getComponent(0)), "  Burns for:|" + torch->getBurningTimeAsString());
    EXPECT_FALSE(w.getButtonPanel()->getLightButton()->isPressed());
    // Later updates rewrite the burning time row and press the light toggle without a new
    // setPanel.
    w.updateBurningTime("3:20");
    EXPECT_EQ(w.getTorchPanel()->getBurningTime()->getValue(), "3:20");
    w.updateLightButton(true);
    EXPECT_TRUE(w.getButtonPanel()->getLightButton()->isPressed());
}

TEST_F(InfoPanelTest, ASpellShowsItsCostsPropertiesSkillsAndIngredients) {
    // Writes a spell type file with the shared costs and flags plus the given keys, and parses it
    // back into a type entry.
    auto entry = [&](int type, const std::string& keys) {
        const std::string path = dir.write("data/magictypes/s" + std::to_string(type) + ".mtp",
                                           "type = " + std::to_string(type) +
                                               "\nname = Spark\ncomment = Sparks fly\nbitmap = none.png\nmana = 10\n"
                                               "delay = 2500\nflavor = 2\nlocPlayer = true\nlocItem = true\n"
                                               "locMap = true\ndistance = 4\ndexterity = 1\nintuition = 1\n"
                                               "willpower = 1\n" + keys);
        return zun::kestavel::IO::readTypeFile(path);
    };
    testsupport::LogCapture log;  // the missing icon is logged
    // duration -1 shows as "permanent"; skills 4:2 as "Swords (2)"; ingredients 33|34|35 with
    // count 2 as "2  Flour" followed by "or" alternatives.
    auto bonus = std::make_shared<zun::kestavel::magic::Bonus>(
        *entry(7, "class = Bonus\nduration = -1\nskills = 4:2\ningredients = 33|34|35:2:true:1\n"));
    InfoPanel& w = window();
    auto wolf = near(110, 32);
    w.setPanel(wolf);
    EXPECT_EQ(title(w), "Wolf");
    requests();
    // Showing a spell leaves the wolf, so it is unmarked; the window holds no item, and buttons
    // and hit points hide.
    w.setPanel(bonus);
    EXPECT_EQ(requests(), std::vector<std::string>{"UNMARK_OPPONENT_L()"});
    EXPECT_EQ(title(w), "Spark");
    EXPECT_EQ(w.getItem(), nullptr);
    EXPECT_EQ(w.getNameLabel()->getText(), "Spark");
    EXPECT_TRUE(w.getGap()->isVisible());
    EXPECT_FALSE(InfoPanel::hp()->isVisible());
    EXPECT_FALSE(w.getButtonPanel()->isVisible());
    EXPECT_EQ(w.getThumbnail()->getWidth(), 38);
    for (zun::gui::KWComponent* panel : subPanels(w)) EXPECT_EQ(panel->isVisible(), panel == w.getMagicPanel().get());
    EXPECT_EQ(rows(*w.getMagicPanel()->getList()),
              (std::vector<std::string>{"Sparks fly", "  Mana costs: |10", "  Reloading: |2 sec", "Special properties",
                                        "  Duration: |permanent", "Skills", "  Swords (2)", "Ingredients",
                                        "2  Flour", "or Cake", "or Brew"}));

    auto fight = std::make_shared<zun::kestavel::magic::Fight>(
        *entry(8, "class = Fight\nradius = 2\noffence_puncture = 0\noffence_crash = 4\noffence_slash = 0\n"
                  "offence_fire = 9\noffence_ice = 0\noffence_shock = 0\noffence_acid = 0\noffence_poison = 0\n"
                  "skills = \ningredients = \n"));
    // setInfos rebuilds the list from another spell without setPanel; empty skills and ingredients
    // give no sections, and zero offences are dropped.
    w.getMagicPanel()->setInfos(*fight);
    EXPECT_EQ(rows(*w.getMagicPanel()->getList()),
              (std::vector<std::string>{"Sparks fly", "  Mana costs: |10", "  Reloading: |2 sec", "Special properties",
                                        "  Range: |4", "  Radius: |2", "Offense", "  Crush:|4", "  Fire:|9"}));

    // The object shown before the spell gets its own title back.
    w.setPanel(wolf);
    EXPECT_EQ(title(w), "Wolf");
}

TEST_F(InfoPanelTest, TheWindowPaintsItsPartsTopDown) {
    InfoPanel& w = window();
    auto wolf = near(110, 32);
    w.setPanel(wolf);
    // Black under the window makes the window's own background distinguishable from unpainted
    // pixels.
    zun::kestavel::FrameBuffer fb(InfoPanel::WIDTH, InfoPanel::HEIGHT, 32);
    testsupport::fillWords(fb, 0xFF000000u);
    w.repaint();
    w.paint(fb);

    // Parts in flow order, one under the other.
    const zun::gui::KWComponent* parts[] = {w.getCloseButton().get(), w.getNameLabel().get(),
                                            w.getThumbnail().get(),   InfoPanel::hp().get(),
                                            w.getButtonPanel().get(), w.getMonsterPanel().get()};
    // Each part is compared with the one before it, in flow order.
    for (size_t i = 1; i < std::size(parts); ++i) {
        // The hit points sit beside the picture, the rest below each other.
        if (parts[i] == InfoPanel::hp().get()) {
            EXPECT_EQ(parts[i]->getAbsY(), parts[i - 1]->getAbsY());
            EXPECT_GE(parts[i]->getAbsX(), parts[i - 1]->getAbsX() + parts[i - 1]->getWidth());
        } else {
            EXPECT_GE(parts[i]->getAbsY(), parts[i - 1]->getAbsY() + parts[i - 1]->getHeight()) << i;
        }
    }

    // Where nothing sits, the window's own background over black.
    const uint32_t plain = testsupport::rgbAt(fb, 180, 300);
    // Counts pixels inside a component's bounds, clipped to the window size, for which the test
    // holds.
    auto differs = [&](const zun::gui::KWComponent& c, auto test) {
        int hits = 0;
        for (int y = c.getAbsY(); y < c.getAbsY() + c.getHeight() && y < InfoPanel::HEIGHT; ++y)
            for (int x = c.getAbsX(); x < c.getAbsX() + c.getWidth() && x < InfoPanel::WIDTH; ++x)
                hits += test(testsupport::rgbAt(fb, x, y));
        return hits;
    };
    auto notPlain = [&](uint32_t rgb) { return rgb != plain; };
    EXPECT_GT(differs(*w.getCloseButton(), notPlain), 0) << "close picture";
    // Bright means every colour channel above 0xC0, as white title text gives.
    auto bright = [](uint32_t rgb) { return (rgb & 0xFF) > 0xC0 && (rgb >> 8 & 0xFF) > 0xC0 && (rgb >> 16) > 0xC0; };
    EXPECT_GT(differs(*w.getNameLabel(), bright), 20) << "white title";
    EXPECT_GT(differs(*InfoPanel::hp(), notPlain), 0) << "hit point panel";
    // Index 7 is the attack button in the button order listed below; a wolf shows only that one.
    EXPECT_GT(differs(*w.getButtonPanel()->getComponents()[7], notPlain), 0) << "attack button";
    // Right of the only button the row is empty.
    const auto& attack = *w.getButtonPanel()->getComponents()[7];
    // Samples every 7 pixels from just right of the attack button to x 190, 20 pixels below its
    // top.
    for (int x = attack.getAbsX() + attack.getWidth() + 4; x < 190; x += 7)
        EXPECT_EQ(testsupport::rgbAt(fb, x, attack.getAbsY() + 20), plain) << x;
}

TEST_F(InfoPanelTest, ButtonsFitTheObjectAndActOnIt) {
    rules(identifyRule(26), "");
    InfoPanel& w = window();
    ButtonPanel& buttons = *w.getButtonPanel();
    // One character per button in panel order, '1' for visible, for example "001010000" for talk
    // and shop.
    auto visible = [&] {
        std::string s;
        for (const auto& b : buttons.getComponents()) s += b->isVisible() ? '1' : '0';
        return s;
    };
    // identify, use, talk, trade, shop, friends, eat, attack, light
    auto trader = std::dynamic_pointer_cast<zun::kestavel::Npc>(near(108, 30));
    trader->setHasDialogs(true);
    trader->setHasCatalogs(true);
    const struct {
        std::shared_ptr<Item> item;
        const char* shown;
    } cases[] = {
        {near(101, 26), "100000000"},          {std::static_pointer_cast<Item>(trader), "001010000"},          {otherPlayer(8000, "Bob"), "000101010"},
        {near(109, 31), "000000010"},          {near(102, 27), "000000100"},  {near(103, 35), "000000100"},
        {near(104, 25), "000000001"},          {near(105, 10), "000000000"},
    };
    for (const auto& c : cases) {
        w.setPanel(c.item);
        EXPECT_EQ(visible(), c.shown) << c.item->getID();
    }

    // Identify asks the server; trade asks the player shown after cancelling an older request.
    w.setPanel(near(101, 26));
    requests();
    // The identify request carries the shown object's id.
    buttons.getIdentifyButton()->triggerActionEvent();
    EXPECT_EQ(requests(), std::vector<std::string>{"IDENTIFY_LJ(101)"});
    auto bob = otherPlayer(8000, "Bob");
    w.setPanel(bob);
    player->setTradepartner(8001);
    requests();
    // The trade button is class-wide and acts on the living window's shown player.
    ButtonPanel::tradeButton()->triggerActionEvent();
    EXPECT_EQ(requests(), (std::vector<std::string>{"CANCEL_ASK_FOR_TRADE_LJ(8001)", "ASK_FOR_TRADE_LJ(8000)"}));
    EXPECT_EQ(player->getTradepartner(), 8000);
    EXPECT_TRUE(player->isAskForTrade());
    // A pending trade request turns the trade button green.
    EXPECT_EQ(ButtonPanel::tradeButton()->getBgBitmap(), quilmar::client::GUIConstants::BUTTON_BG_GREEN());

    // A friend request names the character.
    quilmar::client::EngineFrame::VIPS = std::make_shared<quilmar::client::chat::VIPChannelPanel>();
    buttons.getAddVIPButton()->triggerActionEvent();
    EXPECT_EQ(requests(), std::vector<std::string>{"ADD_V_I_P_LL(\"Bob\")"});
    quilmar::client::EngineFrame::VIPS.reset();

    // Out of reach: a refusal on the status line and nothing sent.
    quilmar::client::EngineFrame::statusPanel = std::make_shared<quilmar::client::StatusPanel>();
    bob->setPos(false, 0, 9, 9, 0);
    ButtonPanel::tradeButton()->triggerActionEvent();
    EXPECT_TRUE(requests().empty());
    EXPECT_EQ(quilmar::client::EngineFrame::statusPanel->getLine(3)->getText(),
              "too far away for trade, you have to stay next to your tradepartner");
    quilmar::client::EngineFrame::statusPanel.reset();
}

TEST_F(InfoPanelTest, AWindowGoneLeavesTheClassWideButtonsWithoutIt) {
    {
        // A window destroyed inside this scope must unregister from the class-wide buttons.
        InfoPanel gone;
        gone.setPanel(otherPlayer(8000, "Bob"));
    }
    InfoPanel& w = window();
    w.setPanel(otherPlayer(8001, "Ann"));
    requests();
    // Only the living window answers: one request, no call into freed memory.
    ButtonPanel::tradeButton()->triggerActionEvent();
    EXPECT_EQ(requests(), std::vector<std::string>{"ASK_FOR_TRADE_LJ(8001)"});
}

TEST_F(InfoPanelTest, AttackToggleFollowsReloadsAndThePlayersTarget) {
    // A disabled attack toggle reads as pressed, and enabling it releases it.
    ButtonPanel::enableAttackButton(false);
    EXPECT_FALSE(ButtonPanel::attackButton()->isEnabled());
    EXPECT_TRUE(ButtonPanel::isAattackButtonPressed());
    ButtonPanel::enableAttackButton(true);
    EXPECT_TRUE(ButtonPanel::attackButton()->isEnabled());
    EXPECT_FALSE(ButtonPanel::isAattackButtonPressed());

    InfoPanel& w = window();
    auto wolf = near(110, 32);
    // The toggle is pressed and red when the shown object is already the player's opponent;
    // showing the deer releases it.
    player->setOpponent(wolf);
    w.setPanel(wolf);
    EXPECT_TRUE(ButtonPanel::isAattackButtonPressed());
    EXPECT_EQ(ButtonPanel::attackButton()->getBgBitmap(), quilmar::client::GUIConstants::BG_BUTTON_RED());
    w.setPanel(near(109, 31));
    EXPECT_FALSE(ButtonPanel::isAattackButtonPressed());

    // Releasing the toggle stops the attack, unless a distance weapon is wielded.
    auto& toggle = *ButtonPanel::attackButton();
    // A left press and release inside the toggle's bounds flips it once.
    auto click = [&] {
        const int mask = zun::gui::event::KWEvent::LEFT_BUTTON_MASK;
        toggle.mousePressed(&toggle, toggle.getAbsX() + 1, toggle.getAbsY() + 1, mask);
        toggle.mouseReleased(&toggle, toggle.getAbsX() + 1, toggle.getAbsY() + 1, mask);
    };
    player->setOpponent(nullptr);
    w.setPanel(wolf);
    EXPECT_FALSE(ButtonPanel::isAattackButtonPressed());
    requests();
    // Pressing with no opponent sends the attack and makes the shown wolf the opponent.
    click();
    EXPECT_TRUE(ButtonPanel::isAattackButtonPressed());
    EXPECT_EQ(requests(), std::vector<std::string>{"ATTACK_LJ(110)"});
    EXPECT_EQ(player->getOpponent(), wolf);
    // Releasing sends a stop, turns the toggle blue and clears the opponent.
    click();
    EXPECT_EQ(requests(), std::vector<std::string>{"STOP_ATTACK_L()"});
    EXPECT_EQ(ButtonPanel::attackButton()->getBgBitmap(), quilmar::client::GUIConstants::BG_BUTTON_BLUE());
    EXPECT_EQ(player->getOpponent(), nullptr);

    // A bow in slot 3 counts as a distance weapon.
    player->setSlot(ItemType::getInstance(120, 22), 3);
    ASSERT_TRUE(player->hasDistanceWeapon());
    // The first click presses again; its request is dropped so only the release is checked, and
    // that sends nothing.
    click();
    requests();
    click();
    EXPECT_FALSE(ButtonPanel::isAattackButtonPressed());
    EXPECT_TRUE(requests().empty());
}

TEST_F(InfoPanelTest, AProductionButtonAsksToMakeItsProductFromTheShownItem) {
    // Two recipes from bread: cake needs Baking 1, brew needs Baking 5.
    rules("", "Use\n{\n\tproduct = 34\n\tbadType = 33\n\tsuccess = 60\n\texp = 5\n"
              "\tingredients = 27:1:true:2\n\tskills = 3:1\n\tcomment = cake\n}\n"
              "Use\n{\n\tproduct = 35\n\tbadType = 33\n\tsuccess = 60\n\texp = 5\n"
              "\tingredients = 27:1:true:2\n\tskills = 3:5\n\tcomment = brew\n}\n");
    player->setSkill(3, 2, 0, 100, 0);
    InfoPanel& w = window();
    w.setPanel(near(102, 27));
    // The second rule needs more skill than the player has.
    auto& row = *w.getHotUsePanel();
    // With Baking at 2 only the cake recipe becomes a button.
    ASSERT_EQ(row.getComponents().size(), 1u);
    auto* button = dynamic_cast<quilmar::client::HotUseButton*>(row.getComponents()[0].get());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getToolTip(), "Cake");
    EXPECT_EQ(button->getWidth(), 32);
    requests();
    // A right-button click on the hot-use button sends the use request, naming the product 34 and
    // the shown bread 102.
    const int mask = zun::gui::event::KWEvent::RIGHT_BUTTON_MASK;
    button->mousePressed(button, button->getAbsX() + 1, button->getAbsY() + 1, mask);
    button->mouseReleased(button, button->getAbsX() + 1, button->getAbsY() + 1, mask);
    EXPECT_EQ(requests(), std::vector<std::string>{"USE_LSJ(34,102)"});
    EXPECT_TRUE(w.getButtonPanel()->isUseButtonVisible());
}

}  // namespace
