/*
 * Copies an NPC: Item::copy makes the object, then name, speed, catalogs and dialog are carried
 * over.
 */
#include "kestavel/Npc.h"

#include <memory>

namespace zun::kestavel {

Item::ItemPtr Npc::copy() const {
    ItemPtr made = Item::copy();
    auto npc = std::dynamic_pointer_cast<Npc>(made);
    // A copy that is not an Npc is returned unchanged.
    if (!npc) return made;
    npc->setName(getName());
    npc->setSpeed(speed);
    npc->buy = buy;
    npc->sell = sell;
    npc->repair = repair;
    npc->identify = identify;
    npc->dialog = dialog;
    return made;
}

}  // namespace zun::kestavel
