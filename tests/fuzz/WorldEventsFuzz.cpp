// Applies arbitrary world-object events (objects made, placed, held, removed,
// animations, effects, lights, missiles, torches) to a small world through the
// client's event handler. Nothing may crash, and no holder chain may become a ring.
#include <SDL/SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../core/doubles/WorldDoubles.h"
#include "FuzzSupport.h"
#include "client/NetworkAdapter.h"
#include "core/World.h"
#include "gui/KWPointer.h"
#include "kestavel/Item.h"
#include "kestavel/ItemType.h"
#include "kestavel/Kestavel.h"
#include "kestavel/Map.h"
#include "kestavel/Player.h"
#include "kestavel/particles/ParticleMap.h"
#include "sdl/SDLWrapper.h"
#include "tools/Logger.h"
#include "tools/SystemProperties.h"

namespace {

using quilmar::client::NetworkAdapter;
using zun::kestavel::Item;
using zun::kestavel::ItemType;
using zun::kestavel::Kestavel;

// The same id is used for the engine's login and by Bytes::id, so events can name the player's own
// object.
constexpr int64_t PLAYER_ID = 7000;
// There are item type files only for 1, 10, 20, 30 and 40, so type 99 exercises events that name
// an unknown type.
const int16_t TYPES[] = {1, 10, 20, 30, 40, 99};

// Paths are relative, so the files land in whichever working folder is current. The parent folders
// are created first so that the stream can open the file.
void write(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// The scratch data folder (the working folder while an input is played) with a sprite model, a player, a stone, a chest, a
// torch, a trader and a particle effect, and map 0 of 10 × 10 tiles; once per process.
void setUp() {
    // The setup runs only on the first call; it must happen after the working folder has been
    // switched, because every file it writes has a relative path.
    static bool done = false;
    if (done) return;
    done = true;
    zun::gui::KWPointer::getInstance();
    // The last argument 0 keeps any driver already set in the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    write("data/models/flat.mdl",
          "CollisionData\n{\n width = 1\n depth = 1\n shadowWidth = 1\n shadowDepth = 3\n stack0x0 = 0,40,40\n}\n");
    const std::string common = "sprite = flat.mdl\nweight = 3\nlowerTol = 20\nupperTol = 5\n";
    write("data/itemtypes/t1.itp", "type = 1\nclass = Player\n" + common);
    write("data/itemtypes/t10.itp", "type = 10\nclass = Item\n" + common);
    write("data/itemtypes/t20.itp", "type = 20\nclass = Container\nmaxSlots = 4\n" + common);
    write("data/itemtypes/t30.itp", "type = 30\nclass = Torch\nburningTime = 600\nlight = FF8000 5\n" + common);
    write("data/itemtypes/t40.itp", "type = 40\nclass = Npc\n" + common);
    write("data/particles/spark.ptl", "Life\n{\ntime = 300\nnoise = 0\n}\n");
    // The property is set before SDLWrapper::start, so the start sees it.
    zun::tools::SystemProperties::setProperty("SDL", "true");
    quilmar::sdl::SDLWrapper::start();
    // The particle files are parsed only after spark.ptl has been written, so the CRC that
    // Bytes::effect asks for names a loaded effect.
    zun::kestavel::particles::ParticleMap::parseParticles();
    auto map = std::make_shared<testdoubles::TestMap>(0, 10, 10);
    map->fill(-10, 10);
    quilmar::core::World::getWorld().add(map);
}

// Reads the input byte by byte, 0 once it is used up.
struct Bytes {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t next() { return at < size ? data[at++] : 0; }
    int16_t s16() { return static_cast<int16_t>(next() | next() << 8); }
    // The low half is masked with 0xFFFF, so a negative low half does not sign-fill the upper 16
    // bits.
    int32_t s32() { return static_cast<int32_t>(static_cast<uint32_t>(s16() & 0xFFFF) | static_cast<uint32_t>(s16()) << 16); }
    // Mostly one of a dozen ids, sometimes the player's own or a far one.
    int64_t id() {
        const uint8_t b = next();
        if (b == 255) return PLAYER_ID;
        if (b == 254) return -5;
        // Any other byte selects an id from 0 to 11; for example, 200 gives 200 % 12 = 8. The
        // result is a small pool of ids, so later events often name objects made earlier.
        return b % 12;
    }
    int16_t type() { return TYPES[next() % std::size(TYPES)]; }
    // The byte is read as signed, giving -128 to 127, so many positions fall outside the 10 × 10
    // map.
    int16_t tile() { return static_cast<int16_t>(static_cast<int8_t>(next())); }
    int32_t effect() {
        // An odd byte gives the CRC of the known spark effect; an even byte gives an arbitrary
        // 32-bit number, which is usually an unknown effect.
        return next() % 2 ? zun::kestavel::particles::ParticleMap::getCrc("data/particles/spark.ptl") : s32();
    }
};

void apply(NetworkAdapter& net, Bytes& in) {
    // Cases 0 to 26 each map to one adapter call, and 27 goes to dying; a selector byte of 55
    // gives 55 % 28 = 27.
    switch (in.next() % 28) {
        case 0: net.newItem(in.id(), in.type()); break;
        case 1: net.newLootContainer(in.id(), in.type(), in.id()); break;
        case 2: net.newLootContainer(in.id(), in.type(), in.id(), in.id(), in.s32()); break;
        case 3: net.removeItem(in.id()); break;
        case 4: net.setPosition(in.id(), in.tile(), in.tile(), in.tile(), in.s32()); break;
        case 5: net.setPosition(in.tile(), in.tile(), in.tile(), in.s32()); break;
        case 6: net.setPosition(in.id(), in.id(), in.tile()); break;
        case 7: net.setPosition(in.id(), in.id()); break;
        case 8: net.setPosition(in.id(), in.tile()); break;
        case 9: net.setSpeed(in.id(), in.s16()); break;
        case 10: net.setAnimation(static_cast<int8_t>(in.next())); break;
        case 11: net.setAnimation(static_cast<int8_t>(in.next()), in.s16()); break;
        case 12: net.setAnimation(in.id(), static_cast<int8_t>(in.next())); break;
        case 13: net.setAnimation(in.id(), static_cast<int8_t>(in.next()), in.s16()); break;
        case 14: net.setParticle(in.effect()); break;
        case 15: net.setParticle(in.id(), in.effect()); break;
        case 16: net.setParticle(in.tile(), in.tile(), in.tile(), in.s32(), in.effect()); break;
        case 17: net.setParticle(in.tile(), in.tile(), in.tile(), in.s32(), std::vector<int32_t>{in.effect(), in.effect()}); break;
        case 18: net.setParticleLoops(in.id(), in.effect(), static_cast<int8_t>(in.next())); break;
        case 19: net.setBullet(in.tile(), in.tile(), in.s32(), in.type()); break;
        case 20: net.setBullet(in.id(), in.tile(), in.tile(), in.s32(), in.type()); break;
        case 21: net.setLight(in.s32(), in.s16(), in.s16()); break;
        case 22: net.setLight(in.id(), in.s32(), in.s16(), in.s16()); break;
        case 23: net.setLight(in.s32(), in.s16(), in.s16(), in.tile(), in.tile(), in.tile(), in.s32()); break;
        case 24: net.extinguishLight(in.id()); break;
        case 25: net.setBurningTime(in.id(), in.s32()); break;
        case 26: net.extinguishLight(in.id(), in.s32()); break;
        default: net.dying(); break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zun::tools::Logger::setLogLevel(zun::tools::Logger::OFF);
    // The working folder is switched for the duration of this call, so the relative data paths
    // used by setUp and the engine resolve inside the scratch folder.
    const fuzzsupport::InFolder inData(fuzzsupport::processFolder("worldevents"));
    setUp();
    // All items and the engine state are cleared before each input, so objects from a previous
    // input cannot affect this one; the player then logs in again under PLAYER_ID.
    ItemType::getItems().clear();
    Kestavel::getEngine()->resetForTests();
    Kestavel::getEngine()->getPlayer()->login(PLAYER_ID);
    NetworkAdapter& net = NetworkAdapter::getInstance();
    Bytes in{data, size};
    // At most 64 events are played. Once the bytes run out, the loop stops before the next event,
    // although the last event may still read zeros for its arguments.
    for (int32_t events = 0; in.at < in.size && events < 64; ++events) {
        try {
            apply(net, in);
        } catch (const std::exception&) {
            // An event naming an object of the wrong kind fails, as the event reader expects.
        }
        // No holder chain may run in a ring.
        for (const std::shared_ptr<Item>& item : ItemType::getItems().snapshot()) {
            // A holder chain longer than 100 links is treated as a ring, because the small world
            // never nests anywhere near that deeply.
            int32_t depth = 0;
            for (std::shared_ptr<Item> holder = item->getOwnerItem(); holder; holder = holder->getOwnerItem())
                if (++depth > 100) __builtin_trap();
        }
    }
    // The items are cleared again after the input, so nothing made by this input outlives it.
    ItemType::getItems().clear();
    return 0;
}
