#pragma once

#include <cstdint>
#include <string>

#include "core/lists/IDSortedInterface.h"

namespace zun::kestavel::particles {

// One effect file of the catalogue, keyed by its effect id.
class ParticleMapEntry : public quilmar::core::lists::IDSortedInterface {
public:
    ParticleMapEntry(int32_t type, std::string file) : type(type), file(std::move(file)) {}

    // The id sign-extended to 64 bits.
    int64_t getID() const override { return type; }
    const std::string& getFile() const { return file; }

    int32_t type;
    std::string file;
};

}  // namespace zun::kestavel::particles
