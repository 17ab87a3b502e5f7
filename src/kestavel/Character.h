#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/interfaces/CharacterInterface.h"
#include "kestavel/HitPoints.h"
#include "kestavel/Item.h"
#include "kestavel/ScrollValue.h"

namespace zun::gui {
class KWFont;
}

namespace zun::kestavel {

// A living being of the world: name, karma, level, hit points per region, a
// trade partner, equipment slots (player characters only), a skin built from
// what it wears, texts floating above its head and the screen offsets of its
// drawn 3D model.
class Character : public Item, public virtual quilmar::core::interfaces::CharacterInterface {
public:
    static constexpr int32_t SLOTS = 13;
    static constexpr int16_t UNKNOWN_LEVEL = std::numeric_limits<int16_t>::min();
    static constexpr int64_t NO_TRADE_PARTNER = std::numeric_limits<int64_t>::min();

    Character(int64_t id, int16_t type);
    // Frees the skin.
    ~Character() override;

    bool isCharacter() const override { return true; }
    // Every character that is neither an NPC nor an animal.
    bool isPlayer() const override { return !isNPC() && !isAnimal(); }
    // Whether it has equipment slots (player characters).
    bool hasSlots() const { return isPlayer(); }

    virtual void setOccluded(bool flag) { occluded = flag; }
    virtual bool isOccluded() const { return occluded; }
    // The item in slot i; null for an empty slot, a character without slots,
    // or a slot number outside 0..12.
    virtual ItemPtr getSlot(int32_t i) const;
    // Stores item in slot i; a slot number outside 0..12 or a character
    // without slots is logged and ignored.
    virtual void setSlot(ItemPtr item, int32_t i);
    virtual const std::optional<std::string>& getName() const { return name; }
    virtual void setName(std::optional<std::string> newName) { name = std::move(newName); }
    virtual int64_t getTradepartner() const { return tradepartner; }
    virtual void setTradepartner(int64_t partner) { tradepartner = partner; }
    virtual void setAskForTrade(bool flag) { askForTrade = flag; }
    // No trade partner and no question.
    virtual void resetAskForTrade();
    virtual bool isAskForTrade() const { return askForTrade; }
    virtual void setKarma(int16_t value) { karma = value; }
    virtual int16_t getKarma() const { return karma; }
    virtual void setLevel(int16_t value) { level = value; }
    virtual int16_t getLevel() const { return level; }
    virtual int32_t getHitPoints(int32_t region) const { return hitPoints.getHitPoints(region); }
    virtual int32_t getHitPoints() const { return hitPoints.getHitPoints(); }
    virtual void setHitPoints(int32_t region, int32_t hp) { hitPoints.setHitPoints(region, hp); }
    // Head or body below 1.
    virtual bool isDead() const;
    // Writes the screen boxes of the carried 3D parts from this character's pose.
    virtual void heritateAnimState(const quilmar::core::math::TileView& tv);
    // Rebuilds the skin: the mesh's texture 0 with the worn textures blended over it.
    virtual void recalcTexture();
    virtual void addScrollValue(ScrollValue value) { scrollValues.push_back(std::move(value)); }
    const std::vector<ScrollValue>& getScrollValues() const { return scrollValues; }
    // Draws the floating texts above the last drawn position, dropping expired ones.
    virtual void drawScrollValues(FrameBuffer& plane, const zun::gui::KWFont& font);
    virtual void setScreenOffsets(int32_t newDx, int32_t newDy) {
        dx = newDx;
        dy = newDy;
    }
    virtual int32_t getScreenXOffset() const { return dx; }
    virtual int32_t getScreenYOffset() const { return dy; }
    BitmapPtr getCurrentTexture() const override { return currentTexture; }

    // The old screen area is redrawn and the floating texts are dropped.
    void reset() override;
    void reset(quilmar::core::interfaces::PlayerInterface& player) override;

protected:
    // A character without a type entry (the local player's fallback).
    explicit Character(int64_t id);
    void holdInSlot(const ItemPtr& item, int16_t slot) override;

    std::optional<std::string> name;
    int16_t karma = 0;
    int16_t level = UNKNOWN_LEVEL;
    int64_t tradepartner = NO_TRADE_PARTNER;
    bool askForTrade = false;
    HitPoints hitPoints;
    bool occluded = false;
    std::array<ItemPtr, SLOTS> slots{};
    BitmapPtr currentTexture;
    std::vector<ScrollValue> scrollValues;
    int32_t dx = 0;
    int32_t dy = 0;
};

}  // namespace zun::kestavel
