#include <algorithm>
#include <array>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <cstring>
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
#include "kestavel/PlacementPass.h"
#include "kestavel/lighting/Light.h"
#include "kestavel/lighting/LightCells.h"
#include "kestavel/lighting/Sun.h"
#include "kestavel/modelentries/ModelEntry.h"
#include "kestavel/threedee/ThreeDeeFrameBuffer.h"
#include "image/Bitmap.h"
#include "tools/Convert.h"
#include "tools/Logger.h"

namespace zun::kestavel {

using quilmar::core::MapEntryCore;
using zun::tools::Logger;
using zun::tools::Convert;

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

namespace {

// Map::round of four floats whose magnitudes lie below limit (at most 2^31):
// the truncation, one further from zero where the part cut off reaches a half.
// Exact: that part, the float minus its truncation, is a float itself. False,
// with out untouched, when a lane is NaN or not below the limit.
inline bool round4(__m128 f, __m128 limit, __m128i& out) {
    if (_mm_movemask_ps(_mm_cmplt_ps(_mm_andnot_ps(_mm_set1_ps(-0.0f), f), limit)) != 15) return false;
    const __m128i t = _mm_cvttps_epi32(f);
    const __m128 part = _mm_sub_ps(f, _mm_cvtepi32_ps(t));
    const __m128i up = _mm_castps_si128(_mm_cmpge_ps(part, _mm_set1_ps(0.5f)));
    const __m128i down = _mm_castps_si128(_mm_cmple_ps(part, _mm_set1_ps(-0.5f)));
    out = _mm_add_epi32(_mm_sub_epi32(t, up), down);
    return true;
}

// The sum and the products of one group of four places, in the order Map::round's callers use.
struct Offsets4 {
    __m128 a, b;
};
inline Offsets4 offsets4(const float* u, const float* v, __m128 u0, __m128 v0, __m128 ux, __m128 vx, __m128 uy,
                         __m128 vy) {
    const __m128 du = _mm_sub_ps(_mm_loadu_ps(u), u0);
    const __m128 dv = _mm_sub_ps(_mm_loadu_ps(v), v0);
    return {_mm_add_ps(_mm_mul_ps(du, ux), _mm_mul_ps(dv, vx)), _mm_add_ps(_mm_mul_ps(du, uy), _mm_mul_ps(dv, vy))};
}

// Offsets, heights and sizes within these bounds keep every sum of the pass
// over the sources exact in 32 bits and clear of the screen coordinate limit.
constexpr int32_t OFFSET_BOUND = Map::PlacedScenery::OFFSET_BOUND;
constexpr int64_t HEIGHT_BOUND = int64_t{1} << 25;
constexpr int64_t WINDOW_BOUND = int64_t{1} << 28;
// Queue entries lie scattered in memory: the one so many places ahead is fetched meanwhile.
constexpr int32_t AHEAD = 8;

}  // namespace

void Map::PlacedScenery::roundPlaces(const float* u, const float* v, size_t count, float u0, float v0, float ux,
                                     float vx, float uy, float vy, int32_t* m, int32_t* n) {
    const __m128 u0s = _mm_set1_ps(u0), v0s = _mm_set1_ps(v0);
    const __m128 uxs = _mm_set1_ps(ux), vxs = _mm_set1_ps(vx), uys = _mm_set1_ps(uy), vys = _mm_set1_ps(vy);
    auto roundOne = [&](size_t k) {
        const float du = u[k] - u0;
        const float dv = v[k] - v0;
        m[k] = round(du * ux + dv * vx);
        n[k] = round(du * uy + dv * vy);
    };
    const __m128 limit = _mm_set1_ps(2147483648.0f);
    size_t k = 0;
    for (; k + 4 <= count; k += 4) {
        const Offsets4 o = offsets4(u + k, v + k, u0s, v0s, uxs, vxs, uys, vys);
        __m128i a, b;
        if (round4(o.a, limit, a) && round4(o.b, limit, b)) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(m + k), a);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(n + k), b);
            continue;
        }
        for (size_t j = k; j < k + 4; ++j) roundOne(j);
    }
    for (; k < count; ++k) roundOne(k);
}

void Map::PlacedScenery::listSources(int32_t hw, int32_t hh) {
    const size_t count = sources.size();
    // Padded to whole words of 64 sources; the padding is never placed nor listed.
    const size_t words = (count + 63) / 64;
    const size_t padded = words * 64;
    sourceU.assign(padded, 0.0f);
    sourceV.assign(padded, 0.0f);
    roundedM.assign(padded, 0);
    roundedN.assign(padded, 0);
    sourceEntries.resize(count);
    queuePlaces.assign(count, 0);
    xLimits.assign(padded, 0);
    yLow.assign(padded, 0);
    yHigh.assign(padded, 0);
    keyX.assign(padded, 0);
    keyZ.assign(padded, 0);
    unplacedBits.assign(words, ~uint64_t{0});
    outsideBits.assign(words, 0);
    placeBits.assign(words, 0);
    candidateBits.assign(words, 0);
    listed.assign(padded, 0);
    listedCount = 0;
    windowsFit = std::abs(int64_t{hh}) <= HEIGHT_BOUND;
    for (size_t k = 0; k < count; ++k) {
        const Source& s = sources[k];
        sourceU[k] = s.u;
        sourceV[k] = s.v;
        sourceEntries[k] = s.entry;
        if (!s.placed) continue;
        unplacedBits[k / 64] &= ~(uint64_t{1} << (k % 64));
        // The window test on m: x = hw + m + xOffset misses the window when
        // x + width < LEFT or x > RIGHT; on n + player height likewise with y.
        const int64_t x = int64_t{hw} + s.xOffset;
        const int64_t y = int64_t{hh} + s.yOffset - s.y;
        const int64_t mLow = XRAY_WINDOW_LEFT - s.width - x, mHigh = XRAY_WINDOW_RIGHT - x;
        const int64_t nLow = XRAY_WINDOW_TOP - s.height - y, nHigh = XRAY_WINDOW_BOTTOM - y;
        windowsFit = windowsFit && std::abs(int64_t{s.y}) <= HEIGHT_BOUND && std::abs(s.yOffset) <= 2 * HEIGHT_BOUND &&
                     s.width >= 0 && s.height >= 0 && mLow >= INT16_MIN && mHigh <= INT16_MAX && mHigh >= INT16_MIN &&
                     mLow <= INT16_MAX && std::abs(nLow) <= WINDOW_BOUND && std::abs(nHigh) <= WINDOW_BOUND;
        const auto low16 = static_cast<uint16_t>(std::clamp<int64_t>(mLow, INT16_MIN, INT16_MAX));
        const auto high16 = static_cast<uint16_t>(std::clamp<int64_t>(mHigh, INT16_MIN, INT16_MAX));
        xLimits[k] = static_cast<int32_t>(static_cast<uint32_t>(high16) << 16 | low16);
        yLow[k] = static_cast<int32_t>(std::clamp<int64_t>(nLow, -WINDOW_BOUND, WINDOW_BOUND));
        yHigh[k] = static_cast<int32_t>(std::clamp<int64_t>(nHigh, -WINDOW_BOUND, WINDOW_BOUND));
    }
    queuePlacesHold = false;
    placesHold = false;
}

bool Map::PlacedScenery::hasAvx2() {
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}

bool Map::PlacedScenery::passSources(const SourcesFrame& f) {
    return hasAvx2() ? passSourcesAvx2(f) : passSourcesSse2(f);
}

bool Map::PlacedScenery::passSourcesAvx2(const SourcesFrame& f) {
    const PlacementPass pass{sourceU.data(), sourceV.data(), roundedM.data(), roundedN.data(), keyX.data(),
                             keyZ.data(), xLimits.data(), yLow.data(), yHigh.data(), unplacedBits.data(),
                             outsideBits.data(), placeBits.data(), candidateBits.data(), listed.data(),
                             sources.size(), f.u0, f.v0, f.ux, f.vx, f.uy, f.vy, f.playerSX, f.originZ, f.height,
                             f.codeOutside, f.holds, OFFSET_BOUND, &Map::round};
    return PlacementPass::runAvx2(pass, listedCount);
}

bool Map::PlacedScenery::passSourcesSse2(const SourcesFrame& f) {
    const size_t count = sources.size();
    const size_t words = (count + 63) / 64;
    const __m128 u0 = _mm_set1_ps(f.u0), v0 = _mm_set1_ps(f.v0);
    const __m128 ux = _mm_set1_ps(f.ux), vx = _mm_set1_ps(f.vx), uy = _mm_set1_ps(f.uy), vy = _mm_set1_ps(f.vy);
    // Offsets below the bound keep the keys and the window test exact; a group
    // with a larger one is rounded one by one and placed again.
    const __m128 bound = _mm_set1_ps(static_cast<float>(OFFSET_BOUND));
    const __m128i playerSX = _mm_set1_epi32(f.playerSX), originZ = _mm_set1_epi32(f.originZ);
    const __m128i height = _mm_set1_epi32(f.height);
    const uint64_t holds = f.holds ? ~uint64_t{0} : 0, codeOutside = f.codeOutside ? ~uint64_t{0} : 0;
    const float* const us = sourceU.data();
    const float* const vs = sourceV.data();
    int32_t* const ms = roundedM.data();
    int32_t* const ns = roundedN.data();
    int32_t* const kxs = keyX.data();
    int32_t* const kzs = keyZ.data();
    const int32_t* const xls = xLimits.data();
    const int32_t* const yls = yLow.data();
    const int32_t* const yhs = yHigh.data();
    int32_t* const out = listed.data();
    size_t listedNow = 0;
    auto load = [](const int32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    auto store = [](int32_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); };
    auto mask = [](__m128i v) { return static_cast<uint64_t>(_mm_movemask_ps(_mm_castsi128_ps(v))); };
    bool inRange = true;
    for (size_t w = 0; w < words; ++w) {
        const uint64_t unplaced = unplacedBits[w], wasOutside = outsideBits[w];
        uint64_t same = 0, outside = 0;
        for (size_t g = 0; g < 64; g += 4) {
            const size_t k = w * 64 + g;
            const Offsets4 o = offsets4(us + k, vs + k, u0, v0, ux, vx, uy, vy);
            __m128i m, n;
            uint64_t exact = 15;
            if (!round4(o.a, bound, m) || !round4(o.b, bound, n)) {
                for (size_t j = k; j < k + 4; ++j) {
                    const float du = us[j] - f.u0;
                    const float dv = vs[j] - f.v0;
                    ms[j] = round(du * f.ux + dv * f.vx);
                    ns[j] = round(du * f.uy + dv * f.vy);
                }
                m = load(ms + k);
                n = load(ns + k);
                // The lanes below the bound still are.
                const __m128 sign = _mm_set1_ps(-0.0f);
                exact = static_cast<uint64_t>(_mm_movemask_ps(_mm_and_ps(_mm_cmplt_ps(_mm_andnot_ps(sign, o.a), bound),
                                                                         _mm_cmplt_ps(_mm_andnot_ps(sign, o.b), bound))));
                inRange = inRange && ((exact | (unplaced >> g)) & 15) == 15;
            }
            const __m128i kx = _mm_add_epi32(m, playerSX), kz = _mm_add_epi32(n, originZ);
            const uint64_t sameHere =
                mask(_mm_and_si128(_mm_cmpeq_epi32(kx, load(kxs + k)), _mm_cmpeq_epi32(kz, load(kzs + k)))) & exact;
            if (sameHere != 15) {
                store(kxs + k, kx);
                store(kzs + k, kz);
            }
            // The x-ray window test (see outsideXRayWindow) with the bounds listed for m and n.
            const __m128i xl = load(xls + k);
            const __m128i ny = _mm_add_epi32(n, height);
            const uint64_t outsideHere = mask(_mm_or_si128(
                _mm_or_si128(_mm_cmpgt_epi32(_mm_srai_epi32(_mm_slli_epi32(xl, 16), 16), m),
                             _mm_cmpgt_epi32(m, _mm_srai_epi32(xl, 16))),
                _mm_or_si128(_mm_cmpgt_epi32(load(yls + k), ny), _mm_cmpgt_epi32(ny, load(yhs + k)))));
            same |= sameHere << g;
            outside |= outsideHere << g;
            // The placement reads the offsets of the entries it places (see below).
            const uint64_t placeHere = ~(unplaced >> g) & (~(sameHere & (holds >> g)) |
                                                           (outsideHere & (codeOutside >> g) & ~(wasOutside >> g))) & 15;
            if (placeHere != 0 && exact == 15) {
                store(ms + k, m);
                store(ns + k, n);
            }
        }
        // Placed again: moved, or just left the window (its code goes to 0).
        // Only listed for the x-ray test: in the same place inside the window.
        outside &= codeOutside & ~unplaced;
        const uint64_t place = ~unplaced & (~(same & holds) | (outside & ~wasOutside));
        const uint64_t candidate = ~unplaced & ~place & ~outside;
        placeBits[w] = place;
        candidateBits[w] = candidate;
        outsideBits[w] = outside;
        uint64_t listedHere = unplaced | place | candidate;
        if (w == words - 1 && count % 64 != 0) listedHere &= (uint64_t{1} << (count % 64)) - 1;
        for (; listedHere != 0; listedHere &= listedHere - 1)
            out[listedNow++] = static_cast<int32_t>(w * 64) + __builtin_ctzll(listedHere);
    }
    listedCount = listedNow;
    return inRange;
}

void Map::transformQueues() {
    const FrameProjection f = placePlayer();
    // The plain scenery keeps last frame's placement while nothing it depends on changed.
    PlacedScenery& placed = placedScenery;
    const auto queueBegin = modelQueue.begin();
    const auto queueEnd = queueBegin + modelQueueSize;
    // The entries' places, the projection and the view size: what the listed sources hold.
    const bool layoutSame = placed.valid && placed.placeChanges == modelentries::ModelEntry::placeChanges &&
                            placed.ux == getUx() && placed.uy == getUy() && placed.vx == f.vxInt &&
                            placed.vy == f.vyInt && placed.hw == f.hw && placed.hh == f.hh;
    const bool playerSame = placed.u == f.u && placed.v == f.v && placed.y == f.y && placed.playerSX == playerSX &&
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
    placed.keptThisFrame = keepScenery;
    placed.fromSourcesThisFrame = fromSources;
    // The last placement's states still stand when the marking ran after it and
    // no screen state changed since but by that marking.
    const bool placesHold = placed.placesHold && placed.marked && sceneryMarked &&
                            markedStateChanges == MapEntryCore::screenStateChanges;
    placed.marked = false;
    if (!modelsHold) {
        placed.placesHold = false;
        placed.queuePlacesHold = false;
        placed.valid = true;
        placed.modelsListed = false;
        placed.models.clear();
        placed.sources.clear();
    }

    bool queueSame = false;
    if (keepScenery) {
        for (const int32_t i : placed.others) placeOther(*modelQueue[static_cast<size_t>(i)], f);
    } else if (fromSources) {
        queueSame = placeFromSources(f, placesHold);
    } else {
        placeEveryEntry(f, listing);
    }
    if (listing && placed.valid) listPlacedModels(f.hw, f.hh);
    if (!keepScenery) keepPlacement(f, queueSame);
    placeSunAndLights(f);
}

Map::FrameProjection Map::placePlayer() {
    FrameProjection f;
    f.ux = static_cast<float>(getUx());
    f.uy = static_cast<float>(getUy());
    f.vx = static_cast<float>(getVx());
    f.vyInt = getVy();
    f.vy = static_cast<float>(f.vyInt);
    f.vxInt = getVx();
    auto engine = Kestavel::getEngine();
    auto player = engine->getPlayer();
    FrameBuffer* fbDiffuse = engine->getDiffuseBuffer();

    f.u = player->getU();
    f.v = player->getV();
    f.y = player->getY();
    if (softScroll) {
        const Placement at = interpolate(*player, now);
        f.u = at.u;
        f.v = at.v;
        f.y = round(at.y);
    }
    playerU = f.u;
    playerV = f.v;
    playerW = f.y;
    playerSX = round(f.u * f.ux + f.v * f.vx);
    f.playerN = round(f.u * f.uy + f.v * f.vy);
    playerSY = playerSZ = screenCoord(int64_t{f.playerN} - f.y);
    // Entries keep absolute places: x and y from the player's screen place, z from
    // the depth of the player's tile place, so that a still entry's stays put.
    MapEntryCore::screenOrigin = {playerSX, playerSY, f.playerN};
    scroll();

    f.hw = fbDiffuse != nullptr ? fbDiffuse->width >> 1 : 0;
    f.hh = fbDiffuse != nullptr ? fbDiffuse->height >> 1 : 0;
    return f;
}

const zun::image::Bitmap* Map::placeSprite(MapEntryCore& e, Model& model, int32_t m, int32_t top, int32_t sz,
                                           int32_t depth, int32_t shadow, const FrameProjection& f) {
    const std::shared_ptr<zun::image::Bitmap>& colour = model.diffuseMapRef(0);
    if (!colour) {
        Logger::println("diffuse map not found: " + model.getDiffuseRLEName(0) + " for model: " + model.getName(),
                        Logger::ERROR);
        if (!model.alphaMapRef(0))
            Logger::println("alpha map not found: " + model.getAlphaRLEName(0) + " for model: " + model.getName(),
                            Logger::ERROR);
        return nullptr;
    }
    const int32_t x = f.hw + m + (depth - shadow) * f.vxInt;
    const int32_t sy = screenCoord(int64_t{f.hh} + top + int64_t{f.vyInt} * depth - colour->height);
    e.setState(x, sy, sz, colour->width, colour->height);
    return colour.get();
}

void Map::placeOther(MapEntryCore& e, const FrameProjection& f) {
    float du;
    float dv;
    int32_t height;
    bool moving = false;
    Item* item = e.isItem() ? dynamic_cast<Item*>(&e) : nullptr;
    if (softScroll && item != nullptr) {
        const Placement at = interpolate(*item, now);
        du = at.u - f.u;
        dv = at.v - f.v;
        height = round(at.y);
        moving = true;
    } else {
        du = e.getU() - f.u;
        dv = e.getV() - f.v;
        height = e.getY();
    }
    const int64_t dy = int64_t{height} - f.y;
    const int32_t depth = e.getDepth();
    const int32_t shadow = e.getShadowDepth();
    const int32_t m = round(du * f.ux + dv * f.vx);
    const int32_t n = round(du * f.uy + dv * f.vy);
    const int32_t top = screenCoord(n - dy);
    const int32_t sz = n - f.vyInt * (shadow - depth);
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
                const int32_t wx = f.hw + m + (*wornBox)[0];
                const int32_t wy = screenCoord(int64_t{f.hh} + top + (*wornBox)[1]);
                worn->setState(wx, wy, sz, (*wornBox)[2], (*wornBox)[3]);
            }
        }
        const std::vector<int32_t>* box = e.getBoundingBox();
        if (box == nullptr || box->size() < 4) return;
        const int32_t x = f.hw + m + (*box)[0];
        const int32_t sy = screenCoord(int64_t{f.hh} + top + (*box)[1]);
        e.setState(x, sy, sz, (*box)[2], (*box)[3]);
        return;
    }
    placeSprite(e, *model, m, top, sz, depth, shadow, f);
}

// Plain scenery, nearly all of the queue, read without virtual calls or pointer copies.
void Map::placePlain(modelentries::ModelEntry& me, const FrameProjection& f, ListedModels* listed) {
    PlacedScenery& placed = placedScenery;
    Model* model = me.modelRef().get();
    if (model == nullptr) {
        if (listed != nullptr) placed.sources.push_back({&me, 0.0f, 0.0f, 0, 0, 0, 0, 0, 0, false});
        return;
    }
    const float du = me.getU() - f.u;
    const float dv = me.getV() - f.v;
    const int64_t dy = int64_t{me.getY()} - f.y;
    const int32_t depth = model->getDepth();
    const int32_t shadow = model->getShadowDepth();
    const int32_t m = round(du * f.ux + dv * f.vx);
    const int32_t n = round(du * f.uy + dv * f.vy);
    // A 3D model on a scenery entry has no box to place.
    if (model->is3D() && model->getMesh()) {
        if (listed != nullptr) placed.sources.push_back({&me, 0.0f, 0.0f, 0, 0, 0, 0, 0, 0, false});
        return;
    }
    const zun::image::Bitmap* colour =
        placeSprite(me, *model, m, screenCoord(n - dy), n - f.vyInt * (shadow - depth), depth, shadow, f);
    if (listed == nullptr) return;
    // Most repeats are caught by a small table by address; the rest go when the list is sorted.
    const Model*& slot = (*listed)[(reinterpret_cast<uintptr_t>(model) >> 6) & 255];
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
    placed.sources.push_back({&me, me.getU(), me.getV(), me.getY(), (depth - shadow) * f.vxInt,
                              f.vyInt * (shadow - depth), int64_t{f.vyInt} * depth - colour->height, colour->width,
                              colour->height, true});
}

bool Map::placeFromSources(const FrameProjection& f, bool placesHold) {
    PlacedScenery& placed = placedScenery;
    placed.xRayCandidates.clear();
    placed.toMark.clear();
    placed.ownStateChanges = 0;
    // A plain entry outside the x-ray window gets its code, 0, with its placement.
    const bool codeOutside = getViewPlanes().diffuse != nullptr;
    const size_t count = placed.sources.size();
    // Every listed source in one pass over the sources alone: only an entry
    // whose absolute place changed, or that left the x-ray window, is written;
    // one that stayed put inside the window is only listed for the x-ray test.
    const bool frameFits = placed.windowsFit && std::abs(int64_t{f.y}) <= HEIGHT_BOUND &&
                           std::abs(int64_t{f.playerN}) <= OFFSET_BOUND;
    const bool inRange = placed.passSources(
        {f.u, f.v, f.ux, f.vx, f.uy, f.vy, playerSX, f.playerN, f.y, codeOutside, placesHold && frameFits});
    const PlacedScenery::Source* const sources = placed.sources.data();
    auto bit = [](const std::vector<uint64_t>& bits, size_t k) { return ((bits[k / 64] >> (k % 64)) & 1) != 0; };
    // A listed source's treatment at queue place i.
    auto treat = [&](size_t k, int32_t i) {
        if (bit(placed.unplacedBits, k)) {
            placed.xRayCandidates.push_back(i);
            placed.toMark.push_back(i);
            return;
        }
        if (!bit(placed.placeBits, k)) {
            if (bit(placed.candidateBits, k)) placed.xRayCandidates.push_back(i);
            return;
        }
        const PlacedScenery::Source& s = sources[k];
        MapEntryCore* e = modelQueue[static_cast<size_t>(i)];
        const int32_t m = placed.roundedM[k];
        const int32_t n = placed.roundedN[k];
        const int32_t top = screenCoord(int64_t{n} - (int64_t{s.y} - f.y));
        const int32_t x = MapEntryCore::wrapAdd(MapEntryCore::wrapAdd(f.hw, m), s.xOffset);
        const int32_t sy = screenCoord(int64_t{f.hh} + top + s.yOffset);
        e->setState(x, sy, MapEntryCore::wrapSub(n, s.zOffset), s.width, s.height);
        uint64_t& outside = placed.outsideBits[k / 64];
        if (codeOutside && outsideXRayWindow(x, sy, s.width, s.height)) {
            outside |= uint64_t{1} << (k % 64);
            placed.ownStateChanges += e->getOcclusion() != 0;
            e->setOcclusion(0);
        } else {
            outside &= ~(uint64_t{1} << (k % 64));
            placed.xRayCandidates.push_back(i);
        }
        // Only a plain entry, so the check is ModelEntry's own.
        if (static_cast<const modelentries::ModelEntry*>(e)->needsRedraw()) placed.toMark.push_back(i);
    };
    auto treatOther = [&](int32_t i) {
        placed.xRayCandidates.push_back(i);
        placed.toMark.push_back(i);
        placeOther(*modelQueue[static_cast<size_t>(i)], f);
    };
    const int32_t* const listedSources = placed.listed.data();
    const size_t listedCount = placed.listedCount;
    const auto queueBegin = modelQueue.begin();
    const bool queueSame =
        std::equal(queueBegin, queueBegin + modelQueueSize, placed.queue.begin(), placed.queue.end());
    bool matched = true;
    if (queueSame && placed.queuePlacesHold) {
        // The same queue as last frame: the sources stand where they stood, the
        // other entries too; both are visited in queue order.
        const std::vector<int32_t>& others = placed.others;
        size_t o = 0;
        for (size_t j = 0; j < listedCount; ++j) {
            if (j + static_cast<size_t>(AHEAD) < listedCount) {
                const size_t ahead = static_cast<size_t>(listedSources[j + AHEAD]);
                __builtin_prefetch(modelQueue[static_cast<size_t>(placed.queuePlaces[ahead])], 1);
            }
            const auto k = static_cast<size_t>(listedSources[j]);
            const int32_t i = placed.queuePlaces[k];
            for (; o < others.size() && others[o] < i; ++o) treatOther(others[o]);
            treat(k, i);
        }
        for (; o < others.size(); ++o) treatOther(others[o]);
    } else {
        // The queue and the sources side by side: an entry that is its source's
        // is treated as the pass found, any other plain entry placed afresh
        // (and the sources are listed again on the next frame).
        placed.others.clear();
        MapEntryCore* const* const entries = placed.sourceEntries.data();
        size_t k = 0;
        for (int32_t i = 0; i < modelQueueSize; ++i) {
            if (!placesHold && i + AHEAD < modelQueueSize) {
                const char* ahead = reinterpret_cast<const char*>(modelQueue[static_cast<size_t>(i + AHEAD)]);
                __builtin_prefetch(ahead, 1);
                __builtin_prefetch(ahead + 63, 1);
            }
            MapEntryCore* e = modelQueue[static_cast<size_t>(i)];
            if (k != count && entries[k] == e) {
                placed.queuePlaces[k] = i;
                treat(k++, i);
                continue;
            }
            if (typeid(*e) == typeid(modelentries::ModelEntry)) {
                placed.xRayCandidates.push_back(i);
                placed.toMark.push_back(i);
                matched = false;
                placePlain(static_cast<modelentries::ModelEntry&>(*e), f, nullptr);
                continue;
            }
            placed.others.push_back(i);
            treatOther(i);
        }
        matched = matched && k == count;
        placed.queuePlacesHold = matched;
    }
    if (!matched) placed.modelsListed = false;
    placed.placesHold = matched && inRange && frameFits;
    return queueSame;
}

void Map::placeEveryEntry(const FrameProjection& f, bool listing) {
    PlacedScenery& placed = placedScenery;
    ListedModels listed{};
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
            placePlain(static_cast<modelentries::ModelEntry&>(e), f, listing ? &listed : nullptr);
            continue;
        }
        placed.others.push_back(i);
        placeOther(e, f);
    }
}

void Map::listPlacedModels(int32_t hw, int32_t hh) {
    PlacedScenery& placed = placedScenery;
    auto byAddress = [](const PlacedScenery::ModelSize& a, const PlacedScenery::ModelSize& b) {
        return a.model < b.model;
    };
    auto sameModel = [](const PlacedScenery::ModelSize& a, const PlacedScenery::ModelSize& b) {
        return a.model == b.model;
    };
    std::sort(placed.models.begin(), placed.models.end(), byAddress);
    placed.models.erase(std::unique(placed.models.begin(), placed.models.end(), sameModel), placed.models.end());
    placed.listSources(hw, hh);
    placed.modelsListed = true;
}

void Map::keepPlacement(const FrameProjection& f, bool queueSame) {
    PlacedScenery& placed = placedScenery;
    placed.placeChanges = modelentries::ModelEntry::placeChanges;
    placed.u = f.u;
    placed.v = f.v;
    placed.y = f.y;
    placed.ux = getUx();
    placed.uy = getUy();
    placed.vx = f.vxInt;
    placed.vy = f.vyInt;
    placed.hw = f.hw;
    placed.hh = f.hh;
    placed.playerSX = playerSX;
    placed.playerSY = playerSY;
    if (!queueSame) placed.queue.assign(modelQueue.begin(), modelQueue.begin() + modelQueueSize);
}

void Map::placeSunAndLights(const FrameProjection& f) {
    if (sun) {
        const float length = std::sqrt(sun->x * sun->x + sun->y * sun->y + sun->z * sun->z);
        const float scale = 255.0f / length;
        if (std::isfinite(scale) && scale > 0) {
            sun->sx = Convert::toInt(std::floor(sun->x * scale + 0.5f));
            sun->sy = Convert::toInt(std::floor(sun->y * scale + 0.5f));
            sun->sz = Convert::toInt(std::floor(sun->z * scale + 0.5f));
        } else {
            // Squares beyond single precision: the same direction in double. A
            // zero direction stays zero, so the sun gives its ambient light only.
            const double x = sun->x, y = sun->y, z = sun->z;
            const double wide = std::sqrt(x * x + y * y + z * z);
            const double f = wide > 0 ? 255.0 / wide : 0.0;
            sun->sx = Convert::toInt(std::floor(x * f + 0.5));
            sun->sy = Convert::toInt(std::floor(y * f + 0.5));
            sun->sz = Convert::toInt(std::floor(z * f + 0.5));
        }
    }
    for (int32_t i = 0; i < numLights; ++i) {
        lighting::Light* light = lights[static_cast<size_t>(i)].get();
        if (light == nullptr) continue;
        const float du = light->ou - f.u;
        const float dv = light->ov - f.v;
        // round saturates far off: the sums are held to the range as well.
        light->sx = Convert::clampToInt(int64_t{round(f.ux * du + f.vx * dv)} + f.hw + restPlayerX);
        const int32_t n = round(f.uy * du + f.vy * dv);
        light->sz = Convert::clampToInt(int64_t{n} + restPlayerZ);
        light->sy = screenCoord(int64_t{n} - (int64_t{light->oy} - f.y) + f.hh + restPlayerY);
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
