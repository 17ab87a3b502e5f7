#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>

namespace quilmar::core::interfaces {
class ContainerInterface;
}

namespace quilmar::core::util {

// The containers one search through nested containers has entered, so that
// each is searched once: a container that holds itself, directly or further
// down, or sits in two slots ends there instead of being searched again.
class VisitedContainers {
public:
    // searcher names the search in the warnings ("IngredientHelper").
    explicit VisitedContainers(std::string searcher);

    // Whether the container, nested depth levels below where the search began,
    // may be searched: true the first time; a container met again or nested
    // deeper than ItemInterface::MAX_OWNER_DEPTH logs a WARNING and gives false.
    bool enter(const interfaces::ContainerInterface& container, int32_t depth);

private:
    std::string searcher;
    std::unordered_set<const interfaces::ContainerInterface*> seen;
};

}  // namespace quilmar::core::util
