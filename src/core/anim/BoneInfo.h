#pragma once

#include <bit>
#include <cstdint>
#include <memory>
#include <utility>

namespace quilmar::core::anim {

// One bone as an animation sees it: its father, and the channels it stores in
// an animated frame, packed from startIndex in the order TX, TY, TZ, QX, QY, QZ.
class BoneInfo {
public:
    // Channel flags: translation x, y, z and the imaginary parts of the orientation.
    static constexpr int8_t TX = 1;
    static constexpr int8_t TY = 2;
    static constexpr int8_t TZ = 4;
    static constexpr int8_t QX = 8;
    static constexpr int8_t QY = 16;
    static constexpr int8_t QZ = 32;
    static constexpr int8_t ALL = 63;

    BoneInfo(std::shared_ptr<BoneInfo> father, int16_t startIndex, int8_t flags)
        : father(std::move(father)), startIndex(startIndex), flags(flags) {}

    bool isRoot() const { return father == nullptr; }
    // The number of floats the bone stores in an animated frame.
    int32_t getChannelCount() const { return std::popcount(static_cast<uint32_t>(flags & ALL)); }
    // Whether the bone stores channel (one of TX .. QZ) in an animated frame.
    bool stores(int8_t channel) const {
        return (flags & channel & ALL) != 0 && std::popcount(static_cast<uint32_t>(channel & ALL)) == 1;
    }
    // The position of a stored channel in an animated frame's components:
    // startIndex plus the stored channels before it. Checked neither against
    // stores() nor against a frame (startIndex comes from data and may be negative).
    int32_t getChannelIndex(int8_t channel) const {
        uint32_t below = static_cast<uint32_t>(flags & ALL) & ((static_cast<uint32_t>(channel) & 0xFFu) - 1u);
        return startIndex + std::popcount(below);
    }

    // The parent bone's info; null for a root bone.
    std::shared_ptr<BoneInfo> father;
    // Index of the bone's first stored component in an animated frame.
    int16_t startIndex = 0;
    int8_t flags = 0;
};

}  // namespace quilmar::core::anim
