// Decodes arbitrary bytes as one map cell record, with a 2 x 2 model for the
// path "a" and none for any other, builds the cell's tile columns from what
// was read, and decodes the same bytes again so that shared entries are found.
// The emitters of one record never hold more pool slots than a cell may.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/TileStack.h"
#include "kestavel/MapArchive.h"
#include "kestavel/MapArchiveEntry.h"
#include "kestavel/Model.h"
#include "kestavel/modelentries/CollisionData.h"
#include "kestavel/particles/ParticleEffect.h"
#include "tools/Logger.h"

using zun::kestavel::MapArchive;
using zun::kestavel::MapArchiveEntry;
using zun::kestavel::Model;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::shared_ptr<Model> model = [] {
        zun::tools::Logger::setLogLevel(zun::tools::Logger::OFF);
        std::vector<std::shared_ptr<quilmar::core::TileStack>> columns;
        for (int i = 0; i < 4; ++i) {
            auto column = std::make_shared<quilmar::core::TileStack>();
            column->add(std::make_shared<zun::kestavel::modelentries::CollisionData>(i, 2, 3));
            columns.push_back(column);
        }
        return std::make_shared<Model>(2, 2, 2, 2, columns);
    }();
    MapArchive::ModelLoader loader = [](const std::string& path) {
        return path == "a" ? model : std::shared_ptr<Model>();
    };
    MapArchive archive("/nonexistent/a.map", "/nonexistent/a.toc", 96, 96, 7);
    for (int round = 0; round < 2; ++round) {
        try {
            MapArchive::CellRecord record = archive.decodeCell(data, size, loader);
            size_t slots = 0;
            for (const auto& effect : record.particles) slots += effect->getEmitter().getParticles().size();
            if (slots > static_cast<size_t>(MapArchive::MAX_CELL_PARTICLES)) __builtin_trap();
            if (round == 1) continue;  // the second decode only meets the shared entries
            zun::kestavel::ModelEntryList models;
            models.insertModelEntries(std::move(record.models));
            MapArchiveEntry cell(32, 32, 4, std::move(models), std::move(record.lights), std::move(record.particles));
            for (int32_t z = 0; z < 32; z += 5)
                for (int32_t x = 0; x < 32; x += 5)
                    if (!cell.getFloors(x, z)) __builtin_trap();
        } catch (const std::exception&) {
        }
    }
    archive.clearEntryList();
    // Emitter records name arbitrary sprites; forget them so the cache does not grow across inputs.
    zun::kestavel::particles::ParticleEffect::resetForTests();
    return 0;
}
