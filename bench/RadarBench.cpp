// One radar frame: the panel's background, the map's overview square, the dots
// of the characters around the player out of a registry of hundreds of
// objects, and the cross; against memcpy of the panel's rows.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "client/RadarPanel.h"
#include "core/World.h"
#include "kestavel/Item.h"
#include "kestavel/ItemType.h"
#include "kestavel/Kestavel.h"
#include "kestavel/Map.h"
#include "kestavel/Player.h"
#include "kestavel/ScreenBuffer.h"
#include "tools/Logger.h"

namespace {

// The generator's 128 × 128 demo map with its overview image, as map 3, the
// player at (60, 70) and `count` objects around it: every fourth a player.
struct RadarWorld {
    explicit RadarWorld(int count) {
        zun::tools::Logger::setLogLevel(zun::tools::Logger::WARNING);
        // The sample data gives the map, its overview, the theme and the item types (1 a player, 33 grain).
        const std::string& folder = benchsupport::sampleRoot();
        std::filesystem::current_path(folder);
        map = zun::kestavel::Map::readMap(3, folder + "/data/maps/demo.map");
        player = zun::kestavel::Kestavel::getEngine()->getPlayer();
        player->forcePos(3, 60, 70, 0);
        for (int i = 0; i < count; ++i) {
            auto item = zun::kestavel::ItemType::getInstance(1000 + i, i % 4 == 0 ? 1 : 33);
            if (item) item->forcePos(3, static_cast<int16_t>(30 + i % 61), static_cast<int16_t>(40 + (i / 61) % 61), 0);
        }
        radar = std::make_unique<quilmar::client::RadarPanel>();
        screen = std::make_unique<zun::kestavel::ScreenBuffer>(1024, 768, 32);
    }
    ~RadarWorld() {
        zun::kestavel::ItemType::getItems().clear();
        quilmar::core::World::getWorld().clear();
    }
    std::shared_ptr<zun::kestavel::Map> map;
    std::shared_ptr<zun::kestavel::Player> player;
    std::unique_ptr<quilmar::client::RadarPanel> radar;
    std::unique_ptr<zun::kestavel::ScreenBuffer> screen;
};

void BM_RadarPaint(benchmark::State& state) {
    RadarWorld world(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        world.radar->paint(*world.screen);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * quilmar::client::RadarPanel::WIDTH *
                            quilmar::client::RadarPanel::HEIGHT * 4);
}
BENCHMARK(BM_RadarPaint)->Arg(100)->Arg(1000);

// The panel's rows copied with memcpy.
void BM_RadarMemcpyBaseline(benchmark::State& state) {
    constexpr int W = quilmar::client::RadarPanel::WIDTH, H = quilmar::client::RadarPanel::HEIGHT;
    std::vector<uint32_t> from(1024 * 768, 0xFF336633u), to(1024 * 768);
    for (auto _ : state) {
        for (int y = 0; y < H; ++y) std::memcpy(&to[(650 + y) * 1024 + 900], &from[(650 + y) * 1024 + 900], W * 4);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * W * H * 4);
}
BENCHMARK(BM_RadarMemcpyBaseline);

}  // namespace
