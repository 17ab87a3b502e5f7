// Feeds arbitrary bytes to the occlusion file reader, then runs the renderer's
// checks over every cell of a small plane at several sprite offsets, and
// writes the data back: nothing may crash, hang or leak, and what is written
// must read back the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "kestavel/FrameBuffer.h"
#include "kestavel/OcclusionData.h"
#include "tools/Logger.h"

using zun::kestavel::OcclusionData;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzzsupport::ScratchFile scratch("occ-fuzz");
    static const fuzzsupport::ScratchFile copy("occ-fuzz-copy");
    static zun::kestavel::FrameBuffer plane(48, 48, 32, nullptr);
    zun::tools::Logger::setLogLevel(zun::tools::Logger::OFF);
    OcclusionData occ(scratch.write(data, size));
    const int32_t w = occ.getWidth(), h = occ.getHeight();
    // Every block read took at least one value of the input.
    if (w < 0 || h < 0 || (w * h > 0 && static_cast<size_t>(w) * static_cast<size_t>(h) * 2 + 4 > size)) __builtin_trap();
    plane.clearOcclusionData();
    for (int32_t sy : {-20, -5, 0, 13})
        for (int32_t sx : {-17, 0, 9})
            for (int32_t gy = -16; gy <= 48; gy += 16)
                for (int32_t gx = -16; gx <= 48; gx += 16) {
                    int32_t a = occ.checkOcclusion(plane, sx, sy, sx * 3 + sy, gx, gy);
                    int32_t b = occ.checkAlphaOcclusion(plane, sx, sy, 40000, gx, gy);
                    if (a < 0 || a > 3 || b < 0 || b > 3) __builtin_trap();
                }
    if (w <= 64 && h <= 64) {
        for (int32_t y = -1; y <= h * 16; y += 7)
            for (int32_t x = -1; x <= w * 16; x += 5) (void)occ.isBlockTransparent(x, y);
        (void)occ.toString();
        if (!occ.save(copy.path())) __builtin_trap();
        OcclusionData back(copy.path());
        for (int32_t by = 0; by < h; ++by)
            for (int32_t bx = 0; bx < w; ++bx)
                if (back.getBlock(bx, by) != occ.getBlock(bx, by)) __builtin_trap();
    }
    return 0;
}
