#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "gui/KWComponent.h"

namespace zun::gui {

// Text and/or an image (the foreground bitmap), aligned inside the component;
// a free-shape label is hit only on the opaque pixels of its images.
class KWLabel : public KWComponent {
public:
    static constexpr int32_t CENTER = 0;
    static constexpr int32_t LEFT_ALIGN = 1;
    static constexpr int32_t RIGHT_ALIGN = 2;
    static constexpr int32_t TOP_ALIGN = 1;
    static constexpr int32_t BOTTOM_ALIGN = 2;

    KWLabel();
    explicit KWLabel(const std::string& text);
    explicit KWLabel(BitmapPtr image);
    KWLabel(BitmapPtr image, bool freeShape);
    KWLabel(BitmapPtr image, const std::string& text, bool freeShape);

    // The component paint, then the image and the text at their alignment offsets.
    void paint(FrameBuffer& fb) override;
    // Free shape: inside when on a pixel of alpha 255 of the background or the
    // foreground image, both placed at the top-left corner.
    bool isPointInside(int32_t x, int32_t y) const override;

    virtual void setFreeShape(bool flag);
    virtual void setText(std::optional<std::string> text);
    virtual const std::optional<std::string>& getText() const;
    virtual void setHorizontalAlignment(int32_t alignment);
    virtual void setVerticalAlignment(int32_t alignment);
    // Offsets of an image or a text inside the component by the alignment.
    virtual int32_t getXOffset(const zun::image::Bitmap& image) const;
    virtual int32_t getXOffset(const std::string& text) const;
    virtual int32_t getYOffset(const zun::image::Bitmap& image) const;
    virtual int32_t getYOffset(const std::string& text) const;

protected:
    int32_t horAlignment = CENTER;
    int32_t verAlignment = CENTER;
    std::optional<std::string> text;
    bool freeShape = false;
};

}  // namespace zun::gui
