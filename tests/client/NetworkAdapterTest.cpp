// The server's events for messages, skills, character and item values and
// trade asks, applied through NetworkAdapter to a small world with the status line.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "client/EngineFrame.h"
#include "client/GUIConstants.h"
#include "client/InfoPanel.h"
#include "client/OpponentHitpointsPanel.h"
#include "client/chat/Channel.h"
#include "client/chat/ChatButtons.h"
#include "client/chat/ChatChannel.h"
#include "client/chat/ChatPanelOutput.h"
#include "client/chat/ChatPanel.h"
#include "client/chat/DefaultChannel.h"
#include "client/chat/VIPChannel.h"
#include "client/NetworkAdapter.h"
#include "client/StatusPanel.h"
#include "client/stat/StatPanel.h"
#include "core/util/Palette.h"
#include "engine/ItemWorld.h"
#include "engine/SampleTheme.h"
#include "gui/KWLabel.h"
#include "gui/KWPointer.h"
#include "gui/KWToggleBar.h"
#include "kestavel/Armour.h"
#include "kestavel/Character.h"
#include "gui/KWScrollBar.h"
#include "kestavel/Kestavel.h"
#include "kestavel/Npc.h"
#include "kestavel/Player.h"
#include "kestavel/Stat.h"
#include "kestavel/Weapon.h"
#include "kestavel/particles/ParticleMap.h"
#include "tools/Exception.h"
#include "tools/CapWarning.h"

namespace {

using quilmar::client::EngineFrame;
using quilmar::client::NetworkAdapter;
using quilmar::core::util::Palette;
using zun::kestavel::Character;
using zun::kestavel::ItemType;
using zun::kestavel::Kestavel;
using zun::kestavel::Stat;

// Id the fixture logs the player in with.
constexpr int64_t PLAYER_ID = 7000;

// Hit point keys for the six body regions. Their sum, 10 + 20 + 5 + 5 + 8 + 8 = 56, is the total
// the opponent panel shows for this monster type; region 1's maximum is 20.
std::string hitpointKeys() {
    return "hitpointshead = 10\nhitpointsbody = 20\nhitpointsarmleft = 5\nhitpointsarmright = 5\n"
           "hitpointslegleft = 8\nhitpointslegright = 8\n";
}

// Registers item types 40 to 43 as monster, NPC, armour and weapon, skill type 3 named Swords, and
// the level-up particle effect. Builds the status, chat and info panels the adapter writes to, and
// logs the player in at tile (5, 5). The destructor resets the static panels and singletons again,
// so tests do not share them.
class NetworkAdapterTest : public testsupport::ItemWorld {
protected:
    NetworkAdapterTest() {
        itemType(40, "Monster", "sprite = flat.mdl\n" + hitpointKeys());
        itemType(41, "Npc", "sprite = flat.mdl\n");
        itemType(42, "Armour", "sprite = flat.mdl\n");
        itemType(43, "Weapon", "sprite = flat.mdl\n");
        // Skill type 3 supplies the name that message 9 and setSkill put into their texts.
        dir.write("data/skilltypes/s.stp", "type = 3\nname = Swords\n");
        // The level-up tests count the particle systems this effect adds to a character.
        dir.write("data/particles/levelUpgrade.ptl", "Life\n{\ntime = 300\nnoise = 0\n}\n");
        {
            testsupport::InSampleRoot inRoot;
            quilmar::client::GUIConstants::resetForTests();
            EngineFrame::statusPanel = std::make_shared<quilmar::client::StatusPanel>();
            EngineFrame::CHAT_BUTTONS = std::make_shared<quilmar::client::chat::ChatButtons>();
            EngineFrame::infoPanel = std::make_shared<quilmar::client::InfoPanel>();
            quilmar::client::InfoPanel::hp();
        }
        zun::gui::KWPointer::resetForTests();
        Kestavel::getEngine()->resetForTests();
        player = Kestavel::getEngine()->getPlayer();
        player->login(PLAYER_ID);
        player->setPos(false, 0, 5, 5, 0);
    }
    ~NetworkAdapterTest() override {
        EngineFrame::statusPanel.reset();
        EngineFrame::CHAT_BUTTONS.reset();
        EngineFrame::infoPanel.reset();
        EngineFrame::STAT_PANEL.reset();
        Kestavel::getEngine()->resetForTests();
        zun::gui::KWPointer::resetForTests();
        quilmar::client::GUIConstants::resetForTests();
        quilmar::client::chat::ChatPanel::resetForTests();
        zun::gui::KWScrollBar::resetForTests();
    }
    static NetworkAdapter& net() { return NetworkAdapter::getInstance(); }
    static std::string status(int line = 3) {
        return EngineFrame::statusPanel->getLine(line)->getText().value_or("<null>");
    }
    // Colour of the newest status line, compared against Palette::getRGBColor of the expected
    // index.
    static uint32_t statusColour() { return EngineFrame::statusPanel->getLine(3)->getFgColor(); }
    // Places an object of the given type on tile (2, 2); the result is null when that type is not
    // a Character.
    std::shared_ptr<Character> character(int64_t id, int16_t type) {
        return std::dynamic_pointer_cast<Character>(placed(id, type, 2, 2));
    }

    std::shared_ptr<zun::kestavel::Player> player;
};

// Each case sends one newServerMessage overload and checks the log line. It also checks either the
// text and colour on the newest status line, or that the line kept "before". Message 9 fills in
// the skill named by its first number and the level from its second; a first number with no skill
// leaves an empty name. Colour defaults to 1.
TEST_F(NetworkAdapterTest, ServerMessagesFillTheirTextsAndShowInTheirColour) {
    struct Case {
        const char* name;
        std::function<void()> event;
        const char* logged;
        const char* shown;  // nullptr: the status line stays as it was
        int colour;
    };
    const Case cases[] = {
        {"no parameter", [] { net().newServerMessage(int32_t{2}); }, "new server message: (2)",
         "Monster moved out of reach.", 1},
        {"skill name for message 9", [] { net().newServerMessage(int32_t{9}, int32_t{3}); },
         "new server message: (9, 3)", "You need Swords level 0 to identify this item.", 1},
        {"p2 and colour", [] { net().newServerMessage(int32_t{9}, int32_t{3}, int32_t{4}, int8_t{7}); },
         "new server message: (9, 3, 4, 7)", "You need Swords level 4 to identify this item.", 7},
        {"number p3", [] { net().newServerMessage(int32_t{9}, int32_t{99}, int32_t{4}, int32_t{5}); },
         "new server message: (9, 99, 4, 5)", "You need  level 4 to identify this item.", 1},
        {"text p3, colour", [] { net().newServerMessage(int32_t{2}, 1, 2, std::string("x"), int8_t{14}); },
         "new server message: (2, 1, 2, x, 14)", "Monster moved out of reach.", 14},
        {"hidden message 0", [] { net().newServerMessage(int32_t{0}, int32_t{12}, int32_t{1}, int8_t{2}); },
         "new server message: (0, 12, 1, 2)", nullptr, 0},
        {"unknown id", [] { net().newServerMessage(int32_t{57}); }, "unknown server message 57, dropped", nullptr, 0},
        {"negative id", [] { net().newServerMessage(int32_t{-1}, int8_t{1}); }, "unknown server message -1", nullptr, 0},
        // Palette entries past the named colours are 0: the text is drawn in nothing.
        {"colour 16", [] { net().newServerMessage(int32_t{2}, int8_t{16}); }, "new server message: (2, 16)",
         "Monster moved out of reach.", 16},
        {"colour 127", [] { net().newServerMessage(int32_t{3}, int8_t{127}); }, "new server message: (3, 127)",
         "You miss.", 127},
        {"negative colour", [] { net().newServerMessage(int32_t{2}, int8_t{-128}); }, "unknown colour -128", nullptr, 0},
        {"unknown region", [] { net().newServerMessage(int32_t{1}, int32_t{5}, int32_t{6}); },
         "unknown body region 6", nullptr, 0},
        {"unknown object", [] { net().newServerMessage(int32_t{2}, int64_t{999}, int8_t{1}); },
         "new server message: (2, 1)", nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Seeded each time, so a case that must show nothing can be told apart from one that shows
        // its text.
        EngineFrame::statusPanel->update(std::string("before"), 3);
        testsupport::LogCapture log;
        c.event();
        EXPECT_TRUE(log.contains(c.logged)) << log.lines();
        if (c.shown == nullptr) {
            EXPECT_EQ(status(), "before");
        } else {
            EXPECT_EQ(status(), c.shown);
            EXPECT_EQ(statusColour(), Palette::getRGBColor(c.colour));
        }
    }
    // The colour 16 and 127 cases rest on palette entries past the named colours being 0.
    EXPECT_EQ(Palette::getRGBColor(16), 0u);
}

// Messages 0 and 1 float their number over the player, and message 5 over the opponent, whatever
// the colour index. The opponent's number is still drawn in palette colour 2. Message 1's text
// shows on the status line in colour 0.
TEST_F(NetworkAdapterTest, HitsInAColourPastTheNamedOnesStillFloatTheirNumbers) {
    auto monster = character(100, 40);
    player->setOpponent(monster);
    net().newServerMessage(int32_t{0}, int32_t{12}, int32_t{1}, int8_t{100});
    net().newServerMessage(int32_t{1}, int32_t{13}, int32_t{2}, int8_t{16});
    net().newServerMessage(int32_t{5}, int32_t{14}, int32_t{3}, int8_t{127});
    ASSERT_EQ(player->getScrollValues().size(), 2u);
    EXPECT_EQ(player->getScrollValues()[0].getValue(), "12");
    EXPECT_EQ(player->getScrollValues()[1].getValue(), "13");
    ASSERT_EQ(monster->getScrollValues().size(), 1u);
    EXPECT_EQ(monster->getScrollValues()[0].getValue(), "14");
    EXPECT_EQ(monster->getScrollValues()[0].getColor(), Palette::getRGBColor(2));
    EXPECT_EQ(status(), "Failed shield block. You loose 13 hitpoints on your Left Arm.");
    EXPECT_EQ(statusColour(), 0u);
}

// Message 0 floats the hit value over the player in palette colour 2.
TEST_F(NetworkAdapterTest, HitsFloatRedNumbersOverThePlayerAndTheOpponent) {
    net().newServerMessage(int32_t{0}, int32_t{12}, int32_t{1}, int8_t{2});
    ASSERT_EQ(player->getScrollValues().size(), 1u);
    EXPECT_EQ(player->getScrollValues()[0].getValue(), "12");
    EXPECT_EQ(player->getScrollValues()[0].getColor(), Palette::getRGBColor(2));

    // Message 5 without opponent, with p1 0, and with an opponent that is no character: nothing.
    auto monster = character(100, 40);
    net().newServerMessage(int32_t{5}, int32_t{9}, int32_t{0});
    player->setOpponent(monster);
    net().newServerMessage(int32_t{5}, int32_t{0}, int32_t{0});
    EXPECT_TRUE(monster->getScrollValues().empty());
    player->setOpponent(placed(101, 10, 3, 3));
    net().newServerMessage(int32_t{5}, int32_t{4}, int32_t{0});
    player->setOpponent(monster);
    // With a character opponent and a non-zero value, the number appears over the monster only;
    // the player's count stays at one.
    net().newServerMessage(int32_t{5}, int32_t{7}, int32_t{2});
    ASSERT_EQ(monster->getScrollValues().size(), 1u);
    EXPECT_EQ(monster->getScrollValues()[0].getValue(), "7");
    EXPECT_EQ(player->getScrollValues().size(), 1u);

    // A flood of hits floats at most 64 numbers over one character, the first kept, with one warning.
    zun::tools::CapWarning::resetForTests();
    testsupport::LogCapture log;
    // Adds 70 more values to each character. The player already holds "12" and the monster "7", so
    // each list stops at 64 with the older entries kept, which puts the first flood value at index
    // 1.
    for (int32_t i = 0; i < 70; ++i) net().newServerMessage(int32_t{0}, 100 + i, int32_t{1}, int8_t{2});
    for (int32_t i = 0; i < 70; ++i) net().newServerMessage(int32_t{5}, 200 + i, int32_t{1});
    ASSERT_EQ(player->getScrollValues().size(), 64u);
    EXPECT_EQ(player->getScrollValues()[1].getValue(), "100");
    ASSERT_EQ(monster->getScrollValues().size(), 64u);
    EXPECT_EQ(monster->getScrollValues()[1].getValue(), "200");
    const std::string out = log.out.text;
    const std::string warning = "WARNING: floating texts over one character: more than 64 at once";
    ASSERT_NE(out.find(warning), std::string::npos) << out;
    // First and last occurrence coincide: one warning in all, for both characters together.
    EXPECT_EQ(out.find(warning), out.rfind(warning));
}

// With no old stat, buildStatMessageString reports a skill learnt. A level change names up or down
// whatever the experience. At the same level it reports the experience difference: 70 − 50 = 20
// gained, 50 − 45 = 5 lost. No change gives no text.
TEST_F(NetworkAdapterTest, ChangeTextsOfSkillsAndAttributes) {
    struct Case {
        std::optional<Stat> old;
        int level, exp;
        std::optional<std::string> text;
    };
    const Case cases[] = {
        {std::nullopt, 1, 0, "You have learnt \"Swords\""},
        {Stat(3, 50, 100), 4, 0, "\"Swords\" was upgraded to level: 4"},
        {Stat(3, 50, 100), 2, 90, "\"Swords\" was downgraded to level: 2"},
        {Stat(3, 50, 100), 3, 70, "You have gained 20 experience points in \"Swords\""},
        {Stat(3, 50, 100), 3, 45, "You have lost 5 experience points in \"Swords\""},
        {Stat(3, 50, 100), 3, 50, std::nullopt},
        // The difference of two extreme experiences does not wrap.
        {Stat(3, INT32_MIN, 0), 3, INT32_MAX, "You have gained 4294967295 experience points in \"Swords\""},
    };
    // INT32_MAX − INT32_MIN is 4294967295, beyond int32, so the expected text needs the difference
    // computed in a wider type.
    for (const Case& c : cases)
        EXPECT_EQ(NetworkAdapter::buildStatMessageString(c.old, c.level, c.exp, "Swords"), c.text) << c.level << " " << c.exp;
}

// setSkill logs the call, announces a new skill in colour 7 and stores it. setStat names attribute
// 2 Dexterity. Attribute ids 6 and -1 are logged as unknown and dropped without touching the
// status line.
TEST_F(NetworkAdapterTest, SkillAndAttributeEventsUpdateThePlayerAndTellTheChange) {
    testsupport::LogCapture log;
    net().setSkill(3, 1, 10, 100, 5);
    EXPECT_TRUE(log.contains("#### server calls:  set skill: 3, 1, exp: 10, max: 100, energy: 5"));
    EXPECT_EQ(status(), "You have learnt \"Swords\"");
    EXPECT_EQ(statusColour(), Palette::getRGBColor(7));
    ASSERT_NE(player->getSkill(3), nullptr);
    EXPECT_EQ(player->getSkill(3)->getLevel(), 1);

    // The same setSkill again must leave this text as the newest.
    EngineFrame::statusPanel->update(std::string("before"), 1);
    net().setSkill(3, 1, 10, 100, 5);
    EXPECT_EQ(status(), "before");

    net().setStat(2, 4, 0, 10);
    EXPECT_EQ(status(), "You have learnt \"Dexterity\"");
    net().setStat(2, 5, 0, 10);
    EXPECT_TRUE(log.contains("#### server calls:  set stat: Dexterity, level: 5, exp: 0, max: 10"));
    EXPECT_EQ(status(), "\"Dexterity\" was upgraded to level: 5");
    EXPECT_EQ(player->getStat(2)->getLevel(), 5);

    net().setStat(6, 1, 0, 10);
    EXPECT_TRUE(log.contains("setStat: unknown attribute 6, dropped"));
    net().setStat(-1, 1, 0, 10);
    EXPECT_TRUE(log.contains("setStat: unknown attribute -1, dropped"));
    EXPECT_EQ(status(), "\"Dexterity\" was upgraded to level: 5");
}

// The level-up effect, one more particle system, comes only on a rise from a non-negative level (3
// to 4). From -1, from the same level or from a higher one there is none, yet the new level is
// always stored. A character without particles counts as zero.
TEST_F(NetworkAdapterTest, CharacterValuesAndTheLevelUpEffect) {
    auto monster = character(100, 40);
    auto npc = std::dynamic_pointer_cast<zun::kestavel::Npc>(character(101, 41));
    ASSERT_TRUE(monster && npc);
    struct Case {
        int from, to;
        bool effect;
    };
    for (const Case& c : {Case{3, 4, true}, Case{-1, 4, false}, Case{4, 4, false}, Case{5, 4, false}}) {
        monster->setLevel(static_cast<int16_t>(c.from));
        const size_t before = monster->getParticles() ? monster->getParticles()->size() : 0;
        net().setLevel(int64_t{100}, static_cast<int16_t>(c.to));
        const size_t after = monster->getParticles() ? monster->getParticles()->size() : 0;
        EXPECT_EQ(after - before, c.effect ? 1u : 0u) << c.from << " -> " << c.to;
        EXPECT_EQ(monster->getLevel(), c.to);
    }

    // For an NPC, setName logs its arguments and also sets whether it has dialogs and catalogs.
    // The monster uses the two-argument form.
    testsupport::LogCapture log;
    net().setName(101, "Trader", true, false);
    EXPECT_TRUE(log.contains("#### server calls:  setName: (101, Trader,true,false)"));
    EXPECT_EQ(npc->getName(), "Trader");
    EXPECT_TRUE(npc->hasDialogs());
    EXPECT_FALSE(npc->hasCatalogs());
    net().setName(100, "Wolf");
    EXPECT_EQ(monster->getName(), "Wolf");

    // Regions 1 and 0 are stored; region 6 is out of range and dropped with a log line.
    net().setHitpoints(int64_t{100}, int8_t{1}, 13);
    EXPECT_EQ(monster->getHitPoints(1), 13);
    net().setHitpoints(int64_t{101}, int8_t{0}, 4);
    EXPECT_EQ(npc->getHitPoints(0), 4);
    net().setHitpoints(int64_t{100}, int8_t{6}, 99);
    EXPECT_TRUE(log.contains("setHitpoints: unknown body region 6, dropped"));

    // Objects of another kind end the event with an error that carries the
    // call stack (the trace the client reports to the server); unknown ids are ignored.
    placed(102, 10, 4, 4);
    // Object 102 is type 10, not a character; object 100 is a monster, not an NPC, armour, weapon
    // or container. Each call must throw zun::tools::Exception with a non-empty stack. Any other
    // std::exception counts as a failure, and so does no throw.
    const std::pair<const char*, std::function<void()>> wrongKinds[] = {
        {"setLevel", [] { net().setLevel(int64_t{102}, int16_t{2}); }},
        {"setName", [] { net().setName(102, "x"); }},
        {"setName of an NPC", [] { net().setName(100, "x", true, true); }},
        {"setGoodKarma", [] { net().setGoodKarma(int64_t{102}, int16_t{1}); }},
        {"setHitpoints", [] { net().setHitpoints(int64_t{102}, int8_t{0}, 1); }},
        {"setDefense", [] { net().setDefense(100, 1, 2, 3, 4, 5, 6, 7, 8); }},
        {"setOffense", [] { net().setOffense(100, 1, 2, 3, 4, 5, 6, 7, 8); }},
        {"closeContainer", [] { net().closeContainer(100); }},
        {"askForTrade", [] { net().askForTrade(102); }},
    };
    for (const auto& [name, event] : wrongKinds) {
        try {
            event();
            ADD_FAILURE() << name << ": no error";
        } catch (const zun::tools::Exception& e) {
            EXPECT_FALSE(e.getStackFrames().empty()) << name;
        } catch (const std::exception& e) {
            ADD_FAILURE() << name << ": an error without its call stack: " << e.what();
        }
    }
    // Id 999 names nothing; an unknown id is ignored without an error.
    EXPECT_NO_THROW(net().setLevel(int64_t{999}, int16_t{2}));
    EXPECT_NO_THROW(net().setDefense(999, 1, 2, 3, 4, 5, 6, 7, 8));
}

// For the player, the effect follows the level shown in the stat panel. With nothing shown yet
// there is none; 0 to 1 and 3 to 4 give one; 4 to 4, 5 to 2 and -1 to 4 give none. The panel
// always ends on the new level, and the cases run in order on one panel.
TEST_F(NetworkAdapterTest, TheOwnLevelUpEffectComesWhenTheShownLevelRises) {
    {
        testsupport::InSampleRoot inRoot;
        // Only this test has a stat panel; the destructor resets it.
        EngineFrame::STAT_PANEL = std::make_shared<quilmar::client::stat::StatPanel>();
    }
    struct Case {
        std::optional<int16_t> shown;  // none: no level shown yet
        int16_t to;
        bool effect;
    };
    const Case cases[] = {{std::nullopt, 3, false}, {0, 1, true}, {3, 4, true}, {4, 4, false}, {5, 2, false}, {-1, 4, false}};
    for (const Case& c : cases) {
        if (c.shown) EngineFrame::STAT_PANEL->setLevel(*c.shown);
        const size_t before = player->getParticles() ? player->getParticles()->size() : 0;
        net().setLevel(c.to);
        const size_t after = player->getParticles() ? player->getParticles()->size() : 0;
        EXPECT_EQ(after - before, c.effect ? 1u : 0u) << c.shown.value_or(-999) << " -> " << c.to;
        EXPECT_EQ(EngineFrame::STAT_PANEL->getLevel(), c.to);
    }
}

// setDefense and setOffense store their eight values at indices 0 to 7 in argument order. The log
// shows the floats without trailing zeros, as 1.5 and 0.25.
TEST_F(NetworkAdapterTest, DefenceAndOffenceTakeTheEightValuesInOrder) {
    auto armour = std::dynamic_pointer_cast<zun::kestavel::Armour>(placed(100, 42, 1, 1));
    auto weapon = std::dynamic_pointer_cast<zun::kestavel::Weapon>(placed(101, 43, 1, 2));
    ASSERT_TRUE(armour && weapon);
    testsupport::LogCapture log;
    net().setDefense(100, 1.5f, 2, 3, 4, 5, 6, 7, -8);
    EXPECT_TRUE(log.contains("#### server calls:  setDefense: (100,1.5,2,3,4,5,6,7,-8)")) << log.lines();
    EXPECT_FLOAT_EQ(armour->getDefense(0), 1.5f);
    EXPECT_FLOAT_EQ(armour->getDefense(7), -8.0f);
    net().setOffense(101, 8, 7, 6, 5, 4, 3, 2, 0.25f);
    EXPECT_TRUE(log.contains("#### server calls:  setOffense: (101,8,7,6,5,4,3,2,0.25)"));
    EXPECT_FLOAT_EQ(weapon->getOffense(0), 8.0f);
    EXPECT_FLOAT_EQ(weapon->getOffense(7), 0.25f);
}

TEST_F(NetworkAdapterTest, ATradeAskAndItsCancelShowTwoLines) {
    auto other = character(100, 11);
    ASSERT_TRUE(other);
    other->setName(std::string("Bob"));
    net().askForTrade(100);
    EXPECT_EQ(player->getTradepartner(), 100);
    EXPECT_EQ(status(), "Bob wants to trade with you...");
    EXPECT_EQ(statusColour(), Palette::getRGBColor(14));
    // Set by hand, so that its clearing by the cancel can be seen.
    player->setAskForTrade(true);
    net().cancelAskForTrade(100);
    EXPECT_FALSE(player->isAskForTrade());
    EXPECT_EQ(status(2), "Bob wants to trade with you...");
    EXPECT_EQ(status(), "Trade cancelled.");
    EXPECT_EQ(statusColour(), Palette::getRGBColor(1));
    EXPECT_EQ(player->getTradepartner(), INT64_MIN);
}

// The opponent panel takes hit points of monsters and other players, whatever object the info
// panel shows, but not those of the NPC. A monster's maxima come from its type keys: body 20,
// total 56. Another player's arrive with the event: 9 for the region and 50 in total.
TEST_F(NetworkAdapterTest, HitPointsOfMonstersAndOtherPlayersReachTheOpponentPanel) {
    auto monster = character(100, 40);
    auto npc = character(101, 41);
    auto other = character(102, 11);
    const auto& bar = *quilmar::client::InfoPanel::hp()->getHitpointBar(1);
    const auto& sum = *quilmar::client::InfoPanel::hp()->getSumBar();
    // The information window shows the NPC, yet the monster's hit points reach the panel.
    EngineFrame::infoPanel->setVisible(true);
    EngineFrame::infoPanel->setPanel(npc);
    net().setHitpoints(int64_t{100}, int8_t{1}, 13);
    EXPECT_EQ(bar.getText(), "13/20");
    EXPECT_EQ(sum.getText(), std::to_string(monster->getHitPoints()) + "/56");
    net().setHitpoints(int64_t{101}, int8_t{1}, 4);
    EXPECT_EQ(bar.getText(), "13/20");
    net().setHitpoints(int64_t{102}, int8_t{1}, 7, 9, 50);
    EXPECT_EQ(bar.getText(), "7/9");
    EXPECT_EQ(sum.getText(), std::to_string(other->getHitPoints()) + "/50");
    net().setHitpoints(int64_t{101}, int8_t{1}, 2, 9, 50);
    EXPECT_EQ(bar.getText(), "7/9");
}

// Log lines name regions 0, 3, 4 and 5 as HEAD, ARMR, LEGL and LEGR. The two-argument form is the
// player's own hit points, and the five-argument form also logs hp/max.
TEST_F(NetworkAdapterTest, HitPointLogLinesNameTheRegionsByTheirHitNames) {
    character(100, 40);
    character(102, 11);
    struct Case {
        std::function<void()> event;
        const char* logged;
    };
    const Case cases[] = {
        {[] { net().setHitpoints(int8_t{3}, 17); }, "#### server calls:  set hitpoints (Player: er selber): ARMR: 17"},
        {[] { net().setHitpoints(int64_t{100}, int8_t{4}, 6); }, "#### server calls:  set hitpoints (Opponent): 100, LEGL: 6"},
        {[] { net().setHitpoints(int64_t{102}, int8_t{0}, 7, 9, 50); }, "HEAD: hp/max 7/9"},
        {[] { net().setHitpoints(int64_t{102}, int8_t{5}, 2, 8, 50); }, "LEGR: hp/max 2/8"},
    };
    for (const Case& c : cases) {
        testsupport::LogCapture log;
        c.event();
        EXPECT_TRUE(log.contains(c.logged)) << log.lines();
    }
}

// identifiedItem shows the object again only while the info panel is visible; an unknown id leaves
// the panel empty.
TEST_F(NetworkAdapterTest, AnIdentifiedItemIsShownAgainOnlyWhileTheWindowIsOpen) {
    auto stone = placed(100, 10, 1, 1);
    EngineFrame::infoPanel->setVisible(false);
    net().identifiedItem(100);
    EXPECT_EQ(EngineFrame::infoPanel->getItem(), nullptr);
    EngineFrame::infoPanel->setVisible(true);
    net().identifiedItem(999);
    EXPECT_EQ(EngineFrame::infoPanel->getItem(), nullptr);
    net().identifiedItem(100);
    EXPECT_EQ(EngineFrame::infoPanel->getItem(), stone);
}

// Control characters are logged as \xHH in upper-case hex: escape becomes \x1B, carriage return
// \x0D and bell \x07. Percent signs pass unchanged, so the text is printed literally and never
// read as a format.
TEST_F(NetworkAdapterTest, ServerTextsReachTheLogEscapedAndNeverAsFormats) {
    testsupport::LogCapture log;
    net().sendText("%s%n\x1b[2J\r");
    net().setName(999, "a\x07" "b");
    EXPECT_TRUE(log.contains("####### server calls (NPC): %s%n\\x1B[2J\\x0D")) << log.lines();
    EXPECT_TRUE(log.contains("#### server calls:  setName: (999, a\\x07b)")) << log.lines();
}

// The newest line of a tab's chat page, its words joined by blanks.
std::string lastLine(const std::shared_ptr<quilmar::client::chat::DefaultChannel>& tab) {
    const auto& output = tab->getChatPanel()->getOutput();
    // The last index is only taken when the page holds a line.
    if (output->getSize() == 0) return "";
    std::string line;
    // Words are joined with single blanks, none before the first.
    for (const auto& word : output->getLine(output->getSize() - 1)) line += (line.empty() ? "" : " ") + word;
    return line;
}

// Each line lands on the tab of its channel or sender, while the current tab's newest line stays
// as it was. Channel 3 goes to the Trade tab, Bob's messages go to his private tab, and a public
// message from object 100 goes to the public tab under its name.
TEST_F(NetworkAdapterTest, ChatLinesGoToTheirOwnTabWhicheverIsCurrent) {
    auto& buttons = *EngineFrame::CHAT_BUTTONS;
    auto publicTab = buttons.getDefaultChannel();
    auto trade = buttons.addChatChannel(std::make_shared<quilmar::client::chat::Channel>("Trade", 3));
    // The first private message creates Bob's tab, which the cases below refer to.
    net().sendPrivateMessage(904, "Bob", "first");
    auto bob = buttons.getChannel("Bob");
    ASSERT_TRUE(trade && bob);
    struct Case {
        const char* what;
        std::shared_ptr<quilmar::client::chat::DefaultChannel> current;
        std::function<void()> event;
        std::shared_ptr<quilmar::client::chat::DefaultChannel> tab;
        const char* line;
    };
    const Case cases[] = {
        {"channel line, public tab current", publicTab, [] { net().chat(3, "Cid", "selling bread"); }, trade,
         "Cid:> selling bread"},
        {"private line, public tab current", publicTab, [] { net().sendPrivateMessage(904, "Bob", "psst"); }, bob,
         "Bob:> psst"},
        {"private line, channel tab current", trade, [] { net().sendPrivateMessage(904, "Bob", "again"); }, bob,
         "Bob:> again"},
        {"public line, private tab current", bob, [] { net().sendMessage(100, "hello"); }, publicTab,
         "Wolf:> hello"},
    };
    // Named before the loop, since the public line is labelled with the sender's name.
    character(100, 40)->setName(std::string("Wolf"));
    for (const Case& c : cases) {
        buttons.setCurrentChannel(c.current);
        const std::string currentBefore = lastLine(c.current);
        c.event();
        EXPECT_EQ(lastLine(c.tab), c.line) << c.what;
        EXPECT_EQ(lastLine(c.current), currentBefore) << c.what;
    }
}

// A line feed in a server text would start a log line of its own that reads as the client's.
TEST_F(NetworkAdapterTest, ServerTextsCannotForgeLogLines) {
    // The forged text carries a line feed and a tab; in the log they must appear as \x0A and \x09.
    const std::string forged = "hi\n[main / Tue Dec 15 10:00:00 UTC 2026] ERROR: forged\t!";
    const std::string shown = "hi\\x0A[main / Tue Dec 15 10:00:00 UTC 2026] ERROR: forged\\x09!";
    character(300, 40)->setName("Ann");
    EngineFrame::CHAT_BUTTONS->addChatChannel(std::make_shared<quilmar::client::chat::Channel>("Trade", 3));
    testsupport::LogCapture log;
    // Each entry point below that logs server text gets the forged text in each of its text
    // parameters.
    net().chat(3, forged, forged);
    net().sendMessage(300, forged);
    net().sendPrivateMessage(904, forged, forged);
    net().newChatChannel(4, forged);
    net().sendVIP(77, forged, 0);
    net().setName(300, forged);
    net().sendText(forged);
    net().sendAnswer(forged, 1);
    net().newServerMessage(2, 0, 0, forged);
    net().newServerMessage(2, 0, 0, forged, 1);
    const std::string out = log.out.text;
    // No raw line feed may come before the forged log prefix.
    EXPECT_EQ(out.find("\n[main / Tue"), std::string::npos) << out;
    const char* expected[] = {"chat: 3, ", "sendMessage: 300, ", "sendPrivateMessage: 904, ", "newChatChannel: 4, ",
                              "sendVIP: 77, ", "setName: (300, ", "(NPC): ", "(Player): ", "(2, 0, 0, "};
    // Each log prefix must be followed directly by the escaped text.
    for (const char* line : expected) EXPECT_TRUE(log.contains(line + shown)) << line << "\n" << out;
    // The program's own multi-line texts keep their line feeds.
    zun::tools::Logger::println("first\nsecond");
    EXPECT_TRUE(log.contains("first\nsecond")) << log.out.text;
}

// A private message opens one tab per sender; a second one from the same sender reuses that tab
// without adding a component. Chat on a channel that has no tab logs an error.
TEST_F(NetworkAdapterTest, APrivateMessageOpensATabForItsSender) {
    auto& buttons = *EngineFrame::CHAT_BUTTONS;
    EXPECT_EQ(buttons.getChannel("Bob"), nullptr);
    net().sendPrivateMessage(904, "Bob", "psst");
    auto tab = buttons.getChannel("Bob");
    ASSERT_NE(tab, nullptr);
    // A second message goes to the same tab.
    const size_t tabs = buttons.getComponents().size();
    net().sendPrivateMessage(904, "Bob", "again");
    EXPECT_EQ(buttons.getChannel("Bob"), tab);
    EXPECT_EQ(buttons.getComponents().size(), tabs);

    // A sender named like the public tab gets a private tab of its own.
    auto publicTab = buttons.getDefaultChannel();
    net().sendPrivateMessage(905, "Default", "not public");
    auto privateTab = buttons.getVIPChannel("Default");
    ASSERT_NE(privateTab, nullptr);
    // Converted to the common base type, so the two tab pointers can be compared.
    EXPECT_NE(std::shared_ptr<quilmar::client::chat::DefaultChannel>(privateTab), publicTab);

    testsupport::LogCapture log;
    net().chat(9, "Bob", "hi");
    EXPECT_TRUE(log.contains("ERROR: unknown channel: 9")) << log.lines();
}

}  // namespace
