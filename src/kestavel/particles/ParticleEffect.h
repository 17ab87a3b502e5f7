#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/MapEntryCore.h"
#include "core/lists/SortedShortArray.h"
#include "core/math/Matrix.h"
#include "kestavel/particles/Emitter.h"
#include "tools/parser/BlockListener.h"

namespace zun::image {
class Bitmap;
}

namespace quilmar::core::math {
class TileView;
}

namespace zun::kestavel {
class FrameBuffer;
class Map;
}

namespace zun::kestavel::particles {

// A particle system placed in the world: an emitter, a sprite and a world
// origin. Read from particle effect files (".ptl") through loadParticle, which
// caches one parsed prototype per path; each frame paint() ages and re-emits
// the particles and draws the live ones as scaled, translucent sprites tested
// against the engine's depth plane.
class ParticleEffect : public quilmar::core::MapEntryCore, public zun::tools::parser::BlockListener {
public:
    using Bitmap = zun::image::Bitmap;
    using TileView = quilmar::core::math::TileView;

    static constexpr int32_t SEC = 1000;
    static constexpr int32_t SEC_SQUARED = 1000000;
    static constexpr float EDITOR_X_OFFSET = 0.5f;
    static constexpr float EDITOR_Z_OFFSET = 0.5f;

    // The editor's marker model "particle.mdl"; null (after its ERROR line) when missing.
    static std::shared_ptr<zun::kestavel::Model> PARTICLE_MODEL();
    // The marker model's height, 0 without it.
    static int32_t EDITOR_Y_OFFSET();
    // Prototypes by effect file path.
    static std::unordered_map<std::string, std::shared_ptr<ParticleEffect>>& CACHE();
    // Sprites by image path, shared by every instance that names them.
    static std::unordered_map<std::string, std::shared_ptr<Bitmap>>& SPRITES();

    // A new running instance of the effect of that file; null for an empty path.
    static std::shared_ptr<ParticleEffect> loadParticle(const std::string& file);
    // Forgets the prototypes and sprites (tests only).
    static void resetForTests();

    // The form the file reader parses into: not permanent, a copy of Emitter::DEFAULT, no sprite, not started.
    ParticleEffect();
    // Permanent.
    ParticleEffect(float x, float z, int32_t y, std::unique_ptr<Emitter> emitter, const std::string& bitmapName,
                   bool forceOneOrigin);
    ParticleEffect(float x, float z, int32_t y, std::unique_ptr<Emitter> emitter, const std::string& bitmapName,
                   bool forceOneOrigin, bool isPermanent);
    ~ParticleEffect() override = default;

    // ---- Map-entry operations ----------------------------------------------
    float getU() const override { return x - EDITOR_X_OFFSET; }
    float getV() const override { return z - EDITOR_Z_OFFSET; }
    // Held at the 32-bit range whatever height the marker model gives.
    int32_t getY() const override;
    int32_t getDepth() const override;
    int32_t getShadowDepth() const override;
    // Resets the screen state so that the renderer draws the entry again.
    void forceRedraw() override;
    const std::vector<int32_t>* getBoundingBox() const override { return nullptr; }
    void advanceFrame(int64_t, bool, const TileView&) override {}
    int32_t getFlags() const override { return 0; }
    const std::vector<int16_t>* getGroupIDs() const override;
    bool isPartOfGroup(int16_t groupID) const override;
    std::shared_ptr<zun::kestavel::Model> getModel() const override { return PARTICLE_MODEL(); }
    bool isItem() const override { return false; }
    bool isLight() const override { return false; }
    bool isTile() const override { return false; }
    bool isParticle() const override { return true; }
    bool isPointer() const override { return false; }

    // ---- Effect operations ---------------------------------------------------
    virtual void start();
    virtual int32_t getType() const { return type; }
    virtual std::shared_ptr<Bitmap> getBitmap() const { return bitmap; }
    virtual const std::string& getBitmapName() const { return bitmapName; }
    // Stores the name and reads the sprite at once.
    virtual void setBitmap(const std::string& name);
    virtual void setOrigin(float ox, float oy, float oz);
    // Same place and parameters, a fresh emitter started now, origin (0, 0, 0), no groups.
    virtual std::shared_ptr<ParticleEffect> copy() const;
    // The same, the live particles going on with their ages.
    virtual std::shared_ptr<ParticleEffect> deepCopy() const;
    virtual void move(float dx, float dy, float dz);
    virtual Emitter& getEmitter() { return *emitter; }
    // One frame: ages and re-emits the particles and draws the live ones onto
    // fb, hidden where fbDepth (the engine's depth plane) is nearer.
    virtual void paint(const TileView& view, FrameBuffer& fb, FrameBuffer& fbDepth);
    // The same in the projection of a map; a map without one paints nothing.
    void paint(const Map& map, FrameBuffer& fb, FrameBuffer& fbDepth);
    virtual int32_t getActiveParticles() const { return activeParticles; }
    virtual bool isActive() const { return active; }
    virtual bool isPermanent() const { return permanent; }
    virtual void setPermanent(bool flag) { permanent = flag; }
    virtual void clearGroups() { groupIDs.reset(); }
    virtual void setGroupIDs(const std::vector<int16_t>* ids);
    virtual void addGroup(int16_t groupID);
    virtual bool isOneOriginForced() const { return forceOneOrigin; }
    virtual void updateForceOneOrigin(bool flag) { forceOneOrigin = flag; }
    void newBlock(std::shared_ptr<zun::tools::parser::Block> block) override;

    // Whether paint places four live particles at once where they share the
    // held matrix (the default), or each alone: the same places either way;
    // tests and benchmarks compare the two.
    static void setFourAtOnce(bool value) { fourAtOnce = value; }
    static bool isFourAtOnce() { return fourAtOnce; }

    int64_t getLastModified() const { return lastModified; }
    float getOriginX() const { return ox; }
    float getOriginY() const { return oy; }
    float getOriginZ() const { return oz; }

    float x = 0;
    int32_t y = 0;
    float z = 0;

private:
    void parseGraphics(const zun::tools::parser::Block& block);
    void parseEmission(const zun::tools::parser::Block& block);
    void parsePosition(const zun::tools::parser::Block& block);
    void parseRotation(const zun::tools::parser::Block& block);
    void parseAlpha(const zun::tools::parser::Block& block);
    void parseSize(const zun::tools::parser::Block& block);
    void parseLife(const zun::tools::parser::Block& block);
    // Reads three blank-separated integers times scale into vector, in place.
    static void updateVector3D(const std::string& input, quilmar::core::math::Vector3D& vector, float scale);

    static inline bool fourAtOnce = true;

    std::unique_ptr<Emitter> emitter;
    quilmar::core::math::Matrix matrix;
    // The angles matrix was last derived from, bit for bit; derived is false
    // until the first particle is drawn.
    uint32_t matrixAngles[3] = {};
    bool matrixDerived = false;
    std::shared_ptr<Bitmap> bitmap;
    std::string bitmapName;
    bool active = false;
    int32_t type = 0;
    bool permanent = false;
    float ox = 0, oy = 0, oz = 0;
    bool forceOneOrigin = false;
    int64_t lastModified = 0;
    std::unique_ptr<quilmar::core::lists::SortedShortArray> groupIDs;
    int32_t activeParticles = 0;
};

}  // namespace zun::kestavel::particles
