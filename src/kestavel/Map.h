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
#include "core/math/Vector3D.h"
#include "kestavel/AlphaEntry.h"
#include "kestavel/EntryCells.h"
#include "kestavel/Occluders.h"
#include "kestavel/lighting/Sun.h"
#include "tools/Convert.h"
#include "tools/parser/BlockListener.h"

namespace quilmar::core {
class MapEntryCore;
namespace lists {
template <class T>
class IDSortedList;
}
}  // namespace quilmar::core

namespace quilmar::core::interfaces {
class ItemInterface;
}

namespace zun::image {
class Bitmap;
}

namespace zun::kestavel {

class Character;
class FrameBuffer;
class Item;
class MapArchive;
class MapArchiveEntry;
class Model;
class Player;
class TileIndex;
namespace lighting {
class Light;
class LightCells;
}  // namespace lighting
namespace particles {
class ParticleEffect;
}
namespace modelentries {
class IndoorTriggerModelEntry;
class ModelEntry;
class ShapeShifterModelEntry;
}  // namespace modelentries
namespace threedee {
struct Bone;
class Mesh;
class ThreeDeeFrameBuffer;
}  // namespace threedee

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

    // --- frame render state shared by the whole program (one map drawn per frame)
    static constexpr int32_t MAX_LIGHTS = 256;
    static constexpr int32_t MAX_PARTICLES = 256;
    // Caps on what the server can make live at once, far above what a game
    // sends; past one the extra is dropped. Effects and lights of one map cell
    // (its own and those put there), bullets in flight on one map.
    static constexpr int32_t MAX_CELL_PARTICLES = 128;
    static constexpr int32_t MAX_CELL_LIGHTS = 128;
    static constexpr int32_t MAX_BULLETS = 256;
    static constexpr int32_t INITIAL_MODEL_QUEUE_SIZE = 1024;
    static constexpr int32_t INITIAL_SHADOW_QUEUE_SIZE = 768;
    static constexpr int32_t INITIAL_ITEM3D_QUEUE_SIZE = 32;
    static constexpr int32_t INITIAL_SHINY_ITEMS_QUEUE_SIZE = 32;
    static constexpr int32_t ALPHA_QUEUE_SIZE = 1024;
    static constexpr uint32_t SELECTION_MASK = 0xFFD05050u;
    static constexpr int32_t SHINY_ALPHA_VALUE = 110;
    // The opacity of a hidden model entry drawn by drawDirtyHiddenModelEntry.
    static constexpr int32_t HIDDEN_MODEL_ALPHA = 32;
    // The lights and particle effects of this frame; the first numLights and
    // numParticles slots are valid.
    static inline std::array<std::shared_ptr<lighting::Light>, MAX_LIGHTS> lights{};
    static inline int32_t numLights = 0;
    static inline std::array<std::shared_ptr<particles::ParticleEffect>, MAX_PARTICLES> particles{};
    static inline int32_t numParticles = 0;

    // The sum of the active particles of the effects queued for this frame.
    static int32_t getNumParticles();

    // --- class-wide operations used from outside the renderer
    // Whether the effect was put there: false for a null effect, a place off
    // the maps and a cell that holds MAX_CELL_PARTICLES.
    static bool addTempParticle(int16_t mapIndex, int16_t x, int16_t z, int32_t y,
                                std::shared_ptr<particles::ParticleEffect> effect);
    static void addLight(int16_t mapIndex, std::shared_ptr<lighting::Light> light);
    static void addBullet(const std::shared_ptr<Item>& source, int16_t type, int16_t x, int16_t z, int32_t y);
    static void preserveParticles(Item& item);
    static void copyParticlesToMap(Item& item);

    // Logs "zun::kestavel::Map::readMap(path)", makes the map, registers it in
    // the World registry (replacing a map of the same index) and parses the
    // file; a broken file leaves the map with what was read before the error.
    static std::shared_ptr<Map> readMap(int16_t index, const std::string& path);

    // An empty map with that index and name; readMap registers it.
    Map(int16_t index, std::string path);
    // Editor forms. Map(): no index, no name, reading only "Groups" blocks.
    // Map(name, width, depth, view, sun): a new map of that size, projection and
    // sun, with the normal table built from the view; create() also empties the
    // World registry and registers it (the registry holds maps by shared owner).
    Map();
    Map(std::string name, int32_t width, int32_t depth, const quilmar::core::math::TileView& view,
        std::shared_ptr<lighting::Sun> sun);
    static std::shared_ptr<Map> create(std::string name, int32_t width, int32_t depth,
                                       const quilmar::core::math::TileView& view, std::shared_ptr<lighting::Sun> sun);
    // The most pixels one tile step of a view may span along either screen axis:
    // a map of the largest size then keeps its screen arithmetic inside 32 bits.
    static constexpr int32_t MAX_TILE_STEP = 16384;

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
    static int32_t round(float x) {
        if (x != x) return 0;
        return zun::tools::Convert::toInt(x >= 0 ? static_cast<double>(x) + 0.5 : static_cast<double>(x) - 0.5);
    }
    // 63 for an item, 137 for any other map entry.
    static int32_t getMinAlpha(const quilmar::core::MapEntryCore& entry);
    // Whether no tile of the model placed at (x, z) lies on the map.
    bool isCompleteleyOutside(const Model& model, int32_t x, int32_t z) const;
    // Whether the screen parallelogram of a map cell, spanned by 32 tiles along
    // U (ux, uy) and V (vx, vy) from (x0, y0), lies wholly outside fbDiffuse.
    static bool isEntryCompletelyOutside(const MapArchiveEntry& cell, const FrameBuffer& fbDiffuse, int32_t x0,
                                         int32_t y0, int32_t ux, int32_t uy, int32_t vx, int32_t vy);

    bool parseOnlyGroups = false;
    bool clearBackgrounds = false;
    // The colour of the view where no map is drawn: the root container's black.
    static constexpr uint32_t OUTSIDE_COLOR = 0xFF000000u;
    // The plane columns [first, second) of the 16-pixel cell row starting at y
    // whose cells lie wholly on this map's ground, one tile inside its edges,
    // for the player's place of this frame; first >= second when there are none.
    std::pair<int32_t, int32_t> groundColumns(const FrameBuffer& fb, int32_t y) const;

    // --- the frame (draw, queues, transform and scrolling, drawing dirty entries)
    using ItemList = quilmar::core::lists::IDSortedList<Item>;
    using IndoorTrigger = modelentries::IndoorTriggerModelEntry;
    using ShapeShifter = modelentries::ShapeShifterModelEntry;

    // Draws one frame of this map around the local player.
    void draw(ItemList& items);
    // Marks the entry's old and new screen rectangles dirty if it must be redrawn.
    void markModelEntry(quilmar::core::MapEntryCore& me, FrameBuffer& fbDiffuse, const IndoorTrigger* trigger);
    bool drawLightHelpers() const { return false; }
    bool drawParticleHelpers() const { return false; }

    // --- occlusion, x-ray view and picking (points are view coordinates)
    bool isVisible(const quilmar::core::interfaces::ItemInterface& item, const IndoorTrigger* trigger);
    // Sets the occlusion code of every queued entry; true when the player is hidden.
    bool checkXRayOcclusion(const IndoorTrigger* trigger);
    // Whether the scenery of the queue hides the character, by the draw pass's
    // rule, from a gathering of its own: the frame's occluders stay as they are.
    bool isOccluded(const Character& character, const IndoorTrigger* trigger) const;
    quilmar::core::MapEntryCore* getModel(int32_t x, int32_t y);
    quilmar::core::MapEntryCore* getAlphaModel(int32_t x, int32_t y);
    Character* getOccludedCharacter(ItemList& items, int32_t x, int32_t y);
    Item* getItem(ItemList& items, int32_t x, int32_t y);
    // Fills dst with the tile under the point; null when there is none.
    TileIndex* calcDst(int32_t x, int32_t y, TileIndex* dst);

    // --- lights, particles and bullets of the frame
    void addLight(quilmar::core::MapEntryCore* owner, const std::shared_ptr<lighting::Light>& light);
    void addLight(Item& holder, const threedee::Bone& bone, const std::shared_ptr<lighting::Light>& light);
    void addParticles(Item* item, std::vector<std::shared_ptr<particles::ParticleEffect>>& effects);
    void addParticle(Item* item, const std::shared_ptr<particles::ParticleEffect>& effect,
                     const IndoorTrigger* trigger);
    void addParticles(Item& holder, const threedee::Bone& bone,
                      std::vector<std::shared_ptr<particles::ParticleEffect>>& effects,
                      const quilmar::core::math::Vector3D& partPos);
    void addParticle(Item& holder, const threedee::Bone& bone,
                     const std::shared_ptr<particles::ParticleEffect>& effect,
                     const quilmar::core::math::Vector3D& partPos);
    void fillLightCells(lighting::LightCells& cells);
    void renderWithLights(FrameBuffer& fbDiffuse, FrameBuffer& fbRendered);
    // Marks the x-ray cells whose plane cells are dirty in fbDiffuse.
    void copyDirtyRegions(FrameBuffer& fbDiffuse);

    // --- per-map render state, reused from frame to frame. The queues hold
    // raw pointers: their entries live in the nine cells around the player,
    // which the frame keeps loaded, or in the item registry.
    std::vector<quilmar::core::MapEntryCore*> modelQueue;  // capacity = size()
    int32_t modelQueueSize = 0;
    std::vector<quilmar::core::MapEntryCore*> shadowQueue;
    int32_t shadowQueueSize = 0;
    std::vector<Item*> characters3DQueue;
    int32_t characters3DQueueSize = 0;
    std::vector<Character*> shinyCharactersQueue;
    int32_t shinyCharactersQueueSize = 0;
    // Bullets in flight on this map.
    std::vector<std::shared_ptr<Item>> bullets3DQueue;
    std::vector<std::unique_ptr<AlphaEntry>> alphaQueue;
    int32_t alphaQueueSize = 0;
    ShapeShifter* lastSsme = nullptr;
    const IndoorTrigger* lastItme = nullptr;
    // The player's absolute screen position this frame, and the one at which
    // the planes' content is aligned.
    int32_t playerSX = 0, playerSY = 0, playerSZ = 0;
    int32_t lastPlayerSX = 0, lastPlayerSY = 0, lastPlayerSZ = 0;

    // Has the map of that index (the local player's map for -1) mark the
    // entry's screen area dirty in the engine view's colour plane; nothing
    // when that map or the plane does not exist. Entries' forceRedraw use it.
    static void markEntryOnMap(int32_t mapIndex, quilmar::core::MapEntryCore& entry);

    // --- frame pipeline helpers (engine view frame): steps of draw, the queue
    // growth, the sort, and the drawing of dirty entries.
    // Sorts entries[0 .. n) into draw order: a stable top-down merge sort that
    // sorts runs shorter than 7 by insertion and keeps two sorted halves as
    // they are when the last of the first compares <= 0 to the first of the second.
    static void sortDrawOrder(quilmar::core::MapEntryCore** entries, int32_t n,
                              std::vector<quilmar::core::MapEntryCore*>& scratch);
    // Off: every fill writes and compares the whole queue (the baseline of tests
    // and benchmarks); on, a fill that finds last frame's queue leaves it as it is.
    static void setQueueKept(bool value) { keptQueue = value; }
    static bool isQueueKept() { return keptQueue; }
    static inline bool keptQueue = true;
    // The tint of an entry: SELECTION_MASK when selected, else -1 (none).
    virtual int32_t getEntryMask(const quilmar::core::MapEntryCore& me) const;
    void addModelToQueue(quilmar::core::MapEntryCore* me);
    void addShadowToQueue(quilmar::core::MapEntryCore* me);
    void add3DCharacterToQueue(Item* item);
    void addShinyItemQueue(Character* character);
    // The next alpha entry of the frame; the queue grows when it is full.
    AlphaEntry& nextAlphaEntry();
    ShapeShifter* getShapeShifterModelEntry();
    IndoorTrigger* getIndoorTriggerModelEntry();
    void updateShapeShifterModelEntry(ShapeShifter* shifter);
    void fillQueues(ItemList& items, const IndoorTrigger* trigger);
    // The steps of fillQueues. What the fill took from the nine cells: whether
    // the queue's cell part is the last fill's, how many entries it holds, and
    // the entries' place count it was made at.
    struct CellPart {
        bool same;
        int32_t entries;
        uint64_t placeChanges;
    };
    void appendToModelQueue(const std::vector<quilmar::core::MapEntryCore*>& entries);
    // Queues the home entries, lights and particle effects of the nine cells around the player.
    CellPart fillFromCells(Player& player, const IndoorTrigger* trigger);
    // Queues the cell's live lights and playing effects, and drops the others from it.
    void queueCellLightsAndEffects(MapArchiveEntry& cell, const IndoorTrigger* trigger);
    // Lists the visible items, the bullets in flight, the player and the tile
    // marker for the queue, and queues their lights and effects.
    void gatherMovables(ItemList& items, const IndoorTrigger* trigger, const std::shared_ptr<Player>& player);
    // Puts the listed entries after the cell part and the queue into draw order,
    // keeping the last order where nothing it depends on changed.
    void orderQueue(const CellPart& cells, bool sortedHeld);
    void transformQueues();
    // The projection of one frame: the tile vectors, the player's place and
    // its screen depth, and the planes' centre.
    struct FrameProjection {
        float ux, uy, vx, vy;
        int32_t vxInt, vyInt;
        float u, v;
        int32_t y;
        int32_t playerN;
        int32_t hw, hh;
    };
    // Models listed by a placement pass, by address bits (see placePlain).
    using ListedModels = std::array<const Model*, 256>;
    // The steps of transformQueues. Places the player, scrolls the planes and
    // answers the frame's projection.
    FrameProjection placePlayer();
    // Places a sprite entry by its colour map; a missing map is logged and the entry skipped (null).
    const zun::image::Bitmap* placeSprite(quilmar::core::MapEntryCore& e, Model& model, int32_t m, int32_t top,
                                          int32_t sz, int32_t depth, int32_t shadow, const FrameProjection& f);
    // Items, the marker and the other kinds of entry, placed every frame.
    void placeOther(quilmar::core::MapEntryCore& e, const FrameProjection& f);
    // Places a plain scenery entry; with listed, also lists its model and source.
    void placePlain(modelentries::ModelEntry& me, const FrameProjection& f, ListedModels* listed);
    // Places the queue from the listed sources; true when the queue is the one the placement last saw.
    bool placeFromSources(const FrameProjection& f, bool placesHold);
    // Places every entry of the queue afresh, listing the plain ones when listing.
    void placeEveryEntry(const FrameProjection& f, bool listing);
    // Sorts out the listed models and lists the sources for the next frames.
    void listPlacedModels(int32_t hw, int32_t hh);
    // Remembers what this placement depended on.
    void keepPlacement(const FrameProjection& f, bool queueSame);
    // The sun's direction at length 255 and the queued lights in plane coordinates.
    void placeSunAndLights(const FrameProjection& f);
    void scroll();
    void renderQueues(const IndoorTrigger* trigger);
    void markEquipmentEntries(Character& character, FrameBuffer& fb);
    void clearDirtyRegionsOfBackground(FrameBuffer& fbDiffuse, FrameBuffer& fbDepth);
    // Notes a drawing into pixels x0 .. x1 - 1, y0 .. y1 - 1 of fb (and of fbDepth,
    // when given) made with a clip wider than the dirty cells, unless every cell
    // of it on the plane is dirty.
    static void noteDrawnArea(FrameBuffer& fb, FrameBuffer* fbDepth, int64_t x0, int64_t y0, int64_t x1, int64_t y1);
    void drawDirtyModelEntry(FrameBuffer& fbDiffuse, FrameBuffer& fbDepth, quilmar::core::MapEntryCore& me,
                             const IndoorTrigger* trigger);
    void drawDirty3DModelEntry_Items(Item& item, threedee::ThreeDeeFrameBuffer& fbDiffuse, FrameBuffer& fbDepth);
    // Whether the draw pass tests the queued 3D item against the frame's
    // occluders: a character other than the local player, drawn outside the x-ray view.
    static bool isTestedForShining(const Item& item, const Item* localPlayer);
    void drawDirty3DModelEntry_Equipment(Item& item, threedee::ThreeDeeFrameBuffer& fbDiffuse, FrameBuffer& fbDepth,
                                         threedee::Mesh& mesh, int32_t mask);
    void drawDirty3DModelEntry_Equipment_ToBuffer(Item& item, threedee::Mesh& mesh, int32_t mask,
                                                  zun::image::Bitmap& bitmap, zun::image::Bitmap& depthMap,
                                                  int32_t minX, int32_t minY);
    void drawDirtyShadowEntry(FrameBuffer& fbDiffuse, FrameBuffer& fbDepth, quilmar::core::MapEntryCore& me);
    // Draws an entry's dirty cells faintly (HIDDEN_MODEL_ALPHA; with the tint
    // when selected), occludees also into the x-ray planes. Offered for editors.
    void drawDirtyHiddenModelEntry(FrameBuffer& fbDiffuse, FrameBuffer& fbDepth, quilmar::core::MapEntryCore& me);
    void drawDirtyAlphaEntry(FrameBuffer& fbDiffuse, FrameBuffer& fbDepth, AlphaEntry& ae);
    // The model an entry is drawn with: the shape shifter's alternate while the player stands under it.
    std::shared_ptr<Model> drawnModel(const quilmar::core::MapEntryCore& me) const;
    // The nine cells around the player, held while their entries are queued
    // as raw pointers; the previous frame's stay held until the next fill, so
    // lastSsme and lastItme stay valid.
    std::array<std::shared_ptr<MapArchiveEntry>, 9> heldCells{};
    std::array<std::shared_ptr<MapArchiveEntry>, 9> previousCells{};
    std::vector<quilmar::core::MapEntryCore*> sortScratch;
    // The last sort's input and result, and the draw-order keys of the
    // entries that are not map-cell entries (whose placement never changes
    // while they are queued): the same input with the same keys sorts the same.
    std::vector<quilmar::core::MapEntryCore*> lastUnsorted;
    std::vector<quilmar::core::MapEntryCore*> lastSorted;
    std::vector<float> lastMovableKeys;
    std::vector<float> movableKeys;
    // This frame's queue entries after the cells' own (items, bullets, the
    // player, the marker). The cell part of the last fill: its length, the
    // entry place count it was taken at, whether it is known; and where the
    // queue held the last sort's result (the queue is written only by the fill).
    std::vector<quilmar::core::MapEntryCore*> movableQueue;
    int32_t cellPartSize = 0;
    uint64_t filledPlaceChanges = 0;
    // The entry place count at the last sort.
    uint64_t sortedPlaceChanges = 0;
    bool cellPartKnown = false;
    const quilmar::core::MapEntryCore* const* sortedQueueData = nullptr;
    // This frame's fill left the queue as the last frame's, entry for entry.
    bool queueKeptThisFrame = false;
    // The placement of the plain scenery entries (screen state set by the
    // transform) and what it was worked out from: while the queue, the player's
    // position, the projection, the entries' places and their models' colour
    // map sizes stay the same, the entries keep the state they have. While only
    // the player moved (or the queue's order around the plain entries changed),
    // each entry is placed again from what it was listed with.
    struct PlacedScenery {
        bool valid = false;
        uint64_t placeChanges = 0;
        float u = 0.0f, v = 0.0f;
        int32_t y = 0, ux = 0, uy = 0, vx = 0, vy = 0, hw = 0, hh = 0, playerSX = 0, playerSY = 0;
        std::vector<quilmar::core::MapEntryCore*> queue;
        // The queue places of the entries that are not plain scenery.
        std::vector<int32_t> others;
        // The distinct models of those entries with their colour map sizes
        // (-1 without one); listed on the first frame that keeps the placement.
        struct ModelSize {
            Model* model;
            int32_t width;
            int32_t height;
        };
        std::vector<ModelSize> models;
        // What a plain entry's placement reads of the entry and its model, in
        // queue order (listed with the models): tile place and height, the
        // offsets its depth, shadow depth and colour map add, and the map's size.
        struct Source {
            quilmar::core::MapEntryCore* entry;
            float u, v;
            int32_t y;
            int32_t xOffset;  // (depth - shadow depth) * vx
            int32_t zOffset;  // vy * (shadow depth - depth)
            int64_t yOffset;  // vy * depth - colour height
            int32_t width, height;
            // False for an entry the placement passes over (no model, or a 3D one).
            bool placed;
        };
        std::vector<Source> sources;
        // The listed sources' tile places apart, and this frame's rounded screen
        // offsets of them, worked out in one pass ahead of the placement.
        std::vector<float> sourceU, sourceV;
        std::vector<int32_t> roundedM, roundedN;
        // The listed sources' entries apart, and each one's queue place as last
        // walked (held while the queue stays the same and every source matched).
        std::vector<quilmar::core::MapEntryCore*> sourceEntries;
        std::vector<int32_t> queuePlaces;
        bool queuePlacesHold = false;
        // Per listed source, the bounds of m (16 bits each, the upper above)
        // and of n + player height between which its screen rectangle meets the
        // x-ray window; only while every value lies well inside the int range
        // (windowsFit).
        std::vector<int32_t> xLimits, yLow, yHigh;
        bool windowsFit = false;
        // Per listed source, the keys of its last placement: m + player screen x
        // and n + the origin's depth. With the same keys, the entry's absolute
        // place is the same.
        std::vector<int32_t> keyX, keyZ;
        // Per listed source, one bit each: not placed (no model or a 3D one),
        // outside the x-ray window at its last placement, and this frame's
        // treatment: placed again, or only listed for the x-ray test.
        std::vector<uint64_t> unplacedBits, outsideBits, placeBits, candidateBits;
        // The sources this frame's pass found something to do with, in order:
        // the first listedCount.
        std::vector<int32_t> listed;
        size_t listedCount = 0;
        // While placesHold, each listed entry's screen state is its last
        // placement, marked since (its last drawn state equals it); an entry
        // that lay outside the window has code 0.
        bool placesHold = false;
        // The marking ran after the last placement.
        bool marked = false;
        struct SourcesFrame {
            float u0, v0, ux, vx, uy, vy;
            int32_t playerSX, originZ, height;
            // Outside entries get code 0; the last placement holds.
            bool codeOutside, holds;
        };
        // One pass over the listed sources: m and n into roundedM and roundedN
        // (as roundPlaces), the keys, and each source's bits; lists the sources
        // to treat. Without holds, every placed source is to be placed again.
        // False when a placed source's offsets lay too far out for the keys and
        // the window test to be exact (the next frame must not rely on them).
        bool passSources(const SourcesFrame& f);
        // The same four sources at a time, and eight at a time (only where the
        // processor has AVX2); passSources takes the second where it can.
        bool passSourcesSse2(const SourcesFrame& f);
        bool passSourcesAvx2(const SourcesFrame& f);
        static bool hasAvx2();
        // Offsets below this bound keep the keys and the window test exact.
        static constexpr int32_t OFFSET_BOUND = 1 << 26;
        // Sizes the per-source arrays for the listed sources and fills what they
        // read of the sources; hw and hh are the half view size.
        void listSources(int32_t hw, int32_t hh);
        // For k < count: m[k] = Map::round(du * ux + dv * vx) and
        // n[k] = Map::round(du * uy + dv * vy), where du = u[k] - u0 and dv = v[k] - v0.
        static void roundPlaces(const float* u, const float* v, size_t count, float u0, float v0, float ux, float vx,
                                float uy, float vy, int32_t* m, int32_t* n);
        bool modelsListed = false;
        // This frame's transform kept the placement of the frame before, or
        // placed the plain entries from their listed sources.
        bool keptThisFrame = false;
        bool fromSourcesThisFrame = false;
        // On a frame placed from sources: the queue places the x-ray test must
        // look at. The plain entries left out lie outside the x-ray window, and
        // the placement gave them their code (0).
        std::vector<int32_t> xRayCandidates;
        // On a frame placed from sources: the queue places the marking must look
        // at (the plain entries left out were placed from their sources and need
        // no redraw), and how many x-ray code changes the placement and the x-ray
        // test made on listed entries (other screen state changes still send the
        // marking over the whole queue).
        std::vector<int32_t> toMark;
        uint64_t ownStateChanges = 0;
    };
    PlacedScenery placedScenery;
    // The queue places' screen rectangles kept for the draw pass, and the
    // places it visits this frame.
    EntryCells entryCells;
    std::vector<int32_t> drawPlaces;
    // The queue's entries that can hide a character, gathered for the frame's 3D items.
    Occluders occluders;
    // Records the place's rectangle in entryCells (after the marking of the frame).
    void recordDrawPlace(int32_t place);
    // The marking pass visited the whole queue, and the count of screen state
    // changes it left: while the scenery's placement is kept, the trigger stays
    // and the count holds, no scenery entry can need marking.
    bool sceneryMarked = false;
    uint64_t markedStateChanges = 0;
    // The x-ray occlusion codes of the plain scenery and what they were worked
    // out from; kept while the placement is kept and the player box, the
    // player's tile position and the indoor trigger stay the same.
    struct KeptOcclusion {
        bool valid = false;
        float u = 0.0f, v = 0.0f;
        int32_t mid = 0, top = 0, cx = 0, cy = 0;
        const IndoorTrigger* trigger = nullptr;
        // Whether a plain entry answered 1 (it hides the player).
        bool plainHides = false;
    };
    KeptOcclusion keptOcclusion;
    // Figures of the last frame: nanoseconds per phase of draw, the cells
    // redrawn and the dirty grid they came from.
    struct FrameTimes {
        int64_t fill = 0, sort = 0, transform = 0, render = 0, light = 0, present = 0;
    };
    FrameTimes frameTimes;
    int32_t redrawnCells = 0;
    std::vector<uint32_t> frameDirtyRegions;

    // --- mapfx: helpers of the occlusion, picking and lighting steps
    // Scratch vector for the particle positions at a bone.
    static inline quilmar::core::math::Vector3D PART_POS_HELPER{};

    // The planes those steps read: the engine view's colour and depth planes
    // and light cells, and the x-ray planes with their light cells. Any of
    // them may be null (no view size yet); the steps then do nothing.
    struct ViewPlanes {
        FrameBuffer* diffuse = nullptr;
        FrameBuffer* depth = nullptr;
        lighting::LightCells* lightCells = nullptr;
        FrameBuffer* xRayMap = nullptr;
        FrameBuffer* xRayDepthMap = nullptr;
        lighting::LightCells* xRayLightCells = nullptr;
    };
    // The engine view's planes, or viewPlanesForTests when a test set it.
    static ViewPlanes getViewPlanes();
    static inline std::optional<ViewPlanes> viewPlanesForTests;

    // The position of an owner for this frame: interpolated for a moving item
    // while softScroll is on, else getU(), getV(), getY().
    struct OwnerPosition {
        float u = 0.0f;
        float v = 0.0f;
        float height = 0.0f;
        bool interpolated = false;
        // The height as an int: truncated when interpolated.
        int32_t intHeight() const;
    };
    static OwnerPosition ownerPosition(const quilmar::core::MapEntryCore& owner);

    // Debugging aids nothing calls: the x-ray window (blue) and the x-ray
    // planes' area (green) outlined; the pointer image bobbing above (cx, cy).
    void drawXrayRect(FrameBuffer& fb);
    void drawPointer(FrameBuffer& fb, int32_t cx, int32_t cy);

private:
    // The depth z (depth word >> 21) under a view point; see the x-ray rule.
    int32_t calcZDst(int32_t x, int32_t y);
    Item* checkItems3DQueue(int32_t z);
    // Points in entry coordinates.
    quilmar::core::MapEntryCore* checkMapEntry(quilmar::core::MapEntryCore& entry, int32_t x, int32_t y, int32_t z);
    Item* checkItemMapEntry(Item& item, int32_t x, int32_t y, int32_t z);
    quilmar::core::MapEntryCore* checkAlphaMapEntry(quilmar::core::MapEntryCore& entry, int32_t x, int32_t y,
                                                    int32_t z);
    // Whether a screen rectangle (entry coordinates) misses the x-ray window:
    // such an entry never hides the player nor is drawn into the x-ray planes.
    static constexpr int32_t XRAY_WINDOW_LEFT = 368, XRAY_WINDOW_RIGHT = 816, XRAY_WINDOW_TOP = 192,
                             XRAY_WINDOW_BOTTOM = 416;
    static bool outsideXRayWindow(int64_t sx, int64_t sy, int64_t sw, int64_t sh) {
        return sx > XRAY_WINDOW_RIGHT || sx + sw <= XRAY_WINDOW_LEFT - 1 || sy > XRAY_WINDOW_BOTTOM ||
               sy + sh <= XRAY_WINDOW_TOP - 1;
    }
    // The occlusion code of one queued entry for the player box at (cx, cy).
    int8_t xRayOcclusionCode(quilmar::core::MapEntryCore& entry, const Item& player, int32_t mid, int32_t top,
                             int32_t cx, int32_t cy, const IndoorTrigger* trigger);
    // The engine view's planes (null before its size is set) and the x-ray planes.
    static ViewPlanes enginePlanes();
    // The view matrix's row-2 y element times the zoom factor (0 without a view).
    float boneHeightScale() const;

private:
    int32_t version = 0;
    std::string name;
    int32_t width = 0;
    int32_t depth = 0;
    std::optional<quilmar::core::math::TileView> tileView;
    std::shared_ptr<lighting::Sun> sun;
    std::shared_ptr<MapArchive> archive;
    int16_t mapIndex = 0;
    std::vector<quilmar::core::Karmastone> karmastones;
};

}  // namespace zun::kestavel
