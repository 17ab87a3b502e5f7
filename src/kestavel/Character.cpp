/*
 * Holds a character's equipment slots, its composited texture and its floating scroll values.
 * recalcTexture copies the model's base texture and blends the textures of worn items into that
 * copy, which the character owns and unloads when it is replaced or destroyed. heritateAnimState
 * fits each worn part's real-time mesh to the skeleton's current animation frame, and
 * drawScrollValues draws the floating values and drops the expired ones.
 */
#include "kestavel/Character.h"

#include <string>

#include "core/CharacterSlots.h"
#include "gui/KWFont.h"
#include "image/Bitmap.h"
#include "kestavel/FrameBuffer.h"
#include "kestavel/Map.h"
#include "kestavel/Model.h"
#include "kestavel/threedee/Mesh.h"
#include "kestavel/threedee/Skeleton.h"
#include "tools/Logger.h"

namespace zun::kestavel {

using quilmar::core::CharacterSlots;
using quilmar::core::constants::HitPointsConstants;
using zun::tools::Logger;

Character::Character(int64_t id, int16_t type) : Item(id, type) {}

Character::Character(int64_t id) : Item(id) {}

Character::~Character() {
    // The texture copy belongs to this character, so it is unloaded here.
    if (currentTexture) currentTexture->unload();
}

Item::ItemPtr Character::getSlot(int32_t i) const {
    // Out-of-range indices and characters without slots give null.
    if (i < 0 || i >= SLOTS || !hasSlots()) return nullptr;
    return slots[static_cast<size_t>(i)];
}

void Character::setSlot(ItemPtr item, int32_t i) {
    if (i < 0 || i >= SLOTS || !hasSlots()) {
        Logger::println("setSlot: character " + std::to_string(id) + " has no slot " + std::to_string(i),
                        Logger::WARNING);
        return;
    }
    slots[static_cast<size_t>(i)] = std::move(item);
}

void Character::holdInSlot(const ItemPtr& item, int16_t slot) {
    // Only players hold items this way; for others the call does nothing.
    if (isPlayer()) setSlot(item, slot);
}

void Character::resetAskForTrade() {
    tradepartner = NO_TRADE_PARTNER;
    askForTrade = false;
}

bool Character::isDead() const {
    return getHitPoints(HitPointsConstants::HEAD) < 1 || getHitPoints(HitPointsConstants::BODY) < 1;
}

void Character::heritateAnimState(const quilmar::core::math::TileView& tv) {
    // Without a skeleton or slots no bounding boxes are updated.
    if (!skeleton || !hasSlots()) return;
    for (int32_t i = 0; i < SLOTS; ++i) {
        const ItemPtr& part = slots[static_cast<size_t>(i)];
        if (!part) continue;
        MeshPtr mesh = part->getRealTimeModel(i);
        if (!mesh) continue;
        // Each part's mesh is posed at the current anim and frame and scaled by the part's fit
        // factor; its corners go on with the skeleton origin.
        threedee::Skeleton::Box corners = skeleton->getBoundingBox(*mesh, anim, frame, part->getFitFactor());
        calcBoundingBox(corners, tv, skeleton->getOrigin(), part->boundingBoxForCarrier());
    }
}

void Character::recalcTexture() {
    // The previous copy is released first, so a failed rebuild leaves no texture.
    if (currentTexture) currentTexture->unload();
    currentTexture.reset();
    std::shared_ptr<threedee::Mesh> mesh = model ? model->getMesh() : nullptr;
    BitmapPtr base = mesh ? mesh->getTexture(0) : nullptr;
    if (!base) return;
    currentTexture = base->getCopy();
    if (!currentTexture) return;
    if (hasSlots()) {
        for (int8_t slot : CharacterSlots::TEXTURE_SLOTS) {
            const ItemPtr& worn = slots[static_cast<size_t>(slot)];
            BitmapPtr texture = worn ? worn->getTexture(slot) : nullptr;
            if (!texture) continue;
            // Each worn texture is scaled to the base copy's size and blended in TEXTURE_SLOTS
            // order.
            BitmapPtr scaled = texture->scale(currentTexture->width, currentTexture->height);
            if (!scaled) continue;
            currentTexture->blend(*scaled);
            // scale answers the texture itself when the size already fits.
            if (scaled != texture) scaled->unload();
        }
    }
    // Mipmaps are built after every blend so that they show the finished texture.
    currentTexture->buildMipMaps();
    forceRedraw();
}

void Character::drawScrollValues(FrameBuffer& plane, const zun::gui::KWFont& font) {
    const int32_t sx = getSx();
    const int32_t sy = getSy();
    const int32_t h = font.getLineHeight();
    for (size_t i = 0; i < scrollValues.size();) {
        const ScrollValue& value = scrollValues[i];
        const int64_t age = Map::now - value.getBirthdate();
        if (age > ScrollValue::MAX_LIFE_TIME) {
            // Erased in place without advancing i, so the next value moves into index i.
            scrollValues.erase(scrollValues.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        const auto alpha = static_cast<uint32_t>(ScrollValue::getAlpha(age));
        // Keeps the value's RGB and puts the alpha for this age in the top byte.
        const uint32_t color = (value.getColor() & 0xFFFFFFu) | ((alpha & 0xFFu) << 24);
        const int32_t rise = ScrollValue::getRise(age);
        const int32_t width = font.getWidth(value.getValue());
        // Centred on the character: a 40-pixel string at sx 100 starts at x 80, and it rises
        // further above the line as it ages.
        plane.drawString(font, value.getValue(), sx - (width >> 1), sy - h - rise - 10, color);
        ++i;
    }
}

void Character::reset() {
    Item::reset();
    scrollValues.clear();
}

void Character::reset(quilmar::core::interfaces::PlayerInterface& player) {
    Item::reset(player);
    scrollValues.clear();
}

}  // namespace zun::kestavel
