#include <algorithm>
#include <array>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <typeinfo>

#include <emmintrin.h>

#include "core/MapEntryCore.h"
#include "kestavel/FrameBuffer.h"
#include "kestavel/Character.h"
#include "kestavel/Item.h"
#include "kestavel/Kestavel.h"
#include "kestavel/Map.h"
#include "kestavel/Model.h"
#include "kestavel/Player.h"
#include "kestavel/lighting/Light.h"
#include "kestavel/lighting/LightCells.h"
#include "kestavel/lighting/Sun.h"
#include "kestavel/modelentries/ModelEntry.h"
#include "kestavel/threedee/ThreeDeeFrameBuffer.h"
#include "image/Bitmap.h"
#include "tools/Logger.h"

namespace zun::kestavel {

using quilmar::core::MapEntryCore;
using zun::tools::Logger;

namespace {

// The interpolated position of a moving item (U, V, height) at the engine clock.
struct Placement {
    float u;
    float v;
    float y;
};

Placement interpolate(const Item& item, int64_t now) {
    float p = item.getSpeed() * static_cast<float>(now - item.getMoveTime());
    p = std::clamp(p, 0.0f, 1.0f);
    const auto sx = static_cast<float>(item.getStartX());
    const auto sz = static_cast<float>(item.getStartZ());
    const auto sy = static_cast<float>(item.getStartY());
    return {sx + (item.getU() - sx) * p, sz + (item.getV() - sz) * p,
            sy + (static_cast<float>(item.getY()) - sy) * p};
}

// Truncates toward zero to a multiple of 16.
int32_t toCells(int32_t d) { return d / 16 * 16; }

// A screen coordinate worked out in 64 bits from heights the server may send
// at either end of their range, held far off screen instead of wrapping.
int32_t screenCoord(int64_t value) {
    constexpr int64_t LIMIT = int64_t{1} << 28;
    return static_cast<int32_t>(value < -LIMIT ? -LIMIT : value > LIMIT ? LIMIT : value);
}

void markStrips(FrameBuffer& fb, int32_t x0, int32_t y0, int32_t w, int32_t h, int32_t a, int32_t b) {
    if (a > 0) fb.markDirtyRegion(x0, y0, a, h);
    if (a < 0) fb.markDirtyRegion(x0 + w + a, y0, -a, h);
    if (b > 0) fb.markDirtyRegion(x0, y0, w, b);
    if (b < 0) fb.markDirtyRegion(x0, y0 + h + b, w, -b);
}

}  // namespace

void Map::PlacedScenery::roundPlaces(const float* u, const float* v, size_t count, float u0, float v0, float ux,
                                     float vx, float uy, float vy, int32_t* m, int32_t* n) {
    const __m128 u0s = _mm_set1_ps(u0), v0s = _mm_set1_ps(v0);
    const __m128 uxs = _mm_set1_ps(ux), vxs = _mm_set1_ps(vx), uys = _mm_set1_ps(uy), vys = _mm_set1_ps(vy);
    const __m128d half = _mm_set1_pd(0.5), sign = _mm_set1_pd(-0.0), limit = _mm_set1_pd(2147483647.0);
    // Half away from zero, four at a time: x + copysign(0.5, x) truncated (at -0
    // it gives 0 as round does). False, with nothing stored, when a lane is NaN
    // or lies where truncation could leave the int range.
    auto round4 = [&](__m128 f, int32_t* out) {
        const __m128d lo = _mm_cvtps_pd(f);
        const __m128d hi = _mm_cvtps_pd(_mm_movehl_ps(f, f));
        const int inRange = _mm_movemask_pd(_mm_cmplt_pd(_mm_andnot_pd(sign, lo), limit)) &
                            _mm_movemask_pd(_mm_cmplt_pd(_mm_andnot_pd(sign, hi), limit));
        if (inRange != 3) return false;
        const __m128i rlo = _mm_cvttpd_epi32(_mm_add_pd(lo, _mm_or_pd(_mm_and_pd(lo, sign), half)));
        const __m128i rhi = _mm_cvttpd_epi32(_mm_add_pd(hi, _mm_or_pd(_mm_and_pd(hi, sign), half)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi64(rlo, rhi));
        return true;
    };
    auto roundOne = [&](size_t k) {
        const float du = u[k] - u0;
        const float dv = v[k] - v0;
        m[k] = round(du * ux + dv * vx);
        n[k] = round(du * uy + dv * vy);
    };
    size_t k = 0;
    for (; k + 4 <= count; k += 4) {
        const __m128 du = _mm_sub_ps(_mm_loadu_ps(u + k), u0s);
        const __m128 dv = _mm_sub_ps(_mm_loadu_ps(v + k), v0s);
        const __m128 a = _mm_add_ps(_mm_mul_ps(du, uxs), _mm_mul_ps(dv, vxs));
        const __m128 b = _mm_add_ps(_mm_mul_ps(du, uys), _mm_mul_ps(dv, vys));
        if (round4(a, m + k) && round4(b, n + k)) continue;
        for (size_t j = k; j < k + 4; ++j) roundOne(j);
    }
    for (; k < count; ++k) roundOne(k);
}

void Map::transformQueues() {
    const auto ux = static_cast<float>(getUx());
    const auto uy = static_cast<float>(getUy());
    const auto vx = static_cast<float>(getVx());
    const int32_t vyInt = getVy();
    const auto vy = static_cast<float>(vyInt);
    auto engine = Kestavel::getEngine();
    auto player = engine->getPlayer();
    FrameBuffer* fbDiffuse = engine->getDiffuseBuffer();

    float u = player->getU();
    float v = player->getV();
    int32_t y = player->getY();
    if (softScroll) {
        const Placement at = interpolate(*player, now);
        u = at.u;
        v = at.v;
        y = round(at.y);
    }
    playerU = u;
    playerV = v;
    playerW = y;
    playerSX = round(u * ux + v * vx);
    playerSY = playerSZ = screenCoord(int64_t{round(u * uy + v * vy)} - y);
    scroll();

    const int32_t hw = fbDiffuse != nullptr ? fbDiffuse->width >> 1 : 0;
    const int32_t hh = fbDiffuse != nullptr ? fbDiffuse->height >> 1 : 0;
    const int32_t vxInt = getVx();
    // Places a sprite entry by its colour map; a missing map is logged and the entry skipped (null).
    auto placeSprite = [&](MapEntryCore& e, Model& model, int32_t m, int32_t top, int32_t sz, int32_t depth,
                           int32_t shadow) -> const zun::image::Bitmap* {
        const std::shared_ptr<zun::image::Bitmap>& colour = model.diffuseMapRef(0);
        if (!colour) {
            Logger::println("diffuse map not found: " + model.getDiffuseRLEName(0) + " for model: " + model.getName(),
                            Logger::ERROR);
            if (!model.alphaMapRef(0))
                Logger::println("alpha map not found: " + model.getAlphaRLEName(0) + " for model: " + model.getName(),
                                Logger::ERROR);
            return nullptr;
        }
        const int32_t x = hw + m + (depth - shadow) * vxInt;
        const int32_t sy = screenCoord(int64_t{hh} + top + int64_t{vyInt} * depth - colour->height);
        e.setState(x, sy, sz, x + playerSX, sy + playerSY, colour->width, colour->height);
        return colour.get();
    };
    // The plain scenery keeps last frame's placement while nothing it depends on changed.
    PlacedScenery& placed = placedScenery;
    const auto queueBegin = modelQueue.begin();
    const auto queueEnd = queueBegin + modelQueueSize;
    // The entries' places, the projection and the view size: what the listed sources hold.
    const bool layoutSame = placed.valid && placed.placeChanges == modelentries::ModelEntry::placeChanges &&
                            placed.ux == getUx() && placed.uy == getUy() && placed.vx == vxInt &&
                            placed.vy == vyInt && placed.hw == hw && placed.hh == hh;
    const bool playerSame = placed.u == u && placed.v == v && placed.y == y && placed.playerSX == playerSX &&
                            placed.playerSY == playerSY;
    bool modelsHold = layoutSame && placed.modelsListed;
    // Asking each model for its colour map marks it used this frame (the model
    // cache keeps what was used lately) and tells whether its size still holds.
    if (modelsHold)
        for (const PlacedScenery::ModelSize& m : placed.models) {
            const zun::image::Bitmap* colour = m.model->diffuseMapRef(0).get();
            if (colour == nullptr || colour->width != m.width || colour->height != m.height) modelsHold = false;
        }
    const bool keepScenery =
        modelsHold && playerSame && std::equal(queueBegin, queueEnd, placed.queue.begin(), placed.queue.end());
    // Only the player moved or the queue's order changed: each entry is placed from its source.
    const bool fromSources = modelsHold && !keepScenery;
    // The first pass after the entries and the projection held still lists the models and sources.
    const bool listing = layoutSame && !modelsHold;
    std::array<const Model*, 256> listed{};
    placed.keptThisFrame = keepScenery;
    placed.fromSourcesThisFrame = fromSources;
    if (!modelsHold) {
        placed.valid = true;
        placed.modelsListed = false;
        placed.models.clear();
        placed.sources.clear();
    }
    // Items, marker and the other kinds of entry, placed every frame.
    auto placeOther = [&](MapEntryCore& e) {
        float du;
        float dv;
        int32_t height;
        bool moving = false;
        Item* item = e.isItem() ? dynamic_cast<Item*>(&e) : nullptr;
        if (softScroll && item != nullptr) {
            const Placement at = interpolate(*item, now);
            du = at.u - u;
            dv = at.v - v;
            height = round(at.y);
            moving = true;
        } else {
            du = e.getU() - u;
            dv = e.getV() - v;
            height = e.getY();
        }
        const int64_t dy = int64_t{height} - y;
        const int32_t depth = e.getDepth();
        const int32_t shadow = e.getShadowDepth();
        const int32_t m = round(du * ux + dv * vx);
        const int32_t n = round(du * uy + dv * vy);
        const int32_t top = screenCoord(n - dy);
        const int32_t sz = n - vyInt * (shadow - depth);
        std::shared_ptr<Model> model = e.getModel();
        if (!model) return;
        if (model->is3D() && model->getMesh()) {
            if (tileView) e.advanceFrame(now, moving, *tileView);
            auto* character = item != nullptr && item->isPlayer() ? dynamic_cast<Character*>(item) : nullptr;
            if (character != nullptr && tileView) {
                character->heritateAnimState(*tileView);
                for (int32_t slot = 0; slot < Character::SLOTS; ++slot) {
                    std::shared_ptr<Item> worn = character->getSlot(slot);
                    if (!worn || !worn->getRealTimeModel(slot)) continue;
                    const std::vector<int32_t>* wornBox = worn->getBoundingBox();
                    if (wornBox == nullptr || wornBox->size() < 4) continue;
                    const int32_t wx = hw + m + (*wornBox)[0];
                    const int32_t wy = screenCoord(int64_t{hh} + top + (*wornBox)[1]);
                    worn->setState(wx, wy, sz, wx + playerSX, wy + playerSY, (*wornBox)[2], (*wornBox)[3]);
                }
            }
            const std::vector<int32_t>* box = e.getBoundingBox();
            if (box == nullptr || box->size() < 4) return;
            const int32_t x = hw + m + (*box)[0];
            const int32_t sy = screenCoord(int64_t{hh} + top + (*box)[1]);
            e.setState(x, sy, sz, x + playerSX, sy + playerSY, (*box)[2], (*box)[3]);
            return;
        }
        placeSprite(e, *model, m, top, sz, depth, shadow);
    };
    // Plain scenery, nearly all of the queue, read without virtual calls or pointer copies.
    auto placePlain = [&](modelentries::ModelEntry& me) {
        Model* model = me.modelRef().get();
        if (model == nullptr) {
            if (listing) placed.sources.push_back({&me, 0.0f, 0.0f, 0, 0, 0, 0, 0, 0, false});
            return;
        }
        const float du = me.getU() - u;
        const float dv = me.getV() - v;
        const int64_t dy = int64_t{me.getY()} - y;
        const int32_t depth = model->getDepth();
        const int32_t shadow = model->getShadowDepth();
        const int32_t m = round(du * ux + dv * vx);
        const int32_t n = round(du * uy + dv * vy);
        // A 3D model on a scenery entry has no box to place.
        if (model->is3D() && model->getMesh()) {
            if (listing) placed.sources.push_back({&me, 0.0f, 0.0f, 0, 0, 0, 0, 0, 0, false});
            return;
        }
        const zun::image::Bitmap* colour =
            placeSprite(me, *model, m, screenCoord(n - dy), n - vyInt * (shadow - depth), depth, shadow);
        if (!listing) return;
        // Most repeats are caught by a small table by address; the rest go when the list is sorted.
        const Model*& slot = listed[(reinterpret_cast<uintptr_t>(model) >> 6) & 255];
        if (slot != model) {
            slot = model;
            // A missing map is logged every frame, so such a placement is never kept.
            if (colour == nullptr) placed.valid = false;
            placed.models.push_back({model, colour ? colour->width : -1, colour ? colour->height : -1});
        }
        if (colour == nullptr) {
            placed.valid = false;
            return;
        }
        placed.sources.push_back({&me, me.getU(), me.getV(), me.getY(), (depth - shadow) * vxInt,
                                  vyInt * (shadow - depth), int64_t{vyInt} * depth - colour->height, colour->width,
                                  colour->height, true});
    };
    constexpr int32_t AHEAD = 8;
    if (keepScenery) {
        for (const int32_t i : placed.others) placeOther(*modelQueue[static_cast<size_t>(i)]);
    } else if (fromSources) {
        // The queue and the sources are walked side by side: an entry that is its
        // source's is placed from it, any other plain entry afresh (and the
        // sources are listed again on the next frame).
        placed.others.clear();
        placed.xRayCandidates.clear();
        placed.toMark.clear();
        placed.ownStateChanges = 0;
        // A plain entry outside the x-ray window gets its code, 0, here, where its line is at hand.
        const bool codeOutside = getViewPlanes().diffuse != nullptr;
        const PlacedScenery::Source* const sourcesBegin = placed.sources.data();
        const PlacedScenery::Source* source = sourcesBegin;
        const PlacedScenery::Source* const sourcesEnd = source + placed.sources.size();
        // The rounded offsets of every listed source first, in one pass over its places.
        PlacedScenery::roundPlaces(placed.sourceU.data(), placed.sourceV.data(), placed.sources.size(), u, v, ux, vx,
                                   uy, vy, placed.roundedM.data(), placed.roundedN.data());
        bool matched = true;
        for (int32_t i = 0; i < modelQueueSize; ++i) {
            if (i + AHEAD < modelQueueSize) {
                const char* ahead = reinterpret_cast<const char*>(modelQueue[static_cast<size_t>(i + AHEAD)]);
                __builtin_prefetch(ahead, 1);
                __builtin_prefetch(ahead + 63, 1);
            }
            MapEntryCore* e = modelQueue[static_cast<size_t>(i)];
            if (source != sourcesEnd && source->entry == e) {
                const PlacedScenery::Source& s = *source++;
                if (!s.placed) {
                    placed.xRayCandidates.push_back(i);
                    placed.toMark.push_back(i);
                    continue;
                }
                const int64_t dy = int64_t{s.y} - y;
                const int32_t m = placed.roundedM[static_cast<size_t>(&s - sourcesBegin)];
                const int32_t n = placed.roundedN[static_cast<size_t>(&s - sourcesBegin)];
                const int32_t top = screenCoord(n - dy);
                const int32_t x = hw + m + s.xOffset;
                const int32_t sy = screenCoord(int64_t{hh} + top + s.yOffset);
                e->setState(x, sy, n - s.zOffset, x + playerSX, sy + playerSY, s.width, s.height);
                if (codeOutside && outsideXRayWindow(x, sy, s.width, s.height)) {
                    placed.ownStateChanges += e->getOcclusion() != 0;
                    e->setOcclusion(0);
                } else
                    placed.xRayCandidates.push_back(i);
                // Only a plain entry, so the check is ModelEntry's own.
                if (static_cast<const modelentries::ModelEntry*>(e)->needsRedraw()) placed.toMark.push_back(i);
                continue;
            }
            placed.xRayCandidates.push_back(i);
            placed.toMark.push_back(i);
            if (typeid(*e) == typeid(modelentries::ModelEntry)) {
                matched = false;
                placePlain(static_cast<modelentries::ModelEntry&>(*e));
                continue;
            }
            placed.others.push_back(i);
            placeOther(*e);
        }
        if (!matched || source != sourcesEnd) placed.modelsListed = false;
    } else {
        placed.others.clear();
        for (int32_t i = 0; i < modelQueueSize; ++i) {
            // Entries lie scattered in memory: the one a few places ahead is fetched meanwhile.
            if (i + AHEAD < modelQueueSize) {
                const char* ahead = reinterpret_cast<const char*>(modelQueue[static_cast<size_t>(i + AHEAD)]);
                __builtin_prefetch(ahead);
                __builtin_prefetch(ahead + 64);
            }
            MapEntryCore& e = *modelQueue[static_cast<size_t>(i)];
            if (typeid(e) == typeid(modelentries::ModelEntry)) {
                placePlain(static_cast<modelentries::ModelEntry&>(e));
                continue;
            }
            placed.others.push_back(i);
            placeOther(e);
        }
    }

    if (listing && placed.valid) {
        auto byAddress = [](const PlacedScenery::ModelSize& a, const PlacedScenery::ModelSize& b) {
            return a.model < b.model;
        };
        auto sameModel = [](const PlacedScenery::ModelSize& a, const PlacedScenery::ModelSize& b) {
            return a.model == b.model;
        };
        std::sort(placed.models.begin(), placed.models.end(), byAddress);
        placed.models.erase(std::unique(placed.models.begin(), placed.models.end(), sameModel), placed.models.end());
        const size_t listedCount = placed.sources.size();
        placed.sourceU.resize(listedCount);
        placed.sourceV.resize(listedCount);
        for (size_t k = 0; k < listedCount; ++k) {
            placed.sourceU[k] = placed.sources[k].u;
            placed.sourceV[k] = placed.sources[k].v;
        }
        placed.roundedM.resize(listedCount);
        placed.roundedN.resize(listedCount);
        placed.modelsListed = true;
    }
    if (!keepScenery) {
        placed.placeChanges = modelentries::ModelEntry::placeChanges;
        placed.u = u;
        placed.v = v;
        placed.y = y;
        placed.ux = getUx();
        placed.uy = getUy();
        placed.vx = vxInt;
        placed.vy = vyInt;
        placed.hw = hw;
        placed.hh = hh;
        placed.playerSX = playerSX;
        placed.playerSY = playerSY;
        placed.queue.assign(queueBegin, queueEnd);
    }

    if (sun) {
        const float length = std::sqrt(sun->x * sun->x + sun->y * sun->y + sun->z * sun->z);
        const float f = 255.0f / length;
        sun->sx = static_cast<int32_t>(std::floor(sun->x * f + 0.5f));
        sun->sy = static_cast<int32_t>(std::floor(sun->y * f + 0.5f));
        sun->sz = static_cast<int32_t>(std::floor(sun->z * f + 0.5f));
    }
    for (int32_t i = 0; i < numLights; ++i) {
        lighting::Light* light = lights[static_cast<size_t>(i)].get();
        if (light == nullptr) continue;
        const float du = light->ou - u;
        const float dv = light->ov - v;
        light->sx = round(ux * du + vx * dv) + hw + restPlayerX;
        const int32_t n = round(uy * du + vy * dv);
        light->sz = n + restPlayerZ;
        light->sy = screenCoord(int64_t{n} - (int64_t{light->oy} - y) + hh + restPlayerY);
    }
}

void Map::scroll() {
    const int32_t dx = lastPlayerSX - playerSX;
    const int32_t dy = lastPlayerSY - playerSY;
    const int32_t dz = lastPlayerSZ - playerSZ;
    const int32_t a = toCells(dx);
    const int32_t b = toCells(dy);
    int32_t c = toCells(dz);
    if (std::abs(dx) > 31 || std::abs(dy) > 31) {
        if (std::abs(dz) <= 31) c = 0;
    } else if (std::abs(dz) <= 31) {
        restPlayerX = -dx;
        restPlayerY = -dy;
        restPlayerZ = screenCoord(int64_t{playerW} - dz);
        return;
    }
    restPlayerX = a - dx;
    restPlayerY = b - dy;
    restPlayerZ = screenCoord(int64_t{c} + playerW - dz);
    lastPlayerSX -= a;
    lastPlayerSY -= b;
    lastPlayerSZ -= c;

    auto engine = Kestavel::getEngine();
    FrameBuffer* fbDiffuse = engine->getDiffuseBuffer();
    FrameBuffer* fbDepth = engine->getDepthBuffer();
    FrameBuffer* fbRendered = engine->getRenderBuffer();
    lighting::LightCells* cells = engine->getLightCells();
    if (fbDiffuse == nullptr || fbDepth == nullptr || fbRendered == nullptr || cells == nullptr) return;
    fbRendered->resetClipRect();
    fbRendered->scroll(a, b);
    cells->scrollLightCells(a, b, c);
    fbDiffuse->resetClipRect();
    fbDiffuse->scroll(a, b);
    fbDepth->resetClipRect();
    fbDepth->scroll(a, b, c);
    markStrips(*fbDiffuse, 0, 0, fbDiffuse->width, fbDiffuse->height, a, b);

    if (!isPlayerOccluded) return;
    FrameBuffer& xRender = Kestavel::XRAY_RENDER_MAP();
    FrameBuffer& xMap = Kestavel::XRAY_MAP();
    FrameBuffer& xDepth = Kestavel::XRAY_DEPTH_MAP();
    xRender.resetClipRect();
    xRender.scroll(a, b);
    Kestavel::XRAY_LIGHT_CELLS().scrollLightCells(a, b, c);
    xMap.resetClipRect();
    xMap.scroll(a, b);
    xDepth.resetClipRect();
    xDepth.scroll(a, b, c);
    markStrips(*fbDiffuse, Kestavel::XRAY_X0, Kestavel::XRAY_Y0, Kestavel::XRAY_PLANE_WIDTH,
               Kestavel::XRAY_PLANE_HEIGHT, a, b);
}

}  // namespace zun::kestavel
