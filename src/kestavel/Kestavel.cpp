#include "kestavel/Kestavel.h"

#include <cmath>

#include "kestavel/ItemType.h"
#include "kestavel/Player.h"

namespace zun::kestavel {

uint8_t Kestavel::xRayWeight(int32_t column, int32_t row) {
    const float ey = static_cast<float>(row - XRAY_HEIGHT / 2) / static_cast<float>(XRAY_HEIGHT / 2);
    const float ey2 = ey * ey;
    const double ex = static_cast<double>(column - XRAY_WIDTH / 2) / static_cast<double>(XRAY_WIDTH / 2);
    const double f = 1.0 - ex * ex - static_cast<double>(ey2);
    if (f <= 0.0) return 0;
    const float s = static_cast<float>(std::sqrt(f));
    if (s > INNER_RADIUS) return static_cast<uint8_t>(XRAY_MAX_ALPHA);
    const float scaled = s / INNER_RADIUS * static_cast<float>(XRAY_MAX_ALPHA);
    return static_cast<uint8_t>(static_cast<int32_t>(static_cast<double>(scaled) + 0.5));
}

const std::vector<uint8_t>& Kestavel::XRAY_MASK() {
    static const std::vector<uint8_t> mask = [] {
        std::vector<uint8_t> m(static_cast<size_t>(XRAY_WIDTH) * XRAY_HEIGHT);
        for (int32_t r = 0; r < XRAY_HEIGHT; ++r)
            for (int32_t c = 0; c < XRAY_WIDTH; ++c) m[static_cast<size_t>(r) * XRAY_WIDTH + c] = xRayWeight(c, r);
        return m;
    }();
    return mask;
}

const std::vector<uint32_t>& Kestavel::XRAY_MASK_MMX() {
    static const std::vector<uint32_t> mask = [] {
        constexpr int32_t words = XRAY_WIDTH / 2;
        std::vector<uint32_t> m(static_cast<size_t>(words) * XRAY_HEIGHT);
        for (int32_t r = 0; r < XRAY_HEIGHT; ++r)
            for (int32_t c = 0; c < XRAY_WIDTH; ++c) {
                // The odd column of each pair is written last and so decides the word.
                const uint32_t v = xRayWeight(c, r);
                m[static_cast<size_t>(r) * words + (c >> 1)] = v | v << 8 | v << 16;
            }
        return m;
    }();
    return mask;
}

std::shared_ptr<Kestavel> Kestavel::getEngine() {
    static const std::shared_ptr<Kestavel> engine(new Kestavel());
    return engine;
}

std::shared_ptr<Player> Kestavel::getPlayer() {
    if (player) return player;
    player = ItemType::createDefaultPlayer("");
    // Without a usable item type 1 the player still exists, with no model.
    if (!player) player = Player::createUntyped(ItemType::getNextEditorId(), "");
    return player;
}

}  // namespace zun::kestavel
