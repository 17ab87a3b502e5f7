// The debug window: its place and what it draws.
#include <cairomm/context.h>
#include <cairomm/surface.h>
#include <gtk/gtk.h>

#include "DesktopTestSupport.h"
#include "kestavel/FrameBuffer.h"
#include "kestavel/Kestavel.h"
#include "kestavel/Map.h"
#include "support/SDLSupport.h"
#include "tools/gui/DebugFrame.h"

namespace zun::tools::gui {
namespace {

using zun::kestavel::Kestavel;
using zun::kestavel::Map;

// A colour per pixel of the x-ray plane; its red byte stays 0 or 1, so it never matches the outline.
uint32_t patternAt(int x, int y) {
    // Each channel byte comes straight from the coordinates: for x 300, y 5 the colour is
    // 0xFF012C05, with red 300 >> 8 = 1, green 300 & 0xFF = 0x2C and blue 5. Because of this, a
    // drawn pixel can be traced back to one place on the plane for x below 512.
    return 0xFF000000u | static_cast<uint32_t>(x >> 8) << 16 | static_cast<uint32_t>(x & 0xFF) << 8 |
           static_cast<uint32_t>(y & 0xFF);
}

class DebugFrameTest : public desktoptest::DesktopTest {
protected:
    void SetUp() override {
        desktoptest::DesktopTest::SetUp();
        // A skipped test ends here, because the display and the plane below need the toolkit that
        // the base SetUp failed to start.
        if (IsSkipped()) return;
        ASSERT_TRUE(testsupport::startDisplay());
        auto& plane = Kestavel::XRAY_RENDER_MAP();
        // The clip is reset before the fill, so an earlier clip cannot leave part of the plane
        // without its pattern.
        plane.resetClipRect();
        for (int y = 0; y < plane.height; ++y)
            for (int x = 0; x < plane.width; ++x) plane.setPixel(x, y, patternAt(x, y));
    }
    void TearDown() override {
        // The rest position and the plane are shared statics, so both go back to zero for the
        // tests that run later.
        Map::restPlayerX = Map::restPlayerY = 0;
        Kestavel::XRAY_RENDER_MAP().clear(0);
        desktoptest::DesktopTest::TearDown();
    }
};

TEST_F(DebugFrameTest, ADesktopWindowTitledDebugAtTheRightOfTheGameScreen) {
    DebugFrame frame;
    frame.setVisible(true);
    desktoptest::flush();
    EXPECT_EQ(frame.get_title(), "Debug");
    EXPECT_EQ(frame.getWidth(), 600);
    EXPECT_EQ(frame.getHeight(), 400);
    EXPECT_EQ(frame.getX(), 1280);
    EXPECT_EQ(frame.getY(), 0);
    frame.setVisible(false);
}

TEST_F(DebugFrameTest, DrawsTheXRayPlaneWithTheRestAreaOutlined) {
    struct Rest {
        int x, y;
    };
    // One offset is zero and the other has a negative x and a positive y, so the area is shown to
    // follow the rest position in both directions.
    for (const Rest rest : {Rest{0, 0}, Rest{-5, 7}}) {
        Map::restPlayerX = rest.x;
        Map::restPlayerY = rest.y;
        const DebugFrame::Area area = DebugFrame::restArea();
        // The area starts 32 pixels in, plus the rest offset. For rest (-5, 7) that gives (27,
        // 39), and the size is a fixed 448 by 224.
        EXPECT_EQ(area.x, 32 + rest.x);
        EXPECT_EQ(area.y, 32 + rest.y);
        EXPECT_EQ(area.width, 448);
        EXPECT_EQ(area.height, 224);

        // The window's own drawing, rendered into an image.
        DebugFrame frame;
        frame.setVisible(true);
        desktoptest::flush();
        auto image = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, DebugFrame::WIDTH, DebugFrame::HEIGHT);
        // The window's own draw handling paints into a Cairo context over the ARGB32 image, so the
        // test reads what the window would show.
        gtk_widget_draw(GTK_WIDGET(frame.gobj()), Cairo::Context::create(image)->cobj());
        image->flush();
        const int stride = image->get_stride();
        // Rows are stride bytes apart, and the stride can be more than width * 4. Alpha is masked
        // off so that only colour is compared.
        auto at = [&](int x, int y) {
            return reinterpret_cast<const uint32_t*>(image->get_data() + static_cast<ptrdiff_t>(y) * stride)[x] &
                   0x00FFFFFFu;
        };
        // Right and bottom are inclusive, since a 448-wide area ends at left + 447. For rest (-5,
        // 7) this gives left 27, right 474, top 39 and bottom 262.
        const int left = area.x, top = area.y, right = area.x + 447, bottom = area.y + 223;
        auto onOutline = [&](int x, int y) {
            return ((x == left || x == right) && y >= top && y <= bottom) ||
                   ((y == top || y == bottom) && x >= left && x <= right);
        };
        // In the 512 by 288 region, every pixel on the one-pixel outline must have the outline
        // colour and every other pixel its plane pattern. ASSERT stops at the first mismatch.
        for (int y = 0; y < 288; ++y)
            for (int x = 0; x < 512; ++x) {
                const uint32_t want = onOutline(x, y) ? (DebugFrame::OUTLINE_COLOR & 0x00FFFFFFu)
                                                      : (patternAt(x, y) & 0x00FFFFFFu);
                ASSERT_EQ(at(x, y), want) << x << "," << y << " rest " << rest.x << "," << rest.y;
            }
        frame.setVisible(false);
    }
}

}  // namespace
}  // namespace zun::tools::gui
