#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tools/parser/BlockListener.h"

namespace zun::image {
class Bitmap;
}

namespace quilmar::core {
class TileStack;
namespace math {
class TileView;
}
}  // namespace quilmar::core

namespace zun::kestavel {

namespace threedee {
class Mesh;
}

class FrameBuffer;
class OcclusionData;

// The sprite model of a model file (".mdl"): footprint and collision columns,
// animation frames with their delays, per-frame image names, run-length maps
// and occlusion data, thumbnails, and for 3D models the mesh and animation
// file names. One object per path is shared through the model cache
// (loadModel); the maps of all frames are loaded on the first map request and
// dropped again by the cache's budget pass. A depth word holds the depth in
// bits 31..17 (larger is nearer), the in-shadow flag in bit 16 and the packed
// normal in bits 15..0.
class Model : public zun::tools::parser::BlockListener {
public:
    using Bitmap = zun::image::Bitmap;
    using BitmapPtr = std::shared_ptr<Bitmap>;
    using TileStack = quilmar::core::TileStack;
    using TileView = quilmar::core::math::TileView;

    static constexpr int32_t MAX_FRAMES_IN_CACHE = 1000;
    // "data" + separator + "models", without a trailing separator.
    static constexpr const char* MODELS_PATH = "data/models";
    static constexpr int32_t LRU = 0;
    static constexpr int32_t CLEAR = 1;
    static constexpr uint32_t SHADOW_MASK = 0x10000u;
    static constexpr uint32_t NORMAL_MASK = 0xFFFFu;
    // The depth word of a pixel without depth.
    static constexpr uint32_t NO_DEPTH = 0x80000000u;
    static constexpr int32_t DEPTH_SHIFT = 17;
    // One depth-field step as a number; the triangle fillers scale sz by it and by 16.
    static constexpr float DEPTH_FACTOR = 131072.0f;
    static constexpr uint32_t DEPTH_MASK = 0xFFFE0000u;
    // A sprite at screen depth z moves its pixels' depth by z << 21.
    static constexpr int32_t FIXED_Z_SHIFT = 21;
    static constexpr int32_t FIXED_Z_FACTOR = 16;
    // What the renderer clears depth planes to.
    static constexpr uint32_t DEPTH_INIT = 0x84000000u;
    static constexpr int32_t CLICK_OUTSIDE = -1;
    static constexpr int32_t NORMAL_THUMBNAIL = 0;
    static constexpr int32_t SMALL_THUMBNAIL = 1;
    static constexpr int32_t TINY_THUMBNAIL = 2;
    static constexpr int32_t THUMBNAILS = 3;
    static constexpr int32_t SMALL_SIZE = 48;
    static constexpr int32_t TINY_SIZE = 32;
    static constexpr bool DO_RLE = true;
    // Animation kinds of a 3D model and the key suffixes naming their files.
    static constexpr int32_t ANIMATION_KINDS = 11;
    static constexpr std::array<const char*, ANIMATION_KINDS> ANIMATION_SUFFIXES = {
        "_idle", "_walk", "_attack1h", "_attack2h", "_bow", "_crossbow", "_dodge", "_hurt", "_burn", "_die", "_spell"};
    // The largest footprint a model file may declare, in tiles.
    static constexpr int64_t MAX_FOOTPRINT_TILES = 65536;
    // The most entries one collision stack and the most frames one model file
    // may hold; real models use a few of each.
    static constexpr int32_t MAX_STACK_ENTRIES = 1024;
    static constexpr int32_t MAX_FRAMES = 4096;

    // The packed normal of (1, 1, 0), 0x1FBF: marks a depth-image pixel without
    // a normal of its own. Computed on first use.
    static uint32_t NO_NORMAL();
    // Byte budget of the run-length maps: configuration key "cache.models".
    static int64_t MAX_CACHE_SIZE();

    // Bytes of plain images and floor shadows made by the editor-side
    // conversion, and bytes of run-length maps currently loaded.
    static inline int64_t size = 0;
    static inline int64_t sizeRLE = 0;
    static inline int64_t sizeShadow = 0;
    static inline int32_t cachePolicy = LRU;

    // The maps of one frame as they are in memory.
    struct FrameMaps {
        BitmapPtr diffuse, depth, alpha, alphaDepth, floorShadow;
    };

    // ---- Class-wide ---------------------------------------------------------

    // The model of a model file through the model cache; null after an ERROR
    // line when the file does not exist. A cached model is returned while its
    // file keeps the modification time it was read with.
    static std::shared_ptr<Model> loadModel(const std::string& file);
    // The first folder below the models folder on the way to file; a file
    // directly in it gives its own name, one outside it the empty text.
    static std::string getRootParent(const std::string& file);
    static void setCachePolicy(int32_t policy);
    // The budget pass: LRU unloads the maps of every model not asked for during
    // the last MAX_FRAMES_IN_CACHE frames; CLEAR unloads all and empties the cache.
    static void updateCache();
    // The model cache, keyed by model file path.
    static std::map<std::string, std::shared_ptr<Model>>& MODEL_CACHE();
    // Read an RLE image file or a shadow RLE file into a plain run-length
    // bitmap, for a drawing path without native images; null when the file
    // does not exist, and after the logged trace when it cannot be read or is
    // corrupt. An RLE image whose data is not a whole number of 32-bit words
    // ends the process with -1.
    static BitmapPtr loadRLEMap(const std::filesystem::path& file);
    static BitmapPtr loadShadowRLEMap(const std::filesystem::path& file);
    // Cache (its maps unloaded), counters and policy back to their start (tests only).
    static void resetForTests();

    // ---- Construction -------------------------------------------------------

    // An empty model for a model file (loadModel fills it).
    explicit Model(const std::string& file);
    // A model made in memory with the given footprint and columns (editor side).
    Model(int32_t width, int32_t depth, int32_t shadowWidth, int32_t shadowDepth,
          std::vector<std::shared_ptr<TileStack>> colData);
    ~Model() override = default;
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    // ---- Model file ---------------------------------------------------------

    void newBlock(std::shared_ptr<zun::tools::parser::Block> block) override;
    // The name below the working folder and the models folder.
    std::string toString() const;

    // ---- Getters ------------------------------------------------------------

    // The column of tile (x, z) of the footprint; null outside it.
    std::shared_ptr<TileStack> getCollisionData(int32_t x, int32_t z) const;
    int32_t getNumberOfFrames() const { return numberOfFrames; }
    // The frame's delay; 0 for a frame outside the model.
    int64_t getDelay(int32_t frame) const;
    const std::string& getName() const { return name; }
    const std::string& getParentName() const { return parentName; }
    const std::string& getPath() const { return path; }
    int64_t getLastModified() const { return lastModified; }
    int32_t getWidth() const { return width; }
    int32_t getDepth() const { return depth; }
    int32_t getHeight() const { return height; }
    int32_t getShadowWidth() const { return shadowWidth; }
    int32_t getShadowDepth() const { return shadowDepth; }
    BitmapPtr getThumbNail(int32_t index) const;
    bool is3D() const { return !meshName.empty(); }
    void setName(std::string newName) { name = std::move(newName); }
    int32_t getAnimationIndex(int32_t index) const { return index; }
    const std::string& getMeshName() const { return meshName; }
    const std::array<std::string, ANIMATION_KINDS>& getMeshAnimNames() const { return meshAnimNames; }
    // The mesh of a 3D model, read on the first call from the model's folder
    // with its animations and kept (a failed read is not tried again); null
    // for a sprite model.
    std::shared_ptr<threedee::Mesh> getMesh();
    // Whether the mesh's skeleton has an animation of the kind.
    bool hasAnimation(int32_t kind);
    float getWalkTimeScale() const { return walkTimeScale; }
    void setWalkTimeScale(float scale) { walkTimeScale = scale; }
    int32_t getLastFrame() const { return lastFrame; }
    int64_t getMapsSize() const { return mapsSize; }
    bool areMapsLoaded() const { return mapsLoaded; }

    // ---- Frame maps ---------------------------------------------------------

    // The frame's map of that kind, loading every frame's maps first when they
    // are not loaded; null when the frame has none or lies outside the model.
    BitmapPtr getDiffuseMap(int32_t frame);
    BitmapPtr getDepthMap(int32_t frame);
    BitmapPtr getAlphaMap(int32_t frame);
    BitmapPtr getAlphaDepthMap(int32_t frame);
    BitmapPtr getFloorShadowMap(int32_t frame);
    // The same without copying the shared pointer, for the renderer's per-entry
    // loops; the reference stays valid until the model's maps are unloaded.
    const BitmapPtr& diffuseMapRef(int32_t frame) { return requestMapRef(frame, &Model::diffuseMaps, nullptr); }
    const BitmapPtr& depthMapRef(int32_t frame) { return requestMapRef(frame, &Model::depthMaps, nullptr); }
    const BitmapPtr& alphaMapRef(int32_t frame) { return requestMapRef(frame, &Model::alphaMaps, nullptr); }
    const BitmapPtr& floorShadowMapRef(int32_t frame) { return requestMapRef(frame, &Model::floorShadows, nullptr); }
    // Editor side: the same, converting the source image files first when the
    // maps are not in memory.
    BitmapPtr getDiffuseMap(int32_t frame, const TileView& view);
    BitmapPtr getDepthMap(int32_t frame, const TileView& view);
    BitmapPtr getAlphaMap(int32_t frame, const TileView& view);
    BitmapPtr getAlphaDepthMap(int32_t frame, const TileView& view);
    BitmapPtr getFloorShadowMap(int32_t frame, const TileView& view);
    // The maps of a frame as they are in memory; nothing is loaded.
    FrameMaps getLoadedMaps(int32_t frame) const;
    // The run-length file names as written in the model file ("" when absent).
    std::string getDiffuseRLEName(int32_t frame) const;
    std::string getAlphaRLEName(int32_t frame) const;
    std::string getDiffuseDepthRLEName(int32_t frame) const;
    std::string getAlphaDepthRLEName(int32_t frame) const;
    std::string getShadowRLEName(int32_t frame) const;
    // path + the frame's source image names (editor side).
    std::string getDiffuseMapName(int32_t frame) const;
    std::string getDepthMapName(int32_t frame) const;
    std::string getShadowMapName(int32_t frame) const;
    std::string getNormalMapName(int32_t frame) const;
    // The average colour of frame 0, computed from the maps on first call.
    uint32_t getAvgColor();

    // ---- Transparency and occlusion ----------------------------------------

    // The alpha of the diffuse pixel, or of the alpha map's pixel when that is
    // not 255; maps not in memory count as alpha 0.
    int32_t getTransparency(int32_t frame, int32_t x, int32_t y) const;
    bool isTransparent(int32_t frame, int32_t x, int32_t y, int32_t threshold) const;
    // True when map is null or its pixel's alpha is below threshold.
    static bool isTransparent(int32_t x, int32_t y, int32_t threshold, const Bitmap* map);
    // The frame's occlusion data; null when its file was missing.
    std::shared_ptr<OcclusionData> getOcclusionData(int32_t frame) const;
    bool hasAlphaOcclusionData() const { return !occlusionDataAlpha.empty(); }
    std::shared_ptr<OcclusionData> getAlphaOcclusionData(int32_t frame) const;
    void setOcclusionData(std::vector<std::shared_ptr<OcclusionData>> occ,
                          std::vector<std::shared_ptr<OcclusionData>> alpha);
    // The occlusion check of a frame; a frame without occlusion data is drawn
    // with the depth test (DRAW_WITH_ZREAD) and the grid is left as it is.
    int32_t checkOcclusion(int32_t frame, FrameBuffer& fb, int32_t sx, int32_t sy, int32_t sz, int32_t gridX,
                           int32_t gridY) const;
    // Whether the frame's block holding pixel (x, y) is empty; false for a
    // frame without occlusion data, which counts as not transparent.
    bool isBlockTransparent(int32_t frame, int32_t x, int32_t y) const;
    // Logs every frame's coverage at INFO.
    void dumpTransparentBlocks() const;

    // ---- Editor side --------------------------------------------------------

    // Sets the frame count and delays of a model made in memory.
    void setFrames(std::vector<int64_t> frameDelays);
    // Converts a frame's source images into its maps (see loadMaps): diffuse
    // ARGB, depth 8-bit indexed (the value is the palette colour's blue byte,
    // opaque where its alpha is not 0), optional indexed shadow, ARGB normals.
    // Counts the bytes; false when the images do not fit together.
    bool convertSourceImages(int32_t frame, const Bitmap& diffuse, const Bitmap& depthSource, const Bitmap* shadow,
                             const Bitmap& normals, const TileView& view);
    // Converts every frame from its source image files and writes the maps
    // next to them; the bytes written.
    int64_t saveRLEMaps(const TileView& view);
    // Writes the model file text: the three blocks with generated names.
    void save(std::ostream& out, const TileView& view) const;
    // Writes each frame's occlusion data next to the model file.
    void saveOcclusionData() const;
    // The base of the generated file names.
    std::string getBaseName() const;

private:
    void parseCollisionData(const zun::tools::parser::Block& block);
    void parseAnimation(const zun::tools::parser::Block& block);
    void parseGraphics(const zun::tools::parser::Block& block);
    void loadRLEMaps();
    void unloadMaps();
    void loadMaps(const TileView& view);
    // The map of a kind for a frame after a map request.
    BitmapPtr requestMap(int32_t frame, std::vector<BitmapPtr> Model::*maps, const TileView* view = nullptr);
    const BitmapPtr& requestMapRef(int32_t frame, std::vector<BitmapPtr> Model::*maps, const TileView* view);
    // A run-length map file inside the model's folder; null when it does not
    // exist or cannot be read.
    BitmapPtr loadRLEMap(const std::string& fileName) const;
    BitmapPtr loadShadowRLEMap(const std::string& fileName) const;
    void splitDiffuseMap(std::vector<uint32_t>& diffuse, std::vector<uint32_t>& depthWords, int32_t w, int32_t h,
                         int32_t frame, int32_t t);
    void calcAvgColor();
    int32_t calcHeight() const;
    bool validFrame(int32_t frame) const { return frame >= 0 && frame < numberOfFrames; }
    static std::string nameAt(const std::vector<std::string>& names, int32_t frame);

    std::string name;
    std::string parentName;
    std::string path;
    int64_t lastModified = 0;
    int32_t width = 0;
    int32_t depth = 0;
    int32_t shadowWidth = 0;
    int32_t shadowDepth = 0;
    int32_t height = 0;
    int32_t numberOfFrames = 0;
    std::vector<int64_t> delays;
    std::vector<std::shared_ptr<TileStack>> colData;
    bool mapsLoaded = false;
    std::vector<std::string> diffuseNames, depthMapNames, shadowMapNames, normalsNames;
    std::vector<std::string> diffuseRLENames, depthRLENames, alphaRLENames, alphaDepthRLENames, shadowRLENames;
    std::vector<BitmapPtr> diffuseMaps, alphaMaps, alphaDepthMaps, depthMaps, floorShadows;
    std::vector<std::shared_ptr<OcclusionData>> occlusionData, occlusionDataAlpha;
    std::string meshName;
    std::array<std::string, ANIMATION_KINDS> meshAnimNames;
    std::shared_ptr<threedee::Mesh> mesh;
    bool meshRead = false;
    std::array<BitmapPtr, THUMBNAILS> thumbNails;
    int32_t lastFrame = 0;
    int64_t mapsSize = 0;
    uint32_t avgColor = 0;
    float walkTimeScale = 1.0f;
};

}  // namespace zun::kestavel
