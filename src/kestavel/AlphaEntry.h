#pragma once

#include <cstdint>
#include <memory>

namespace zun::image {
class Bitmap;
}

namespace zun::kestavel {

class OcclusionData;

// One translucent sprite waiting in the renderer's alpha queue; entries are
// reused from frame to frame and ordered by depth z ascending.
class AlphaEntry {
public:
    AlphaEntry() = default;

    void setData(std::shared_ptr<zun::image::Bitmap> alpha, std::shared_ptr<zun::image::Bitmap> depth, int32_t nx,
                 int32_t ny, int32_t nz, int32_t nmask, std::shared_ptr<OcclusionData> occ, bool occludee) {
        alphaMap = std::move(alpha), depthMap = std::move(depth);
        x = nx, y = ny, z = nz, mask = nmask;
        occData = std::move(occ), isOccludee = occludee;
    }
    // -1, 0 or 1 by z ascending.
    int32_t compareTo(const AlphaEntry& other) const { return z < other.z ? -1 : (z > other.z ? 1 : 0); }

    std::shared_ptr<zun::image::Bitmap> alphaMap;
    std::shared_ptr<zun::image::Bitmap> depthMap;
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    int32_t mask = 0;
    std::shared_ptr<OcclusionData> occData;
    bool isOccludee = false;
};

}  // namespace zun::kestavel
