#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gui/KWContainer.h"

namespace zun::kestavel {

class Player;

// The engine view: the one widget in which the map is drawn, placed in the
// root container; most game panels are its children. A process-wide
// singleton. So far the class-wide x-ray mask, an ellipse of weights, full
// strength (XRAY_MAX_ALPHA) inside INNER_RADIUS and falling to 0 at the rim,
// that FrameBuffer::blend mixes the x-ray image through, and the local player.
class Kestavel : public zun::gui::KWContainer {
public:
    static constexpr int32_t XRAY_MAX_ALPHA = 150;
    static constexpr int32_t XRAY_WIDTH = 448;
    static constexpr int32_t XRAY_HEIGHT = 224;
    static constexpr float INNER_RADIUS = 0.7f;

    // XRAY_WIDTH x XRAY_HEIGHT weights, row-major; built on first use. The
    // plain blend reads it (SDLWrapper::HAS_MMX false).
    static const std::vector<uint8_t>& XRAY_MASK();
    // XRAY_WIDTH / 2 x XRAY_HEIGHT words, one per pair of horizontally adjacent
    // pixels (the weight of the pair's right pixel in the three low bytes, top
    // byte 0); built on first use. The MMX blend reads it.
    static const std::vector<uint32_t>& XRAY_MASK_MMX();

    // The mask weight of pixel (column, row) of the x-ray window.
    static uint8_t xRayWeight(int32_t column, int32_t row);

    // The singleton, made on the first call; never null.
    static std::shared_ptr<Kestavel> getEngine();

    // The local player, a default one made on the first call; never null.
    std::shared_ptr<Player> getPlayer();

private:
    Kestavel() = default;

    std::shared_ptr<Player> player;
};

}  // namespace zun::kestavel
