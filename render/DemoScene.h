#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zun::gui {
class KWContainer;
}

namespace zun::kestavel {
class Character;
class Item;
class Kestavel;
class Map;
class ScreenBuffer;
}  // namespace zun::kestavel

namespace quilmar::render {

// The demo world (data written by quilmar_sampledata, read from the working
// folder) drawn headless: a 1024 x 768 screen buffer of its own with the
// engine view (1024 x 650) in its root container, the local player on the
// demo map and a number of figures (chests stepping to and fro), under an
// engine clock that only advances by a fixed step per frame and a fixed
// random seed.
class DemoScene {
public:
    static constexpr int64_t START_TIME = 1700000000000;
    static constexpr int64_t FRAME_STEP = 40;
    static constexpr int32_t VIEW_WIDTH = 1024;
    static constexpr int32_t VIEW_HEIGHT = 650;
    static constexpr int16_t PLAYER_X = 60;
    static constexpr int16_t PLAYER_Z = 60;

    // Loads the world and places the player and figures; ready() tells whether it worked.
    DemoScene(int32_t figures, uint32_t seed);
    ~DemoScene();
    DemoScene(const DemoScene&) = delete;
    DemoScene& operator=(const DemoScene&) = delete;

    bool ready() const { return map != nullptr; }
    zun::kestavel::Map& getMap() const { return *map; }
    zun::kestavel::ScreenBuffer& getScreen() const { return *screen; }
    zun::kestavel::Kestavel& getEngine() const { return *engine; }
    const std::vector<std::shared_ptr<zun::kestavel::Character>>& getFigures() const { return figures; }
    const std::vector<std::shared_ptr<zun::kestavel::Item>>& getStanding() const { return standing; }
    int64_t getTime() const { return time; }

    // Advances the clock one step and paints the engine view into the screen buffer.
    void frame();
    // The clock advances by step ms per frame from now on (0 freezes it).
    void setStep(int64_t step) { clockStep = step; }
    // Starts a one-tile step of the player along map x (+1 or -1).
    void stepPlayer(int16_t dx);
    // Starts a one-tile step of every figure, alternating direction.
    void stepFigures();
    // Adds n characters of the player's item type standing still on the 13 x 13
    // tiles around the player, several to a tile.
    void addStandingCharacters(int32_t n);
    // Adds n lights to the cells around the player, spread over the view.
    void addLights(int32_t n);
    // Adds n copies of the demo cells' particle effects around the player.
    void addEffects(int32_t n);
    // Marks the whole view dirty, as a new map or a resized view does.
    void forceFullRedraw();
    // FNV-1a over the view's pixels in the screen buffer.
    uint64_t checksum() const;
    // Writes the screen as an uncompressed 24-bit TGA file; false (the reason
    // logged) when it could not be written.
    bool writeTGA(const std::string& path) const;

    // The engine clock source used while a scene exists.
    static int64_t clock();

private:
    static inline int64_t time = START_TIME;

    std::unique_ptr<zun::kestavel::ScreenBuffer> screen;
    std::shared_ptr<zun::gui::KWContainer> root;
    std::shared_ptr<zun::kestavel::Kestavel> engine;
    std::shared_ptr<zun::kestavel::Map> map;
    std::vector<std::shared_ptr<zun::kestavel::Character>> figures;
    std::vector<std::shared_ptr<zun::kestavel::Item>> standing;
    int64_t clockStep = FRAME_STEP;
    int32_t walkDirection = 1;
};

}  // namespace quilmar::render
