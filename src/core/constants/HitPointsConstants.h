#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/constants/Tables.h"

namespace quilmar::core::constants {

// Body regions and their tables; the base of the engine's hit points.
// A region from the server reaches the tables only through the get* accessors.
class HitPointsConstants {
public:
    static constexpr int32_t HEAD = 0;
    static constexpr int32_t BODY = 1;
    static constexpr int32_t LEFT_ARM = 2;
    static constexpr int32_t RIGHT_ARM = 3;
    static constexpr int32_t LEFT_LEG = 4;
    static constexpr int32_t RIGHT_LEG = 5;
    static constexpr int32_t REGIONS = 6;
    static constexpr int32_t ALL = -1;  // no particular region

    static constexpr float HP_MAX_ARM_WEIGHT = 0.7f;
    static constexpr float HP_MAX_LEG_WEIGHT = 0.7f;

    // Cumulative shares of the maximum hit points: head 0.13, body 0.35, each limb 0.13.
    static constexpr std::array<float, REGIONS> WEIGHTS{0.13f, 0.48f, 0.61f, 0.74f, 0.87f, 1.0f};
    static constexpr std::array<int32_t, REGIONS> REFRESH_VALUES{10, 27, 10, 10, 10, 10};
    static constexpr std::array<std::string_view, REGIONS> NAMES{"Head",      "Body",     "Left Arm",
                                                                 "Right Arm", "Left Leg", "Right Leg"};
    static constexpr std::array<std::string_view, REGIONS> HIT_NAMES{"HEAD", "BODY", "ARML",
                                                                     "ARMR", "LEGL", "LEGR"};
    static constexpr std::array<std::string_view, REGIONS> ITP_NAMES{
        "hitpointshead",     "hitpointsbody",    "hitpointsarmleft",
        "hitpointsarmright", "hitpointslegleft", "hitpointslegright"};
    static constexpr std::array<std::string_view, REGIONS> ITP_CHANCES_NAMES{
        "chancehead", "chancebody", "chancearmleft", "chancearmright", "chancelegleft", "chancelegright"};
    static constexpr std::array<std::string_view, REGIONS> ITP_LABELS_NAMES{
        "labelhead", "labelbody", "labelarmleft", "labelarmright", "labellegleft", "labellegright"};

    static constexpr float getWeight(int32_t region) { return Tables::at(WEIGHTS, region); }
    static constexpr int32_t getRefreshValue(int32_t region) { return Tables::at(REFRESH_VALUES, region); }
    static constexpr std::string_view getName(int32_t region) { return Tables::at(NAMES, region); }
    static constexpr std::string_view getHitName(int32_t region) { return Tables::at(HIT_NAMES, region); }
    static constexpr std::string_view getItpName(int32_t region) { return Tables::at(ITP_NAMES, region); }
    static constexpr std::string_view getItpChancesName(int32_t region) {
        return Tables::at(ITP_CHANCES_NAMES, region);
    }
    static constexpr std::string_view getItpLabelsName(int32_t region) {
        return Tables::at(ITP_LABELS_NAMES, region);
    }

    // The share of region in total maximum hit points: nearest(total × WEIGHTS[i])
    // − nearest(total × WEIGHTS[i − 1]) in single precision, nearest adding 0.5 and
    // dropping the fraction, so the six shares add up to total. ALL gives total,
    // any other number outside the regions 0.
    static int32_t getRegionMaxHitPoints(int32_t total, int32_t region);
};

}  // namespace quilmar::core::constants
