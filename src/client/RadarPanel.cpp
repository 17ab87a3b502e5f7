/*
 * Draws the mini map around the local player every frame. paint finds the player's map and lets
 * updateSegments keep up to four overview squares: the player's own square and the neighbours on
 * the side the player is nearer. It reloads the background colour only when the map index changes,
 * then blits the squares, the visible characters and the player's cross, with the player at the
 * panel centre. segments holds the squares drawn now, while tmpSegments is scratch space for the
 * next set and is emptied after each update.
 */
#include "client/RadarPanel.h"

#include <filesystem>
#include <system_error>

#include "client/GUIConstants.h"
#include "core/World.h"
#include "image/Bitmap.h"
#include "kestavel/FrameBuffer.h"
#include "kestavel/IO.h"
#include "kestavel/ItemType.h"
#include "kestavel/Kestavel.h"
#include "kestavel/Map.h"
#include "kestavel/OverviewMapSegment.h"
#include "kestavel/Player.h"
#include "tools/IOTools.h"
#include "tools/Logger.h"

namespace quilmar::client {

using zun::kestavel::FrameBuffer;
using zun::kestavel::Map;
using zun::kestavel::OverviewMapSegment;
using zun::tools::Logger;

RadarPanel::RadarPanel() {
    setLayoutManager(nullptr);
    setBorder(GUIConstants::PANEL_BORDER());
    setBgColor(OverviewMapSegment::NIRVANA);
    setBounds(900, 650, WIDTH, HEIGHT);
}

void RadarPanel::paint(FrameBuffer& buf) {
    repaint();
    KWContainer::paint(buf);
    // Clipping to the panel keeps squares and dots that reach past its edges off the rest of the
    // screen.
    buf.setClipRect(*this);
    auto player = zun::kestavel::Kestavel::getEngine()->getPlayer();
    const auto& world = quilmar::core::World::getWorld();
    // With no player, or a player outside the world, only the container itself is drawn.
    if (!player || !world.isItemInsideWorld(player.get())) return;
    auto map = std::dynamic_pointer_cast<Map>(world.getMap(player->getWIndex()));
    if (!map) return;
    const int32_t x = player->getXIndex(), z = player->getZIndex();
    updateSegments(*map, x, z);
    // The colour is read only on a change of map, because reading it loads an image file.
    if (lastMapIndex != player->getWIndex()) {
        updateBackgroundColor(*map);
        lastMapIndex = player->getWIndex();
    }
    const int32_t cx = getAbsX() + getWidth() / 2, cy = getAbsY() + getHeight() / 2;
    // The offset moves the player's tile to the centre: if the panel's absolute x is 900 and its
    // width is 124, then cx is 962, and a player at x 500 gives ox 462, so tile 510 lands at 972.
    const int32_t ox = cx - x, oy = cy - z;
    for (const Segment& segment : segments) {
        // Empty entries and squares without a bitmap are skipped.
        if (!segment || !segment->getBitmap()) continue;
        buf.blitBitmap(ox + segment->getX(), oy + segment->getY(), *segment->getBitmap(), 255);
    }
    drawItems(*map, buf, ox, oy);
    drawPlayer(buf, cx, cy);
}

void RadarPanel::updateSegments(const Map& map, int32_t x, int32_t z) {
    // Clearing the MASK bits gives the origin of the square that holds the player; the HALF_SIZE
    // bit of each coordinate picks whether the neighbour lies one SIZE ahead or one SIZE behind.
    const int32_t sx = x & ~OverviewMapSegment::MASK, sz = z & ~OverviewMapSegment::MASK;
    const int32_t nx = (x & OverviewMapSegment::HALF_SIZE) != 0 ? sx + OverviewMapSegment::SIZE
                                                                 : sx - OverviewMapSegment::SIZE;
    const int32_t nz = (z & OverviewMapSegment::HALF_SIZE) != 0 ? sz + OverviewMapSegment::SIZE
                                                                 : sz - OverviewMapSegment::SIZE;
    // The slots hold, in order, the player's square, the x neighbour, the z neighbour and the
    // diagonal; any of them is empty when it falls outside the map.
    tmpSegments[0] = setSegment(map, sx, sz);
    tmpSegments[1] = setSegment(map, nx, sz);
    tmpSegments[2] = setSegment(map, sx, nz);
    tmpSegments[3] = setSegment(map, nx, nz);
    // Squares that dropped out of view are unloaded. The ones still in view were already reused by
    // setSegment's lookup in segments, so that lookup must run before segments is replaced.
    for (Segment& segment : segments) {
        if (segment && !getByIndex(segment->getIndex(), tmpSegments)) segment->unload();
    }
    segments = tmpSegments;
    // Emptying the scratch array leaves segments as the only holder of these squares within the
    // panel.
    tmpSegments.fill(nullptr);
}

RadarPanel::Segment RadarPanel::setSegment(const Map& map, int32_t sx, int32_t sz) {
    // Squares beyond the 16-bit tile range are off every map.
    if (sx < INT16_MIN || sx > INT16_MAX || sz < INT16_MIN || sz > INT16_MAX) return nullptr;
    if (!map.isPointInsideMap(static_cast<int16_t>(sx), static_cast<int16_t>(sz))) return nullptr;
    // The index combines the map index and the square's origin, so a square already on screen is
    // returned instead of being built again.
    if (Segment kept = getByIndex(OverviewMapSegment::calcIndex(map.getMapIndex(), sx, sz), segments)) return kept;
    return std::make_shared<OverviewMapSegment>(map, sx, sz);
}

RadarPanel::Segment RadarPanel::getByIndex(int32_t index, const Segments& array) {
    for (const Segment& segment : array) {
        if (segment && segment->getIndex() == index) return segment;
    }
    return nullptr;
}

void RadarPanel::updateBackgroundColor(const Map& map) {
    // The path is the map's file name without its extension, followed by the overview suffix.
    const std::string path = zun::tools::IOTools::getFilePathWithoutExt(map.getName()) + "_overview_0x0.png";
    std::error_code error;
    // The error_code overload makes a failing check return false instead of throwing, so such a
    // path is logged and skipped like a missing file.
    if (!std::filesystem::exists(path, error)) {
        Logger::println("total bummer, overview map segement not found: " + path, Logger::ERROR);
        return;
    }
    auto image = zun::kestavel::IO::readImage(path, false);
    if (!image) return;
    bool found = false;
    // Rows are scanned top to bottom, and the found flag stops the outer loop; when no pixel has
    // alpha, the background keeps its previous colour.
    for (int32_t y = 0; y < image->height && !found; ++y) {
        for (int32_t x = 0; x < image->width; ++x) {
            const uint32_t pixel = image->getPixel(x, y);
            // The top byte is taken as alpha, so the first pixel with any alpha at all is used.
            if ((pixel >> 24) != 0) {
                setBgColor(pixel);
                found = true;
                break;
            }
        }
    }
    // The image is needed only for this one colour, so it is unloaded right away.
    image->unload();
}

void RadarPanel::drawItems(const Map& map, FrameBuffer& buf, int32_t ox, int32_t oy) {
    auto player = zun::kestavel::Kestavel::getEngine()->getPlayer();
    if (!player) return;
    for (const auto& item : zun::kestavel::ItemType::getItems()) {
        // Only items on this map, inside its bounds, other than the player and visible to the
        // player get a dot.
        if (!item || item->getWIndex() != map.getMapIndex()) continue;
        if (!map.isPointInsideMap(item->getXIndex(), item->getZIndex())) continue;
        // The player is left out here because drawPlayer marks it at the centre.
        if (item.get() == static_cast<zun::kestavel::Item*>(player.get())) continue;
        if (!player->isVisible(*item)) continue;
        uint32_t color;
        if (item->isMonster()) color = MONSTER_COLOR;
        else if (item->isAnimal()) color = ANIMAL_COLOR;
        else if (item->isNPC()) color = NPC_COLOR;
        else if (item->isPlayer()) color = OTHER_PLAYER_COLOR;
        else continue;
        // Each dot is 3 by 3 and centred on the item's tile: tile 510 with ox 462 covers columns
        // 971 to 973.
        buf.fillRect(ox + item->getXIndex() - 1, oy + item->getZIndex() - 1, 3, 3, color);
    }
}

void RadarPanel::drawPlayer(FrameBuffer& buf, int32_t cx, int32_t cy) {
    // The centre pixel and its four diagonal neighbours form an X.
    buf.setPixel(cx, cy, PLAYER_COLOR);
    buf.setPixel(cx + 1, cy + 1, PLAYER_COLOR);
    buf.setPixel(cx - 1, cy + 1, PLAYER_COLOR);
    buf.setPixel(cx + 1, cy - 1, PLAYER_COLOR);
    buf.setPixel(cx - 1, cy - 1, PLAYER_COLOR);
}

}  // namespace quilmar::client
