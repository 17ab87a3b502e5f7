// Reads arbitrary bytes as "useentries.ini", then runs every recipe's ingredient
// and skill checks and its consumption against a small world, and writes the
// recipes back and reads them again: nothing may crash, hang or leak, and the
// written file must give the same recipes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "../core/doubles/WorldDoubles.h"
#include "FuzzSupport.h"
#include "core/util/UseEntriesParser.h"
#include "tools/Logger.h"

namespace {

using quilmar::core::util::UseEntriesParser;
using quilmar::core::util::UseHelper;
using namespace testdoubles;

// A player on a small map with a nested bag and items of types 0 to 9 around it.
struct SmallWorld {
    WorldReset reset;
    std::shared_ptr<TestMap> map = std::make_shared<TestMap>(0, 4, 4);
    std::shared_ptr<TestPlayer> player = std::make_shared<TestPlayer>();
    std::shared_ptr<TestContainer> bag = std::make_shared<TestContainer>(100, 50, 3);
    std::shared_ptr<TestContainer> inner = std::make_shared<TestContainer>(101, 51, 2);
    std::shared_ptr<TestItem> onMap;
    std::shared_ptr<TestItem> inBag;

    SmallWorld() {
        World::getWorld().add(map);
        player->w = 0;
        player->x = 0;
        player->z = 1;
        player->reach = [](const ItemInterface& item, int32_t range) { return (item.getID() + range) % 3 != 0; };
        equip(*player, BAG_SLOT, bag);
        int64_t id = 1;
        auto make = [&](int16_t type, int16_t menge) {
            auto item = std::make_shared<TestItem>(id++, type);
            item->menge = menge;
            item->structurePoints = static_cast<int16_t>(type * 1000);
            return item;
        };
        inBag = make(1, 3);
        putInto(*bag, 0, inBag);
        putInto(*bag, 1, inner);
        putInto(*inner, 0, make(2, 0));
        putInto(*inner, 1, make(1, -2));
        for (int16_t type = 0; type < 10; ++type) {
            auto item = make(type, static_cast<int16_t>(type * 4000 - 5000));
            placeOnMap(item, *map, static_cast<int16_t>(type % 3), static_cast<int16_t>(type % 4), 0);
            if (type == 3) onMap = item;
        }
    }
};

// The written recipes must read back as the same recipes.
void compare(const UseEntriesParser::Entries& a, const UseEntriesParser::Entries& b) {
    if (a.size() != b.size()) __builtin_trap();
    for (int32_t i = 0; i < a.size(); ++i) {
        const UseHelper& x = *a.get(i);
        const UseHelper& y = *b.get(i);
        if (x.getProductType() != y.getProductType() || x.getBadType() != y.getBadType() ||
            x.getSuccess() != y.getSuccess() || x.getExp() != y.getExp() || x.getComment() != y.getComment() ||
            x.getTargetType() != y.getTargetType() || (x.getTargetType() != 0 && x.getDistance() != y.getDistance()) ||
            x.getSkills().size() != y.getSkills().size() || x.getIngredients().size() != y.getIngredients().size()) {
            __builtin_trap();
        }
        for (size_t k = 0; k < x.getIngredients().size(); ++k) {
            if (x.getIngredients()[k]->toShortString() != y.getIngredients()[k]->toShortString()) __builtin_trap();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzzsupport::ScratchFile input("quilmar-usefuzz-in");
    static const fuzzsupport::ScratchFile output("quilmar-usefuzz-out");
    zun::tools::Logger::setLogLevel(zun::tools::Logger::OFF);
    UseEntriesParser::Entries entries = UseEntriesParser::parseEntries(input.write(data, size));

    SmallWorld world;
    for (const auto& recipe : entries) {
        for (int16_t type = -1; type < 11; ++type) recipe->needsIngredient(type);
        for (const auto& skill : recipe->getSkills()) skill->checkSkill(*world.player);
        for (const auto& ingredient : recipe->getIngredients()) {
            quilmar::core::util::IngredientHelper::getLocationName(ingredient->getLocation());
            ingredient->check(*world.player, nullptr, 0);
            ingredient->check(*world.player, world.onMap.get(), recipe->getDistance());
            ingredient->check(*world.player, world.inBag.get(), recipe->getDistance());
            ingredient->wasteItems(*world.player, world.onMap.get(), recipe->getDistance());
            ingredient->wasteItems(*world.player, nullptr, 0);
            ingredient->wasteItemsByMagic(*world.player);
        }
    }

    // An ingredient without item types is read (it can never be met) but its
    // written form has no type field, so only recipes without one round-trip.
    for (const auto& recipe : entries) {
        for (const auto& ingredient : recipe->getIngredients()) {
            if (ingredient->getTypes().empty()) return 0;
        }
    }
    UseEntriesParser::saveEntries(entries, output.path());
    compare(entries, UseEntriesParser::parseEntries(output.path()));
    return 0;
}
