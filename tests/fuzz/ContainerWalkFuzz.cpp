// Builds a bag of nested containers from arbitrary bytes (containers may hold
// themselves, each other or one pouch in several slots) and runs every search
// over it: the quest item check, the present hand-over and the recipe
// ingredient count and consumption. Nothing may hang, and neither check may
// count a container's items twice.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "../core/doubles/WorldDoubles.h"
#include "core/quests/ItemCondition.h"
#include "core/quests/Present.h"
#include "core/util/IngredientHelper.h"
#include "tools/Logger.h"

namespace {

using quilmar::core::interfaces::ContainerInterface;
using quilmar::core::quests::ItemCondition;
using quilmar::core::quests::Present;
using quilmar::core::util::IngredientHelper;
using testdoubles::TestContainer;
using testdoubles::TestItem;
using testdoubles::TestPlayer;

constexpr int16_t STONE = 7;
constexpr int32_t MAX_CONTAINERS = 8;
constexpr int32_t SLOTS = 4;

// Reads the input byte by byte, 0 once it is used up.
struct Bytes {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t next() { return at < size ? data[at++] : 0; }
};

// The stones in every container reachable from the bag, each container once.
int64_t reachableStones(const ContainerInterface& container, std::set<const ContainerInterface*>& seen) {
    if (!seen.insert(&container).second) return 0;
    int64_t sum = 0;
    for (int32_t slot = 0; slot < container.getMaxSlots(); ++slot) {
        auto item = container.get(slot);
        if (item && item->getType() == STONE) sum += item->getMenge();
        if (auto inner = std::dynamic_pointer_cast<ContainerInterface>(item)) sum += reachableStones(*inner, seen);
    }
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zun::tools::Logger::setLogLevel(zun::tools::Logger::OFF);
    Bytes in{data, size};
    const int32_t count = 1 + in.next() % MAX_CONTAINERS;
    const auto menge = static_cast<int16_t>(static_cast<int8_t>(in.next()));
    std::vector<std::shared_ptr<TestContainer>> containers;
    for (int32_t i = 0; i < count; ++i) containers.push_back(std::make_shared<TestContainer>(100 + i, 200, SLOTS));
    int64_t nextId = 1000;
    bool negative = false;
    for (const auto& container : containers) {
        for (int32_t slot = 0; slot < SLOTS; ++slot) {
            const uint8_t b = in.next();
            switch (b % 4) {
                case 0:
                    break;
                case 1:
                    container->slots[static_cast<size_t>(slot)] = containers[static_cast<size_t>((b >> 2) % count)];
                    break;
                default: {
                    auto item = std::make_shared<TestItem>(nextId++, b % 4 == 2 ? STONE : STONE + 1);
                    item->menge = static_cast<int8_t>(in.next());
                    negative |= item->menge < 0;
                    testdoubles::putInto(*container, slot, item);
                }
            }
        }
    }
    TestPlayer player;
    testdoubles::equip(player, testdoubles::BAG_SLOT, containers[0]);
    std::set<const ContainerInterface*> seen;
    const int64_t total = reachableStones(*containers[0], seen);

    // Found in the bag only with enough distinct stones; the recipe count is the
    // plain sum. Negative stacks make a running count's early answer differ.
    const bool fulfilled = ItemCondition(1, "d", true, STONE, menge).isFulfilled(player);
    const bool has = IngredientHelper({STONE}, menge, true, IngredientHelper::LOCATION_IN_INVENTORY)
                         .check(player, nullptr, 0);
    if (!negative && ((fulfilled && total < menge) || has != (total >= menge))) __builtin_trap();
    Present(2, "d", STONE, menge).giveIt(player);
    IngredientHelper({STONE}, menge, true, IngredientHelper::LOCATION_IN_INVENTORY).wasteItemsByMagic(player);

    // Containers that hold one another would keep each other alive.
    for (const auto& container : containers) container->slots.assign(SLOTS, nullptr);
    return 0;
}
