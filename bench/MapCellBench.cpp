// Loading one dense map cell (about 1,200 model entries with their tile
// columns, lights and emitters) from its archive, against reading the same
// record bytes from the file: a cell written here, and a cell of the demo map
// with the generator's real models, sprites and emitters.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "kestavel/MapArchive.h"
#include "kestavel/MapArchiveEntry.h"
#include "kestavel/Model.h"
#include "sampledata/RecordBytes.h"
#include "tools/Logger.h"

using quilmar::sampledata::RecordBytes;
using zun::kestavel::MapArchive;

namespace {

// A cell like those of the demo map: a floor on every tile, walls, trees,
// grouped houses with their triggers, shape shifters, four lights and two emitters.
class CellFiles {
public:
    CellFiles() {
        zun::tools::Logger::setLogLevel(zun::tools::Logger::WARNING);
        folder = benchsupport::scratchFolder("mapcellbench");
        const std::string stack = " stack0x0 = 0,2,2\n";
        model("floor", 1, "0,2,2");
        model("wall", 1, "0,100,100");
        model("tree", 1, "0,120,120");
        model("house", 2, "0,150,150");
        RecordBytes out;
        out.i32(7);
        std::vector<std::pair<std::string, float>> none;
        int count = 32 * 32 + 2 * 28 + 2 * 2 + 9 * 9;
        out.i16(count);
        auto entry = [&](float u, float v, int32_t y, int32_t flags, const std::string& m) {
            out.f32(u);
            out.f32(v);
            out.i32(y);
            out.i32(flags);
            out.text(path(m));
        };
        for (int z = 0; z < 32; ++z)
            for (int x = 0; x < 32; ++x) entry(float(x), float(z), 0, 0, "floor");
        for (int i = 2; i < 30; ++i) {
            entry(float(i), 1, 2, 0, "wall");
            entry(1, float(i), 2, 0, "wall");
        }
        for (int h = 0; h < 2; ++h) {
            entry(float(5 + h * 10), 5, 2, 8, "house");
            out.i16(1);
            out.i32(h + 1);
            entry(float(5 + h * 10), 7, 2, 4, "tree");
            out.i32(h + 1);
        }
        for (int z = 0; z < 9; ++z)
            for (int x = 0; x < 9; ++x) {
                entry(float(4 + x * 3), float(10 + z * 2), 2, (x + z) % 2, "tree");
                if ((x + z) % 2) out.text(path("wall"));
            }
        out.i16(4);
        for (int i = 0; i < 4; ++i) {
            out.f32(8), out.f32(60), out.f32(8), out.i16(200), out.i16(200), out.i16(200), out.i16(150);
        }
        out.i16(2);
        // The emitters' sprite is the generator's spark.
        const std::string spark = benchsupport::sampleRoot() + "/data/particles/sprites/spark.png";
        for (int i = 0; i < 2; ++i) {
            out.i16(1), out.i16(1), out.f32(7), out.i32(160), out.f32(7), out.text(spark), out.f32(0.05f);
            out.i16(0), out.i16(64);
            for (int k = 0; k < 15; ++k) out.f32(0.5f);
            out.f32(0.05f), out.f32(0.01f);
            for (int k = 0; k < 9; ++k) out.f32(0);
            for (int k = 0; k < 7; ++k) out.f32(1);
            out.i32(2000), out.f32(0.2f);
        }
        record = out.bytes;
        write("cell.map", record);
        RecordBytes toc;
        toc.i32(0), toc.i32(static_cast<int32_t>(record.size()));
        write("cell.toc", toc.bytes);
    }
    std::string file(const std::string& name) const { return (folder / name).string(); }
    std::string path(const std::string& m) const { return file(m + ".mdl"); }
    std::string record;

private:
    void model(const std::string& name, int size, const std::string& column) {
        std::string text = "CollisionData\n{\n width = " + std::to_string(size) + "\n depth = " + std::to_string(size) +
                           "\n shadowWidth = 1\n shadowDepth = 1\n";
        for (int z = 0; z < size; ++z)
            for (int x = 0; x < size; ++x)
                text += " stack" + std::to_string(x) + "x" + std::to_string(z) + " = " + column + "\n";
        write(name + ".mdl", text + "}\n");
    }
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(file(name), std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    std::filesystem::path folder;
};

const CellFiles& files() {
    static const CellFiles cell;
    return cell;
}

void BM_MapCellLoad(benchmark::State& state) {
    const CellFiles& f = files();
    size_t entries = 0;
    for (auto _ : state) {
        MapArchive archive(f.file("cell.map"), f.file("cell.toc"), 32, 32, 7);
        auto cell = archive.loadEntry(0, 0, 0);
        entries = static_cast<size_t>(cell->getModels().size());
        benchmark::DoNotOptimize(cell.get());
    }
    state.counters["entries"] = static_cast<double>(entries);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.record.size()));
}
BENCHMARK(BM_MapCellLoad)->Unit(benchmark::kMicrosecond);

// Baseline: open the archive and read the same record bytes.
void BM_MapCellReadBytes(benchmark::State& state) {
    const CellFiles& f = files();
    std::vector<char> buffer(f.record.size());
    for (auto _ : state) {
        int fd = ::open(f.file("cell.map").c_str(), O_RDONLY);
        benchmark::DoNotOptimize(::pread(fd, buffer.data(), buffer.size(), 0));
        ::close(fd);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.record.size()));
}
BENCHMARK(BM_MapCellReadBytes)->Unit(benchmark::kMicrosecond);

// The sample data, which is the working folder while a demo benchmark runs
// (the archive names its models relative to it).
class DemoFiles {
public:
    DemoFiles() : root(benchsupport::sampleRoot()) {
        zun::tools::Logger::setLogLevel(zun::tools::Logger::WARNING);
        std::ifstream toc(root / "data/maps/demo.toc", std::ios::binary);
        char word[8];
        toc.read(word, 8);
        auto be = [&](int at) {
            return static_cast<int64_t>(static_cast<uint8_t>(word[at]) << 24 | static_cast<uint8_t>(word[at + 1]) << 16 |
                                        static_cast<uint8_t>(word[at + 2]) << 8 | static_cast<uint8_t>(word[at + 3]));
        };
        recordSize = static_cast<size_t>(be(4));  // the generator's second word: the record's length
    }

    std::filesystem::path root;
    size_t recordSize = 0;
};

const DemoFiles& demo() {
    static const DemoFiles files;
    return files;
}

// Runs in the demo folder and returns to the former working folder.
class InDemoFolder {
public:
    InDemoFolder() : before(std::filesystem::current_path()) { std::filesystem::current_path(demo().root); }
    ~InDemoFolder() { std::filesystem::current_path(before); }

private:
    std::filesystem::path before;
};

// The first cell of the demo map: 1,168 model entries of the generator's
// sprite models, four lights and two spark emitters with their sprite.
void BM_DemoCellLoad(benchmark::State& state) {
    InDemoFolder here;
    size_t entries = 0, particles = 0;
    {
        // Models and sprites are loaded once, into their caches, as in the client.
        MapArchive warm("data/maps/demo.arc", "data/maps/demo.toc", 128, 128, 7);
        warm.loadEntry(0, 0, 0);
    }
    for (auto _ : state) {
        MapArchive archive("data/maps/demo.arc", "data/maps/demo.toc", 128, 128, 7);
        auto cell = archive.loadEntry(0, 0, 0);
        entries = static_cast<size_t>(cell->getModels().size());
        particles = cell->getParticles().size();
        benchmark::DoNotOptimize(cell.get());
    }
    state.counters["entries"] = static_cast<double>(entries);
    state.counters["emitters"] = static_cast<double>(particles);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(demo().recordSize));
}
BENCHMARK(BM_DemoCellLoad)->Unit(benchmark::kMicrosecond);

// Baseline: open the demo archive and read the same record bytes.
void BM_DemoCellReadBytes(benchmark::State& state) {
    InDemoFolder here;
    std::vector<char> buffer(demo().recordSize);
    for (auto _ : state) {
        int fd = ::open("data/maps/demo.arc", O_RDONLY);
        benchmark::DoNotOptimize(::pread(fd, buffer.data(), buffer.size(), 0));
        ::close(fd);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(demo().recordSize));
}
BENCHMARK(BM_DemoCellReadBytes)->Unit(benchmark::kMicrosecond);

}  // namespace
