/*
 * Sets up a repeatable headless scene of the demo world and drives it frame by frame. The
 * constructor routes the engine clock to the static `time` through clock(), seeds FastMath's
 * random generator, loads the world and takes map 0. It then builds the screen buffer and root
 * container, resets the engine's static state and places the player and figures in the shared item
 * registry. frame() advances `time` by `clockStep` and paints. The step methods set Map::now
 * before each setPos, so moves start at the scene's time. The destructor takes its items back out
 * of the registry, detaches the engine and restores the clock source.
 */
#include "DemoScene.h"

#include "core/World.h"
#include "core/math/FastMath.h"
#include "gui/KWContainer.h"
#include "kestavel/Character.h"
#include "kestavel/IO.h"
#include "kestavel/ItemType.h"
#include "kestavel/Kestavel.h"
#include "kestavel/Map.h"
#include "kestavel/MapArchive.h"
#include "kestavel/MapArchiveEntry.h"
#include "kestavel/Model.h"
#include "kestavel/Player.h"
#include "kestavel/ScreenBuffer.h"
#include "kestavel/lighting/Light.h"
#include "kestavel/particles/ParticleEffect.h"
#include "kestavel/threedee/ThreeDeeFrameBuffer.h"
#include "sdl/SDLWrapper.h"
#include "tools/Clock.h"

namespace quilmar::render {

using zun::kestavel::Map;

namespace {

// A figure drawn with the demo world's chest model, stepping a tile to and fro.
class Figure : public zun::kestavel::Character {
public:
    // Every figure is given the same model pointer loaded once in the constructor.
    Figure(int64_t figureId, std::shared_ptr<zun::kestavel::Model> sprite) : Character(figureId) {
        model = std::move(sprite);
        movable = true;
    }
};

}  // namespace

// Engine time moves only when frame() adds `clockStep`, so runs with the same seed see the same
// times.
int64_t DemoScene::clock() { return time; }

DemoScene::DemoScene(int32_t figureCount, uint32_t seed) {
    time = START_TIME;
    zun::tools::Clock::setSourceForTests(&DemoScene::clock);
    quilmar::core::math::FastMath::RND().setSeed(static_cast<int64_t>(seed));
    zun::kestavel::IO::loadWorld();
    auto loaded = std::dynamic_pointer_cast<Map>(quilmar::core::World::getWorld().getMap(0));
    // `map` stays null here, which is what ready() reports.
    if (!loaded || !loaded->getArchive() || !loaded->getTileView()) return;

    screen = std::make_unique<zun::kestavel::ScreenBuffer>(1024, 768, 32);
    root = std::make_shared<zun::gui::KWContainer>(screen.get());
    root->setBounds(0, 0, 1024, 768);
    engine = zun::kestavel::Kestavel::getEngine();
    engine->resetForTests();
    // The frame counter picks the lighting's sample pattern: start it afresh too.
    zun::kestavel::ScreenBuffer::frameCnt = 0;
    // These statics carry over from earlier scenes or runs, so each is set back to a fixed start.
    Map::isPlayerOccluded = false;
    Map::softScroll = true;
    Map::currentMapIndex = 0;
    Map::restPlayerX = Map::restPlayerY = Map::restPlayerZ = 0;
    root->add(engine);
    engine->setBounds(0, 0, VIEW_WIDTH, VIEW_HEIGHT);
    auto player = engine->getPlayer();
    // setPos reads Map::now, so it must match the scene clock first.
    Map::now = time;
    // If setPos reports failure, forcePos places the player on the tile anyway.
    if (!player->setPos(0, PLAYER_X, PLAYER_Z, true)) player->forcePos(0, PLAYER_X, PLAYER_Z, 0);

    auto sprite = zun::kestavel::Model::loadModel("data/models/items/chest.mdl");
    auto& items = zun::kestavel::ItemType::getItems();
    for (int32_t i = 0; i < figureCount; ++i) {
        auto figure = std::make_shared<Figure>(1000 + i, sprite);
        // Figures sit ten to a row, two tiles apart in x and three apart in z. For example, i = 13
        // gives x = 60 − 7 + 3·2 = 59 and z = 60 − 7 + 1·3 = 56.
        const auto x = static_cast<int16_t>(PLAYER_X - 7 + (i % 10) * 2);
        const auto z = static_cast<int16_t>(PLAYER_Z - 7 + (i / 10) * 3);
        if (!figure->setPos(0, x, z, true)) figure->forcePos(0, x, z, 0);
        items.add(figure);
        figures.push_back(figure);
    }
    // `map` is set only once everything else is in place, so ready() is true only for a complete
    // scene.
    map = loaded;
    map->forceRedraw();
}

DemoScene::~DemoScene() {
    auto& items = zun::kestavel::ItemType::getItems();
    // The registry is shared, so a later scene would otherwise still find these items.
    for (const auto& figure : figures) items.remove(*figure);
    for (const auto& item : standing) items.remove(*item);
    if (root && engine) {
        // The engine view outlives this scene: it must not keep the scene's root as parent.
        root->remove(engine.get());
        engine->setParent(nullptr);
        engine->setScreenBuffer(nullptr);
    }
    zun::tools::Clock::setSourceForTests(nullptr);
}

void DemoScene::frame() {
    time += clockStep;
    zun::kestavel::ScreenBuffer::frameCnt++;
    engine->paint(*screen);
}

void DemoScene::stepPlayer(int16_t dx) {
    Map::now = time;
    auto player = engine->getPlayer();
    player->setPos(true, player->getWIndex(), static_cast<int16_t>(player->getXIndex() + dx), player->getZIndex(),
                   player->getY());
}

void DemoScene::stepFigures() {
    Map::now = time;
    for (const auto& figure : figures)
        figure->setPos(true, figure->getWIndex(), static_cast<int16_t>(figure->getXIndex() + walkDirection),
                       figure->getZIndex(), figure->getY());
    // Flipping the direction makes the next call step the figures back, so they swing between two
    // tiles.
    walkDirection = -walkDirection;
}

void DemoScene::addStandingCharacters(int32_t n) {
    constexpr int16_t SIDE = 13;
    for (int32_t i = 0; i < n; ++i) {
        auto character = zun::kestavel::ItemType::getInstance(100000 + i, 1);
        if (!character) return;
        // SIDE / 2 = 6, so i = 14 lands on (55, 55). From i = 169 the tiles repeat, putting
        // several characters on one tile.
        const auto x = static_cast<int16_t>(PLAYER_X - SIDE / 2 + i % SIDE);
        const auto z = static_cast<int16_t>(PLAYER_Z - SIDE / 2 + i / SIDE % SIDE);
        character->setPos(true, 0, x, z, 0);
        standing.push_back(character);
    }
}

void DemoScene::addLights(int32_t n) {
    // All lights go into the player's cell, though their positions spread 1.5 apart from −12: i =
    // 17 gives (49.5, 49.5).
    auto cell = map->getArchive()->getEntry(PLAYER_X, PLAYER_Z);
    if (!cell) return;
    for (int32_t i = 0; i < n; ++i) {
        const float x = static_cast<float>(PLAYER_X - 12 + (i % 16) * 1.5);
        const float z = static_cast<float>(PLAYER_Z - 12 + (i / 16) * 1.5);
        cell->getLights().push_back(std::make_shared<zun::kestavel::lighting::Light>(
            x, 40.0f, z, static_cast<int16_t>(255), static_cast<int16_t>(128 + i % 128), static_cast<int16_t>(64),
            static_cast<int16_t>(120)));
    }
}

void DemoScene::addEffects(int32_t n) {
    auto cell = map->getArchive()->getEntry(PLAYER_X, PLAYER_Z);
    if (!cell) return;
    std::vector<std::shared_ptr<zun::kestavel::particles::ParticleEffect>> originals;
    // Every 32nd tile is scanned row by row. The scan stops after the first z row that yields any
    // effect.
    for (int16_t z = 0; z < map->getDepth() && originals.empty(); z += 32)
        for (int16_t x = 0; x < map->getWidth(); x += 32)
            if (auto other = map->getArchive()->getEntry(x, z))
                for (const auto& effect : other->getParticles())
                    if (effect) originals.push_back(effect);
    if (originals.empty()) return;
    for (int32_t i = 0; i < n; ++i) {
        // The sources are cycled by modulo. Each copy is deep, so setting its position leaves the
        // source unchanged.
        auto effect = originals[static_cast<size_t>(i) % originals.size()]->deepCopy();
        if (!effect) continue;
        effect->x = static_cast<float>(PLAYER_X - 12 + (i % 16) * 1.5);
        effect->z = static_cast<float>(PLAYER_Z - 12 + (i / 16) * 1.5);
        cell->getParticles().push_back(effect);
    }
}

void DemoScene::forceFullRedraw() { map->forceRedraw(); }

uint64_t DemoScene::checksum() const {
    // These are the 64-bit FNV-1a offset basis and prime. Each pixel is hashed from its low byte
    // to its high byte.
    uint64_t hash = 1469598103934665603ull;
    for (int32_t y = 0; y < VIEW_HEIGHT; ++y)
        for (int32_t x = 0; x < VIEW_WIDTH; ++x) {
            const uint32_t pixel = screen->getPixel(x, y);
            for (int b = 0; b < 4; ++b) hash = (hash ^ ((pixel >> (8 * b)) & 0xFFu)) * 1099511628211ull;
        }
    return hash;
}

bool DemoScene::writeTGA(const std::string& path) const {
    return quilmar::sdl::SDLWrapper::saveTGAImage(screen->sdlSurfacePtr, path);
}

}  // namespace quilmar::render
