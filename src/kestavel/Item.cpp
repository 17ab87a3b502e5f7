/*
 * Builds world objects from the item type table, places them on the tile columns of world maps,
 * and moves them into holders. Every placement goes through setPos. A map step removes the object
 * from its old columns, sets its facing and walk start, adds it to the new columns and detaches it
 * from any holder. A move into a holder takes it off the map and calls setOwner. setOwner keeps
 * the holders' heldLevels counts in step through moveLevels, which checkHolder uses to refuse
 * rings and deep nesting. When the holder is a player, setOwner also fits the carried 3D mesh,
 * particle position and texture to that player.
 */
#include "kestavel/Item.h"

#include <algorithm>
#include <any>
#include <string>

#include "core/CharacterSlots.h"
#include "core/TileStack.h"
#include "core/World.h"
#include "core/collision/CollisionInterface.h"
#include "core/constants/ItemConstants.h"
#include "core/anim/Animation.h"
#include "core/constants/IOConstants.h"
#include "core/interfaces/MapInterface.h"
#include "core/math/FastMath.h"
#include "core/math/TileView.h"
#include "image/Bitmap.h"
#include "kestavel/FrameBuffer.h"
#include "kestavel/IO.h"
#include "kestavel/Character.h"
#include "kestavel/ItemType.h"
#include "kestavel/Map.h"
#include "kestavel/Player.h"
#include "kestavel/TileIndex.h"
#include "kestavel/Model.h"
#include "kestavel/lighting/Light.h"
#include "kestavel/particles/ParticleEffect.h"
#include "kestavel/threedee/Mesh.h"
#include "kestavel/threedee/Skeleton.h"
#include "core/threedee/Vertex.h"
#include "core/threedee/Weight.h"
#include "sdl/SDLWrapper.h"
#include "tools/Convert.h"
#include "tools/Exception.h"
#include "tools/IOTools.h"
#include "tools/StringTools.h"
#include "tools/CapWarning.h"
#include "tools/Logger.h"
#include "tools/NumberParser.h"
#include "tools/Utf8.h"

namespace zun::kestavel {

namespace {

// The particle effects one object carries at once; addParticle drops more.
constexpr int32_t MAX_PARTICLE_EFFECTS = 32;

}  // namespace

using quilmar::core::CharacterSlots;
using quilmar::core::World;
using quilmar::core::collision::CollisionInterface;
using quilmar::core::constants::IOConstants;
using quilmar::core::constants::ItemConstants;
using quilmar::core::math::FastMath;
using quilmar::core::math::Vector3D;
using zun::tools::Logger;
using zun::tools::NumberParser;

namespace {

// The text of a required key; throws when the type lacks it.
std::string required(int16_t type, std::string_view key) {
    std::optional<std::string> text = ItemType::getTypeText(type, key);
    if (!text) {
        throw zun::tools::IllegalArgumentException("item type " + std::to_string(type) + ": \"" + std::string(key) +
                                                   "\" is missing");
    }
    return *text;
}

// The bone index of the first weight of the mesh's first vertex; -1 when it has none.
int32_t firstBoneIndex(const threedee::Mesh& mesh) {
    // Null vertices and empty weightings give -1 instead of failing, so callers only need to test
    // for a negative index.
    const auto& vertices = mesh.getVertices();
    if (vertices.empty() || !vertices.front()) return -1;
    const auto& weighting = vertices.front()->weighting;
    if (!weighting || weighting->empty()) return -1;
    return weighting->front().boneIndex;
}

// Matches "true" in any letter case; an absent key or any other text counts as false.
bool isTrue(const std::optional<std::string>& text) {
    return text && zun::tools::Utf8::equalsIgnoreCase(*text, "true");
}

// The mesh of a model file below the models folder; null when it has none.
std::shared_ptr<threedee::Mesh> loadMesh(const std::string& name) {
    // The name's separators are rewritten before MODELS_PATH is put in front. A model that does
    // not load, or has no mesh, gives null.
    auto loaded = Model::loadModel(IOConstants::MODELS_PATH() + zun::tools::IOTools::replaceFileSeparators(name));
    return loaded ? loaded->getMesh() : nullptr;
}

}  // namespace

// With type 0 and no model, this object's footprint is 1 x 1 and its height is 0, and it uses the
// default collision checker.
Item::Item(int64_t id)
    : id(id), type(0), yAxis(quilmar::core::math::Quaternion::UNIT), collisionCheck(&CollisionInterface::DEFAULT_COL()) {}

Item::~Item() {
    // The tile marker must not point at an object that is gone.
    Player::markedTile().forget(this);
    // A holder that outlives this object no longer has its levels below it.
    if (ItemPtr holder = owner.lock()) moveLevels(holder.get(), nestedLevels(), -1);
    // Only the scratch buffers and side textures are unloaded. The thumbnails come from the model
    // and are left alone.
    for (const BitmapPtr& own : {bitmapBuffer, depthMapBuffer, leftTexture, rightTexture})
        if (own) own->unload();
}

Item::Item(int64_t id, int16_t type)
    : id(id), type(type), yAxis(quilmar::core::math::Quaternion::UNIT), collisionCheck(&CollisionInterface::DEFAULT_COL()) {
    // The sprite value is a std::any; only a shared_ptr<Model> is taken, and any other content
    // leaves model null.
    std::any sprite = ItemType::getTypeValue(type, "sprite");
    if (const auto* loaded = std::any_cast<std::shared_ptr<Model>>(&sprite)) model = *loaded;
    if (model) {
        std::shared_ptr<threedee::Mesh> mesh = model->getMesh();
        // The object keeps the skeleton's copy() rather than the mesh's own pointer.
        if (mesh && mesh->hasSkeleton()) skeleton = mesh->getSkeleton()->copy();
    }
    // These three keys are required: a missing one throws through required, and a malformed number
    // throws from NumberParser.
    lowerTol = NumberParser::parseShort(required(type, "lowerTol"));
    upperTol = NumberParser::parseShort(required(type, "upperTol"));
    weight = NumberParser::parseInt(required(type, "weight"));
    movable = isTrue(ItemType::getTypeText(type, "is_moveable"));
    unique = isTrue(ItemType::getTypeText(type, "is_unique"));
    // minimum_skill is required only when skill is given. Without skill, requiredSkill stays -1.
    if (std::optional<std::string> skill = ItemType::getTypeText(type, "skill")) {
        requiredSkill = NumberParser::parseShort(*skill);
        requiredMinSkill = NumberParser::parseShort(required(type, "minimum_skill"));
    }
    if (std::optional<std::string> slots = ItemType::getTypeText(type, "playerslot")) {
        playerSlots = CharacterSlots::parseSlots(*slots);
    }
    // Each side's mesh is loaded only when its key is present; a name that loads no mesh leaves
    // that side null.
    if (std::optional<std::string> name = ItemType::getTypeText(type, "left3DModel")) left3DModel = loadMesh(*name);
    if (std::optional<std::string> name = ItemType::getTypeText(type, "right3DModel")) right3DModel = loadMesh(*name);
    leftTextureName = ItemType::getTypeText(type, "leftTexture");
    rightTextureName = ItemType::getTypeText(type, "rightTexture");
    // The value indexes COL_CHECKERS. With three checkers, "2" picks the last one, while "3" or
    // "-1" throws.
    if (std::optional<std::string> checker = ItemType::getTypeText(type, "collisionChecker")) {
        int32_t index = NumberParser::parseInt(*checker);
        if (index < 0 || index >= static_cast<int32_t>(CollisionInterface::COL_CHECKERS().size())) {
            throw zun::tools::IllegalArgumentException("item type " + std::to_string(type) +
                                                       ": no collision checker " + *checker);
        }
        collisionCheck = CollisionInterface::COL_CHECKERS()[static_cast<size_t>(index)];
    }
    if (std::optional<std::string> list = ItemType::getTypeText(type, "particles")) readParticles(*list);
    if (std::optional<std::string> lightText = ItemType::getTypeText(type, "light")) readLight(*lightText);
    if (model) {
        thumbnail = model->getThumbNail(0);
        thumbnailSmall = model->getThumbNail(1);
    }
}

// Splits the value at commas and trims each part. For "0,1,0, 0,1,0.5, fire.par" the left position
// is (0,1,0), the right one is (0,1,0.5), and fire.par is loaded from PARTICLES_PATH.
void Item::readParticles(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t comma = text.find(',', start);
        // On the last part comma is npos, so comma - start is huge and substr takes the rest of
        // the text. An empty value gives one empty part and throws below.
        parts.emplace_back(zun::tools::StringTools::trim(std::string_view(text).substr(start, comma - start)));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    if (parts.size() < 6) {
        throw zun::tools::IllegalArgumentException("item type " + std::to_string(type) +
                                                   ": \"particles\" needs two positions");
    }
    float v[6];
    for (size_t i = 0; i < 6; ++i) v[i] = NumberParser::parseFloat(parts[i]);
    initialPartPosLeft = Vector3D(v[0], v[1], v[2]);
    initialPartPosRight = Vector3D(v[3], v[4], v[5]);
    // partPos starts at the right-hand position.
    partPos = Vector3D(v[3], v[4], v[5]);
    for (size_t i = 6; i < parts.size(); ++i) {
        std::string file = IOConstants::PARTICLES_PATH() + zun::tools::IOTools::replaceFileSeparators(parts[i]);
        EffectPtr effect = particles::ParticleEffect::loadParticle(file);
        // A missing effect file is logged and skipped; the other effects are still loaded.
        if (!effect) {
            Logger::println("item type " + std::to_string(type) + ": no particle effect " + file, Logger::WARNING);
            continue;
        }
        // Marked permanent so that cleanupParticles keeps it.
        effect->setPermanent(true);
        addParticle(std::move(effect));
    }
}

// The value is a hex colour, whitespace, then a radius. "FF8000 5" gives red 255, green 128, blue
// 0 and radius 5, with the light at the origin. A value without a blank throws.
void Item::readLight(const std::string& text) {
    std::string_view rest = zun::tools::StringTools::trim(text);
    size_t blank = rest.find_first_of(" \t");
    if (blank == std::string_view::npos) {
        throw zun::tools::IllegalArgumentException("item type " + std::to_string(type) + ": \"light\" needs a radius");
    }
    int32_t rgb = NumberParser::parseInt(rest.substr(0, blank), 16);
    int16_t radius = NumberParser::parseShort(zun::tools::StringTools::trim(rest.substr(blank)));
    setLight(std::make_shared<lighting::Light>(0.0f, 0.0f, 0.0f, static_cast<int16_t>((rgb >> 16) & 0xFF),
                                               static_cast<int16_t>((rgb >> 8) & 0xFF),
                                               static_cast<int16_t>(rgb & 0xFF), radius));
}

std::optional<std::string> Item::getTypeName() const { return ItemType::getTypeText(type, "name"); }
std::optional<std::string> Item::getClassName() const { return ItemType::getTypeText(type, "class"); }
std::optional<std::string> Item::getComment() const { return ItemType::getTypeText(type, "comment"); }

// Shop items take ids at or below FIRST_SHOP_ITEM_ID.
bool Item::isShopItem() const { return id <= ItemConstants::FIRST_SHOP_ITEM_ID; }

bool Item::isVisible(const ItemInterface& other) const {
    // The sums are taken in 64 bits because squaring a difference of two OFF_MAP-range values
    // would overflow 32 bits. Offsets 12 and 16 give 144 + 256 = 400, which still counts as
    // visible.
    int64_t dx = static_cast<int64_t>(xIndex) - other.getXIndex();
    int64_t dz = static_cast<int64_t>(zIndex) - other.getZIndex();
    return dx * dx + dz * dz <= MAX_DISTANCE_SQUARED;
}

int32_t Item::getHeight() const { return model ? model->getHeight() : 0; }

int32_t Item::getMiddleY() const {
    int64_t h = getHeight();
    // Halves with rounding down for either sign. Height 7 gives 3, and height -5 gives -((5 + 1) /
    // 2) = -3.
    int64_t half = h >= 0 ? h / 2 : -((-h + 1) / 2);
    return static_cast<int32_t>(y + half);
}

int32_t Item::getWeight() const {
    // With weight 2,000,000,000 and menge 2 the product exceeds int32, so clampToInt limits it.
    int64_t total = static_cast<int64_t>(weight) * menge;
    return zun::tools::Convert::clampToInt(total);
}

// A 3D model facing direction 1 or 3 is turned a quarter, so width and depth swap; sprite models
// keep their own sizes.
int32_t Item::getWidth(int8_t dir) const {
    if (!model) return 1;
    return model->is3D() && (dir == 1 || dir == 3) ? model->getDepth() : model->getWidth();
}

int32_t Item::getDepth(int8_t dir) const {
    if (!model) return 1;
    return model->is3D() && (dir == 1 || dir == 3) ? model->getWidth() : model->getDepth();
}

int32_t Item::getShadowDepth() const {
    if (!model) return 1;
    if (model->is3D()) return direction == 1 || direction == 3 ? model->getWidth() : model->getDepth();
    return model->getShadowDepth();
}

// A held object is redrawn on its holder's map index, because its own wIndex is OFF_MAP.
void Item::forceRedraw() {
    int16_t mapIndex = wIndex;
    if (ItemPtr holder = getOwnerItem()) {
        // A held object is seen only as a 3D part of a carrying player.
        if (!holder->isPlayer() || !getRealTimeModel(slotIndex)) return;
        mapIndex = holder->getWIndex();
    }
    resetScreenState();
    // Only a map of the world marks it; an object off every map has no screen area there.
    if (World::getWorld().isPointInsideWorld(mapIndex, 0, 0)) Map::markEntryOnMap(mapIndex, *this);
}

quilmar::core::interfaces::ItemInterface* Item::getOwner() const { return owner.lock().get(); }

quilmar::core::interfaces::ItemInterface* Item::getRootOwner() const {
    // Null at once when not held, without asking rootOwnerOf.
    if (owner.expired()) return nullptr;
    return rootOwnerOf(*this);
}

// Holds nothing here; characters and containers store the item.
void Item::holdInSlot(const ItemPtr&, int16_t) {}

Item::HolderCheck Item::checkHolder(const Item& holder) const {
    // Counts the holders this object would sit in; past the cap the rest of the chain is not walked.
    int32_t depth = 0;
    ItemPtr kept;
    // kept holds the lock on the next holder so that above stays valid while the loop steps on.
    // The loop ends at the top of the chain or when depth reaches MAX_NESTING + 1.
    for (const Item* above = &holder; above != nullptr; kept = above->getOwnerItem(), above = kept.get()) {
        if (above == this) return HolderCheck::HOLDS_ITSELF;
        if (++depth > MAX_NESTING) break;
    }
    // depth counts the holders from the direct one upward. If this object holds 30 levels and sits
    // under 3 holders, 3 + 30 = 33 > 32, so the result is TOO_DEEP.
    if (depth + nestedLevels() <= MAX_NESTING) return HolderCheck::ALLOWED;
    static zun::tools::CapWarning cap("holders nested around one object", MAX_NESTING);
    cap.dropped();
    return HolderCheck::TOO_DEEP;
}

int32_t Item::nestedLevels() const {
    // Trailing zeros are popped, so the size equals the deepest held level plus one. {2, 1} means
    // one held object has a level below it, which gives 2.
    return std::min(static_cast<int32_t>(heldLevels.size()), MAX_NESTING + 1);
}

// Example: an empty object enters an empty holder H with from -1 and to 0. H's counts become {1}
// and its levels go from 0 to 1, so H's own holder is updated next with from 0 and to 1.
void Item::moveLevels(Item* holder, int32_t from, int32_t to) {
    // Levels are capped, so a change dies out within MAX_NESTING + 1 holders of
    // where it began; each step costs at most MAX_NESTING + 2, whatever the holder holds.
    ItemPtr kept;
    while (holder != nullptr) {
        std::vector<uint32_t>& counts = holder->heldLevels;
        const int32_t before = holder->nestedLevels();
        // The guard only matters if the counts and the levels ever disagreed.
        if (from >= 0 && static_cast<size_t>(from) < counts.size() && counts[static_cast<size_t>(from)] > 0)
            --counts[static_cast<size_t>(from)];
        if (to >= 0) {
            if (counts.size() <= static_cast<size_t>(to)) counts.resize(static_cast<size_t>(to) + 1, 0);
            ++counts[static_cast<size_t>(to)];
        }
        while (!counts.empty() && counts.back() == 0) counts.pop_back();
        const int32_t after = holder->nestedLevels();
        // The holder's level is unchanged, so nothing above it can change either.
        if (after == before) return;
        from = before;
        to = after;
        kept = holder->getOwnerItem();
        holder = kept.get();
    }
}

bool Item::setPos(const ItemPtr& newOwner, int16_t slot) {
    if (!newOwner) return false;
    switch (checkHolder(*newOwner)) {
        case HolderCheck::ALLOWED:
            break;
        case HolderCheck::HOLDS_ITSELF:
            Logger::println("setPos: object " + std::to_string(id) + " cannot be held by " +
                                std::to_string(newOwner->getID()) + ", it would hold itself",
                            Logger::WARNING);
            return false;
        case HolderCheck::TOO_DEEP:
            return false;
    }
    // shared_from_this needs the object to be owned by a shared_ptr.
    ItemPtr self = shared_from_this();
    ItemPtr current = getOwnerItem();
    // The same holder and slot is not a change; the holder is still asked to store the object
    // again.
    if (current == newOwner && slot == slotIndex) {
        newOwner->holdInSlot(self, slot);
        return false;
    }
    // Only an object that is not held stands in map columns; the position is then set to OFF_MAP.
    if (!current) removeFromMap();
    wIndex = OFF_MAP;
    xIndex = OFF_MAP;
    zIndex = OFF_MAP;
    resetScreenState();
    newOwner->holdInSlot(self, slot);
    setOwner(newOwner, slot);
    return true;
}

// When it leaves a player, the old carrier is redrawn and its texture recomputed. When it joins
// one, the particle position is set against the carrier's bone, the fit factor is taken from both
// skeletons and the new carrier is redrawn.
void Item::setOwner(const ItemPtr& newOwner, int16_t slot) {
    ItemPtr current = getOwnerItem();
    const bool changes = current != newOwner || slot != slotIndex;
    if (changes && current && current->isPlayer()) {
        // The old owner is still set here, so forceRedraw marks the old carrier's map.
        if (getRealTimeModel(slotIndex)) forceRedraw();
        if (getTexture(slotIndex)) {
            if (auto* carrier = dynamic_cast<Character*>(current.get())) carrier->recalcTexture();
        }
    }
    if (changes && newOwner && newOwner->isPlayer()) {
        if (MeshPtr mesh = getRealTimeModel(slot)) {
            std::shared_ptr<threedee::Mesh> carrierMesh = newOwner->model ? newOwner->model->getMesh() : nullptr;
            std::shared_ptr<threedee::Skeleton> carrierBones = carrierMesh ? carrierMesh->getSkeleton() : nullptr;
            if (partPos && carrierBones) {
                int32_t bone = firstBoneIndex(*mesh);
                if (bone >= 0) carrierBones->calcRelativePosition(getInitialParticlePosition(slot), *partPos, bone);
            }
            if (mesh->getSkeleton() && newOwner->skeleton) {
                fitFactor = mesh->getSkeleton()->calcFitFactor(*newOwner->skeleton);
            }
            newOwner->forceRedraw();
        }
        if (getTexture(slot)) {
            if (auto* carrier = dynamic_cast<Character*>(newOwner.get())) carrier->recalcTexture();
        }
    }
    // A change of slot alone leaves the level counts as they are. The counts are taken out of the
    // old holder before the new holder adds them.
    if (current != newOwner) {
        if (current) moveLevels(current.get(), nestedLevels(), -1);
        owner = newOwner;
        if (newOwner) moveLevels(newOwner.get(), -1, nestedLevels());
    }
    slotIndex = slot;
}

// The same level bookkeeping as above, but with no holder check, no redraw and the slot unchanged.
void Item::setOwner(const ItemPtr& newOwner) {
    ItemPtr current = getOwnerItem();
    if (current == newOwner) return;
    if (current) moveLevels(current.get(), nestedLevels(), -1);
    owner = newOwner;
    if (newOwner) moveLevels(newOwner.get(), -1, nestedLevels());
}

// The start and current tiles are the same, so the walk begun here has no distance to cover.
void Item::setStartPos(int16_t w, int16_t x, int16_t z, int32_t newY) {
    wIndex = w;
    xIndex = x;
    zIndex = z;
    y = newY;
    startX = x;
    startZ = z;
    startY = newY;
    anim = WALK;
    startTime = moveTime = walkTime = Map::now;
}

// The tile columns, start fields and owner are left untouched.
void Item::forcePos(int16_t w, int16_t x, int16_t z, int32_t newY) {
    wIndex = w;
    xIndex = x;
    zIndex = z;
    y = newY;
}

void Item::setPos(bool animate, int16_t w, int16_t x, int16_t z, int32_t newY) {
    if (!World::getWorld().isPointInsideWorld(w, x, z)) {
        Logger::println("setPos: object " + std::to_string(id) + " not placed, " + std::to_string(w) + "/" +
                            std::to_string(x) + "/" + std::to_string(z) + " is outside the world",
                        Logger::WARNING);
        return;
    }
    // removeFromMap and getDirection must run while xIndex and zIndex still name the old tile.
    removeFromMap();
    startAngle = endAngle;
    direction = collisionCheck->getDirection(xIndex, zIndex, x, z);
    endAngle = ItemConstants::getAngle(direction);
    // The step animates from the old tile only when the object was on a map. A loot container
    // plays DIE instead of WALK.
    if (animate && wIndex != OFF_MAP) {
        startX = xIndex;
        startZ = zIndex;
        startY = y;
        // A running walk keeps its walkTime, so a chain of steps stays one walk cycle.
        if (walkTime == 0) walkTime = Map::now;
        startTime = moveTime = Map::now;
        anim = isContainer() && isLootContainer() ? DIE : WALK;
    } else {
        startX = x;
        startZ = z;
        startY = newY;
    }
    if (!skeleton) {
        // Objects drawn as sprites turn at once.
        angle = endAngle;
        lastAnim = anim;
    }
    addToMap(w, x, z, newY);
    Logger::println("++++ pos: " + std::to_string(x) + ", " + std::to_string(z) + ", newY: " + std::to_string(newY),
                    Logger::INFO);
    // addToMap has set y; the tile fields follow here, and setOwner then detaches the object from
    // any holder.
    xIndex = x;
    wIndex = w;
    zIndex = z;
    setOwner(nullptr, NOT_IN_SLOT);
}

bool Item::setPos(int16_t w, int16_t x, int16_t z, bool check) {
    // Without a check, the current height is kept.
    int32_t height = y;
    if (check) {
        height = checkCollision(x, z);
        if (height == CollisionInterface::COLLISION) return false;
    }
    if (!World::getWorld().isPointInsideWorld(w, x, z)) {
        Logger::println("setPos: object " + std::to_string(id) + " not placed, " + std::to_string(w) + "/" +
                            std::to_string(x) + "/" + std::to_string(z) + " is outside the world",
                        Logger::WARNING);
        return false;
    }
    setPos(true, w, x, z, height);
    return true;
}

template <typename F>
void Item::forEachColumn(int16_t w, int16_t x, int16_t z, F&& f) const {
    auto map = World::getWorld().getMap(w);
    if (!map) return;
    const int32_t width = getWidth();
    const int32_t depth = getDepth();
    // Counted in 32 bits so that x + width may pass INT16_MAX. With x 32766 and width 3, tile
    // 32768 is skipped.
    for (int32_t tz = z; tz < static_cast<int32_t>(z) + depth; ++tz) {
        for (int32_t tx = x; tx < static_cast<int32_t>(x) + width; ++tx) {
            if (tx < INT16_MIN || tx > INT16_MAX || tz < INT16_MIN || tz > INT16_MAX) continue;
            auto sx = static_cast<int16_t>(tx);
            auto sz = static_cast<int16_t>(tz);
            if (!map->isPointInsideMap(sx, sz)) continue;
            if (auto column = map->getFloors(sx, sz)) f(*column);
        }
    }
}

void Item::addToMap(int16_t w, int16_t x, int16_t z, int32_t newY) {
    Logger::println("addToMap, direction: " + std::to_string(direction) + ", " + std::to_string(getWidth()) + "/" +
                        std::to_string(getDepth()),
                    Logger::INFO);
    y = newY;
    ItemPtr self = shared_from_this();
    forEachColumn(w, x, z, [&](quilmar::core::TileStack& column) {
        // A stale entry is dropped first, so the object appears once per column.
        int32_t stale = column.getItemIndex(*this);
        if (stale >= 0) column.removeElementAt(stale);
        column.add(self);
    });
}

void Item::removeFromMap() {
    // A held object stands in no column. forceRedraw runs before the columns are emptied.
    if (getOwnerItem()) return;
    if (!World::getWorld().isPointInsideWorld(wIndex, xIndex, zIndex)) return;
    forceRedraw();
    forEachColumn(wIndex, xIndex, zIndex, [&](quilmar::core::TileStack& column) { column.remove(*this); });
}

int32_t Item::checkCollision(int32_t x, int32_t z) const {
    return collisionCheck->check(World::getWorld(), *this, x, z);
}

bool Item::checkSpawning() {
    // The object is taken off first so it cannot collide with itself, and it is put back whatever
    // the result.
    removeFromMap();
    int32_t r = collisionCheck->isPutable(World::getWorld(), *this, wIndex, xIndex, zIndex, y);
    addToMap(wIndex, xIndex, zIndex, y);
    return r != CollisionInterface::COLLISION;
}

float Item::calcDistance(const Item& other) const {
    return calcDistance(other, other.getXIndex(), other.getZIndex(), other.getY());
}

float Item::calcDistance(const Item& other, int32_t x1, int32_t z1, int32_t y1) const {
    // An object held, at any depth, by this one is at distance 0.
    if (other.getRootOwner() == static_cast<const ItemInterface*>(this)) return 0.0f;
    auto map = World::getWorld().getMap(getWIndex());
    // Off a map, heights are measured in the default tile size of a map view.
    float tileSize = map ? map->getTileSize() : Map::DEFAULT_GRID_SIZE * Map::DEFAULT_ZOOM_FACTOR;
    // A zero, negative or NaN tile size becomes 1.
    if (!(tileSize > 0.0f)) tileSize = 1.0f;
    // These are gaps between footprints: this object at x 10 with width 2 and the other at 15 give
    // 15 - 10 - 2 = 3. Overlaps are clamped to 0, and the height gap counts in tiles.
    int64_t gx = xIndex < x1 ? int64_t{x1} - xIndex - getWidth() : int64_t{xIndex} - x1 - other.getWidth();
    int64_t gz = zIndex < z1 ? int64_t{z1} - zIndex - getDepth() : int64_t{zIndex} - z1 - other.getDepth();
    int64_t gy = y < y1 ? int64_t{y1} - y - getHeight() : int64_t{y} - y1 - other.getHeight();
    return static_cast<float>(std::max<int64_t>(gy, 0)) / tileSize +
           static_cast<float>(std::max<int64_t>(gx, 0) + std::max<int64_t>(gz, 0));
}

void Item::reset() { forceRedraw(); }

void Item::reset(quilmar::core::interfaces::PlayerInterface&) { forceRedraw(); }

Item::ItemPtr Item::copy() const {
    // The new object gets an editor id and copies only the quantity; it is null when getInstance
    // builds nothing.
    ItemPtr made = ItemType::getInstance(ItemType::getNextEditorId(), type);
    if (made) made->setMenge(menge);
    return made;
}

void Item::addParticle(EffectPtr effect) {
    // The list is created even when the cap then drops the effect.
    if (!particles) particles = std::make_unique<EffectList>();
    if (particles->size() >= static_cast<size_t>(MAX_PARTICLE_EFFECTS)) {
        static zun::tools::CapWarning cap("particle effects of one object", MAX_PARTICLE_EFFECTS);
        cap.dropped();
        return;
    }
    particles->push_back(std::move(effect));
}

void Item::cleanupParticles() {
    if (!particles) return;
    // Null entries are removed as well.
    std::erase_if(*particles, [](const EffectPtr& e) { return !e || !e->isPermanent(); });
}

Vector3D Item::getInitialParticlePosition(int32_t slot) const {
    const int32_t side = CharacterSlots::getSide(slot);
    // Zero for a slot of neither side or a side without a position.
    if (side == CharacterSlots::LEFT) return initialPartPosLeft.value_or(Vector3D::ZERO);
    if (side == CharacterSlots::RIGHT) return initialPartPosRight.value_or(Vector3D::ZERO);
    return Vector3D::ZERO;
}

Item::MeshPtr Item::getRealTimeModel(int32_t slot) const {
    switch (CharacterSlots::getSide(slot)) {
        case CharacterSlots::LEFT:
            return left3DModel;
        case CharacterSlots::RIGHT:
            return right3DModel;
        default:
            return left3DModel ? left3DModel : right3DModel;
    }
}

Item::BitmapPtr Item::getTexture(int32_t slot) {
    // A failed load leaves the texture null, so the next call tries reading it again.
    auto load = [](const std::optional<std::string>& name, BitmapPtr& texture) -> BitmapPtr {
        if (!name) return nullptr;
        if (!texture) texture = IO::readImage(IOConstants::MODELS_PATH() + *name, false);
        return texture;
    };
    switch (CharacterSlots::getSide(slot)) {
        case CharacterSlots::LEFT:
            return load(leftTextureName, leftTexture);
        case CharacterSlots::RIGHT:
            return load(rightTextureName, rightTexture);
        default:
            // For a slot of neither side, the left name wins whenever it exists.
            if (leftTextureName) return load(leftTextureName, leftTexture);
            return load(rightTextureName, rightTexture);
    }
}

threedee::Bone* Item::getSomeBone(const Item& carrier, int32_t slot) const {
    MeshPtr mesh = getRealTimeModel(slot);
    if (!mesh || !carrier.skeleton) return nullptr;
    // The bone index comes from this item's mesh, but the bone is looked up in the carrier's
    // skeleton; an index out of range gives null.
    int32_t index = firstBoneIndex(*mesh);
    const auto& bones = carrier.skeleton->getBones();
    if (index < 0 || static_cast<size_t>(index) >= bones.size()) return nullptr;
    return bones[static_cast<size_t>(index)].get();
}

namespace {

// A drawing buffer of w x h, made on first use, else resized in place.
Item::BitmapPtr scratch(Item::BitmapPtr& buffer, int32_t w, int32_t h) {
    // The first call makes an unnamed 32-bit surface; later calls resize that same bitmap, so
    // every caller shares one buffer.
    if (!buffer) {
        buffer = std::make_shared<zun::image::Bitmap>("", quilmar::sdl::SDLWrapper::createSurface32(w, h, false));
    } else {
        buffer->resizeCanvas(w, h);
    }
    return buffer;
}

}  // namespace

Item::BitmapPtr Item::getBitmapBuffer(int32_t w, int32_t h) { return scratch(bitmapBuffer, w, h); }

Item::BitmapPtr Item::getDepthMapBuffer(int32_t w, int32_t h) { return scratch(depthMapBuffer, w, h); }

}  // namespace zun::kestavel
