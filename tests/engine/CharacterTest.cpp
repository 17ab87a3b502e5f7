/*
 * Tests for the engine's Character and its floating ScrollValue texts. The fixture registers type
 * 30 as a Character with the flat.mdl sprite, and character() builds numbered instances of it
 * through ItemType::getInstance. The tests cover the defaults and the death rule, slot and
 * hit-point checks that log bad numbers, the fade and rise timing of ScrollValue, drawing and
 * expiring texts in a FrameBuffer, the skin texture rebuilt from worn items, and the screen boxes
 * of worn meshes. Map::now is a shared static clock that the tests set themselves. Tests that draw
 * need startDisplay first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ItemWorld.h"
#include "IsometricView.h"
#include "core/CharacterSlots.h"
#include "core/constants/HitPointsConstants.h"
#include "core/math/TileView.h"
#include "gui/KWFont.h"
#include "image/Bitmap.h"
#include "kestavel/Character.h"
#include "kestavel/FrameBuffer.h"
#include "kestavel/ScrollValue.h"
#include "support/PngWriter.h"
#include "support/SDLSupport.h"

namespace {

using quilmar::core::CharacterSlots;
using quilmar::core::constants::HitPointsConstants;
using zun::kestavel::Character;
using zun::kestavel::Item;
using zun::kestavel::ItemType;
using zun::kestavel::ScrollValue;

// A non-player character: it answers isNPC, so it has no equipment slots.
class NonPlayer : public Character {
public:
    using Character::Character;
    // Overriding only this flag is enough to make hasSlots and isPlayer answer false in the slot
    // test below.
    bool isNPC() const override { return true; }
};

class CharacterTest : public testsupport::ItemWorld {
protected:
    CharacterTest() {
        // Later tests register further types (31 to 33) in their own bodies, next to this one.
        itemType(30, "Character", "sprite = flat.mdl\n");
    }
    std::shared_ptr<Character> character(int64_t id) {
        // dynamic_pointer_cast yields null when the instance is not a Character, so the first test
        // asserts on that before using it.
        return std::dynamic_pointer_cast<Character>(ItemType::getInstance(id, 30));
    }
};

TEST_F(CharacterTest, ANewCharacterIsUnknownAndDead) {
    auto c = character(1);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getLevel(), -32768);
    EXPECT_EQ(c->getTradepartner(), Character::NO_TRADE_PARTNER);
    EXPECT_EQ(c->getHitPoints(), 0);
    EXPECT_TRUE(c->isDead());
    EXPECT_TRUE(c->isCharacter());
    // A plain Character counts as a player; only an isNPC override, as in NonPlayer, changes that.
    EXPECT_TRUE(c->isPlayer());
    EXPECT_FALSE(c->getName().has_value());

    // Dead while head or body is below 1; the limbs do not count.
    struct Case {
        int head, body, legs;
        bool dead;
    };
    // The first case lives because head and body are both exactly 1. The last case shows that
    // negative leg points still leave the character alive.
    for (Case k : {Case{1, 1, 0, false}, Case{0, 5, 5, true}, Case{5, 0, 5, true}, Case{1, 1, -3, false}}) {
        c->setHitPoints(HitPointsConstants::HEAD, k.head);
        c->setHitPoints(HitPointsConstants::BODY, k.body);
        c->setHitPoints(HitPointsConstants::LEFT_LEG, k.legs);
        EXPECT_EQ(c->isDead(), k.dead) << k.head << "/" << k.body << "/" << k.legs;
    }
    // getHitPoints sums the regions: after the last case, head 1 + body 1 + left leg -3 = -1, and
    // the other regions are still 0.
    EXPECT_EQ(c->getHitPoints(), 1 + 1 - 3);

    c->setTradepartner(7);
    c->setAskForTrade(true);
    // Resetting the request also clears the partner back to NO_TRADE_PARTNER, as the checks below
    // require.
    c->resetAskForTrade();
    EXPECT_EQ(c->getTradepartner(), Character::NO_TRADE_PARTNER);
    EXPECT_FALSE(c->isAskForTrade());
}

TEST_F(CharacterTest, OnlyPlayerCharactersHaveSlotsAndBadNumbersAreDropped) {
    auto c = character(1);
    auto npc = std::make_shared<NonPlayer>(2, 30);
    auto stone = ItemType::getInstance(3, 10);
    EXPECT_TRUE(c->hasSlots());
    EXPECT_FALSE(npc->hasSlots());
    EXPECT_FALSE(npc->isPlayer());

    EXPECT_TRUE(stone->setPos(c, CharacterSlots::RIGHT_RING));
    EXPECT_EQ(c->getSlot(CharacterSlots::RIGHT_RING), stone);
    EXPECT_TRUE(stone->setPos(npc, CharacterSlots::BAG));  // held, but not stored
    EXPECT_EQ(npc->getSlot(CharacterSlots::BAG), nullptr);

    testsupport::LogCapture log;
    // Slot 13 and slot -1 are outside the slot range, so nothing is stored and each refusal leaves
    // a "has no slot" line.
    c->setSlot(stone, 13);
    c->setSlot(stone, -1);
    // The NPC has no slots, so even slot 0 stays empty.
    npc->setSlot(stone, 0);
    EXPECT_EQ(c->getSlot(13), nullptr);
    EXPECT_EQ(c->getSlot(-1), nullptr);
    EXPECT_EQ(npc->getSlot(0), nullptr);
    EXPECT_TRUE(log.contains("has no slot 13"));
    EXPECT_TRUE(log.contains("has no slot -1"));

    c->setHitPoints(6, 50);  // no such region
    c->setHitPoints(-1, 50);
    // Neither refused call changed anything, so the sum stays at the new character's 0.
    EXPECT_EQ(c->getHitPoints(), 0);
    EXPECT_EQ(c->getHitPoints(6), 0);
    EXPECT_TRUE(log.contains("no body region 6"));
}

// Age is in milliseconds. The rise follows age * 100 / 3000 in integer steps (2000 gives 66, 2500
// gives 83). The alpha stays 255 through 2001 and reaches 0 at 3000.
TEST(ScrollValueTest, FadesAfterTwoSecondsAndRises) {
    struct Case {
        int64_t age;
        int32_t alpha, rise;
    };
    for (Case c : {Case{0, 255, 0}, Case{2000, 255, 66}, Case{2001, 255, 66}, Case{2500, 128, 83},
                   Case{3000, 0, 100}}) {
        EXPECT_EQ(ScrollValue::getAlpha(c.age), c.alpha) << c.age;
        EXPECT_EQ(ScrollValue::getRise(c.age), c.rise) << c.age;
    }
    // The integer constructor renders its value as text and keeps the sign.
    EXPECT_EQ(ScrollValue(0, int64_t{-42}, 0xFF00FFu).getValue(), "-42");
}

TEST_F(CharacterTest, FloatingTextsRiseAboveTheHeadAndExpire) {
    ASSERT_TRUE(testsupport::startDisplay());
    // Copies the sample gui data into the fixture's folder before the font is requested from it.
    std::filesystem::copy(std::filesystem::path(testsupport::sampleRoot().path()) / "data/gui",
                          std::filesystem::path(dir.path()) / "data/gui", std::filesystem::copy_options::recursive);
    auto font = zun::gui::KWFont::getInstance("Arial", 10);
    ASSERT_NE(font, nullptr);
    auto c = character(1);
    // The y formula below uses 120 as the base line and 100 as the centre of the x window.
    c->setState(100, 120, 0, 10, 10);
    // With the clock at 10000, the texts are 1000, 4000 and 2500 ms old.
    zun::kestavel::Map::now = 10000;
    c->addScrollValue(ScrollValue(9000, "12", 0xFFFF00u));  // 1000 ms old: 33 up
    // At 4000 ms this text is past the 3000 ms at which its alpha reaches 0, so drawing drops it.
    c->addScrollValue(ScrollValue(6000, "gone", 0xFFFFFFu));
    c->addScrollValue(ScrollValue(7500, "late", 0xFFFFFFu));

    zun::kestavel::FrameBuffer plane(200, 200, 32);
    plane.clear(0u);
    // Drawing also prunes expired texts, which is why exactly two remain afterwards.
    c->drawScrollValues(plane, *font);
    ASSERT_EQ(c->getScrollValues().size(), 2u);
    EXPECT_EQ(c->getScrollValues()[0].getValue(), "12");

    // Each text is drawn in its own line: y = 120 - h - rise - 10, with rise 33 and 83.
    const int32_t h = font->getLineHeight();
    auto inked = [&](int32_t from, int32_t to) {
        int32_t n = 0;
        for (int32_t y = std::max(from, 0); y < to; ++y)
            for (int32_t x = 60; x < 140; ++x) n += plane.getPixel(x, y) != 0u;
        return n;
    };
    const int32_t first = 120 - h - 33 - 10;
    const int32_t late = 120 - h - 83 - 10;
    EXPECT_GT(inked(first, first + h), 0);
    EXPECT_GT(inked(late, late + h), 0);
    // Nothing is drawn below the lower text's line.
    EXPECT_EQ(inked(first + h, 200), 0);
    // The gap between the higher text's line and the lower one is empty, so each text occupies its
    // own line.
    EXPECT_EQ(inked(late + h, first), 0);

    // reset also empties the list of floating texts.
    c->reset();
    EXPECT_TRUE(c->getScrollValues().empty());
}

TEST_F(CharacterTest, TheSkinBlendsTheWornTexturesOverTheMeshTexture) {
    ASSERT_TRUE(testsupport::startDisplay());
    humanModels();
    // A 4x4 image filled with opaque pure red in ARGB, used as the item's left texture.
    dir.write("data/models/items/red.png",
              testsupport::PngWriter::rgb(4, 4, std::vector<uint32_t>(16, 0xFFFF0000u), true));
    itemType(31, "Character", "sprite = characters/human/human.mdl\n");
    itemType(32, "Item", "sprite = flat.mdl\nleftTexture = items/red.png\n");
    auto human = std::dynamic_pointer_cast<Character>(ItemType::getInstance(1, 31));
    auto paint = ItemType::getInstance(2, 32);
    human->recalcTexture();
    auto bare = human->getCurrentTexture();
    ASSERT_NE(bare, nullptr);
    // Without worn items the skin comes from the mesh texture, which is not pure red at the
    // corner.
    EXPECT_NE(bare->getPixel(0, 0) & 0xFFFFFFu, 0xFF0000u);

    paint->setPos(human, CharacterSlots::LEFTARM);  // put on: the skin is rebuilt
    auto skin = human->getCurrentTexture();
    ASSERT_NE(skin, nullptr);
    // The corners must be nearly pure red: green and blue are 0 and red is at least 0xF0, which
    // leaves room for blending.
    for (uint32_t pixel : {skin->getPixel(0, 0), skin->getPixel(skin->width - 1, skin->height - 1)}) {
        EXPECT_EQ(pixel & 0xFFFFu, 0u) << std::hex << pixel;
        EXPECT_GE((pixel >> 16) & 0xFFu, 0xF0u) << std::hex << pixel;
    }

    // Taken off by the client: the slot is emptied and the skin rebuilt bare.
    human->setSlot(nullptr, CharacterSlots::LEFTARM);
    // Called explicitly after the direct setSlot so that the bare skin is built before it is
    // checked.
    human->recalcTexture();
    EXPECT_NE(human->getCurrentTexture()->getPixel(0, 0) & 0xFFFFFFu, 0xFF0000u);
}

}  // namespace

namespace {

TEST_F(CharacterTest, WornMeshesTakeTheirScreenBoxFromTheWearersPose) {
    humanModels();
    itemType(31, "Character", "sprite = characters/human/human.mdl\n");
    itemType(33, "Item", "sprite = flat.mdl\nleft3DModel = items/helmet/helmet.mdl\n");
    // The figure is placed on the map at tile 4,4 so it gets a pose and a screen box.
    auto human = std::dynamic_pointer_cast<Character>(placed(1, 31, 4, 4));
    auto helmet = ItemType::getInstance(2, 33);
    auto stone = ItemType::getInstance(3, 10);
    helmet->setPos(human, CharacterSlots::HEAD);
    stone->setPos(human, CharacterSlots::BAG);
    const quilmar::core::math::Matrix& view = testsupport::ISOMETRIC_VIEW;
    quilmar::core::math::TileView tv(view, 17.0f, 3.0f);
    // The wearer's frame is advanced first; heritateAnimState then passes that pose on to the worn
    // meshes.
    human->advanceFrame(0, true, tv);
    human->heritateAnimState(tv);
    const std::vector<int32_t>& head = *helmet->getBoundingBox();
    const std::vector<int32_t>& body = *human->getBoundingBox();
    EXPECT_GT(head[2], 0);
    EXPECT_GT(head[3], 0);
    // The helmet sits in the upper part of the figure's box (screen y grows downward).
    EXPECT_LT(head[1], body[1] + body[3] / 2);
    EXPECT_EQ(*stone->getBoundingBox(), std::vector<int32_t>(6, 0));  // no mesh: untouched
}

}  // namespace
