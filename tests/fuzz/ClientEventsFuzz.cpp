// Drives the whole client with well-formed server events of every kind: the
// game screen is built on the sample data, the input bytes choose events over a
// small pool of ids with extreme values (negative and huge numbers, empty and
// very long texts, unknown types and slots, objects inside themselves), and
// every few events a full game-loop iteration runs and paints the screen.
// Nothing may crash, hang or grow without bound.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "client/EngineFrame.h"
#include "client/NetworkAdapter.h"
#include "client/login/LoginDialog.h"
#include "client/options/OptionsPanel.h"
#include "gui/KWContainer.h"
#include "gui/KWPointer.h"
#include "kestavel/GameLoop.h"
#include "kestavel/IO.h"
#include "kestavel/Item.h"
#include "kestavel/ItemType.h"
#include "kestavel/Kestavel.h"
#include "kestavel/ScreenBuffer.h"
#include "sdl/SDLWrapper.h"
#include "tools/Logger.h"
#include "tools/SystemProperties.h"

namespace {

using quilmar::client::EngineFrame;
using quilmar::client::NetworkAdapter;
using zun::kestavel::Item;
using zun::kestavel::ItemType;
using zun::kestavel::Kestavel;

constexpr int64_t PLAYER_ID = 1;
// The sample world's types, and some that do not exist.
const int16_t TYPES[] = {1, 10, 11, 12, 13, 14, 20, 21, 22, 30, 31, 32, 33, 34, 40, 41, 42, 43, 50, 60, 61, 999, -1, 0};
constexpr int32_t EVENTS_PER_INPUT = 256;
constexpr int32_t EVENTS_PER_FRAME = 16;
// Every event applied in this process, told on standard error at its end.
int64_t applied = 0;

void tellApplied() { std::fprintf(stderr, "client events applied: %lld\n", static_cast<long long>(applied)); }

// The scratch folder holding the sample data made by the generator; once per
// process, removed at exit.
const std::string& dataFolder() {
    static const std::string& folder = [] () -> const std::string& {
        const std::string& made = fuzzsupport::processFolder("clientevents");
        const std::string command = std::string("'") + QUILMAR_SAMPLEDATA + "' '" + made + "' > /dev/null";
        if (std::system(command.c_str()) != 0) std::abort();
        return made;
    }();
    return folder;
}

// The first screen and the game screen built on the sample data (the working
// folder) as after a login; once per process.
zun::kestavel::GameLoop* setUp() {
    static zun::kestavel::GameLoop* loop = nullptr;
    if (loop != nullptr) return loop;
    std::atexit(tellApplied);
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    zun::tools::SystemProperties::setProperty("SDL", "true");
    quilmar::sdl::SDLWrapper::start();
    zun::kestavel::IO::setArchive("data.zip");
    zun::kestavel::IO::loadWorld();
    auto* screen = new zun::kestavel::ScreenBuffer();
    auto* root = new zun::gui::KWContainer(screen);
    zun::gui::KWPointer::getInstance();
    EngineFrame& frame = EngineFrame::getInstance();
    root->add(EngineFrame::LOGIN_PANEL);
    root->add(Kestavel::getEngine());
    root->add(EngineFrame::OPTIONS_PANEL);
    loop = new zun::kestavel::GameLoop();
    EngineFrame::gameLoop = loop;
    NetworkAdapter::getInstance().loginResult(0, PLAYER_ID);
    (void)frame;
    NetworkAdapter::getInstance().setPosition(int16_t{0}, int16_t{32}, int16_t{32}, 0);
    return loop;
}

// Reads the input byte by byte, 0 once it is used up.
struct Bytes {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t next() { return at < size ? data[at++] : 0; }
    bool flag() { return next() & 1; }
    int8_t s8() { return static_cast<int8_t>(next()); }
    // Mostly small values, sometimes the extremes of the type.
    template <typename T>
    T number() {
        switch (next() % 8) {
            case 0: return std::numeric_limits<T>::min();
            case 1: return std::numeric_limits<T>::max();
            case 2: return static_cast<T>(-1);
            case 3: {
                uint64_t v = 0;
                for (size_t i = 0; i < sizeof(T); ++i) v = v << 8 | next();
                return static_cast<T>(v);
            }
            default: return static_cast<T>(next() % 24);
        }
    }
    int16_t s16() { return number<int16_t>(); }
    int32_t s32() { return number<int32_t>(); }
    int64_t s64() { return number<int64_t>(); }
    float f32() {
        switch (next() % 6) {
            case 0: return std::numeric_limits<float>::infinity();
            case 1: return std::numeric_limits<float>::quiet_NaN();
            case 2: return -std::numeric_limits<float>::max();
            default: return static_cast<float>(s16()) / 4.0f;
        }
    }
    // A dozen world objects, the player, the far ends of the id range.
    int64_t id() {
        const uint8_t b = next();
        if (b == 255) return PLAYER_ID;
        if (b == 254) return std::numeric_limits<int64_t>::min();
        if (b == 253) return std::numeric_limits<int64_t>::max();
        if (b == 252) return -50001;
        return 900 + b % 12;
    }
    int16_t type() { return TYPES[next() % std::size(TYPES)]; }
    int16_t tile() { return next() % 4 == 0 ? s16() : static_cast<int16_t>(20 + next() % 24); }
    std::string text() {
        switch (next() % 6) {
            case 0: return "";
            case 1: return std::string(20000, 'W');
            case 2: return "%s%n%x\x1b[31m\r\n\x7f";
            case 3: return "Bob";
            case 4: return "\xc3\xa4\xff\xfe";
            default: return std::string(next() % 40, static_cast<char>('a' + next() % 26));
        }
    }
};

void apply(NetworkAdapter& net, Bytes& in) {
    switch (in.next() % 84) {
        case 0: net.loginResult(static_cast<int8_t>(in.next() % 6 - 4), in.id()); break;
        // Mode 0 ends the process; every other mode is played.
        case 1: net.logout(static_cast<int8_t>(1 + in.next() % 3), in.s32()); break;
        case 2: net.sendMessage(in.id(), in.text()); break;
        case 3: net.sendPrivateMessage(in.id(), in.text(), in.text()); break;
        case 4: net.newChatChannel(in.s8(), in.text()); break;
        case 5: net.chat(in.s8(), in.text(), in.text()); break;
        case 6: net.sendVIP(in.id(), in.text(), in.s8()); break;
        case 7: net.updateVIP(in.id(), in.s8()); break;
        case 8: net.setAnimation(in.s8()); break;
        case 9: net.setAnimation(in.s8(), in.s16()); break;
        case 10: net.setAnimation(in.id(), in.s8()); break;
        case 11: net.setAnimation(in.id(), in.s8(), in.s16()); break;
        case 12: net.setParticle(in.s32()); break;
        case 13: net.setParticle(in.id(), in.s32()); break;
        case 14: net.setParticle(in.s16(), in.tile(), in.tile(), in.s32(), in.s32()); break;
        case 15: net.setParticle(in.s16(), in.tile(), in.tile(), in.s32(), std::vector<int32_t>(in.next() % 4, in.s32())); break;
        case 16: net.setParticleLoops(in.id(), in.s32(), in.s8()); break;
        case 17: net.setBullet(in.tile(), in.tile(), in.s32(), in.type()); break;
        case 18: net.setBullet(in.id(), in.tile(), in.tile(), in.s32(), in.type()); break;
        case 19: net.newServerMessage(in.s32()); break;
        case 20: net.newServerMessage(in.s32(), in.s8()); break;
        case 21: net.newServerMessage(in.s32(), in.id(), in.s8()); break;
        case 22: net.newServerMessage(in.s32(), in.s32()); break;
        case 23: net.newServerMessage(in.s32(), in.s32(), in.s8()); break;
        case 24: net.newServerMessage(in.s32(), in.s32(), in.s32()); break;
        case 25: net.newServerMessage(in.s32(), in.s32(), in.s32(), in.s8()); break;
        case 26: net.newServerMessage(in.s32(), in.s32(), in.s32(), in.s32()); break;
        case 27: net.newServerMessage(in.s32(), in.s32(), in.s32(), in.s32(), in.s8()); break;
        case 28: net.newServerMessage(in.s32(), in.s32(), in.s32(), in.text()); break;
        case 29: net.newServerMessage(in.s32(), in.s32(), in.s32(), in.text(), in.s8()); break;
        case 30: net.newItem(in.id(), in.type()); break;
        case 31: net.newLootContainer(in.id(), in.type(), in.id()); break;
        case 32: net.newLootContainer(in.id(), in.type(), in.id(), in.id(), in.s32()); break;
        case 33: net.setPosition(in.id(), int16_t{0}, in.tile(), in.tile(), in.s32()); break;
        case 34: {
            // In the input's order, whatever order the compiler takes arguments in.
            const int16_t w = in.s16(), x = in.tile(), z = in.tile();
            net.setPosition(w, x, z, in.s32());
            break;
        }
        case 35: net.setPosition(in.id(), in.id(), in.s16()); break;
        case 36: net.setPosition(in.id(), in.id()); break;
        case 37: net.setPosition(in.id(), in.s16()); break;
        case 38: net.setDefense(in.id(), in.f32(), in.f32(), in.f32(), in.f32(), in.f32(), in.f32(), in.f32(), in.f32()); break;
        case 39: net.setOffense(in.id(), in.f32(), in.f32(), in.f32(), in.f32(), in.f32(), in.f32(), in.f32(), in.f32()); break;
        case 40: net.setStructurePoints(in.id(), in.s16()); break;
        case 41: net.removeItem(in.id()); break;
        case 42: net.setHitpoints(in.id(), in.s8(), in.s32()); break;
        case 43: net.setHitpoints(in.id(), in.s8(), in.s32(), in.s32(), in.s32()); break;
        case 44: net.setHitpoints(in.s8(), in.s32()); break;
        case 45: net.openContainer(in.id()); break;
        case 46: net.closeContainer(in.id()); break;
        case 47: net.setPrice(in.s32()); break;
        case 48: net.newShopItem(in.id(), in.id(), in.type(), in.s16(), in.s32()); break;
        case 49: net.setSpeed(in.id(), in.s16()); break;
        case 50: net.setMoney(in.s64()); break;
        case 51: net.setMana(in.s32()); break;
        case 52: net.setGoodKarma(in.s16()); break;
        case 53: net.setGoodKarma(in.id(), in.s16()); break;
        case 54: net.setLevel(in.id(), in.s16()); break;
        case 55: net.setLevel(in.s16()); break;
        case 56: net.setName(in.id(), in.text()); break;
        case 57: net.setName(in.id(), in.text(), in.flag(), in.flag()); break;
        case 58: net.setMenge(in.id(), in.s16()); break;
        case 59: net.setStat(in.s8(), in.s16(), in.s32(), in.s32()); break;
        case 60: net.setSkill(in.s16(), in.s16(), in.s32(), in.s32(), in.s8()); break;
        case 61: net.sendText(in.text()); break;
        case 62: net.sendAnswer(in.text(), in.s32()); break;
        case 63: net.closeDialog(); break;
        case 64: net.addQuest(in.s16(), in.flag()); break;
        case 65: net.updateQuest(in.s16(), in.flag()); break;
        case 66: net.updateCondition(in.s32(), in.flag()); break;
        case 67: net.addHotMagicButton(in.s16(), in.s16()); break;
        case 68: net.dying(); break;
        case 69: net.identifiedItem(in.id()); break;
        case 70: net.showTradeWindow(in.id()); break;
        case 71: net.askForTrade(in.id()); break;
        case 72: net.cancelAskForTrade(in.id()); break;
        case 73: net.cancelTrade(); break;
        case 74: net.sendTradeStatus(in.s8()); break;
        case 75: net.finishTrade(); break;
        case 76: net.sendTradeMoney(in.s64()); break;
        case 77: net.resetTradeItem(in.s16()); break;
        case 78: net.setLight(in.s32(), in.s16(), in.s16()); break;
        case 79: net.setLight(in.id(), in.s32(), in.s16(), in.s16()); break;
        case 80: net.setLight(in.s32(), in.s16(), in.s16(), in.s16(), in.tile(), in.tile(), in.s32()); break;
        case 81: net.setBurningTime(in.id(), in.s32()); break;
        case 82: net.extinguishLight(in.id(), in.s32()); break;
        default: net.connectionBroken(); break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zun::tools::Logger::setLogLevel(zun::tools::Logger::OFF);
    // The data paths are relative: the sample data is the working folder while
    // an input is played, the caller's folder again after it.
    const fuzzsupport::InFolder inData(dataFolder());
    zun::kestavel::GameLoop* loop = setUp();
    NetworkAdapter& net = NetworkAdapter::getInstance();
    Bytes in{data, size};
    for (int32_t events = 0; in.at < in.size && events < EVENTS_PER_INPUT; ++events) {
        ++applied;
        try {
            apply(net, in);
        } catch (const std::exception&) {
            // An event naming an object of the wrong kind fails, as the event reader expects.
        }
        if (events % EVENTS_PER_FRAME == EVENTS_PER_FRAME - 1) loop->update();
        // No holder chain may run in a ring.
        for (const std::shared_ptr<Item>& item : ItemType::getItems().snapshot()) {
            int32_t depth = 0;
            for (std::shared_ptr<Item> holder = item->getOwnerItem(); holder; holder = holder->getOwnerItem())
                if (++depth > 100) __builtin_trap();
        }
    }
    loop->update();
    // The next input starts from an empty world; the panels keep what they show.
    for (const std::shared_ptr<Item>& item : ItemType::getItems().snapshot()) EngineFrame::removeItem(item);
    ItemType::getItems().clear();
    return 0;
}
