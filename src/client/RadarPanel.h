#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "gui/KWContainer.h"

namespace zun::kestavel {
class FrameBuffer;
class Map;
class OverviewMapSegment;
}  // namespace zun::kestavel

namespace quilmar::client {

// The mini map in the lower right corner: the land around the local player at
// one pixel per tile from the map's overview images, a dot for every visible
// character and a white cross for the player. It redraws itself every frame.
class RadarPanel : public zun::gui::KWContainer {
public:
    using Segment = std::shared_ptr<zun::kestavel::OverviewMapSegment>;
    using Segments = std::array<Segment, 4>;

    static constexpr uint32_t PLAYER_COLOR = 0xFFFFFFFFu;
    static constexpr uint32_t MONSTER_COLOR = 0xFFFF0000u;
    static constexpr uint32_t ANIMAL_COLOR = 0xFFE7630Bu;
    static constexpr uint32_t NPC_COLOR = 0xFFFFFF00u;
    static constexpr uint32_t OTHER_PLAYER_COLOR = 0xFF00FF00u;
    static constexpr int32_t WIDTH = 124;
    static constexpr int32_t HEIGHT = 118;

    RadarPanel();

    void paint(zun::kestavel::FrameBuffer& buf) override;

    // The four overview squares drawn now (entries may be empty).
    const Segments& getSegments() const { return segments; }
    int16_t getLastMapIndex() const { return lastMapIndex; }

    // Keeps the player's square and its neighbours towards the half the player stands in.
    void updateSegments(const zun::kestavel::Map& map, int32_t x, int32_t z);
    // The square at (sx, sz): none outside the map, the kept one when in view, else a new one.
    Segment setSegment(const zun::kestavel::Map& map, int32_t sx, int32_t sz);
    static Segment getByIndex(int32_t index, const Segments& array);
    // The first pixel with alpha of the map's first overview image becomes the background.
    void updateBackgroundColor(const zun::kestavel::Map& map);
    void drawItems(const zun::kestavel::Map& map, zun::kestavel::FrameBuffer& buf, int32_t ox, int32_t oy);
    static void drawPlayer(zun::kestavel::FrameBuffer& buf, int32_t cx, int32_t cy);

private:
    Segments segments;
    Segments tmpSegments;
    // The map whose background colour is in use; -32768 takes the first map's colour.
    int16_t lastMapIndex = -32768;
};

}  // namespace quilmar::client
