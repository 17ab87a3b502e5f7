#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/MapEntryCore.h"
#include "core/anim/Frame.h"
#include "core/collision/CollisionDataInterface.h"
#include "core/interfaces/ItemInterface.h"
#include "core/math/Quaternion.h"
#include "core/math/Vector3D.h"
#include "kestavel/ScratchArea.h"

namespace quilmar::core::collision {
class CollisionInterface;
}
namespace quilmar::core::interfaces {
class ContainerInterface;
class PlayerInterface;
}  // namespace quilmar::core::interfaces

namespace zun::image {
class Bitmap;
}

namespace zun::kestavel {

class FrameBuffer;
class Model;
namespace lighting {
class Light;
}
namespace particles {
class ParticleEffect;
}
namespace threedee {
class Bone;
class Mesh;
class Skeleton;
}  // namespace threedee

// A world object named by an object id: a thing on a map, in a container or a
// character slot, or a character. It is a map entry of the renderer and a
// collision element of the tile columns it stands on. Objects live in
// shared_ptrs (the registry, the tile columns and holders share them).
class Item : public quilmar::core::MapEntryCore,
             public virtual quilmar::core::interfaces::ItemInterface,
             public quilmar::core::collision::CollisionDataInterface,
             public std::enable_shared_from_this<Item> {
public:
    using ItemPtr = std::shared_ptr<Item>;
    using BitmapPtr = std::shared_ptr<zun::image::Bitmap>;
    using MeshPtr = std::shared_ptr<threedee::Mesh>;
    using EffectPtr = std::shared_ptr<particles::ParticleEffect>;
    using EffectList = std::vector<EffectPtr>;
    using Corners = std::span<const quilmar::core::math::Vector3D>;

    // A move of one tile takes 1 / speed = 500 ms.
    static constexpr float DEFAULT_SPEED = 0.002f;
    // Squared tile distance within which another object counts as visible.
    static constexpr int32_t MAX_DISTANCE_SQUARED = 400;
    static constexpr int16_t NOT_IN_SLOT = -1;
    // How many holders deep objects may be held inside one another, far above
    // what a game nests; a place deeper is refused, so every walk along the
    // holders stays short.
    static constexpr int32_t MAX_NESTING = 32;
    // Whether an object may be held by a holder (checkHolder).
    enum class HolderCheck { ALLOWED, HOLDS_ITSELF, TOO_DEEP };
    // The map index and tile of an object that is not on a map.
    static constexpr int16_t OFF_MAP = -32768;
    // Animation codes used by placement.
    static constexpr int8_t IDLE = 0;
    static constexpr int8_t WALK = 1;
    static constexpr int8_t DIE = 9;
    // A walk is over after 1.25 moves without a new step; other animations after one length.
    static constexpr float WALK_END = 1.25f;
    static constexpr float ANIM_END = 1.0f;
    // A turn by more than this (radians) from rest is shown as steps.
    static constexpr float LARGE_TURN = 0.7853982f;

    // Reads the type-dependent fields from the item type table; throws
    // IllegalArgumentException (or NumberFormatException) when a required key
    // is missing or a value does not parse.
    Item(int64_t id, int16_t type);
    // Frees the drawing buffers and the textures this object loaded.
    ~Item() override;
    Item(const Item&) = delete;
    Item& operator=(const Item&) = delete;

    // --- identity and type
    int64_t getID() const override { return id; }
    virtual void setID(int64_t newId) { id = newId; }
    int16_t getType() const override { return type; }
    virtual std::optional<std::string> getTypeName() const;
    virtual std::optional<std::string> getClassName() const;
    virtual std::optional<std::string> getComment() const;
    virtual bool isShopItem() const;

    // --- kinds (subclasses override)
    bool isContainer() const override { return false; }
    bool isCharacter() const override { return false; }
    bool isNPC() const override { return false; }
    bool isAmmo() const override { return false; }
    bool isArmour() const override { return false; }
    bool isAnimal() const override { return false; }
    bool isWeapon() const override { return false; }
    bool isTorch() const override { return false; }
    bool isMonster() const override { return false; }
    bool isPlayer() const override { return false; }
    bool isBonusItem() const override { return false; }
    bool isFist() const override { return false; }
    virtual bool isFood() const { return false; }
    virtual bool isPotion() const { return false; }
    virtual bool isBook() const { return false; }
    virtual bool isDistanceWeapon() const { return false; }
    virtual bool isMoney() const { return false; }
    // A container that holds the loot of a dead creature.
    virtual bool isLootContainer() const { return false; }
    bool isItem() const override { return true; }
    bool isLight() const override { return false; }
    bool isTile() const override { return false; }
    bool isParticle() const override { return false; }
    bool isPointer() const override { return false; }
    bool isWater() const override { return false; }

    // --- plain properties
    bool isMovable() const override { return movable; }
    bool isUnique() const override { return unique; }
    bool isVisible(const ItemInterface& other) const override;
    int32_t getY() const override { return y; }
    int32_t getHeight() const override;
    int32_t getAvgHeight() const override { return getHeight(); }
    virtual int32_t getMiddleY() const;
    int8_t getDirection() const override { return direction; }
    int32_t getWeight() const override;
    int16_t getMenge() const override { return menge; }
    void setMenge(int16_t value) override { menge = value; }
    int16_t getStructurePoints() const override { return structurePoints; }
    virtual void setStructurePoints(int16_t value) { structurePoints = value; }
    virtual float getSpeed() const { return speed; }
    virtual void setSpeed(float value) { speed = value; }
    int16_t getSlotIndex() const override { return slotIndex; }
    int16_t getWIndex() const override { return wIndex; }
    int16_t getXIndex() const override { return xIndex; }
    int16_t getZIndex() const override { return zIndex; }
    int16_t getSkillType() const override { return requiredSkill; }
    int16_t getMinimumSkill() const override { return requiredMinSkill; }
    int16_t getLowerTol() const override { return lowerTol; }
    int16_t getUpperTol() const override { return upperTol; }
    const std::vector<int8_t>* getPlayerSlots() const override { return playerSlots ? &*playerSlots : nullptr; }
    std::shared_ptr<Model> getModel() const override { return model; }
    virtual float getFitFactor() const { return fitFactor; }
    virtual float getAngle() const { return angle; }
    virtual bool isInTradeSlot() const { return inTradeSlot; }
    virtual void setTradeSlot(bool flag) { inTradeSlot = flag; }
    std::shared_ptr<zun::image::Bitmap> getThumbnail() const { return thumbnail; }
    std::shared_ptr<zun::image::Bitmap> getThumbnailSmall() const { return thumbnailSmall; }
    const quilmar::core::collision::CollisionInterface& getCollisionChecker() const { return *collisionCheck; }
    int16_t getStartX() const { return startX; }
    int16_t getStartZ() const { return startZ; }
    int32_t getStartY() const { return startY; }
    int64_t getStartTime() const { return startTime; }
    int64_t getMoveTime() const { return moveTime; }
    int64_t getWalkTime() const { return walkTime; }
    int8_t getAnim() const { return anim; }
    int8_t getLastAnim() const { return lastAnim; }
    int16_t getFrame() const { return frame; }
    int16_t getLastFrame() const { return lastFrame; }
    float getStartAngle() const { return startAngle; }
    float getEndAngle() const { return endAngle; }
    virtual const std::shared_ptr<threedee::Skeleton>& getSkeleton() const { return skeleton; }

    // --- light and particles carried
    virtual void setLight(std::shared_ptr<lighting::Light> newLight) { light = std::move(newLight); }
    virtual const std::shared_ptr<lighting::Light>& getLight() const { return light; }
    // Appends, making the list on first use.
    virtual void addParticle(EffectPtr effect);
    // The carried effects, or null when none was ever added.
    virtual EffectList* getParticles() const { return particles.get(); }
    // Where the particles sit on a carrier, relative to its bone; absent
    // for a type without "particles".
    virtual const std::optional<quilmar::core::math::Vector3D>& getParticlesPos() const { return partPos; }
    // Drops every effect that is not permanent.
    virtual void cleanupParticles();
    quilmar::core::math::Vector3D getInitialParticlePosition(int32_t slot) const;

    // --- 3D parts shown on a carrying character
    // The mesh for a character slot: the left or right one by the slot's side,
    // either (left first) for a slot of neither side; null when none.
    virtual MeshPtr getRealTimeModel(int32_t slot) const;
    // The texture for a character slot by the same rule, read on first use; null when none.
    virtual BitmapPtr getTexture(int32_t slot);
    // The skin of a character (characters override); null.
    virtual BitmapPtr getCurrentTexture() const { return nullptr; }
    // The carrier's bone that this item's mesh for slot hangs on; null when
    // the item has no mesh for it or the carrier has no skeleton.
    virtual threedee::Bone* getSomeBone(const Item& carrier, int32_t slot) const;

    // --- drawing buffers
    virtual BitmapPtr getBitmapBuffer() const { return bitmapBuffer; }
    // The colour or depth scratch image, made on first use, later resized in place.
    virtual BitmapPtr getBitmapBuffer(int32_t w, int32_t h);
    virtual BitmapPtr getDepthMapBuffer(int32_t w, int32_t h);
    // What of those two scratch images may hold drawn words (made on first use:
    // most items are never drawn through their images).
    ScratchArea& getScratchArea() {
        if (!scratchArea) scratchArea = std::make_unique<ScratchArea>();
        return *scratchArea;
    }

    // --- movement, facing and animation
    virtual void setCurrentAnimation(int8_t newAnim);
    // Starts newAnim at Map::now + delay; nothing on an object without a skeleton.
    virtual void setCurrentAnimation(int8_t newAnim, int32_t delay);
    // Turns toward another object's tile; nothing when that object is held.
    virtual void setAngle(const Item& other);
    virtual void setAngle(int16_t x, int16_t z);
    // The facing from this object's tile toward tile (x, z).
    virtual float calcAngle(int16_t x, int16_t z) const;
    // Starts a turn to newAngle.
    virtual void setAngle(float newAngle);
    // Faces newAngle at once.
    virtual void forceAngle(float newAngle);
    bool needsRedraw() const override;
    // The current walk cycle has covered one move.
    virtual bool isMoveFinished() const;
    // Projects corners, turned by the facing about origin, into the view; writes
    // left, top, width, height, smallest depth and depth extent into dst.
    virtual void calcBoundingBox(Corners corners, const quilmar::core::math::TileView& tv,
                                 const quilmar::core::math::Vector3D& origin, std::vector<int32_t>& dst);
    // The screen box of this object as a carried 3D part, written by the carrier.
    std::vector<int32_t>& boundingBoxForCarrier() { return bBox; }

    // --- fixed answers and server-side duties that the client does not have
    int32_t compareTo(const MapEntryCore&) const override { return 0; }
    int32_t getFlags() const override { return 0; }
    const std::vector<int16_t>* getGroupIDs() const override { return nullptr; }
    bool isPartOfGroup(int16_t) const override { return false; }
    quilmar::core::MapEntryCore* getModelEntry() const override { return nullptr; }
    int16_t getFadingFactor() const override { return 0; }
    std::optional<std::string> getEnscription() const override { return std::nullopt; }
    void increaseFlavour() override {}
    int32_t getFlavour(int32_t) override { return -5; }
    void setFlavour(int32_t) override {}
    void removeItem() override {}
    void sendMengeToPlayersInView() override {}
    // Announcing a new object to a player (and its container slot) is the
    // server's duty; the client has no one to tell.
    virtual void sendNewItem(quilmar::core::interfaces::PlayerInterface*, quilmar::core::interfaces::ContainerInterface*,
                             int16_t, bool) {}

    // --- map entry
    float getU() const override { return static_cast<float>(xIndex); }
    float getV() const override { return static_cast<float>(zIndex); }
    int32_t getWidth() const override { return getWidth(direction); }
    int32_t getDepth() const override { return getDepth(direction); }
    int32_t getWidth(int8_t dir) const override;
    int32_t getDepth(int8_t dir) const override;
    int32_t getShadowDepth() const override;
    // Resets the screen state and marks the old area dirty in the engine view;
    // a held object only when a player carries it as a 3D part.
    void forceRedraw() override;
    const std::vector<int32_t>* getBoundingBox() const override { return &bBox; }
    // Advances the animation to now and computes the screen box for tv.
    void advanceFrame(int64_t now, bool softScroll, const quilmar::core::math::TileView& tv) override;

    // --- ownership
    ItemInterface* getOwner() const override;
    ItemPtr getOwnerItem() const { return owner.lock(); }
    // The outermost holder, or null when not held.
    ItemInterface* getRootOwner() const override;
    // Whether the holder may take this object: HOLDS_ITSELF when the holder is
    // this object or held by it; TOO_DEEP (one WARNING for all) when this
    // object, or what it holds, would sit more than MAX_NESTING holders
    // deep. Walks at most MAX_NESTING holders.
    HolderCheck checkHolder(const Item& holder) const;
    // Moves the object into a holder's slot; true when owner or slot changed.
    // A move that checkHolder refuses is refused (false, logged).
    virtual bool setPos(const ItemPtr& newOwner, int16_t slot);
    virtual void setOwner(const ItemPtr& newOwner, int16_t slot);
    virtual void setOwner(const ItemPtr& newOwner);

    // --- position on a map
    virtual void setStartPos(int16_t w, int16_t x, int16_t z, int32_t newY);
    virtual void forcePos(int16_t w, int16_t x, int16_t z, int32_t newY);
    // A step or placement; refused (logged) when (w, x, z) is outside the world.
    virtual void setPos(bool animate, int16_t w, int16_t x, int16_t z, int32_t newY);
    // With checkCollision the height comes from the collision rules; false
    // (nothing changed) on a collision or outside the world.
    virtual bool setPos(int16_t w, int16_t x, int16_t z, bool checkCollision);
    virtual void removeFromMap();
    void addToMap(int16_t w, int16_t x, int16_t z, int32_t newY);
    // The height on tile (x, z) of the current map, or CollisionInterface::COLLISION.
    virtual int32_t checkCollision(int32_t x, int32_t z) const;
    virtual bool checkSpawning();

    // --- distances
    virtual float calcDistance(const Item& other) const;
    virtual float calcDistance(const Item& other, int32_t x1, int32_t z1, int32_t y1) const;

    // --- refresh
    virtual void reset();
    void reset(quilmar::core::interfaces::PlayerInterface& player) override;
    // A new object of the same type with an editor id and the same quantity.
    virtual ItemPtr copy() const;

protected:
    // An object without a type entry (type 0, walking rules, no model): the
    // local player when item type 1 cannot build one.
    explicit Item(int64_t id);
    // Stores item in this holder's slot (characters and containers override).
    virtual void holdInSlot(const ItemPtr& item, int16_t slot);

    int64_t id;
    int16_t type;
    int16_t lowerTol = 0;
    int16_t upperTol = 0;
    int32_t weight = 0;
    std::shared_ptr<Model> model;
    bool movable = false;
    bool unique = false;
    int16_t menge = 1;
    int16_t structurePoints = -1;
    float speed = DEFAULT_SPEED;
    int16_t wIndex = OFF_MAP;
    int16_t xIndex = OFF_MAP;
    int16_t zIndex = OFF_MAP;
    int32_t y = 0;
    std::weak_ptr<Item> owner;
    // How many objects held directly in this one have each number of levels
    // below them (index: those levels), with no trailing zero.
    std::vector<uint32_t> heldLevels;
    int16_t slotIndex = 0;
    int16_t startX = 0;
    int16_t startZ = 0;
    int32_t startY = 0;
    int64_t startTime = 0;
    int64_t moveTime = 0;
    int64_t walkTime = 0;
    float fitFactor = 0.0f;
    int8_t direction = 0;
    int8_t anim = 0;
    int8_t lastAnim = 0;
    int16_t frame = 0;
    int16_t lastFrame = 0;
    quilmar::core::math::Quaternion yAxis;
    quilmar::core::math::Vector3D vTmp;
    float startAngle = 0.0f;
    float endAngle = 0.0f;
    float angle = 0.0f;
    std::shared_ptr<zun::image::Bitmap> thumbnail;
    std::shared_ptr<zun::image::Bitmap> thumbnailSmall;
    const quilmar::core::collision::CollisionInterface* collisionCheck;
    int16_t requiredSkill = -1;
    int16_t requiredMinSkill = 0;
    std::optional<std::vector<int8_t>> playerSlots;
    std::vector<int32_t> bBox = std::vector<int32_t>(6, 0);
    bool inTradeSlot = false;
    std::shared_ptr<lighting::Light> light;
    std::unique_ptr<EffectList> particles;
    std::optional<quilmar::core::math::Vector3D> initialPartPosLeft;
    std::optional<quilmar::core::math::Vector3D> initialPartPosRight;
    std::optional<quilmar::core::math::Vector3D> partPos;
    MeshPtr left3DModel;
    MeshPtr right3DModel;
    std::optional<std::string> leftTextureName;
    std::optional<std::string> rightTextureName;
    BitmapPtr leftTexture;
    BitmapPtr rightTexture;
    std::shared_ptr<threedee::Skeleton> skeleton;
    BitmapPtr bitmapBuffer;
    BitmapPtr depthMapBuffer;
    std::unique_ptr<ScratchArea> scratchArea;

private:
    // Levels of objects held inside this one (0: none), at most MAX_NESTING + 1.
    int32_t nestedLevels() const;
    // Counts a held object's levels in its holder as to instead of from (-1:
    // not held there) and carries a change of the holder's levels up the chain;
    // stops where the levels stay, at most MAX_NESTING + 1 holders up (a ring,
    // which only an unchecked setOwner makes, ends too: levels are capped).
    static void moveLevels(Item* holder, int32_t from, int32_t to);
    void readParticles(const std::string& text);
    void readLight(const std::string& text);
    // Every column of the footprint from (x, z) on map w, skipping tiles off the map.
    template <typename F>
    void forEachColumn(int16_t w, int16_t x, int16_t z, F&& f) const;
};

}  // namespace zun::kestavel
