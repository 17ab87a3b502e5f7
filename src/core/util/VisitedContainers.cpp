/*
 * Guards a recursive container search. Each call to enter either admits a container or refuses it
 * and logs a warning that names the searcher.
 */
#include "core/util/VisitedContainers.h"

#include <utility>

#include "core/interfaces/ContainerInterface.h"
#include "core/interfaces/ItemInterface.h"
#include "tools/Logger.h"

namespace quilmar::core::util {

using zun::tools::Logger;

VisitedContainers::VisitedContainers(std::string searcher) : searcher(std::move(searcher)) {}

bool VisitedContainers::enter(const interfaces::ContainerInterface& container, int32_t depth) {
    // Depth is checked before the set, so a container refused for depth is not recorded. With a
    // limit N, depths 0 to N-1 pass.
    if (depth >= interfaces::ItemInterface::MAX_OWNER_DEPTH) {
        Logger::println(searcher + ": containers nested deeper than " +
                            std::to_string(interfaces::ItemInterface::MAX_OWNER_DEPTH) + " are not searched",
                        Logger::WARNING);
        return false;
    }
    // Identity is the container's address. insert reports false for a pointer already in the set,
    // and that stops cycles.
    if (!seen.insert(&container).second) {
        Logger::println(searcher + ": container " + std::to_string(container.getID()) + " met twice",
                        Logger::WARNING);
        return false;
    }
    return true;
}

}  // namespace quilmar::core::util
