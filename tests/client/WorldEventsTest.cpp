// The server's world-object events applied through NetworkAdapter to a small
// world: a 10 × 10 map 0, sprite items, a chest, a torch and the local player.
#include <gtest/gtest.h>

#include <functional>

#include "client/NetworkAdapter.h"
#include "client/TorchQueue.h"
#include "engine/ItemWorld.h"
#include "gui/KWPointer.h"
#include "gui/event/KWActionEvent.h"
#include "kestavel/Container.h"
#include "kestavel/Kestavel.h"
#include "kestavel/Player.h"
#include "kestavel/Torch.h"
#include "kestavel/lighting/Light.h"
#include "kestavel/particles/Emitter.h"
#include "kestavel/particles/ParticleEffect.h"
#include "kestavel/particles/ParticleMap.h"
#include "tools/Exception.h"

namespace {

using quilmar::client::NetworkAdapter;
using quilmar::client::TorchQueue;
using zun::kestavel::Item;
using zun::kestavel::ItemType;
using zun::kestavel::Kestavel;
using zun::kestavel::Torch;
using zun::kestavel::particles::ParticleMap;

// The id the local player logs in with. Events addressed by it reach the player, such as particle
// loops and extinguishing its light. A speed event for it leaves the player's speed unchanged,
// because the player is not in the item registry.
constexpr int64_t LOCAL_PLAYER_ID = 7000;
// The fixture writes this particle file itself. Events name the effect by its CRC (see effectId),
// not by the path.
const std::string EFFECT = "data/particles/spark.ptl";

// Builds a world with a four-slot container type (20) and a torch type (30) that burns for 600 and
// has a light. It registers one particle effect and a fresh engine and pointer. The destructor
// resets the same singletons, so no test sees another's items, effects or player.
class WorldEventsTest : public testsupport::ItemWorld {
protected:
    WorldEventsTest() {
        // maxSlots 4 gives slots 0 to 3, which is why the hostile case for slot 4 is refused.
        itemType(20, "Container", "sprite = flat.mdl\nmaxSlots = 4\n");
        itemType(30, "Torch", "sprite = flat.mdl\nburningTime = 600\nlight = FF8000 5\n");
        // The file must exist before parseParticles runs, or the effect is unknown and effectId
        // names nothing.
        dir.write(EFFECT, "Life\n{\ntime = 300\nnoise = 0\n}\n");
        ParticleMap::resetForTests();
        ParticleMap::parseParticles();
        zun::gui::KWPointer::resetForTests();
        // The engine is reset before its player is taken, so each test gets a player that is
        // logged in only with LOCAL_PLAYER_ID.
        Kestavel::getEngine()->resetForTests();
        player = Kestavel::getEngine()->getPlayer();
        player->login(LOCAL_PLAYER_ID);
    }
    ~WorldEventsTest() override {
        Kestavel::getEngine()->resetForTests();
        zun::gui::KWPointer::resetForTests();
        ParticleMap::resetForTests();
    }
    static NetworkAdapter& net() { return NetworkAdapter::getInstance(); }
    // The id the server uses for EFFECT, taken from ParticleMap's CRC of the path.
    static int32_t effectId() { return ParticleMap::getCrc(EFFECT); }

    std::shared_ptr<zun::kestavel::Player> player;
};

TEST_F(WorldEventsTest, AnObjectIsMadePlacedMovedIntoSlotsAndRemoved) {
    testsupport::LogCapture log;
    auto chest = placed(200, 20, 8, 8);
    // Type 10 is not set up by this fixture; the log shows it is made as a plain Item.
    net().newItem(100, 10);
    std::shared_ptr<Item> stone = ItemType::getItem(100);
    ASSERT_NE(stone, nullptr);
    EXPECT_TRUE(log.contains("#### server calls:  new item: 100, type: 10  Item"));

    net().setPosition(100, 0, 3, 4, 0);
    EXPECT_EQ(stone->getXIndex(), 3);
    EXPECT_EQ(stone->getZIndex(), 4);
    EXPECT_TRUE(log.contains("#### server calls:  setPosition(100, 0, 3,4,0)"));

    // 250 ms per tile becomes 1 / 250 = 0.004 tiles per ms.
    net().setSpeed(100, 250);
    EXPECT_FLOAT_EQ(stone->getSpeed(), 0.004f);
    // 9000 arrives as an angle of 90, so the value is scaled down by 100.
    net().setAnimation(int64_t{100}, int8_t{0}, int16_t{9000});
    EXPECT_FLOAT_EQ(stone->getAngle(), 90.0f);

    // Into the chest: the map keeps its effects, the stone leaves the map.
    stone->addParticle(zun::kestavel::particles::ParticleEffect::loadParticle(EFFECT));
    // The three-argument form puts the item into a holder's slot. Leaving the map clears the old
    // cell, and the log names that cell's coordinates.
    net().setPosition(int64_t{100}, int64_t{200}, int16_t{2});
    EXPECT_TRUE(log.contains("clearAtCurrentPosition: Coords of item: 100, 0/3/0/4"));
    EXPECT_EQ(stone->getOwnerItem(), chest);
    EXPECT_EQ(std::dynamic_pointer_cast<zun::kestavel::Container>(chest)->getSlots()[2], stone);

    // From the chest into the player's slot 5: the chest slot is emptied.
    net().setPosition(int64_t{100}, int16_t{5});
    EXPECT_EQ(stone->getOwnerItem(), player);
    EXPECT_EQ(player->getSlot(5), stone);
    EXPECT_EQ(std::dynamic_pointer_cast<zun::kestavel::Container>(chest)->getSlots()[2], nullptr);

    // Back onto the map from the slot, then gone.
    net().setPosition(100, 0, 1, 1, 0);
    EXPECT_EQ(stone->getOwnerItem(), nullptr);
    EXPECT_EQ(player->getSlot(5), nullptr);
    EXPECT_EQ(stone->getXIndex(), 1);
    // Removal drops the id from the registry and logs the call.
    net().removeItem(100);
    EXPECT_EQ(ItemType::getItem(100), nullptr);
    EXPECT_TRUE(log.contains("#### server calls:  remove item: 100"));
}

TEST_F(WorldEventsTest, HostileValuesAreLoggedAndDropped) {
    auto stone = placed(100, 10, 3, 3);
    auto chest = placed(200, 20, 8, 8);
    // Item 102 sits in chest slot 0 and container 103 in slot 1, so the checks at the end can see
    // that refused moves left them there.
    auto held = ItemType::getInstance(102, 10);
    ASSERT_TRUE(held->setPos(chest, 0));
    auto pouch = ItemType::getInstance(103, 20);
    ASSERT_TRUE(pouch->setPos(chest, 1));
    // A known speed, so a dropped setSpeed can be told apart from an applied one.
    stone->setSpeed(0.5f);
    struct Case {
        const char* name;
        std::function<void()> event;
        const char* logged;
    };
    // Each event must log and not throw. Worked numbers: slot 4 is past the chest's 0 to 3. x 10
    // is outside the 10 × 10 map's 0 to 9. Map 3 does not exist. Putting 200 into 103 would make
    // the chest hold itself, because 103 is inside 200. Events for unknown ids (555, corpse 557)
    // are only logged.
    const Case cases[] = {
        {"unknown type", [] { net().newItem(101, 999); }, "new item: 101, type: 999  "},
        {"container slot", [] { net().setPosition(int64_t{100}, int64_t{200}, int16_t{4}); }, "object 200 has no slot 4"},
        {"negative slot", [] { net().setPosition(int64_t{100}, int64_t{200}, int16_t{-1}); }, "has no slot -1"},
        {"holder no holder", [] { net().setPosition(int64_t{100}, int64_t{100}, int16_t{0}); }, "has no slot 0"},
        {"player slot", [] { net().setPosition(int64_t{100}, int16_t{13}); }, "the player has no slot 13"},
        {"trade offer", [] { net().setPosition(int64_t{100}, int16_t{-3}); }, "setPosition(100, -3)"},
        {"speed 0", [] { net().setSpeed(100, 0); }, "setSpeed: 0 ms per tile for object 100, dropped"},
        {"speed < 0", [] { net().setSpeed(100, -5); }, "setSpeed: -5 ms per tile"},
        {"animation", [] { net().setAnimation(int64_t{100}, int8_t{99}); }, "unknown animation 99, dropped"},
        {"off world", [] { net().setPosition(100, 3, 1, 1, 0); }, "object 100 not placed, 3/1/1 is outside the world, dropped"},
        {"held off world", [] { net().setPosition(102, 0, 10, 1, 0); }, "102 not placed, 0/10/1"},
        {"holds itself", [] { net().setPosition(int64_t{200}, int64_t{103}, int16_t{0}); },
         "object 200 cannot be held by itself, dropped"},
        {"own npc", [] { net().setPosition(int64_t{100}, int64_t{100}); }, "object 100 cannot be held by itself"},
        {"own corpse", [] { net().newLootContainer(556, 20, 556); }, "newLootContainer(556, 20, 556)"},
        {"effect id", [] { net().setParticle(int64_t{100}, 12345); }, "unknown particle effect 12345, dropped"},
        {"effect place", [] { net().setParticle(int16_t{9}, int16_t{1}, int16_t{1}, 0, effectId()); },
         "no map cell"},
        {"light place", [] { net().setLight(0xFF, int16_t{5}, int16_t{5}, int16_t{-2}, int16_t{1}, int16_t{1}, 0); },
         "setLight( 0xff,5,5,-2,1,1,0)"},
        {"unknown id", [] { net().setAnimation(int64_t{555}, int8_t{1}); }, "setAnimation(555, 1)"},
        {"unknown loot corpse", [] { net().newLootContainer(556, 20, 557); }, "newLootContainer(556, 20, 557)"},
    };
    // A new capture for each case, so a line logged by an earlier case cannot satisfy a later one.
    for (const Case& c : cases) {
        testsupport::LogCapture log;
        EXPECT_NO_THROW(c.event()) << c.name;
        EXPECT_TRUE(log.contains(c.logged)) << c.name << "\n" << log.lines();
    }
    // The unknown type 999 made no item.
    EXPECT_EQ(ItemType::getItem(101), nullptr);
    // Refused places leave the held items where they were.
    const auto& slots = std::dynamic_pointer_cast<zun::kestavel::Container>(chest)->getSlots();
    EXPECT_EQ(slots[0], held);
    EXPECT_EQ(slots[1], pouch);
    EXPECT_EQ(held->getOwnerItem(), chest);
    EXPECT_EQ(chest->getOwnerItem(), nullptr);
    EXPECT_EQ(chest->getXIndex(), 8);
    EXPECT_EQ(stone->getOwnerItem(), nullptr);
    EXPECT_EQ(stone->getXIndex(), 3);
    EXPECT_FLOAT_EQ(stone->getSpeed(), 0.5f);
    // The unknown effect id attached nothing to the stone.
    EXPECT_TRUE(stone->getParticles() == nullptr || stone->getParticles()->empty());
    // A loot container without a known corpse still appears.
    EXPECT_NE(ItemType::getItem(556), nullptr);
}

TEST_F(WorldEventsTest, ALootContainerTakesTheCorpsesPlaceAndFacing) {
    auto corpse = placed(400, 10, 5, 6);
    corpse->setAngle(1.5f);
    testsupport::LogCapture log;
    // The loot is made from corpse 400. It takes the corpse's map, cell and angle, and the corpse
    // leaves the registry.
    net().newLootContainer(500, 20, 400, 7000, 3000);
    EXPECT_TRUE(log.contains("#### server calls:  newLootContainer(500, 20, 400, 7000, 3000)"));
    EXPECT_EQ(ItemType::getItem(400), nullptr);
    std::shared_ptr<Item> loot = ItemType::getItem(500);
    ASSERT_NE(loot, nullptr);
    EXPECT_TRUE(loot->isLootContainer());
    EXPECT_EQ(loot->getWIndex(), 0);
    EXPECT_EQ(loot->getXIndex(), 5);
    EXPECT_EQ(loot->getZIndex(), 6);
    EXPECT_FLOAT_EQ(loot->getAngle(), 1.5f);

    // The loot announced again, in either form, is the same container: it
    // keeps its contents and takes the new winner.
    net().newItem(600, 10);
    // Stone 600 goes into loot slot 2, so the repeated announcements below can be seen to keep it.
    net().setPosition(int64_t{600}, int64_t{500}, int16_t{2});
    auto stone = ItemType::getItem(600);
    ASSERT_NE(stone, nullptr);
    // Both forms name corpses 401 and 402, which do not exist. The registered loot object stays,
    // with its contents and its place at x 5.
    net().newLootContainer(500, 20, 401, 7001, 5000);
    net().newLootContainer(500, 20, 402);
    EXPECT_EQ(ItemType::getItem(500), loot);
    EXPECT_EQ(ItemType::getItem(600), stone);
    EXPECT_EQ(std::dynamic_pointer_cast<zun::kestavel::Container>(loot)->getItemAt(2), stone);
    EXPECT_EQ(stone->getOwnerItem(), loot);
    EXPECT_EQ(loot->getXIndex(), 5);
}

TEST_F(WorldEventsTest, ThePlayerIsReachedByItsOwnIdAndByThePlayerEvents) {
    // Not in the registry: speed events for its id leave it alone.
    const float speed = player->getSpeed();
    net().setSpeed(LOCAL_PLAYER_ID, 100);
    EXPECT_FLOAT_EQ(player->getSpeed(), speed);

    // The one-argument form attaches the effect to the local player.
    net().setParticle(effectId());
    ASSERT_NE(player->getParticles(), nullptr);
    ASSERT_EQ(player->getParticles()->size(), 1u);
    net().setParticleLoops(LOCAL_PLAYER_ID, effectId(), 3);
    EXPECT_EQ(player->getParticles()->front()->getEmitter().getLoops(), 3);
    // Death takes the temporary effects away.
    net().dying();
    EXPECT_TRUE(player->getParticles()->empty());

    // The third argument, 60, arrives as light y 120.
    net().setLight(0x102030, int16_t{9}, int16_t{60});
    ASSERT_NE(player->getLight(), nullptr);
    EXPECT_FLOAT_EQ(player->getLight()->y, 120.0f);
    net().extinguishLight(LOCAL_PLAYER_ID);
    EXPECT_EQ(player->getLight(), nullptr);

    testsupport::LogCapture log;
    // The four-argument form moves the local player: map 0, x 2, z 7.
    net().setPosition(int16_t{0}, int16_t{2}, int16_t{7}, 0);
    EXPECT_TRUE(log.contains("#### server calls:  setPosition: 0/2/7/0"));
    EXPECT_EQ(player->getXIndex(), 2);
    EXPECT_EQ(player->getZIndex(), 7);
}

TEST_F(WorldEventsTest, TorchesBurnDownAndEventsForOtherKindsFail) {
    auto torch = std::dynamic_pointer_cast<Torch>(placed(300, 30, 1, 1));
    auto other = std::dynamic_pointer_cast<Torch>(placed(301, 30, 2, 2));
    placed(100, 10, 3, 3);
    ASSERT_TRUE(torch && other);
    // Torch 300 gets 1 left and torch 301 gets 3.
    net().setBurningTime(300, 1);
    net().setBurningTime(301, 3);
    // The error carries the call stack, which the client reports to the server.
    EXPECT_THROW(net().setBurningTime(100, 5), zun::tools::Exception);
    EXPECT_THROW(net().extinguishLight(int64_t{100}, 5), zun::tools::Exception);

    // Each tick takes one from every queued torch: after the first, 1 becomes 0 and 3 becomes 2.
    // The second tick leaves the spent torch at 0, not -1. Both torches are still queued
    // afterwards.
    TorchQueue queue;
    queue.add(other);
    queue.add(torch);
    // The tick ignores its source, so a null one is enough.
    zun::gui::event::KWActionEvent tick(nullptr);
    queue.actionPerformed(tick);
    EXPECT_EQ(torch->getBurningTime(), 0);
    EXPECT_EQ(other->getBurningTime(), 2);
    queue.actionPerformed(tick);
    EXPECT_EQ(torch->getBurningTime(), 0);
    EXPECT_EQ(queue.size(), 2);

    // A light of its own, so the extinguish event can be seen to take it away.
    torch->setLight(std::make_shared<zun::kestavel::lighting::Light>(0.0f, 0.0f, 0.0f, 0xFF0000));
    // The two-argument form sets the remaining burning time to 42 and removes the torch's light.
    net().extinguishLight(int64_t{300}, 42);
    EXPECT_EQ(torch->getBurningTime(), 42);
    EXPECT_EQ(torch->getLight(), nullptr);
}

}  // namespace
