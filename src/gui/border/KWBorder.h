#pragma once

#include <cstdint>

namespace zun::kestavel {
class FrameBuffer;
}

namespace zun::gui::border {

// A frame drawn around a component, with four spacers: the inner padding that
// layouts and text widgets keep free inside it. Painting ignores the spacers.
class KWBorder {
public:
    virtual ~KWBorder() = default;

    // Draws the frame around the absolute rectangle (x, y, w, h).
    virtual void paint(zun::kestavel::FrameBuffer& fb, int32_t x, int32_t y, int32_t w, int32_t h) = 0;
    virtual void setSpacer(int32_t left, int32_t top, int32_t right, int32_t bottom) = 0;
    virtual int32_t getLeftSpacer() const = 0;
    virtual int32_t getTopSpacer() const = 0;
    virtual int32_t getRightSpacer() const = 0;
    virtual int32_t getBottomSpacer() const = 0;
};

}  // namespace zun::gui::border
