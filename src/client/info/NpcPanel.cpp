/*
 * Shows the common item rows and keeps the shown item as an Npc, which is null for any other kind
 * of item.
 */
#include "client/info/NpcPanel.h"

#include "kestavel/Npc.h"

namespace quilmar::client::info {

void NpcPanel::setInfos(const ItemPtr& newItem, bool identified) {
    ItemPanel::setInfos(newItem, identified);
    npc = std::dynamic_pointer_cast<zun::kestavel::Npc>(newItem);
}

}  // namespace quilmar::client::info
