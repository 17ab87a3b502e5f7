/*
 * Holds one 16 x 16 cell's lighting state: the lights queued for it, the lowest-cost ones applied,
 * and whether the cell must be relit. A check runs a pattern's sample pixels through the lighting
 * kernel and compares each channel with the samples stored at the last relight. It tolerates drift
 * up to per-channel thresholds, but tolerates none once TIME_THRESHOLD has passed since
 * lastUpdate. The memo paths remember, per pattern, the plane words of a check that matched
 * exactly, keyed by the applied lights relative to the cell and by viewKey, so an unchanged cell
 * skips the kernel. Callers queue lights, rank them and then check; rememberLighting seeds the
 * memo after a relight.
 */
#include "kestavel/lighting/LightCell.h"

#include <algorithm>

#include "image/NormalMap.h"
#include "kestavel/Map.h"
#include "kestavel/Model.h"
#include "kestavel/lighting/LightingKernel.h"
#include "sdl/SurfaceLock.h"

namespace zun::kestavel::lighting {

namespace {

// Gives 8 at v = 0 (287 >> 5), 5 at v = 127, and the floor of 4 from v = 128 up (159 >> 5 = 4), so
// dark channels tolerate more change than bright ones.
int32_t threshold(int32_t v) { return std::max((287 - v) >> 5, 4); }

}  // namespace

const std::array<int32_t, 256>& LightCell::RED_THRESHOLDS() {
    static const std::array<int32_t, 256> table = [] {
        std::array<int32_t, 256> t{};
        // Shifted by 16 so the threshold compares directly with a red channel kept in place in
        // bits 16..23; green uses a shift of 8 and blue none.
        for (int32_t v = 0; v < 256; ++v) t[static_cast<size_t>(v)] = threshold(v) << 16;
        return t;
    }();
    return table;
}

const std::array<int16_t, 256>& LightCell::GREEN_THRESHOLDS() {
    static const std::array<int16_t, 256> table = [] {
        std::array<int16_t, 256> t{};
        for (int32_t v = 0; v < 256; ++v) t[static_cast<size_t>(v)] = static_cast<int16_t>(threshold(v) << 8);
        return t;
    }();
    return table;
}

const std::array<int8_t, 256>& LightCell::BLUE_THRESHOLDS() {
    static const std::array<int8_t, 256> table = [] {
        std::array<int8_t, 256> t{};
        for (int32_t v = 0; v < 256; ++v) t[static_cast<size_t>(v)] = static_cast<int8_t>(threshold(v));
        return t;
    }();
    return table;
}

// Holds one entry per 16-bit normal code. Bits 16..23 of the decoded word give nx, bits 8..15 give
// ny and bits 0..7 give nz; each byte is doubled and recentred, so byte 0 gives -256, byte 128
// gives 0 and byte 255 gives 254.
const std::array<kernel::NormalTerms, 65536>& kernel::normalTerms() {
    static const std::array<NormalTerms, 65536> table = [] {
        std::array<NormalTerms, 65536> t{};
        const auto& decoded = zun::image::NormalMap::DECODED_NORMALS();
        for (size_t i = 0; i < t.size(); ++i) {
            const int32_t n = static_cast<int32_t>(decoded[i]);
            t[i].nx = static_cast<int16_t>(((n >> 15) & 0x1FE) - 256);
            t[i].ny = static_cast<int16_t>(((n >> 7) & 0x1FE) - 256);
            t[i].nz = static_cast<int16_t>(((n << 1) & 0x1FE) - 256);
            t[i].pad = 0;
        }
        return t;
    }();
    return table;
}

LightCell::LightCell(FrameBuffer* fbDiffuse, FrameBuffer* fbDepth)
    : lights(static_cast<size_t>(INITIAL_LIGHT_QUEUE_SIZE), nullptr), fbDepth(fbDepth), fbDiffuse(fbDiffuse) {}

void LightCell::addLightToQueue(Light* light) {
    // Capacity is tracked apart from the vector and only grows; the fifth light takes it from 4 to
    // 6. clearQueue resets only the size, so the entries past it are leftovers that are never
    // read.
    if (lightQueueSize >= lightQueueCapacity) {
        lightQueueCapacity += LIGHT_QUEUE_INCREASE;
        lights.resize(static_cast<size_t>(lightQueueCapacity), nullptr);
    }
    lights[static_cast<size_t>(lightQueueSize++)] = light;
}

void LightCell::getMostImportantLights(int32_t x, int32_t y, int32_t ux, int32_t uy, int32_t vx, int32_t vy) {
    numLights = 0;
    if (lightQueueSize == 0) return;
    const kernel::Plane depth = kernel::planeOf(fbDepth);
    uint32_t w = 0;
    // If the centre lies off the plane or there is no depth plane, the word stays 0, so z is 0 and
    // ranking still proceeds.
    if (depth.base != nullptr && x + 8 >= 0 && y + 8 >= 0 && x + 8 < depth.w && y + 8 < depth.h)
        w = depth.row(y + 8)[x + 8];
    const int32_t z = static_cast<int32_t>(w) >> Model::FIXED_Z_SHIFT;
    // The cost is the 32-bit signed value of a^2 + b^2 + c^2, each step wrapping
    // in 32 bits; only lights far outside any view come near the wrap.
    const uint32_t x8 = static_cast<uint32_t>(x) + 8u, y8 = static_cast<uint32_t>(y) + 8u;
    for (int32_t i = 0; i < lightQueueSize; ++i) {
        Light* light = lights[static_cast<size_t>(i)];
        // The light's offset from the centre, in screen x and in depth, is turned by the view
        // factors into components a and c, while b is the vertical offset less dz; the cost is
        // their squared length, with lower meaning nearer.
        const uint32_t dx = static_cast<uint32_t>(light->sx) - x8;
        const uint32_t dz = static_cast<uint32_t>(light->sz) - static_cast<uint32_t>(z);
        const int32_t a = static_cast<int32_t>(static_cast<uint32_t>(vy) * dx - static_cast<uint32_t>(vx) * dz) >> 15;
        const int32_t c = static_cast<int32_t>(dz * static_cast<uint32_t>(ux) - dx * static_cast<uint32_t>(uy)) >> 15;
        const uint32_t b = static_cast<uint32_t>(light->sy) - y8 - dz;
        const uint32_t ua = static_cast<uint32_t>(a), uc = static_cast<uint32_t>(c);
        // The cost is stored on the Light itself, so it holds only until another cell ranks the
        // same light.
        light->idleCosts = static_cast<int32_t>(ua * ua + b * b + uc * uc);
    }
    // For example, five queued lights give numLights 2, and after the sort below the applied
    // lights are lights[0] and lights[1].
    numLights = std::min(lightQueueSize, MAX_LIGHTS_PER_CELL);
    // Insertion sort: lights of equal cost keep their queue order.
    for (int32_t i = 1; i < lightQueueSize; ++i) {
        Light* moving = lights[static_cast<size_t>(i)];
        int32_t j = i;
        while (j > 0 && lights[static_cast<size_t>(j - 1)]->idleCosts > moving->idleCosts) {
            lights[static_cast<size_t>(j)] = lights[static_cast<size_t>(j - 1)];
            --j;
        }
        lights[static_cast<size_t>(j)] = moving;
    }
}

bool LightCell::checkSamples(int32_t x0, int32_t y0, const Sun& sun, int32_t ux, int32_t uy, int32_t vx, int32_t vy,
                             int32_t patternIndex) {
    return nativeCheckSamples(x0, y0, sun, ux, uy, vx, vy, patternIndex);
}

bool LightCell::nativeCheckSamples(int32_t x0, int32_t y0, const Sun& sun, int32_t ux, int32_t uy, int32_t vx,
                                   int32_t vy, int32_t patternIndex) {
    // Wraps any index, including negatives, into 0..4: -1 gives 4 and 7 gives 2.
    const int32_t pattern = ((patternIndex % NUM_PATTERNS) + NUM_PATTERNS) % NUM_PATTERNS;
    // Both locks are locals that last until the function returns, covering the reads below; a null
    // FrameBuffer passes a null surface.
    quilmar::sdl::SurfaceLock diffuseLock(
        fbDiffuse ? fbDiffuse->sdlSurfacePtr : nullptr,
        "zun::kestavel::lighting::LightCell::nativeCheckSamples lock diffuse surface failed: %s\n");
    quilmar::sdl::SurfaceLock depthLock(
        fbDepth ? fbDepth->sdlSurfacePtr : nullptr,
        "zun::kestavel::lighting::LightCell::nativeCheckSamples lock sdlDepth surface failed: %s\n");
    const kernel::Plane colour = kernel::planeOf(fbDiffuse);
    const kernel::Plane depth = kernel::planeOf(fbDepth);
    if (colour.base == nullptr || depth.base == nullptr) return false;

    // This path rebuilds the sun and view terms on every call, whereas checkSamplesIn lets a pass
    // build them once.
    const kernel::SunTerms sunTerms(sun);
    const kernel::ViewFactors view{ux, uy, vx, vy};
    return checkSamplesIn(x0, y0, colour, depth, sunTerms, view, pattern);
}

bool LightCell::checkSamplesIn(int32_t x0, int32_t y0, const kernel::Plane& colour, const kernel::Plane& depth,
                               const kernel::SunTerms& sunTerms, const kernel::ViewFactors& view, int32_t pattern) {
    if (colour.base == nullptr || depth.base == nullptr) return false;
    kernel::CellLight cellLights[MAX_LIGHTS_PER_CELL];
    const int32_t n = kernel::prepareCell(*this, cellLights);
    const auto* normals = kernel::normalTerms().data();
    const int32_t* norms = Light::NORMS().data();
    const auto& red = RED_THRESHOLDS();
    const auto& green = GREEN_THRESHOLDS();
    const auto& blue = BLUE_THRESHOLDS();

    for (int32_t i = 0; i < NUMBER_OF_SAMPLES; ++i) {
        const int32_t x = x0 + SAMPLE_POS[pattern][i].x;
        const int32_t y = y0 + SAMPLE_POS[pattern][i].y;
        // A sample that lies off either plane is skipped and never forces a relight.
        if (x < 0 || y < 0 || x >= colour.w || y >= colour.h || x >= depth.w || y >= depth.h) continue;
        const uint32_t lit =
            kernel::litWord(n, colour.row(y)[x], depth.row(y)[x], x, y, sunTerms, view, cellLights, normals, norms);
        const uint32_t stored = static_cast<uint32_t>(samples[pattern][i]);
        const int32_t nr = static_cast<int32_t>(lit & 0xFF0000u), sr = static_cast<int32_t>(stored & 0xFF0000u);
        const int32_t ng = static_cast<int32_t>(lit & 0xFF00u), sg = static_cast<int32_t>(stored & 0xFF00u);
        const int32_t nb = static_cast<int32_t>(lit & 0xFFu), sb = static_cast<int32_t>(stored & 0xFFu);
        if (nr == sr && ng == sg && nb == sb) continue;
        // With lastUpdate 1000, at now 1251 even a change of 1 in blue relights, while at now 1250
        // the thresholds still apply.
        if (zun::kestavel::Map::now - lastUpdate > TIME_THRESHOLD) return true;
        // Each channel is judged against the threshold of the brighter of the two values. For
        // example, stored red 100 and lit red 106 differ by 6 << 16, and the threshold at 106 is
        // ((287 - 106) >> 5) << 16 = 5 << 16, so the cell relights.
        if (nr > sr ? nr - sr > red[static_cast<size_t>(nr >> 16)] : sr - nr > red[static_cast<size_t>(sr >> 16)])
            return true;
        if (ng > sg ? ng - sg > green[static_cast<size_t>(ng >> 8)] : sg - ng > green[static_cast<size_t>(sg >> 8)])
            return true;
        if (nb > sb ? nb - sb > blue[static_cast<size_t>(nb)] : sb - nb > blue[static_cast<size_t>(sb)]) return true;
    }
    return false;
}

}  // namespace zun::kestavel::lighting

namespace zun::kestavel::lighting {

void LightCell::memoInputsChanged(int32_t x0, int32_t y0, int32_t n, const kernel::CellLight* cellLights,
                                  uint64_t viewKey) {
    // The check reads a light's place only as its offset from the pixel.
    LightKey keys[MAX_LIGHTS_PER_CELL];
    // For example, a light at sx 20 over a cell at x0 16 keys as 4, and still keys as 4 after both
    // move 16 to the right.
    for (int32_t i = 0; i < n; ++i) {
        const kernel::CellLight& l = cellLights[i];
        keys[i] = LightKey{l.sx - x0, l.sy - y0, l.sz, l.r, l.g, l.b, l.rScale};
    }
    // memoNumLights starts at -1, so the first call never matches and always clears the memo.
    if (n == memoNumLights && viewKey == memoViewKey && std::equal(keys, keys + n, memoLights)) return;
    memoPatterns = 0;
    memoNumLights = n;
    memoViewKey = viewKey;
    std::copy(keys, keys + n, memoLights);
}

bool LightCell::checkSamplesMemo(int32_t x0, int32_t y0, const kernel::Plane& colour, const kernel::Plane& depth,
                                 const kernel::SunTerms& sunTerms, const kernel::ViewFactors& view, int32_t pattern,
                                 uint64_t viewKey) {
    return checkSamplesMemo(x0, y0, colour, depth, sunTerms, view, pattern, viewKey, 0, false);
}

bool LightCell::checkSamplesMemo(int32_t x0, int32_t y0, const kernel::Plane& colour, const kernel::Plane& depth,
                                 const kernel::SunTerms& sunTerms, const kernel::ViewFactors& view, int32_t pattern,
                                 uint64_t viewKey, uint64_t pass, bool inputsKept, uint64_t run,
                                 bool verifyAll) {
    if (colour.base == nullptr || depth.base == nullptr) return false;
    kernel::CellLight cellLights[MAX_LIGHTS_PER_CELL];
    // The memo's inputs are this pass's when they were last pass's and nothing changed since.
    const bool known = inputsKept && pass >= 2 && memoPass == pass - 1;
    int32_t n = 0;
    if (!known) {
        n = kernel::prepareCell(*this, cellLights);
        memoInputsChanged(x0, y0, n, cellLights, viewKey);
    }
    memoPass = pass;

    // The words a check of pattern p reads; a sample off either plane is skipped by it.
    auto read = [&](int32_t p) {
        // inside records which samples were read, so a sample that leaves a plane differs from one
        // whose words are zero.
        SampleWords words{};
        for (int32_t i = 0; i < NUMBER_OF_SAMPLES; ++i) {
            const int32_t x = x0 + SAMPLE_POS[p][i].x;
            const int32_t y = y0 + SAMPLE_POS[p][i].y;
            if (x < 0 || y < 0 || x >= colour.w || y >= colour.h || x >= depth.w || y >= depth.h) continue;
            words.colour[i] = colour.row(y)[x];
            words.depth[i] = depth.row(y)[x];
            words.inside |= 1u << i;
        }
        return words;
    };
    auto same = [](const SampleWords& a, const SampleWords& b) {
        return a.inside == b.inside && std::equal(a.colour, a.colour + NUMBER_OF_SAMPLES, b.colour) &&
               std::equal(a.depth, a.depth + NUMBER_OF_SAMPLES, b.depth);
    };
    if (verifyAll)
        for (int32_t p = 0; p < NUM_PATTERNS; ++p) {
            // The current pattern is left to the full check below, and patterns that are not
            // remembered or already confirmed in this run are not read again.
            if (p == pattern || (memoPatterns >> p & 1u) == 0 || stamped(p, run)) continue;
            if (same(read(p), memoWords[p]))
                stamp(p, run);
            else
                memoPatterns &= ~(1u << p);
        }
    const SampleWords words = read(pattern);
    const uint32_t bit = 1u << pattern;
    SampleWords& memo = memoWords[pattern];
    // The same words under the same inputs mean the earlier exact match still holds: no relight
    // and no kernel work.
    if ((memoPatterns & bit) != 0 && same(words, memo)) {
        stamp(pattern, run);
        return false;
    }
    // Preparation was skipped when the inputs were known, and it is done only here so that a memo
    // hit costs nothing.
    if (known) n = kernel::prepareCell(*this, cellLights);

    const auto* normals = kernel::normalTerms().data();
    const int32_t* norms = Light::NORMS().data();
    const auto& red = RED_THRESHOLDS();
    const auto& green = GREEN_THRESHOLDS();
    const auto& blue = BLUE_THRESHOLDS();
    // Cleared before the comparison, so a pattern that relights or drifts stays forgotten; only an
    // exact match sets the bit again.
    memoPatterns &= ~bit;
    bool exact = true;
    for (int32_t i = 0; i < NUMBER_OF_SAMPLES; ++i) {
        const int32_t x = x0 + SAMPLE_POS[pattern][i].x;
        const int32_t y = y0 + SAMPLE_POS[pattern][i].y;
        if (x < 0 || y < 0 || x >= colour.w || y >= colour.h || x >= depth.w || y >= depth.h) continue;
        const uint32_t lit =
            kernel::litWord(n, words.colour[i], words.depth[i], x, y, sunTerms, view, cellLights, normals, norms);
        const uint32_t stored = static_cast<uint32_t>(samples[pattern][i]);
        const int32_t nr = static_cast<int32_t>(lit & 0xFF0000u), sr = static_cast<int32_t>(stored & 0xFF0000u);
        const int32_t ng = static_cast<int32_t>(lit & 0xFF00u), sg = static_cast<int32_t>(stored & 0xFF00u);
        const int32_t nb = static_cast<int32_t>(lit & 0xFFu), sb = static_cast<int32_t>(stored & 0xFFu);
        if (nr == sr && ng == sg && nb == sb) continue;
        // A difference within the thresholds answers false now but may relight once TIME_THRESHOLD
        // passes, so such a check is not remembered.
        exact = false;
        if (zun::kestavel::Map::now - lastUpdate > TIME_THRESHOLD) return true;
        if (nr > sr ? nr - sr > red[static_cast<size_t>(nr >> 16)] : sr - nr > red[static_cast<size_t>(sr >> 16)])
            return true;
        if (ng > sg ? ng - sg > green[static_cast<size_t>(ng >> 8)] : sg - ng > green[static_cast<size_t>(sg >> 8)])
            return true;
        if (nb > sb ? nb - sb > blue[static_cast<size_t>(nb)] : sb - nb > blue[static_cast<size_t>(sb)]) return true;
    }
    if (exact) {
        // Every sample as stored: the answer holds, whatever the clock, until an input changes.
        memo = words;
        memoPatterns |= bit;
        stamp(pattern, run);
    }
    return false;
}

void LightCell::rememberLighting(int32_t x0, int32_t y0, const kernel::Plane& colour, const kernel::Plane& depth,
                                 const kernel::Plane& dst, uint64_t viewKey, uint64_t pass, uint64_t run) {
    // Cleared first, so an early return for a missing plane leaves no check remembered.
    memoPatterns = 0;
    if (colour.base == nullptr || depth.base == nullptr || dst.base == nullptr) return;
    kernel::CellLight cellLights[MAX_LIGHTS_PER_CELL];
    const int32_t n = kernel::prepareCell(*this, cellLights);
    memoInputsChanged(x0, y0, n, cellLights, viewKey);
    memoPass = pass;
    for (int32_t p = 0; p < NUM_PATTERNS; ++p) {
        SampleWords words{};
        bool held = true;
        for (int32_t i = 0; i < NUMBER_OF_SAMPLES; ++i) {
            const int32_t x = x0 + SAMPLE_POS[p][i].x;
            const int32_t y = y0 + SAMPLE_POS[p][i].y;
            if (x < 0 || y < 0 || x >= colour.w || y >= colour.h || x >= depth.w || y >= depth.h) continue;
            // A sample the relight did not write holds no lit word.
            held = held && x < dst.w && y < dst.h;
            words.colour[i] = colour.row(y)[x];
            words.depth[i] = depth.row(y)[x];
            words.inside |= 1u << i;
        }
        // A pattern with any on-plane sample outside dst stays forgotten, while a pattern whose
        // samples all lie off the planes is remembered with inside 0.
        if (!held) continue;
        memoWords[p] = words;
        memoPatterns |= 1u << p;
        stamp(p, run);
    }
}

// Moves the remembered light depths and depth words together so that their differences are kept;
// with memoNumLights still at -1 the light loop does nothing.
void LightCell::shiftDepth(int32_t dz) {
    if (dz == 0) return;
    for (int32_t i = 0; i < memoNumLights && i < MAX_LIGHTS_PER_CELL; ++i) memoLights[i].sz += dz;
    const uint32_t add = static_cast<uint32_t>(dz) << Model::FIXED_Z_SHIFT;
    for (int32_t p = 0; p < NUM_PATTERNS; ++p) {
        if ((memoPatterns >> p & 1u) == 0) continue;
        SampleWords& memo = memoWords[p];
        for (int32_t i = 0; i < NUMBER_OF_SAMPLES; ++i) {
            if ((memo.inside >> i & 1u) == 0) continue;
            // The field is tested in 64 bits before the word changes: a field of 1000 with dz 30
            // gives 1030, which is above 1023, so the pattern is forgotten. The break leaves that
            // pattern's later words unshifted, but no check reads them once its bit is cleared.
            const int64_t z = int64_t{static_cast<int32_t>(memo.depth[i]) >> Model::FIXED_Z_SHIFT} + dz;
            if (z < -1024 || z > 1023) {
                memoPatterns &= ~(1u << p);
                break;
            }
            memo.depth[i] += add;
        }
    }
}

}  // namespace zun::kestavel::lighting
