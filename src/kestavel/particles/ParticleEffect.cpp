/*
 * Loads particle effects from block-structured files into cached prototypes, hands out running
 * copies of them, and paints those copies each frame. loadParticle parses a file through newBlock
 * and the parse* methods, which fill the emitter's parameters, and parses again only when the
 * file's modification time changes. Instances are built by copy(), which goes through the full
 * constructor so the editor offsets, the sprite lookup and start() are applied. paint walks the
 * emitter's pool in groups of four slots: groupAges finds the live slots, placeOne or placeFour
 * projects them to the screen, drawOne blits them against the depth buffer, and dead slots are
 * refilled up to the emitter's allowance for the frame. The editor marker model, the prototype
 * cache and the sprite table are function-local statics shared by all instances.
 */
#include "kestavel/particles/ParticleEffect.h"
#include "kestavel/Map.h"

#include <SDL.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cstddef>
#include <type_traits>
#include <climits>
#include <string>
#include <string_view>

#include "core/constants/IOConstants.h"
#include "core/math/TileView.h"
#include "image/Bitmap.h"
#include "kestavel/FrameBuffer.h"
#include "kestavel/IO.h"
#include "kestavel/Map.h"
#include "kestavel/Model.h"
#include "kestavel/particles/ParticleMap.h"
#include "tools/Convert.h"
#include "tools/Exception.h"
#include "tools/IOTools.h"
#include "tools/Logger.h"
#include "tools/NumberParser.h"
#include "tools/parser/Block.h"
#include "tools/parser/BlockParser.h"

namespace zun::kestavel::particles {

using quilmar::core::constants::IOConstants;
using quilmar::core::math::TileView;
using quilmar::core::math::Vector3D;
using zun::image::Bitmap;
using zun::tools::Convert;
using zun::tools::IOTools;
using zun::tools::Logger;
using zun::tools::parser::Block;
using zun::tools::parser::BlockEntry;

namespace {

// Scales used by parseEmission and parseRotation to turn the file's integer degrees per second
// into radians per 1/SEC of a second, and per 1/SEC_SQUARED for the acceleration.
constexpr float DEG_PER_SEC = 0.000017453292f;       // pi / 180000
constexpr float DEG_PER_SEC_SQUARED = 0.000000017453292f;  // pi / (180 * 10^6)

// Shorthand for the entries every parse* method requires; optional entries go through getEntry
// instead and are null-checked.
int32_t intOf(const Block& block, const char* key) { return block.getRequiredEntry(key).getIntValue(); }

}  // namespace

namespace {

// The editor's marker model and its height, read on first use; tests forget them.
struct EditorModel {
    // Stays false until editorModel has tried the load once, so a missing model file is looked for
    // once rather than on every call.
    bool known = false;
    std::shared_ptr<zun::kestavel::Model> model;
    // The model's height; the constructor adds it to y and getY subtracts it again.
    int32_t offset = 0;
};

// A function-local static, built on first use; resetForTests assigns a fresh EditorModel to force
// a new load.
EditorModel& editorState() {
    static EditorModel e;
    return e;
}

const EditorModel& editorModel() {
    EditorModel& e = editorState();
    if (!e.known) {
        // A null model leaves offset at 0, which turns every EDITOR_Y_OFFSET shift into a no-op.
        e.model = zun::kestavel::Model::loadModel(IOConstants::MODELS_PATH() + "editor" +
                                                  std::string(IOConstants::SEPARATOR) + "particle.mdl");
        e.offset = e.model ? e.model->getHeight() : 0;
        e.known = true;
    }
    return e;
}

}  // namespace

std::shared_ptr<zun::kestavel::Model> ParticleEffect::PARTICLE_MODEL() { return editorModel().model; }

int32_t ParticleEffect::EDITOR_Y_OFFSET() { return editorModel().offset; }

// Keyed by the exact path string given to loadParticle, so two spellings of one file get two
// entries.
std::unordered_map<std::string, std::shared_ptr<ParticleEffect>>& ParticleEffect::CACHE() {
    static std::unordered_map<std::string, std::shared_ptr<ParticleEffect>> cache;
    return cache;
}

// Entries stay until resetForTests; setBitmap adds one per new name.
std::unordered_map<std::string, std::shared_ptr<zun::image::Bitmap>>& ParticleEffect::SPRITES() {
    static std::unordered_map<std::string, std::shared_ptr<Bitmap>> sprites;
    return sprites;
}

void ParticleEffect::resetForTests() {
    // The marker model is read again from the working folder of its next use.
    editorState() = EditorModel{};
    CACHE().clear();
    // Sprites are unloaded before the table is cleared, so bitmaps still held by live instances
    // are unloaded too and not just forgotten.
    for (auto& [path, sprite] : SPRITES())
        if (sprite) sprite->unload();
    SPRITES().clear();
}

// The cached prototype is reused only when the file's modification time equals the one recorded at
// its parse; otherwise the file is parsed again and the entry replaced. For example, after the
// file is saved anew, modificationTime returns a different value and the next call reparses.
// Either way the caller gets copy(), so loadParticle never hands out the prototype itself.
std::shared_ptr<ParticleEffect> ParticleEffect::loadParticle(const std::string& file) {
    if (file.empty()) return nullptr;
    const int64_t modified = IOTools::modificationTime(file);
    auto& cache = CACHE();
    auto cached = cache.find(file);
    if (cached != cache.end() && cached->second->lastModified == modified) return cached->second->copy();
    auto prototype = std::make_shared<ParticleEffect>();
    prototype->type = ParticleMap::getCrc(file);
    prototype->lastModified = modified;
    zun::tools::parser::BlockParser parser(file);
    // The parser calls newBlock on the prototype for each block it reads; the shared_ptr keeps the
    // prototype alive through parse().
    parser.addBlockListener(prototype.get());
    parser.parse();
    cache[file] = prototype;
    return prototype->copy();
}

// Leaves x, y and z at 0 and skips setBitmap and start: parseGraphics only stores bitmapName, and
// the sprite is read once copy() builds an instance through the full constructor.
ParticleEffect::ParticleEffect() : emitter(Emitter::DEFAULT().copy()) {}

ParticleEffect::ParticleEffect(float x, float z, int32_t y, std::unique_ptr<Emitter> emitter,
                               const std::string& bitmapName, bool forceOneOrigin)
    : ParticleEffect(x, z, y, std::move(emitter), bitmapName, forceOneOrigin, true) {}

// Stores the place shifted by the editor offsets: u and v by 0.5, which getU and getV subtract
// again, and y by the marker model's height, widened to 64 bits and clamped so the sum cannot
// wrap. Example: with a model of height 40, y 100 is stored as 140 and getY returns 100. A null
// emitter falls back to a copy of Emitter::DEFAULT.
ParticleEffect::ParticleEffect(float x, float z, int32_t y, std::unique_ptr<Emitter> emitter,
                               const std::string& bitmapName, bool forceOneOrigin, bool isPermanent)
    : x(x + EDITOR_X_OFFSET),
      y(Convert::clampToInt(static_cast<int64_t>(y) + EDITOR_Y_OFFSET())),
      z(z + EDITOR_Z_OFFSET),
      emitter(emitter ? std::move(emitter) : Emitter::DEFAULT().copy()),
      permanent(isPermanent),
      forceOneOrigin(forceOneOrigin) {
    setBitmap(bitmapName);
    start();
}

// Undoes the constructor's lift; the clamp keeps the subtraction from wrapping below the 32-bit
// minimum.
int32_t ParticleEffect::getY() const { return Convert::clampToInt(static_cast<int64_t>(y) - EDITOR_Y_OFFSET()); }

// Depth and shadow depth both come from the shared marker model, and are 0 when it failed to load.
int32_t ParticleEffect::getDepth() const {
    auto model = PARTICLE_MODEL();
    return model ? model->getDepth() : 0;
}

int32_t ParticleEffect::getShadowDepth() const {
    auto model = PARTICLE_MODEL();
    return model ? model->getShadowDepth() : 0;
}

void ParticleEffect::forceRedraw() {
    resetScreenState();
    Map::markEntryOnMap(-1, *this);
}

// Points into the array held by groupIDs, so it dangles after clearGroups resets that array; null
// while no group was ever added.
const std::vector<int16_t>* ParticleEffect::getGroupIDs() const {
    return groupIDs ? &groupIDs->values() : nullptr;
}

bool ParticleEffect::isPartOfGroup(int16_t groupID) const { return groupIDs && groupIDs->contains(groupID); }

// Adds to the groups already held rather than replacing them; a null list changes nothing.
void ParticleEffect::setGroupIDs(const std::vector<int16_t>* ids) {
    if (ids == nullptr) return;
    for (int16_t id : *ids) addGroup(id);
}

// The array is created on the first add, so an effect in no group holds none.
void ParticleEffect::addGroup(int16_t groupID) {
    if (!groupIDs) groupIDs = std::make_unique<quilmar::core::lists::SortedShortArray>(0);
    groupIDs->add(groupID);
}

// paint does nothing until active is set here.
void ParticleEffect::start() {
    emitter->start();
    active = true;
}

// Whatever readImage returns is stored under the name, so each name is read at most once until
// resetForTests. An empty name drops the sprite, and paint then still ages, counts and refills
// particles without drawing them.
void ParticleEffect::setBitmap(const std::string& name) {
    bitmapName = name;
    if (name.empty()) {
        bitmap.reset();
        return;
    }
    auto& sprites = SPRITES();
    auto found = sprites.find(name);
    if (found == sprites.end()) found = sprites.emplace(name, zun::kestavel::IO::readImage(name, false)).first;
    bitmap = found->second;
}

// The origin handed to emmitParticle for each refilled slot, and with forceOneOrigin the point
// every particle is drawn around.
void ParticleEffect::setOrigin(float nx, float ny, float nz) {
    ox = nx;
    oy = ny;
    oz = nz;
}

std::shared_ptr<ParticleEffect> ParticleEffect::copy() const {
    // Passes getU, getV and getY rather than the raw fields because the constructor adds the
    // editor offsets again; the raw fields would shift each copy by one more offset. Origin and
    // groups are not carried over.
    auto result = std::make_shared<ParticleEffect>(getU(), getV(), getY(), emitter->copy(), bitmapName,
                                                   forceOneOrigin, permanent);
    result->type = type;
    return result;
}

std::shared_ptr<ParticleEffect> ParticleEffect::deepCopy() const {
    // Differs from copy only in emitter->deepCopy; the constructor still calls start() on the
    // result.
    auto result = std::make_shared<ParticleEffect>(getU(), getV(), getY(), emitter->deepCopy(), bitmapName,
                                                   forceOneOrigin, permanent);
    result->type = type;
    return result;
}

void ParticleEffect::move(float dx, float dy, float dz) {
    x += dx;
    // y is integral, so the sum is taken in float and converted back with Convert::toInt, and a
    // fractional dy can be lost; x and z keep their fractions.
    y = Convert::toInt(static_cast<double>(static_cast<float>(y) + dy));
    z += dz;
}

namespace {

// Where four slots' live particles land this frame: the sprites' centres and
// depths on the screen and their scaled sizes, one lane per slot.
struct GroupPlaces {
    // Each array is 16-byte aligned because placeFour writes them with _mm_store_si128, which
    // requires that alignment.
    alignas(16) int32_t x[4];
    alignas(16) int32_t y[4];
    alignas(16) int32_t z[4];
    alignas(16) int32_t w[4];
    alignas(16) int32_t h[4];
};

// What one paint holds for all its particles: the view's screen steps, the
// player's place, the screen point of the player and the depth plane's
// offset, the screen surface's size and the sprite's.
struct PaintFrame {
    float nu, nv, ax, ay, bx, by;
    float playerU, playerV, playerW;
    int64_t cx, cy;
    int32_t depthX, depthY;
    const SDL_Surface* surface;
    int64_t surfaceW, surfaceH;
    float spriteW, spriteH;
#if defined(__SSE2__)
    __m128 vnu, vnv, vpu, vpv, vpw, vax, vay, vbx, vby, vsw, vsh;
#endif

    // ax and ay are the view's u step in screen x and y divided by getNormU, and bx and by the v
    // step divided by getNormV. placeOne multiplies tile distances by nu and nv again, so one tile
    // step still lands at exactly getUx, getUy on screen, while particle offsets are taken in the
    // normalised units.
    PaintFrame(const TileView& view, const FrameBuffer& fb, const FrameBuffer& fbDepth, const Bitmap* sprite) {
        nu = view.getNormU();
        nv = view.getNormV();
        const float fu = 1.0f / nu;
        const float fv = 1.0f / nv;
        ax = static_cast<float>(view.getUx()) * fu;
        ay = static_cast<float>(view.getUy()) * fu;
        bx = static_cast<float>(view.getVx()) * fv;
        by = static_cast<float>(view.getVy()) * fv;
        playerU = Map::playerU;
        playerV = Map::playerV;
        playerW = static_cast<float>(Map::playerW);
        // The player's screen point is the depth buffer's centre minus 32, and depthX, depthY
        // shift the player's rest position by the same 32; both pairs go together into
        // blitScaledBitmapDepthBuffered. Example: a width of 640 gives cx 288.
        cx = (fbDepth.width >> 1) - 32;
        cy = (fbDepth.height >> 1) - 32;
        depthX = Convert::clampToInt(static_cast<int64_t>(Map::restPlayerX) + 32);
        depthY = Convert::clampToInt(static_cast<int64_t>(Map::restPlayerY) + 32);
        // Every blit is clipped to the screen surface: a sprite wholly beside it draws nothing.
        surface = fb.sdlSurfacePtr;
        // With no surface both sizes are 0, and drawOne then skips its clip test altogether.
        surfaceW = surface != nullptr ? surface->w : 0;
        surfaceH = surface != nullptr ? surface->h : 0;
        // Without a sprite these stay 0; paint then skips placing entirely.
        spriteW = sprite ? static_cast<float>(sprite->width) : 0.0f;
        spriteH = sprite ? static_cast<float>(sprite->height) : 0.0f;
#if defined(__SSE2__)
        // The same values broadcast to four lanes for placeFour.
        vnu = _mm_set1_ps(nu), vnv = _mm_set1_ps(nv);
        vpu = _mm_set1_ps(playerU), vpv = _mm_set1_ps(playerV), vpw = _mm_set1_ps(playerW);
        vax = _mm_set1_ps(ax), vay = _mm_set1_ps(ay), vbx = _mm_set1_ps(bx), vby = _mm_set1_ps(by);
        vsw = _mm_set1_ps(spriteW), vsh = _mm_set1_ps(spriteH);
#endif
    }
};

// Where particles are drawn around: the effect's origin, or each particle's own.
struct Origin {
    bool forceOne;
    float x, y, z;
};

// The matrix of the particle angles last met, kept by the effect between paints.
struct HeldMatrix {
    // References into the effect's own fields, so the held matrix survives between paints without
    // being copied.
    quilmar::core::math::Matrix& matrix;
    uint32_t (&angles)[3];
    bool& derived;

    // Most effects never turn their particles: the matrix of the same three
    // angles (bit for bit, so -0 and NaN too) is the one already held.
    void use(float turnX, float turnY, float turnZ) {
        // Compared as bits so that a NaN angle still matches itself, which float == would not, and
        // -0 is rebuilt separately from +0.
        const uint32_t bits[3] = {std::bit_cast<uint32_t>(turnX), std::bit_cast<uint32_t>(turnY),
                                  std::bit_cast<uint32_t>(turnZ)};
        if (!derived || !std::equal(bits, bits + 3, angles)) {
            matrix.deriveEulerMatrix(turnX, turnY, turnZ);
            std::copy(bits, bits + 3, angles);
            derived = true;
        }
    }
};

// The ages of a group's slots (now - birth) and which of them are alive
// (age at most the life), one bit per slot.
int groupAges(const Particle* group, size_t lanes, int64_t now, float* ages) {
    // Bit k of the result is set when slot k is alive. A fresh slot (birth 0, life -1) has an age
    // of at least 0, which exceeds -1, so it counts as dead. Example: birth 1000, life 500, now
    // 1400 gives age 400 ≤ 500 and the slot is live; at now 1600 it is dead.
    int liveLanes = 0;
#if defined(__SSE2__)
    if (lanes == 4) {
        // _mm_set_ps takes its lanes from high to low, so group[0] lands in lane 0 and in bit 0 of
        // the movemask, the same bit order as the scalar loop.
        const __m128 t =
            _mm_set_ps(static_cast<float>(now - group[3].birth), static_cast<float>(now - group[2].birth),
                       static_cast<float>(now - group[1].birth), static_cast<float>(now - group[0].birth));
        const __m128 life = _mm_cvtepi32_ps(_mm_set_epi32(group[3].life, group[2].life, group[1].life, group[0].life));
        // The aligned store needs ages to be 16-byte aligned, which paint's alignas(16) array
        // provides.
        _mm_store_ps(ages, t);
        return _mm_movemask_ps(_mm_cmple_ps(t, life));
    }
#endif
    for (size_t k = 0; k < lanes; ++k) {
        ages[k] = static_cast<float>(now - group[k].birth);
        if (ages[k] <= static_cast<float>(group[k].life)) liveLanes |= 1 << k;
    }
    return liveLanes;
}

// One live particle's place, aged t, into lane k.
void placeOne(const PaintFrame& f, HeldMatrix& held, const Origin& origin, const Particle& p, float t,
              GroupPlaces& out, size_t k) {
    // Each quantity follows start + velocity·t + acceleration·t², with t the age from groupAges.
    // Example: pos.x 0, velocity 0.1, acceleration 0.001 and t 100 give 0 + 10 + 10 = 20.
    const float t2 = t * t;
    const float px = p.pos.x + t * p.posVelocity.x + t2 * p.posAcceleration.x;
    const float py = p.pos.y + t * p.posVelocity.y + t2 * p.posAcceleration.y;
    const float pz = p.pos.z + t * p.posVelocity.z + t2 * p.posAcceleration.z;
    // The rotation angles at this age select the held matrix, which is rebuilt only when they
    // differ from the last ones.
    held.use(p.rot.x + t * p.rotVelocity.x + t2 * p.rotAcceleration.x,
             p.rot.y + t * p.rotVelocity.y + t2 * p.rotAcceleration.y,
             p.rot.z + t * p.rotVelocity.z + t2 * p.rotAcceleration.z);
    const quilmar::core::math::Matrix& matrix = held.matrix;
    const float qx = matrix.x1 * px + matrix.y1 * py + matrix.z1 * pz;
    const float qy = matrix.x2 * px + matrix.y2 * py + matrix.z2 * pz;
    const float qz = matrix.x3 * px + matrix.y3 * py + matrix.z3 * pz;
    const float originX = origin.forceOne ? origin.x : p.ox;
    const float originY = origin.forceOne ? origin.y : p.oy;
    const float originZ = origin.forceOne ? origin.z : p.oz;
    // m and n are the normalised tile distance from the player plus the rotated offset; h is the
    // height above the player's.
    const float m = f.nu * (originX - f.playerU) + qx;
    const float n = f.nv * (originZ - f.playerV) + qz;
    const float h = (originY - f.playerW) + qy;
    const float sx = m * f.ax + n * f.bx;
    const float s = m * f.ay + n * f.by;
    out.x[k] = Convert::toInt(sx);
    // Screen y is the ground point's y minus the height, while z keeps the ground point's y as the
    // depth for the depth test.
    out.y[k] = Convert::toInt(s - h);
    out.z[k] = Convert::toInt(s);
    const float size = p.size + t * p.sizeVelocity + t2 * p.sizeAcceleration;
    // Adding 0.5 before the conversion rounds a positive size: 1.26 times a 10-pixel sprite is
    // 12.6, plus 0.5 gives 13.1, and the conversion gives 13.
    out.w[k] = Convert::toInt(size * f.spriteW + 0.5f);
    out.h[k] = Convert::toInt(size * f.spriteH + 0.5f);
}

#if defined(__SSE2__)
// Convert::toInt of four floats: NaN gives 0, values beyond the int range its ends.
inline __m128i toIntLanes(__m128 f) {
    const __m128i truncated = _mm_cvttps_epi32(f);  // INT_MIN for NaN and out of range
    // Lanes at or above 2^31 become all ones here; XOR with that mask turns their INT_MIN into
    // INT_MAX, while lanes below -2^31 keep INT_MIN.
    const __m128 high = _mm_cmpge_ps(f, _mm_set1_ps(2147483648.0f));
    const __m128 nan = _mm_cmpunord_ps(f, f);
    // andnot clears the NaN lanes to 0.
    return _mm_andnot_si128(_mm_castps_si128(nan), _mm_xor_si128(truncated, _mm_castps_si128(high)));
}

// The floats of a particle from its position to its size's acceleration, four at a time.
constexpr int PARTICLE_FLOATS = 24;
static_assert(std::is_standard_layout_v<Particle> && sizeof(quilmar::core::math::Vector3D) == 12 &&
              offsetof(Particle, pos) == 0 && offsetof(Particle, rotAcceleration) == 60 &&
              offsetof(Particle, ox) == 72 && offsetof(Particle, size) == 84 &&
              offsetof(Particle, sizeAcceleration) == 4 * (PARTICLE_FLOATS - 1));

// Four live particles' places at once, each lane with the operations of
// placeOne; false when a live lane needs another matrix than the one held.
bool placeFour(const PaintFrame& f, const HeldMatrix& held, const Origin& origin, const Particle* group,
               const float* ages, int liveLanes, GroupPlaces& out) {
    // Loads floats k..k+3 of each of the four particles as rows and transposes them, so v[k + j]
    // holds float k + j of all four, lane i for particle i; the 24 floats take six transposes. The
    // loads are unaligned because the particles need not start on 16-byte boundaries.
    __m128 v[PARTICLE_FLOATS];
    for (int k = 0; k < PARTICLE_FLOATS; k += 4) {
        __m128 r0 = _mm_loadu_ps(reinterpret_cast<const float*>(&group[0]) + k);
        __m128 r1 = _mm_loadu_ps(reinterpret_cast<const float*>(&group[1]) + k);
        __m128 r2 = _mm_loadu_ps(reinterpret_cast<const float*>(&group[2]) + k);
        __m128 r3 = _mm_loadu_ps(reinterpret_cast<const float*>(&group[3]) + k);
        _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
        v[k] = r0, v[k + 1] = r1, v[k + 2] = r2, v[k + 3] = r3;
    }
    const __m128 t = _mm_load_ps(ages);
    const __m128 t2 = _mm_mul_ps(t, t);
    // v[at] is the start value, v[at + 3] its velocity and v[at + 6] its acceleration, matching
    // the layout checked above.
    auto poly = [&](int at) {
        return _mm_add_ps(_mm_add_ps(v[at], _mm_mul_ps(t, v[at + 3])), _mm_mul_ps(t2, v[at + 6]));
    };
    // The angles come first: if none were held yet, or any live lane's angles differ bit for bit
    // from the held ones, the caller falls back to placeOne, which rebuilds the matrix. Dead lanes
    // are masked out by liveLanes, so their angles never force a fallback.
    const __m128 turnX = poly(9), turnY = poly(10), turnZ = poly(11);
    if (!held.derived) return false;
    const __m128i same = _mm_and_si128(
        _mm_and_si128(_mm_cmpeq_epi32(_mm_castps_si128(turnX), _mm_set1_epi32(static_cast<int>(held.angles[0]))),
                      _mm_cmpeq_epi32(_mm_castps_si128(turnY), _mm_set1_epi32(static_cast<int>(held.angles[1])))),
        _mm_cmpeq_epi32(_mm_castps_si128(turnZ), _mm_set1_epi32(static_cast<int>(held.angles[2]))));
    if ((_mm_movemask_ps(_mm_castsi128_ps(same)) & liveLanes) != liveLanes) return false;
    const __m128 px = poly(0), py = poly(1), pz = poly(2);
    auto row = [&](float a, float b, float c) {
        return _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(a), px), _mm_mul_ps(_mm_set1_ps(b), py)),
                          _mm_mul_ps(_mm_set1_ps(c), pz));
    };
    const quilmar::core::math::Matrix& matrix = held.matrix;
    const __m128 qx = row(matrix.x1, matrix.y1, matrix.z1);
    const __m128 qy = row(matrix.x2, matrix.y2, matrix.z2);
    const __m128 qz = row(matrix.x3, matrix.y3, matrix.z3);
    // With forceOneOrigin every lane uses the effect's origin; otherwise each lane uses the ox..oz
    // stored in its particle.
    const __m128 originX = origin.forceOne ? _mm_set1_ps(origin.x) : v[18];
    const __m128 originY = origin.forceOne ? _mm_set1_ps(origin.y) : v[19];
    const __m128 originZ = origin.forceOne ? _mm_set1_ps(origin.z) : v[20];
    const __m128 m = _mm_add_ps(_mm_mul_ps(f.vnu, _mm_sub_ps(originX, f.vpu)), qx);
    const __m128 n = _mm_add_ps(_mm_mul_ps(f.vnv, _mm_sub_ps(originZ, f.vpv)), qz);
    const __m128 h = _mm_add_ps(_mm_sub_ps(originY, f.vpw), qy);
    const __m128 sx = _mm_add_ps(_mm_mul_ps(m, f.vax), _mm_mul_ps(n, f.vbx));
    const __m128 s = _mm_add_ps(_mm_mul_ps(m, f.vay), _mm_mul_ps(n, f.vby));
    const __m128 size = _mm_add_ps(_mm_add_ps(v[21], _mm_mul_ps(t, v[22])), _mm_mul_ps(t2, v[23]));
    const __m128 half = _mm_set1_ps(0.5f);
    // Dead lanes are written too, but drawOne is called only for live ones.
    _mm_store_si128(reinterpret_cast<__m128i*>(out.x), toIntLanes(sx));
    _mm_store_si128(reinterpret_cast<__m128i*>(out.y), toIntLanes(_mm_sub_ps(s, h)));
    _mm_store_si128(reinterpret_cast<__m128i*>(out.z), toIntLanes(s));
    _mm_store_si128(reinterpret_cast<__m128i*>(out.w), toIntLanes(_mm_add_ps(_mm_mul_ps(size, f.vsw), half)));
    _mm_store_si128(reinterpret_cast<__m128i*>(out.h), toIntLanes(_mm_add_ps(_mm_mul_ps(size, f.vsh), half)));
    return true;
}
#endif

// Draws a placed live particle unless its sprite lies wholly beside the screen.
void drawOne(const PaintFrame& f, FrameBuffer& fb, FrameBuffer& fbDepth, const Bitmap& sprite, const Particle& p,
             float t, const GroupPlaces& at, size_t k) {
    // left and top centre the sprite on its placed point. Example: cx 288, x 20 and w 16 give left
    // 300. The sprite is skipped when it starts at or beyond the surface's right or bottom edge or
    // ends at or before 0.
    const int32_t w = at.w[k], h = at.h[k];
    const int32_t left = Convert::clampToInt(f.cx + at.x[k] - (w >> 1));
    const int32_t top = Convert::clampToInt(f.cy + at.y[k] - (h >> 1));
    if (f.surface != nullptr &&
        (left >= f.surfaceW || top >= f.surfaceH || int64_t{left} + w <= 0 || int64_t{top} + h <= 0))
        return;
    const float t2 = t * t;
    // Depth is the placed z plus Map::restPlayerZ, widened to 64 bits and clamped before the blit.
    const int32_t depth = Convert::clampToInt(static_cast<int64_t>(at.z[k]) + Map::restPlayerZ);
    const float alpha = p.alpha + t * p.alphaVelocity + t2 * p.alphaAcceleration;
    fb.blitScaledBitmapDepthBuffered(fbDepth, left, top, depth, sprite, w, h, alpha, f.depthX, f.depthY);
}

}  // namespace

void ParticleEffect::paint(const Map& map, FrameBuffer& fb, FrameBuffer& fbDepth) {
    // A map without a tile view paints nothing and leaves the particles unaged.
    if (const TileView* view = map.getTileView()) paint(*view, fb, fbDepth);
}

void ParticleEffect::paint(const TileView& view, FrameBuffer& fb, FrameBuffer& fbDepth) {
    // An inactive effect neither ages, draws nor emits.
    if (!active) return;
    const int64_t now = Map::now;
    const Bitmap* sprite = bitmap.get();
    const PaintFrame frame(view, fb, fbDepth, sprite);
    const Origin origin{forceOneOrigin, ox, oy, oz};
    HeldMatrix held{matrix, matrixAngles, matrixDerived};
    // Caps the dead slots refilled in this paint; the rest stay dead until a later paint.
    const int32_t due = emitter->getMaxNewParticles(now);
    int32_t emitted = 0;
    // Counts the live slots of this paint, whether or not they are drawn or fall on the screen.
    activeParticles = 0;

    std::vector<Particle>& pool = emitter->getParticles();
    const size_t count = pool.size();
    // Groups of four slots: their ages first, then the live ones placed (four
    // at once where they share the held matrix), then each slot in turn drawn
    // or refilled. A refill touches only its own dead slot.
    for (size_t first = 0; first < count; first += 4) {
        // The last group may hold fewer than four slots; groupAges then takes its scalar loop and
        // placeFour is not tried.
        const size_t lanes = std::min<size_t>(4, count - first);
        Particle* group = pool.data() + first;
        // Zeroed so the lanes beyond count hold defined ages; aligned for the SSE loads and
        // stores.
        alignas(16) float ages[4] = {};
        const int liveLanes = groupAges(group, lanes, now, ages);
        GroupPlaces places;
        if (sprite != nullptr && liveLanes != 0) {
            bool placed = false;
#if defined(__SSE2__)
            // fourAtOnce is a static switch shared by all effects.
            placed = lanes == 4 && fourAtOnce && placeFour(frame, held, origin, group, ages, liveLanes, places);
#endif
            if (!placed)
                for (size_t k = 0; k < lanes; ++k)
                    if (liveLanes & (1 << k)) placeOne(frame, held, origin, group[k], ages[k], places, k);
        }
        // Liveness and places were taken before any refill, so a slot refilled here is first aged
        // and drawn on the next paint.
        for (size_t k = 0; k < lanes; ++k) {
            if (liveLanes & (1 << k)) {
                ++activeParticles;
                if (sprite != nullptr) drawOne(frame, fb, fbDepth, *sprite, group[k], ages[k], places, k);
            } else if (emitted < due) {
                // first + k is the slot's index in the pool; the new particle is emitted at the
                // effect's origin.
                emitter->emmitParticle(static_cast<int32_t>(first + k), now, ox, oy, oz);
                ++emitted;
            }
        }
    }
    // The effect stays active while the emitter still runs or any particle was alive in this
    // paint; once both stop, later paints return at once until start() is called again.
    active = emitter->isActive() || activeParticles >= 1;
}

void ParticleEffect::newBlock(std::shared_ptr<Block> block) {
    // Null blocks and unknown block names are ignored.
    if (!block) return;
    const std::string& name = block->getName();
    if (name == "Graphics") parseGraphics(*block);
    else if (name == "Emission") parseEmission(*block);
    else if (name == "Position") parsePosition(*block);
    else if (name == "Rotation") parseRotation(*block);
    else if (name == "Alpha") parseAlpha(*block);
    else if (name == "Size") parseSize(*block);
    else if (name == "Life") parseLife(*block);
}

// Splits on spaces and tabs only and parses each of the three fields with NumberParser::parseInt.
// Example: "10 -5\t20" with scale 2 gives (20, -10, 40). When fewer than three fields are present,
// the remaining ones are parsed from an empty view.
void ParticleEffect::updateVector3D(const std::string& input, Vector3D& vector, float scale) {
    int32_t values[3];
    size_t at = 0;
    for (int i = 0; i < 3; ++i) {
        while (at < input.size() && (input[at] == ' ' || input[at] == '\t')) ++at;
        size_t end = at;
        while (end < input.size() && input[end] != ' ' && input[end] != '\t') ++end;
        values[i] = zun::tools::NumberParser::parseInt(std::string_view(input).substr(at, end - at));
        at = end;
    }
    vector.setData(static_cast<float>(values[0]) * scale, static_cast<float>(values[1]) * scale,
                   static_cast<float>(values[2]) * scale);
}

// Stores only the name; the sprite is read when copy() builds an instance.
void ParticleEffect::parseGraphics(const Block& block) { bitmapName = block.getRequiredEntry("bitmap").getString(); }

void ParticleEffect::parseEmission(const Block& block) {
    // The file's per-second rate becomes a rate per 1/SEC of a second: 50 becomes 0.05.
    emitter->setRate(static_cast<float>(intOf(block, "rate")) / SEC);
    const int32_t pool = intOf(block, "maxParticles");
    // An out-of-range pool size is logged, then clamped: -3 becomes 0.
    if (pool < 0 || pool > Emitter::MAX_POOL_SIZE)
        Logger::println(block.getName() + ": maxParticles " + std::to_string(pool) + " clamped to 0.." +
                            std::to_string(Emitter::MAX_POOL_SIZE),
                        Logger::WARNING);
    emitter->setMaxParticles(std::clamp(pool, 0, Emitter::MAX_POOL_SIZE));
    emitter->setLoops(intOf(block, "loops"));
    // Origin and noise are taken unscaled, while the rotation goes from degrees per second into
    // radians.
    updateVector3D(block.getRequiredEntry("origin").getString(), emitter->getOrigin(), 1.0f);
    updateVector3D(block.getRequiredEntry("noise").getString(), emitter->getNoise(), 1.0f);
    updateVector3D(block.getRequiredEntry("rotation").getString(), emitter->getRotation(), DEG_PER_SEC);
}

void ParticleEffect::parsePosition(const Block& block) {
    updateVector3D(block.getRequiredEntry("direction").getString(), emitter->getParticlePositionVelocity(), 1.0f);
    updateVector3D(block.getRequiredEntry("noise").getString(), emitter->getParticlePositionVelNoise(), 1.0f);
    // Speed is per second; speedNoise is an optional percentage, 0 when absent.
    emitter->setParticlePositionVelAmount(static_cast<float>(intOf(block, "speed")) / SEC);
    const BlockEntry* speedNoise = block.getEntry("speedNoise");
    emitter->setParticlePositionVelAmountNoise(
        speedNoise ? static_cast<float>(speedNoise->getIntValue()) * 0.01f : 0.0f);
    // Scaled by 1/SEC_SQUARED, like the alpha and size accelerations.
    updateVector3D(block.getRequiredEntry("axel").getString(), emitter->getParticlePositionAxel(), 0.000001f);
    const BlockEntry* oneOrigin = block.getEntry("forceOneOrigin");
    // Defaults to true when the entry is absent, and overrides whatever value the effect held
    // before.
    forceOneOrigin = oneOrigin ? oneOrigin->getBooleanValue() : true;
}

void ParticleEffect::parseRotation(const Block& block) {
    updateVector3D(block.getRequiredEntry("velocity").getString(), emitter->getParticleRotationVelocity(), DEG_PER_SEC);
    updateVector3D(block.getRequiredEntry("axel").getString(), emitter->getParticleRotationAxel(), DEG_PER_SEC_SQUARED);
}

void ParticleEffect::parseAlpha(const Block& block) {
    // Alpha values are percentages: start 80 gives 0.8, and velocity -50 gives -0.0005 per 1/SEC
    // of a second.
    emitter->setParticleAlphaStart(static_cast<float>(intOf(block, "start")) * 0.01f);
    emitter->setParticleAlphaVelocity(static_cast<float>(intOf(block, "velocity")) * 0.01f / SEC);
    emitter->setParticleAlphaAxel(static_cast<float>(intOf(block, "axel")) * 0.01f / SEC_SQUARED);
}

void ParticleEffect::parseSize(const Block& block) {
    // Size values are percentages too; noise is optional and 0 when absent.
    emitter->setParticleSizeStart(static_cast<float>(intOf(block, "start")) * 0.01f);
    const BlockEntry* noise = block.getEntry("noise");
    emitter->setParticleSizeNoise(noise ? static_cast<float>(noise->getIntValue()) * 0.01f : 0.0f);
    emitter->setParticleSizeVelocity(static_cast<float>(intOf(block, "velocity")) * 0.01f / SEC);
    emitter->setParticleSizeAxel(static_cast<float>(intOf(block, "axel")) * 0.01f / SEC_SQUARED);
}

void ParticleEffect::parseLife(const Block& block) {
    // The life time is taken as it stands, in the units of the ages; its noise is a percentage.
    emitter->setLifeTime(intOf(block, "time"));
    emitter->setLifeNoise(static_cast<float>(intOf(block, "noise")) * 0.01f);
}

}  // namespace zun::kestavel::particles
