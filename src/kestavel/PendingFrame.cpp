// Temporary definitions of the map's visibility, lighting and particle steps
// and of 3D item drawing, so the frame links; this file goes when the real ones land.
#include "core/TileStack.h"
#include "core/World.h"
#include "core/collision/CollisionDataInterface.h"
#include "kestavel/FrameBuffer.h"
#include "kestavel/Item.h"
#include "kestavel/Kestavel.h"
#include "kestavel/Map.h"
#include "kestavel/ScreenBuffer.h"
#include "kestavel/lighting/Light.h"
#include "kestavel/lighting/LightCells.h"
#include "kestavel/modelentries/IndoorTriggerModelEntry.h"
#include "kestavel/particles/ParticleEffect.h"
#include "kestavel/threedee/ThreeDeeFrameBuffer.h"
#include "tools/Convert.h"

namespace zun::kestavel {

using quilmar::core::MapEntryCore;

bool Map::isVisible(const quilmar::core::interfaces::ItemInterface& item, const IndoorTrigger* trigger) {
    if (item.getOwner() != nullptr) return false;
    if (trigger == nullptr) return true;
    auto column = getFloors(item.getXIndex(), item.getZIndex());
    if (!column) return true;
    auto beneath = column->getTileBeneath(item.getY());
    if (!beneath || beneath->getModelEntry() == nullptr) return true;
    return !beneath->getModelEntry()->isPartOfGroup(trigger->getGroupID());
}

bool Map::checkXRayOcclusion(const IndoorTrigger*) {
    for (int32_t i = 0; i < modelQueueSize; ++i) modelQueue[static_cast<size_t>(i)]->setOcclusion(0);
    return false;
}

void Map::addLight(MapEntryCore* owner, const std::shared_ptr<lighting::Light>& light) {
    if (!light || !light->isAlive() || numLights == MAX_LIGHTS) return;
    if (owner == nullptr)
        light->setOrigin(light->x, light->z, static_cast<int32_t>(light->y));
    else
        light->setOrigin(owner->getU() + light->x, owner->getV() + light->z, owner->getY() + static_cast<int32_t>(light->y));
    const int32_t f = sun ? sun->getLocalFactor() : 255;
    light->r = static_cast<int16_t>(light->dr * f >> 8);
    light->g = static_cast<int16_t>(light->dg * f >> 8);
    light->b = static_cast<int16_t>(light->db * f >> 8);
    lights[static_cast<size_t>(numLights++)] = light;
}

void Map::addParticle(Item*, const std::shared_ptr<particles::ParticleEffect>& effect, const IndoorTrigger* trigger) {
    if (!effect || !effect->isActive() || numParticles == MAX_PARTICLES) return;
    if (trigger != nullptr && effect->isPartOfGroup(trigger->getGroupID())) return;
    effect->setOrigin(effect->x, static_cast<float>(effect->y), effect->z);
    particles[static_cast<size_t>(numParticles++)] = effect;
}

void Map::fillLightCells(lighting::LightCells& cells) {
    const int32_t limit = lighting::Light::MAX_RANGE_SQUARED_CENTER();
    auto& all = cells.getCells();
    for (int32_t r = 0; r < cells.getHeight(); ++r)
        for (int32_t c = 0; c < cells.getWidth(); ++c) {
            lighting::LightCell& cell = all[static_cast<size_t>(r * cells.getWidth() + c)];
            cell.clearQueue();
            for (int32_t i = 0; i < numLights; ++i) {
                lighting::Light* light = lights[static_cast<size_t>(i)].get();
                const int64_t dx = light->sx - (16 * c + 8);
                const int64_t dy = light->sy - (16 * r + 8);
                const int64_t d2 = dx * dx + dy * dy;
                if (d2 <= limit && ((d2 * light->rScale) >> 5) <= limit) cell.addLightToQueue(light);
            }
        }
}

void Map::renderWithLights(FrameBuffer& fbDiffuse, FrameBuffer& fbRendered) {
    auto engine = Kestavel::getEngine();
    lighting::LightCells* cells = engine->getLightCells();
    if (cells == nullptr || !sun || !tileView) return;
    fillLightCells(*cells);
    fbRendered.resetClipRect();
    const float s = getScreenDet() * 32768.0f;
    const int32_t a = zun::tools::Convert::toInt(static_cast<float>(getUx()) * getNormV() * s);
    const int32_t b = zun::tools::Convert::toInt(static_cast<float>(getUy()) * getNormV() * s);
    const int32_t c = zun::tools::Convert::toInt(static_cast<float>(getVx()) * getNormU() * s);
    const int32_t d = zun::tools::Convert::toInt(static_cast<float>(getVy()) * getNormU() * s);
    FrameBuffer::cellUpdates = 0;
    const int32_t pattern = ScreenBuffer::frameCnt % 5;
    cells->render(*sun, a, b, c, d, pattern);
    if (isPlayerOccluded) {
        copyDirtyRegions(fbDiffuse);
        for (int32_t i = 0; i < numLights; ++i) {
            lights[static_cast<size_t>(i)]->sx -= Kestavel::XRAY_X0;
            lights[static_cast<size_t>(i)]->sy -= Kestavel::XRAY_Y0;
        }
        fillLightCells(Kestavel::XRAY_LIGHT_CELLS());
        Kestavel::XRAY_LIGHT_CELLS().render(*sun, a, b, c, d, pattern);
        Kestavel::XRAY_MAP().clearDirtyRegions();
    }
}

void Map::copyDirtyRegions(FrameBuffer& fbDiffuse) {
    FrameBuffer& xMap = Kestavel::XRAY_MAP();
    for (int32_t y = 0; y < xMap.height; y += FrameBuffer::GRID_SIZE)
        for (int32_t x = 0; x < xMap.width; x += FrameBuffer::GRID_SIZE)
            if (fbDiffuse.isRegionDirty(x + Kestavel::XRAY_X0, y + Kestavel::XRAY_Y0))
                xMap.markDirtyRegion(x, y, FrameBuffer::GRID_SIZE, FrameBuffer::GRID_SIZE);
}

void Map::drawDirty3DModelEntry_Items(Item&, threedee::ThreeDeeFrameBuffer&, FrameBuffer&, const IndoorTrigger*) {}

}  // namespace zun::kestavel
