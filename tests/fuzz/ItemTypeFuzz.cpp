// Builds an item from an arbitrary item type file: construction either fails
// (no object) or gives an object whose carried light, particles and 3D parts
// answer for every character slot.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>

#include "FuzzSupport.h"
#include "core/math/Vector3D.h"
#include "kestavel/IO.h"
#include "kestavel/Item.h"
#include "kestavel/ItemType.h"
#include "kestavel/Model.h"
#include "kestavel/lighting/Light.h"
#include "kestavel/particles/ParticleEffect.h"
#include "tools/Logger.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzzsupport::ScratchFile scratch("itemtype-fuzz", ".itp");
    zun::tools::Logger::setLogLevel(zun::tools::Logger::OFF);
    auto entry = zun::kestavel::IO::readTypeFile(std::filesystem::path(scratch.write(data, size)));
    if (!entry) return 0;
    using zun::kestavel::ItemType;
    // Each input starts from empty tables and caches, so memory stays flat.
    ItemType::resetForTests();
    zun::kestavel::Model::resetForTests();
    zun::kestavel::particles::ParticleEffect::resetForTests();
    const int16_t type = entry->getType();
    ItemType::addType(entry);
    // Built directly, so a failed construction costs no factory stack dump.
    std::shared_ptr<zun::kestavel::Item> item;
    try {
        item = std::make_shared<zun::kestavel::Item>(-1, type);
    } catch (const std::exception&) {
        return 0;
    }
    if (const auto& light = item->getLight()) {
        if (light->getRadius() < 30 || light->getRadius() > 300) __builtin_trap();
    }
    if (item->getParticles() && !item->getParticlesPos()) __builtin_trap();
    for (int32_t slot = -1; slot <= 13; ++slot) {
        (void)item->getRealTimeModel(slot);
        (void)item->getInitialParticlePosition(slot);
    }
    item->cleanupParticles();
    return 0;
}
