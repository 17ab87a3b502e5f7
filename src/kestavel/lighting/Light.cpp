/*
 * Implements a point light's construction, editing and lifetime, along with two shared tables and
 * one shared model. The packed-colour constructors unpack 0xRRGGBB and delegate to the per-channel
 * one, which clamps the radius through setRadius. The timed constructors set killDate from
 * Map::now, and isAlive compares against it. NORMS is filled on its first call; LIGHT_MODEL loads
 * the editor marker model once, and the depth queries fall back to 0 without it.
 */
#include "kestavel/lighting/Light.h"
#include "kestavel/Map.h"

#include <cmath>
#include <string>

#include "core/constants/IOConstants.h"
#include "core/math/FastMath.h"
#include "kestavel/Map.h"
#include "kestavel/Model.h"
#include "tools/Convert.h"

namespace zun::kestavel::lighting {

using quilmar::core::constants::IOConstants;
using quilmar::core::math::FastMath;

int32_t Light::MAX_RANGE_SQUARED_CENTER() {
    static const int32_t value = [] {
        constexpr int64_t c = 12;  // LightCell::DISTANCE_TO_CENTER
        // In 64-bit arithmetic: (12 + 300) * (187500 + 4687500) / 10000 = 312 * 4875000 / 10000 =
        // 152100.
        return static_cast<int32_t>((c + MAX_RANGE) * (c * 15625 + 4687500) / 10000);
    }();
    return value;
}

const std::array<int32_t, Light::MAX_RANGE_SQUARED>& Light::NORMS() {
    static const std::array<int32_t, MAX_RANGE_SQUARED> table = [] {
        std::array<int32_t, MAX_RANGE_SQUARED> t{};
        for (int32_t i = 0; i < MAX_RANGE_SQUARED; ++i) {
            const float d = static_cast<float>(std::sqrt(static_cast<double>(i)));
            float a;
            if (d < static_cast<float>(MIN_RANGE)) {
                a = NORMS_FACTOR / d;
            } else {
                // Beyond MIN_RANGE the divisor gains the factor d^((d - 200) * 0.005), so the
                // falloff steepens. For example, i = 62500 gives d = 250, e = 250^0.25 ≈ 3.98 and
                // a = 32768 / 994 ≈ 33, compared with 328 at i = 10000 (d = 100).
                const float e = static_cast<float>(
                    std::pow(static_cast<double>(d), (static_cast<double>(d) - MIN_RANGE) * ATTENUATION_EXP_SLOPE));
                a = NORMS_FACTOR / (d * e);
            }
            // The infinite quotient of distance 0 saturates.
            t[static_cast<size_t>(i)] = zun::tools::Convert::roundHalfUpToInt(a);
        }
        return t;
    }();
    return table;
}

namespace {

// The editor's marker model, read on first use; tests forget it.
struct MarkerModel {
    bool known = false;
    std::shared_ptr<zun::kestavel::Model> model;
};

MarkerModel& markerModel() {
    static MarkerModel m;
    return m;
}

}  // namespace

std::shared_ptr<zun::kestavel::Model> Light::LIGHT_MODEL() {
    MarkerModel& m = markerModel();
    if (!m.known) {
        m.model = zun::kestavel::Model::loadModel(IOConstants::MODELS_PATH() + "editor" +
                                                  std::string(IOConstants::SEPARATOR) + "light.mdl");
        // Set even when loadModel returned null, so a missing model is not looked up again until
        // resetForTests.
        m.known = true;
    }
    return m.model;
}

void Light::resetForTests() { markerModel() = MarkerModel{}; }

Light::Light(float x, float y, float z, int16_t dr, int16_t dg, int16_t db, int16_t radius)
    : dr(dr), dg(dg), db(db), x(x), y(y), z(z) {
    setRadius(radius);
}

Light::Light(float x, float y, float z, int16_t dr, int16_t dg, int16_t db, int16_t radius, int16_t duration)
    : Light(x, y, z, dr, dg, db, radius) {
    // killDate is in Map::now's units, with duration multiplied by 1000: duration 5 gives now +
    // 5000.
    killDate = static_cast<int64_t>(duration) * 1000 + zun::kestavel::Map::now;
}

Light::Light(float x, float y, float z, int32_t rgb) : Light(x, y, z, rgb, MAX_RANGE, int16_t{0}) {
    // Needed because the delegated constructor set killDate to now with duration 0; without this
    // line the light would expire as soon as now advanced.
    killDate = NO_KILL_DATE;
}

Light::Light(float x, float y, float z, int32_t rgb, int16_t duration)
    : Light(x, y, z, rgb, MAX_RANGE, duration) {}

// For example, 0x12AB34 unpacks to dr 18, dg 171 and db 52.
Light::Light(float x, float y, float z, int32_t rgb, int16_t radius, int16_t duration)
    : Light(x, y, z, static_cast<int16_t>((rgb >> 16) & 0xFF), static_cast<int16_t>((rgb >> 8) & 0xFF),
            static_cast<int16_t>(rgb & 0xFF), radius, duration) {}

// For example, y = 100 gives 80; the subtraction is done in 64 bits, so it cannot overflow.
int32_t Light::getY() const {
    // Held at the 32-bit range for heights far outside it.
    return zun::tools::Convert::clampToInt(static_cast<int64_t>(zun::tools::Convert::toInt(y)) - EDITOR_Y_OFFSET);
}

int32_t Light::getDepth() const {
    auto model = LIGHT_MODEL();
    return model ? model->getDepth() : 0;
}

int32_t Light::getShadowDepth() const {
    auto model = LIGHT_MODEL();
    return model ? model->getShadowDepth() : 0;
}

void Light::forceRedraw() {
    resetScreenState();
    Map::markEntryOnMap(-1, *this);
}

std::shared_ptr<Light> Light::copy() const { return std::make_shared<Light>(x, y, z, dr, dg, db, radius); }

void Light::setRadius(int16_t value) {
    if (value <= MIN_RADIUS - 1) value = MIN_RADIUS;
    if (value >= MAX_RANGE + 1) value = MAX_RANGE;
    radius = value;
    // Radius 300 gives 32, the member default; radius 100 gives 96 and radius 30 gives 320, so a
    // smaller radius gives a larger scale.
    rScale = FastMath::round(9600.0f / static_cast<float>(value));
}

void Light::move(float dx, float dy, float dz) {
    x += dx;
    y += dy;
    z += dz;
}

// Only dr, dg and db change; r, g and b are untouched, and bits above 23 are ignored.
void Light::setDiffuse(int32_t diffuse) {
    dr = static_cast<int16_t>((diffuse >> 16) & 0xFF);
    dg = static_cast<int16_t>((diffuse >> 8) & 0xFF);
    db = static_cast<int16_t>(diffuse & 0xFF);
}

void Light::setOrigin(float u, float v, int32_t height) {
    ou = u;
    ov = v;
    oy = height;
}

// A killDate equal to now still counts as alive, and NO_KILL_DATE keeps a light alive for any
// value of now.
bool Light::isAlive() const { return killDate >= zun::kestavel::Map::now; }

int32_t Light::getColor() const {
    return static_cast<int32_t>((static_cast<uint32_t>(dr) << 16) | (static_cast<uint32_t>(dg) << 8) |
                                static_cast<uint32_t>(db));
}

}  // namespace zun::kestavel::lighting
