#include "kestavel/OcclusionData.h"

namespace zun::kestavel {

namespace {

int32_t blocks(int32_t n) {
    if (n <= 0) return 0;
    return (n & 15) != 0 ? (n >> 4) + 1 : n >> 4;
}

}  // namespace

int32_t OcclusionData::calcWidth(int32_t width) { return blocks(width); }

int32_t OcclusionData::calcHeight(int32_t height) { return blocks(height); }

}  // namespace zun::kestavel
