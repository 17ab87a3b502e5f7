/*
 * Walks an item's chain of holders up to the outermost one, with a fixed step limit so that a
 * looping chain still ends.
 */
#include "core/interfaces/ItemInterface.h"

#include "tools/Logger.h"

namespace quilmar::core::interfaces {

ItemInterface* ItemInterface::rootOwnerOf(const ItemInterface& item) {
    ItemInterface* root = item.getOwner();
    if (root == nullptr) return nullptr;
    // The direct owner counts as step 1, so at most MAX_OWNER_DEPTH holders are visited before the
    // WARNING.
    for (int32_t step = 1; step < MAX_OWNER_DEPTH; ++step) {
        ItemInterface* next = root->getOwner();
        if (next == nullptr) return root;
        root = next;
    }
    zun::tools::Logger::println("ItemInterface.getRootOwner: owner chain of item " + std::to_string(item.getID()) +
                                    " does not end after " + std::to_string(MAX_OWNER_DEPTH) + " steps",
                                zun::tools::Logger::WARNING);
    return root;
}

}  // namespace quilmar::core::interfaces
