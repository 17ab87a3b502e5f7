/*
 * Keeps a fixed row of slots holding shared item pointers, sized from the type's "maxSlots" key
 * and rebuilt empty by setMaxSlots. The recursive queries (item count, membership by id, total
 * weight) walk nested containers through one VisitedContainers record, entering the outer
 * container first at depth 0 and descending into a nested one only when enter accepts it. Slot
 * reads outside the range give null, and slot writes there are logged and dropped.
 */
#include "kestavel/Container.h"


#include "core/util/VisitedContainers.h"
#include "image/Bitmap.h"
#include "kestavel/ItemType.h"
#include "kestavel/Model.h"
#include "kestavel/TypeKeys.h"
#include "tools/Convert.h"
#include "tools/Exception.h"
#include "tools/Logger.h"

namespace zun::kestavel {

using quilmar::core::util::VisitedContainers;
using zun::tools::Logger;

Container::Container(int64_t id, int16_t type) : Item(id, type) {
    if (model) thumbnailVerySmall = model->getThumbNail(2);
    int16_t n = TypeKeys::requiredShort(type, "maxSlots");
    // A negative key in the type table fails construction with an exception, whereas a negative
    // argument to setMaxSlots later is only clamped to 0.
    if (n < 0) {
        throw zun::tools::IllegalArgumentException("item type " + std::to_string(type) + ": maxSlots " +
                                                   std::to_string(n) + " is negative");
    }
    setMaxSlots(n);
}

void Container::setMaxSlots(int32_t n) {
    if (n < 0) {
        Logger::println(getQualifiedClassName() + ".setMaxSlots: " + std::to_string(n) + " slots taken as 0",
                        Logger::WARNING);
        n = 0;
    }
    maxSlots = n;
    // assign drops every held item: setMaxSlots(4) on a container with 6 filled slots leaves 4
    // empty slots.
    slots.assign(static_cast<size_t>(n), nullptr);
}

bool Container::isFree(int32_t slot, const quilmar::core::interfaces::ItemInterface& item) const {
    if (slot < 0 || slot >= maxSlots) return false;
    const ItemPtr& held = slots[static_cast<size_t>(slot)];
    // Example: a slot holding a non-unique arrow stack is free for another arrow item, but not for
    // a unique item or a different type.
    return !held || (!held->isUnique() && held->getType() == item.getType());
}

int32_t Container::getNumberOfItems() const {
    VisitedContainers visited("Container");
    // The outer container is entered first, so a nested container that holds its parent is not
    // walked into again.
    visited.enter(*this, 0);
    return countItems(visited, 0);
}

int32_t Container::countItems(VisitedContainers& visited, int32_t depth) const {
    int32_t count = 0;
    for (const ItemPtr& item : slots) {
        if (!item) continue;
        ++count;
        const auto* inner = dynamic_cast<const Container*>(item.get());
        // A nested container adds 1 for itself plus its contents: a chest with a loose item and a
        // bag of 2 items gives 1 + (1 + 2) = 4.
        if (inner && visited.enter(*inner, depth + 1)) count += inner->countItems(visited, depth + 1);
    }
    return count;
}

std::shared_ptr<quilmar::core::interfaces::ItemInterface> Container::get(int32_t slot) const { return getItemAt(slot); }

Item::ItemPtr Container::getItemAt(int32_t slot) const {
    if (slot < 0 || slot >= maxSlots) return nullptr;
    return slots[static_cast<size_t>(slot)];
}

void Container::setSlot(const ItemPtr& item, int32_t slot) {
    if (slot < 0 || slot >= maxSlots) {
        Logger::println(getQualifiedClassName() + ".setSlot: container " + std::to_string(id) + " has no slot " +
                            std::to_string(slot),
                        Logger::WARNING);
        return;
    }
    slots[static_cast<size_t>(slot)] = item;
}

void Container::holdInSlot(const ItemPtr& item, int16_t slot) { setSlot(item, slot); }

void Container::close() {
    for (ItemPtr& item : slots) {
        if (!item) continue;
        const auto* inner = dynamic_cast<const Container*>(item.get());
        // An open nested container keeps its slot entry, so its shown contents stay reachable.
        if (inner && inner->isOpen()) continue;
        // The item is unregistered while the pointer is still held, then the slot is emptied.
        ItemType::removeItem(item);
        item.reset();
    }
    open = false;
}

void Container::setOpen(bool flag) {
    Logger::println(getQualifiedClassName() + ".setOpen(" + (flag ? "true" : "false") +
                        ") Container: " + std::to_string(id),
                    Logger::INFO);
    open = flag;
}

bool Container::contains(const Item& item) const {
    VisitedContainers visited("Container");
    visited.enter(*this, 0);
    return holds(item.getID(), visited, 0);
}

bool Container::holds(int64_t objectId, VisitedContainers& visited, int32_t depth) const {
    for (const ItemPtr& held : slots) {
        if (!held) continue;
        if (held->getID() == objectId) return true;
        const auto* inner = dynamic_cast<const Container*>(held.get());
        if (inner && visited.enter(*inner, depth + 1) && inner->holds(objectId, visited, depth + 1)) return true;
    }
    return false;
}

bool Container::isOpenable(const quilmar::core::interfaces::PlayerInterface&) const { return true; }

int32_t Container::getWeight() const {
    VisitedContainers visited("Container");
    visited.enter(*this, 0);
    // Summed in 64 bits and clamped, so a very heavy hoard saturates instead of wrapping the int32
    // result.
    int64_t total = sumWeight(visited, 0);
    return zun::tools::Convert::clampToInt(total);
}

int64_t Container::sumWeight(VisitedContainers& visited, int32_t depth) const {
    int64_t total = Item::getWeight();
    for (const ItemPtr& item : slots) {
        if (!item) continue;
        const auto* inner = dynamic_cast<const Container*>(item.get());
        if (!inner) {
            total += item->getWeight();
        } else if (visited.enter(*inner, depth + 1)) {
            total += inner->sumWeight(visited, depth + 1);
        }
    }
    return total;
}

}  // namespace zun::kestavel
