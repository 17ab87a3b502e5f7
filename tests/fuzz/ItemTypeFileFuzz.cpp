// Builds world objects of every item class from an item type file whose body is
// arbitrary bytes, as a shop item, an object of the world and a loot
// container, then uses them the way the panels and the rules do: nothing may
// crash, hang or leak whatever the type file holds.
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "core/constants/IOConstants.h"
#include "kestavel/Animal.h"
#include "kestavel/Armour.h"
#include "kestavel/Container.h"
#include "kestavel/DistanceWeapon.h"
#include "kestavel/Food.h"
#include "kestavel/IO.h"
#include "kestavel/ItemType.h"
#include "kestavel/LootContainer.h"
#include "kestavel/Map.h"
#include "kestavel/Model.h"
#include "kestavel/Money.h"
#include "kestavel/Npc.h"
#include "kestavel/Torch.h"
#include "kestavel/Weapon.h"
#include "tools/Logger.h"

namespace {

using namespace zun::kestavel;

// The class a seed's first byte names (modulo the count).
constexpr std::array<const char*, 19> CLASSES{
    "Item",  "Weapon", "Ammo",  "BonusWeapon", "DistanceWeapon", "Torch",     "Armour",  "BonusArmour", "BonusItem",
    "Book",  "Potion", "Food",  "Money",       "Container",      "Depot",     "Npc",     "Animal",      "Monster",
    "Player"};

// Makes data/models/box.mdl, the 1 x 1 model, in the working folder.
void makeModel() {
    std::filesystem::create_directories("data/models");
    std::filesystem::create_directories("data/itemtypes");
    std::ofstream("data/models/box.mdl") << "CollisionData\n{\n width = 1\n depth = 1\n shadowWidth = 1\n"
                                            " shadowDepth = 1\n stack0x0 = 0,20,20\n}\n";
    quilmar::core::constants::IOConstants::resetForTests();
}

void use(const std::shared_ptr<Item>& item, const std::shared_ptr<Item>& other) {
    if (!item) return;
    (void)item->getWeight();
    (void)item->getTypeName();
    if (auto weapon = std::dynamic_pointer_cast<Weapon>(item)) {
        for (int32_t kind = -1; kind <= 8; ++kind) (void)weapon->getOffense(kind);
        weapon->setOffense(9, 1.0f);
        (void)weapon->requiresSlot(4);
    }
    if (auto bow = std::dynamic_pointer_cast<DistanceWeapon>(item)) (void)bow->checkAmmo(7);
    if (auto torch = std::dynamic_pointer_cast<Torch>(item)) {
        torch->setBurningTime(125);
        torch->setLight(torch->getRefLight());
        (void)torch->getParticles();
        (void)torch->getBurningTimeAsString();
        torch->extinguish(59);
    }
    if (auto armour = std::dynamic_pointer_cast<Armour>(item)) (void)armour->getDefense(8);
    if (auto animal = std::dynamic_pointer_cast<Animal>(item)) {
        for (int32_t zone = -1; zone <= 6; ++zone) (void)animal->getLabel(zone);
        (void)animal->getMaxHitpoints();
    }
    if (auto container = std::dynamic_pointer_cast<Container>(item)) {
        for (int32_t slot = -1; slot <= container->getMaxSlots() && slot < 40; ++slot) {
            if (other && other != item) container->setSlot(other, slot);
            (void)container->isFree(slot, *item);
        }
        (void)container->getNumberOfItems();
        (void)container->getWeight();
        if (other) (void)container->contains(*other);
        container->close();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = [] {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        zun::tools::Logger::setLogLevel(zun::tools::Logger::OFF);
        return true;
    }();
    (void)started;
    if (size == 0) return 0;
    // A scratch folder holding the model is the working folder while an input is played.
    const fuzzsupport::InFolder inFolder(fuzzsupport::processFolder("itemtype-fuzz"));
    static const bool modelMade = (makeModel(), true);
    (void)modelMade;
    {
        std::ofstream out("data/itemtypes/t.itp", std::ios::binary | std::ios::trunc);
        out << "type = 7\nclass = " << CLASSES[data[0] % CLASSES.size()] << "\nsprite = box.mdl\n";
        out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }
    ItemType::resetForTests();
    Model::resetForTests();
    Map::now = 1000;
    auto shop = ItemType::createShopItem(-50001, 7, 3);
    auto world = ItemType::getInstance(5, 7);
    auto loot = ItemType::createLootContainer(9, 7, 5, 100);
    use(shop, world);
    use(world, shop);
    if (loot) {
        (void)loot->getRestSeconds();
        use(loot, world);
    }
    if (world) (void)world->copy();
    ItemType::resetForTests();
    Model::resetForTests();
    return 0;
}
