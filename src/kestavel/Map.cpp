/*
 * Builds a map either from a block file, read through BlockParser with the map as its block
 * listener, or directly through create with a given view and sun. newBlock sends each block to a
 * parser by its name, filling the header sizes, the tile view, the archive, the sun, the karma
 * stones and the groups. The screen-geometry getters answer 0 until a view exists. The static
 * helpers mark entries for redraw on the engine's colour plane and cull models and tiles that lie
 * outside the map or the plane.
 */
#include "kestavel/Map.h"

#include <algorithm>
#include <cmath>

#include "core/KarmaParser.h"
#include "core/MapEntryCore.h"
#include "core/World.h"
#include "core/math/Matrix.h"
#include "core/util/TextTokens.h"
#include "kestavel/FrameBuffer.h"
#include "kestavel/Kestavel.h"
#include "kestavel/MapArchive.h"
#include "kestavel/MapArchiveEntry.h"
#include "kestavel/Player.h"
#include "kestavel/Model.h"
#include "kestavel/particles/ParticleEffect.h"
#include "kestavel/threedee/ThreeDeeFrameBuffer.h"
#include "tools/Convert.h"
#include "tools/Exception.h"
#include "tools/FunctionName.h"
#include "tools/IOTools.h"
#include "tools/Logger.h"
#include "tools/NumberParser.h"
#include "tools/parser/Block.h"
#include "tools/parser/BlockParser.h"

namespace zun::kestavel {

using zun::tools::IllegalArgumentException;
using zun::tools::NumberParser;
using zun::tools::parser::Block;
using zun::tools::parser::BlockEntry;

namespace {

// Three floats separated by blanks or tabs.
std::array<float, 3> readTriple(const Block& block, std::string_view key) {
    const std::string text = block.getRequiredEntry(key).getString();
    // Repeated separators give empty tokens, which are dropped, so "1  0\t0" still yields three
    // numbers.
    auto parts = quilmar::core::util::TextTokens::split(text, " \t");
    std::vector<std::string_view> numbers;
    for (auto part : parts)
        if (!part.empty()) numbers.push_back(part);
    if (numbers.size() != 3)
        throw zun::tools::NumberFormatException(block.getName() + ": \"" + std::string(key) + "\" needs three numbers");
    return {NumberParser::parseFloat(numbers[0]), NumberParser::parseFloat(numbers[1]),
            NumberParser::parseFloat(numbers[2])};
}

bool endsWith(const std::string& text, std::string_view end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

std::shared_ptr<Map> Map::readMap(int16_t index, const std::string& path) {
    zun::tools::Logger::println(zun::tools::FunctionName::of() + "(" + path + ")", zun::tools::Logger::INFO);
    // The map is added to the world before parsing, so blocks handled during parse() belong to a
    // map the world already knows.
    auto map = std::make_shared<Map>(index, path);
    quilmar::core::World::getWorld().add(map);
    zun::tools::parser::BlockParser parser(path);
    parser.addBlockListener(map.get());
    parser.parse();
    return map;
}

Map::Map(int16_t index, std::string path) : name(std::move(path)), mapIndex(index) {}

// A map built this way reads only the Groups blocks and skips every other block.
Map::Map() { parseOnlyGroups = true; }

Map::Map(std::string mapName, int32_t mapWidth, int32_t mapDepth, const quilmar::core::math::TileView& view,
         std::shared_ptr<lighting::Sun> mapSun)
    : name(std::move(mapName)), width(mapWidth), depth(mapDepth), tileView(view), sun(std::move(mapSun)) {
    // The phong map is computed from this view, just as when a View block is parsed.
    threedee::ThreeDeeFrameBuffer::calcPhongMap(tileView->getView());
}

std::shared_ptr<Map> Map::create(std::string mapName, int32_t mapWidth, int32_t mapDepth,
                                 const quilmar::core::math::TileView& view, std::shared_ptr<lighting::Sun> mapSun) {
    // Every other map is cleared out of the world first, so the new map is the only one in it.
    quilmar::core::World::getWorld().clear();
    auto map = std::make_shared<Map>(std::move(mapName), mapWidth, mapDepth, view, std::move(mapSun));
    quilmar::core::World::getWorld().add(map);
    return map;
}

void Map::newBlock(std::shared_ptr<Block> block) {
    if (!block) return;
    const std::string& blockName = block->getName();
    if (parseOnlyGroups) {
        if (endsWith(blockName, "Groups")) parseGroups(*block);
        return;
    }
    // Header must match exactly; every other kind is chosen by name suffix, the first suffix that
    // matches wins, and a block matching none is ignored.
    if (blockName == "Header") {
        parseHeader(*block);
    } else if (endsWith(blockName, "View")) {
        parseView(*block);
    } else if (endsWith(blockName, "Archive")) {
        // The archive is built with the width, depth and version read so far, so a Header block
        // must come before it.
        parseArchive(*block);
    } else if (endsWith(blockName, "Sun")) {
        parseSun(*block);
    } else if (endsWith(blockName, "Items")) {
        parseItems(*block);
    } else if (endsWith(blockName, "Karma")) {
        parseKarma(*block);
    } else if (endsWith(blockName, "Groups")) {
        parseGroups(*block);
    }
}

int32_t Map::getVersion(const std::string& text) {
    if (text.size() < 2) throw zun::tools::NumberFormatException("version \"" + text + "\" is too short");
    // The first two characters are skipped and the rest is parsed as an integer; text shorter than
    // two characters throws.
    return NumberParser::parseInt(std::string_view(text).substr(2));
}

void Map::parseHeader(const Block& block) {
    // All three values are read before any field is set, so a failing read leaves width, depth and
    // version unchanged.
    const int32_t v = getVersion(block.getRequiredEntry("version").getString());
    const int32_t w = block.getRequiredEntry("width").getIntValue();
    const int32_t d = block.getRequiredEntry("depth").getIntValue();
    version = v;
    width = w;
    depth = d;
}

void Map::parseView(const Block& block) {
    const float gridSize = block.getRequiredEntry("gridSize").getFloatValue();
    const float zoom = block.getRequiredEntry("zoom").getFloatValue();
    const auto x = readTriple(block, "x");
    const auto y = readTriple(block, "y");
    const auto z = readTriple(block, "z");
    quilmar::core::math::Matrix view(x[0], x[1], x[2], y[0], y[1], y[2], z[0], z[1], z[2], 0.0f, 0.0f, 0.0f);
    const quilmar::core::math::TileView candidate(view, gridSize, zoom);
    // Steps beyond MAX_TILE_STEP would carry the screen arithmetic of a large map past 32 bits.
    for (int32_t step : {candidate.getUx(), candidate.getUy(), candidate.getVx(), candidate.getVy()}) {
        if (step > MAX_TILE_STEP || step < -MAX_TILE_STEP)
            throw zun::tools::NumberFormatException(block.getName() + ": tile step " + std::to_string(step) +
                                                    " of the view lies outside -" + std::to_string(MAX_TILE_STEP) +
                                                    " .. " + std::to_string(MAX_TILE_STEP));
    }
    // The view replaces the old one only after all four steps have passed the check.
    tileView.emplace(candidate);
    threedee::ThreeDeeFrameBuffer::calcPhongMap(tileView->getView());
}

void Map::parseArchive(const Block& block) {
    const std::string archiveName = zun::tools::IOTools::removeQuotes(block.getRequiredEntry("archive").getString());
    const std::string tocName = zun::tools::IOTools::removeQuotes(block.getRequiredEntry("TOC").getString());
    archive = std::make_shared<MapArchive>(archiveName, tocName, width, depth, version);
}

void Map::parseSun(const Block& block) {
    const float x = block.getRequiredEntry("x").getFloatValue();
    const float y = block.getRequiredEntry("y").getFloatValue();
    const float z = block.getRequiredEntry("z").getFloatValue();
    const int16_t ar = block.getRequiredEntry("ar").getShortValue();
    const int16_t ag = block.getRequiredEntry("ag").getShortValue();
    const int16_t ab = block.getRequiredEntry("ab").getShortValue();
    const int16_t dr = block.getRequiredEntry("dr").getShortValue();
    const int16_t dg = block.getRequiredEntry("dg").getShortValue();
    const int16_t db = block.getRequiredEntry("db").getShortValue();
    const int16_t shadow = block.getRequiredEntry("shadow").getShortValue();
    const BlockEntry* local = block.getEntry("localFactor");
    // localFactor is the only optional entry and defaults to 255.
    const int16_t localFactor = local ? local->getShortValue() : 255;
    if (x == 0 && y == 0 && z == 0)
        zun::tools::Logger::println(block.getName() + ": the sun's direction 0 0 0 points nowhere; the sun of map " +
                                        name + " gives its ambient light only",
                                    zun::tools::Logger::ERROR);
    // A sun is made even with a zero direction; only the error above marks it.
    sun = std::make_shared<lighting::Sun>(x, y, z, ar, ag, ab, dr, dg, db, shadow, localFactor);
}

void Map::parseKarma(const Block& block) {
    const std::string file = zun::tools::IOTools::removeQuotes(block.getRequiredEntry("karma").getString());
    quilmar::core::KarmaParser parser(file, karmastones);
}

// The tile size is zoom × gridSize; without a view this getter and all those below answer 0.
float Map::getTileSize() const { return tileView ? tileView->getZoomFactor() * tileView->getGridSize() : 0.0f; }
int32_t Map::getUx() const { return tileView ? tileView->getUx() : 0; }
int32_t Map::getUy() const { return tileView ? tileView->getUy() : 0; }
int32_t Map::getVx() const { return tileView ? tileView->getVx() : 0; }
int32_t Map::getVy() const { return tileView ? tileView->getVy() : 0; }
float Map::getNormU() const { return tileView ? tileView->getNormU() : 0.0f; }
float Map::getNormV() const { return tileView ? tileView->getNormV() : 0.0f; }
float Map::getNormVInv() const { return tileView ? tileView->getNormVInv() : 0.0f; }
float Map::getScreenDet() const { return tileView ? tileView->getScreenDet() : 0.0f; }
int32_t Map::getTileWidth() const { return tileView ? tileView->getTileWidth() : 0; }
int32_t Map::getTileHeight() const { return tileView ? tileView->getTileHeight() : 0; }

std::array<float, 2> Map::screenToMap(float x, float y) const {
    return tileView ? tileView->screenToMap(x, y) : std::array<float, 2>{0.0f, 0.0f};
}

std::array<float, 2> Map::mapToScreen(float u, float v) const {
    return tileView ? tileView->mapToScreen(u, v) : std::array<float, 2>{0.0f, 0.0f};
}

std::shared_ptr<quilmar::core::TileStack> Map::getFloors(int16_t x, int16_t z) {
    return archive ? archive->getFloors(x, z) : nullptr;
}

bool Map::isPointInsideMap(int16_t x, int16_t z) const { return x >= 0 && x < width && z >= 0 && z < depth; }

void Map::forceRedraw() {
    // The whole colour plane is drawn afresh on the next frame.
    if (FrameBuffer* fb = Kestavel::getEngine()->getDiffuseBuffer()) fb->markDirtyRegion(0, 0, fb->width, fb->height);
}

void Map::markEntryOnMap(int32_t index, quilmar::core::MapEntryCore& entry) {
    auto engine = Kestavel::getEngine();
    FrameBuffer* fb = engine->getDiffuseBuffer();
    if (fb == nullptr) return;
    // A negative index stands for the map the player is on.
    if (index < 0) index = engine->getPlayer()->getWIndex();
    auto map = std::dynamic_pointer_cast<Map>(quilmar::core::World::getWorld().getMap(index));
    // Entries of a map that is not a Map are not marked.
    if (map) map->markModelEntry(entry, *fb, nullptr);
}

int32_t Map::getMaxKarmaValue(int16_t x, int16_t z) const {
    int32_t best = 0;
    // best starts at 0, so with no stones, or only negative values, the answer is 0.
    for (const auto& stone : karmastones) best = std::max(best, stone.getValue(x, z));
    return best;
}

int32_t Map::getMinAlpha(const quilmar::core::MapEntryCore& entry) { return entry.isItem() ? 63 : 137; }

bool Map::isCompleteleyOutside(const Model& model, int32_t x, int32_t z) const {
    const int64_t left = std::max<int64_t>(x, 0);
    // The bounds are taken in 64 bits and clipped to the map, so large positions or sizes cannot
    // overflow.
    const int64_t right = std::min<int64_t>(int64_t{x} + model.getWidth(), width);
    const int64_t top = std::max<int64_t>(int64_t{z} + model.getDepth() - model.getShadowDepth(), 0);
    const int64_t bottom = std::min<int64_t>(int64_t{z} + model.getDepth() - model.getShadowDepth() + model.getDepth(), depth);
    // The model is outside when the clipped range is empty in either direction.
    return right - left <= 0 || bottom - top <= 0;
}

bool Map::isEntryCompletelyOutside(const MapArchiveEntry&, const FrameBuffer& fbDiffuse, int32_t x0, int32_t y0,
                                   int32_t ux, int32_t uy, int32_t vx, int32_t vy) {
    constexpr int64_t SIDE = MapArchiveEntry::GRID_SIZE;
    // The four corners; the parallelogram is outside when its bounding box is.
    const int64_t xs[4] = {x0, x0 + SIDE * ux, x0 + SIDE * vx, x0 + SIDE * (int64_t{ux} + vx)};
    const int64_t ys[4] = {y0, y0 + SIDE * uy, y0 + SIDE * vy, y0 + SIDE * (int64_t{uy} + vy)};
    const auto [minX, maxX] = std::minmax({xs[0], xs[1], xs[2], xs[3]});
    const auto [minY, maxY] = std::minmax({ys[0], ys[1], ys[2], ys[3]});
    return maxX < 0 || minX >= fbDiffuse.width || maxY < 0 || minY >= fbDiffuse.height;
}

int32_t Map::getNumParticles() {
    int32_t sum = 0;
    for (int32_t i = 0; i < numParticles; ++i) {
        // Only the first numParticles slots are summed, and empty slots are skipped.
        if (particles[i]) sum += particles[i]->getActiveParticles();
    }
    return sum;
}

}  // namespace zun::kestavel
