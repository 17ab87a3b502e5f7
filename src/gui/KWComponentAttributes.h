#pragma once

#include <cstdint>
#include <memory>

namespace zun::image {
class Bitmap;
}

namespace zun::gui {

// The look shared by every component: background and foreground image and
// colour. Used on its own as the pressed look of a button.
class KWComponentAttributes {
public:
    using BitmapPtr = std::shared_ptr<zun::image::Bitmap>;

    static constexpr uint32_t BG_DEFAULT = 0xFFB0B0B0u;
    static constexpr uint32_t FG_DEFAULT = 0xFFFFFFFFu;

    KWComponentAttributes() = default;
    explicit KWComponentAttributes(uint32_t bgColor);
    KWComponentAttributes(uint32_t bgColor, uint32_t fgColor);
    // A single bitmap is always the background image.
    explicit KWComponentAttributes(BitmapPtr bgBitmap);
    KWComponentAttributes(BitmapPtr bgBitmap, BitmapPtr fgBitmap);
    KWComponentAttributes(uint32_t bgColor, uint32_t fgColor, BitmapPtr bgBitmap, BitmapPtr fgBitmap);
    virtual ~KWComponentAttributes() = default;

    virtual void setBgBitmap(BitmapPtr bitmap);
    virtual BitmapPtr getBgBitmap() const;
    virtual void setFgBitmap(BitmapPtr bitmap);
    virtual BitmapPtr getFgBitmap() const;
    virtual void setBgColor(uint32_t color);
    virtual uint32_t getBgColor() const;
    virtual void setFgColor(uint32_t color);
    virtual uint32_t getFgColor() const;

protected:
    BitmapPtr bgBitmap;
    BitmapPtr fgBitmap;
    uint32_t bgColor = BG_DEFAULT;
    uint32_t fgColor = FG_DEFAULT;
};

}  // namespace zun::gui
