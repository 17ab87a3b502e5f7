#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Karmastone.h"
#include "core/interfaces/MapInterface.h"
#include "core/math/TileView.h"
#include "kestavel/lighting/Sun.h"
#include "tools/parser/BlockListener.h"

namespace quilmar::core {
class MapEntryCore;
}

namespace zun::kestavel {

class MapArchive;
class Model;

// One map of the world, read from its map file (a block file): size and
// version, projection, sun, karma stones and the archive with its cells.
// Registered in the World registry under its map index. Also holds the
// class-wide frame figures of the map drawing.
class Map : public quilmar::core::interfaces::MapInterface,
            public zun::tools::parser::BlockListener,
            public std::enable_shared_from_this<Map> {
public:
    static constexpr int32_t DEFAULT_UX = 44;
    static constexpr int32_t DEFAULT_UY = -12;
    static constexpr int32_t DEFAULT_VX = 24;
    static constexpr int32_t DEFAULT_VY = 22;
    static constexpr float DEFAULT_ZOOM_FACTOR = 3.0f;
    static constexpr float DEFAULT_GRID_SIZE = 17.0f;
    static constexpr int32_t MIN_WIDTH = 16;
    static constexpr int32_t MAX_WIDTH = 32767;
    static constexpr int32_t DEFAULT_WIDTH = 128;
    static constexpr int32_t MIN_DEPTH = 16;
    static constexpr int32_t MAX_DEPTH = 32767;
    static constexpr int32_t DEFAULT_DEPTH = 128;
    static constexpr const char* DEFAULT_NAME = "Unnamed";

    // The engine clock: ms since the epoch, taken when the map drawing of a frame starts.
    static inline int64_t now = 0;
    // The local player is hidden behind scenery and drawn through it (x-ray).
    static inline bool isPlayerOccluded = false;
    // The height found by the last pointer query of the map.
    static inline int32_t clickedZ = 0;
    // Scroll remainders: the part of the player's screen offset not yet taken
    // up by scrolling the planes.
    static inline int32_t restPlayerX = 0;
    static inline int32_t restPlayerY = 0;
    static inline int32_t restPlayerZ = 0;
    // The local player's tile coordinates along map x and map z and its height,
    // stored by the frame pipeline; particles are placed relative to them.
    static inline float playerU = 0.0f;
    static inline float playerV = 0.0f;
    static inline int32_t playerW = 0;
    static inline int16_t currentMapIndex = 0;
    static inline bool softScroll = true;
    static inline bool isServerMap = false;

    // The active particles of the particle effects queued for the current frame.
    static int32_t getNumParticles() { return numParticles; }

    // Kept by the frame pipeline as it queues the frame's particle effects.
    static inline int32_t numParticles = 0;

    // Logs "zun.kestavel.Map.readMap(path)", makes the map, registers it in
    // the World registry (replacing a map of the same index) and parses the
    // file; a broken file leaves the map with what was read before the error.
    static std::shared_ptr<Map> readMap(int16_t index, const std::string& path);

    // An empty map with that index and name; readMap registers it.
    Map(int16_t index, std::string path);

    void newBlock(std::shared_ptr<zun::tools::parser::Block> block) override;
    void parseHeader(const zun::tools::parser::Block& block);
    void parseView(const zun::tools::parser::Block& block);
    void parseArchive(const zun::tools::parser::Block& block);
    void parseSun(const zun::tools::parser::Block& block);
    void parseKarma(const zun::tools::parser::Block& block);
    void parseItems(const zun::tools::parser::Block&) {}
    void parseGroups(const zun::tools::parser::Block&) {}

    int32_t getVersion() const { return version; }
    // The number in text from its third character on.
    static int32_t getVersion(const std::string& text);
    const std::string& getName() const { return name; }
    int32_t getWidth() const { return width; }
    int32_t getDepth() const { return depth; }
    int16_t getMapIndex() const override { return mapIndex; }
    const std::shared_ptr<MapArchive>& getArchive() const { return archive; }
    // The projection; null until the view block was read.
    const quilmar::core::math::TileView* getTileView() const { return tileView ? &*tileView : nullptr; }
    const std::shared_ptr<lighting::Sun>& getSun() const { return sun; }
    const std::vector<quilmar::core::Karmastone>& getKarmastones() const { return karmastones; }

    // Zoom x grid size of the projection (0 without one).
    float getTileSize() const override;
    int32_t getUx() const;
    int32_t getUy() const;
    int32_t getVx() const;
    int32_t getVy() const;
    float getNormU() const;
    float getNormV() const;
    float getNormVInv() const;
    float getScreenDet() const;
    int32_t getTileWidth() const;
    int32_t getTileHeight() const;
    int32_t getWx() const { return 0; }
    int32_t getWy() const { return 1; }
    std::array<float, 2> screenToMap(float x, float y) const;
    std::array<float, 2> mapToScreen(float u, float v) const;

    // The tile column at (x, z) from the archive, loading its cell; null off the map.
    std::shared_ptr<quilmar::core::TileStack> getFloors(int16_t x, int16_t z) override;
    bool isPointInsideMap(int16_t x, int16_t z) const override;
    // Forgets the drawn state so that the next frame redraws the whole map.
    void forceRedraw() override;
    int32_t getMaxKarmaValue(int16_t x, int16_t z) const override;

    // Halves away from zero; saturates; NaN gives 0.
    static int32_t round(float x);
    // 63 for an item, 137 for any other map entry.
    static int32_t getMinAlpha(const quilmar::core::MapEntryCore& entry);
    // Whether no tile of the model placed at (x, z) lies on the map.
    bool isCompleteleyOutside(const Model& model, int32_t x, int32_t z) const;

    bool parseOnlyGroups = false;
    bool clearBackgrounds = false;

private:
    int32_t version = 0;
    std::string name;
    int32_t width = 0;
    int32_t depth = 0;
    std::optional<quilmar::core::math::TileView> tileView;
    std::shared_ptr<lighting::Sun> sun;
    std::shared_ptr<MapArchive> archive;
    int16_t mapIndex;
    std::vector<quilmar::core::Karmastone> karmastones;
};

}  // namespace zun::kestavel
