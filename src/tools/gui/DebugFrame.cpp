/*
 * Builds the window around a drawing area whose draw handler repaints the whole x-ray plane each
 * time GTK asks for it. paint copies the plane's pixels into a cairo image and strokes the rest
 * area on top. restArea depends only on constants and the current Map::restPlayerX/Y.
 */
#include "tools/gui/DebugFrame.h"

#include <cairomm/surface.h>

#include "kestavel/FrameBuffer.h"
#include "kestavel/Kestavel.h"
#include "kestavel/Map.h"

namespace zun::tools::gui {

using zun::kestavel::Kestavel;
using zun::kestavel::Map;

DebugFrame::DebugFrame() : ToolFrame("Debug") {
    canvas.signal_draw().connect([](const Cairo::RefPtr<Cairo::Context>& cr) {
        paint(cr);
        return true;
    });
    add(canvas);
    set_default_size(WIDTH, HEIGHT);
    setBounds(X, Y, WIDTH, HEIGHT);
}

DebugFrame::Area DebugFrame::restArea() {
    // FrameBuffer::blend reads the plane's interior from (32 + rest) on.
    constexpr int margin = (Kestavel::XRAY_PLANE_WIDTH - Kestavel::XRAY_WIDTH) / 2;
    return Area{margin + Map::restPlayerX, margin + Map::restPlayerY, Kestavel::XRAY_WIDTH, Kestavel::XRAY_HEIGHT};
}

void DebugFrame::paint(const Cairo::RefPtr<Cairo::Context>& cr) {
    const zun::kestavel::FrameBuffer& plane = Kestavel::XRAY_RENDER_MAP();
    auto image = Cairo::ImageSurface::create(Cairo::FORMAT_RGB24, plane.width, plane.height);
    // flush comes before the pixel data is written directly, and mark_dirty after, so cairo
    // rereads the changed pixels.
    image->flush();
    unsigned char* data = image->get_data();
    const int stride = image->get_stride();
    for (int y = 0; y < plane.height; ++y) {
        // Rows are addressed by stride, which may be larger than width × 4 bytes.
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        // RGB24 leaves the top byte unused, so the alpha byte is masked off.
        for (int x = 0; x < plane.width; ++x) row[x] = plane.getPixel(x, y) & 0x00FFFFFFu;
    }
    image->mark_dirty();
    cr->save();
    cr->set_source(image, 0, 0);
    cr->paint();
    // A one-pixel outline on whole pixels: the rectangle's edges run through pixel centres.
    const Area area = restArea();
    cr->set_antialias(Cairo::ANTIALIAS_NONE);
    cr->set_line_width(1.0);
    cr->set_source_rgb(((OUTLINE_COLOR >> 16) & 0xFF) / 255.0, ((OUTLINE_COLOR >> 8) & 0xFF) / 255.0,
                       (OUTLINE_COLOR & 0xFF) / 255.0);
    // For x = 10 and width 448, the edges run at 10.5 and 457.5, so the line covers pixel columns
    // 10 through 457, exactly 448 pixels. The colour 0xFFFF0000 gives red 1, green 0 and blue 0.
    cr->rectangle(area.x + 0.5, area.y + 0.5, area.width - 1, area.height - 1);
    cr->stroke();
    cr->restore();
}

}  // namespace zun::tools::gui
