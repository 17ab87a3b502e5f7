#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/KWContainer.h"
#include "gui/KWTextOutputEntry.h"
#include "gui/event/KWActionListener.h"
#include "gui/event/KWMouseWheelListener.h"

namespace zun::gui {

class KWScrollBar;

// A scrolling log of coloured, word-wrapped text with its own vertical scroll
// bar at the right edge. Appended texts are laid out into lines once, at the
// width of the moment; lines stay until clear(). Text is UTF-8.
class KWTextOutputArea : public KWContainer, public event::KWActionListener, public event::KWMouseWheelListener {
public:
    static constexpr int32_t INITIAL_LINES_SIZE = 10;
    static constexpr int32_t LINES_INCREASE = 10;
    static constexpr int32_t INITIAL_VGAP = 1;

    // The scroller of the area's bar, "ver_scroller_small.png" of the scroll bar
    // folder, loaded converted when the class is first used; a missing file ends
    // the process with an ERROR line naming it and exit code -1.
    static const BitmapPtr& VER_SCROLLER();
    // Frees the scroller image (tests only).
    static void resetForTests();

    KWTextOutputArea();
    // vGap: extra pixels between lines.
    explicit KWTextOutputArea(int32_t vGap);

    // ---- Overridden operations ---------------------------------------------

    // Line height and visible lines follow the font; laid-out lines stay as they are.
    void setFont(FontPtr font) override;
    // The container paint, then the visible lines from the bar's value down.
    void paint(FrameBuffer& fb) override;
    // Both place the bar at the right edge and return the view to the first line.
    void setBounds(int32_t x, int32_t y, int32_t w, int32_t h) override;
    void setSize(int32_t w, int32_t h) override;

    // ---- New virtual operations --------------------------------------------

    // In the area's foreground colour.
    virtual void append(const std::string& text);
    // Lays the text out into lines of that colour; with autoscroll the view
    // moves to the last lines.
    virtual void append(const std::string& text, uint32_t color);
    // No lines, no text, the bar back to 0; no repaint.
    virtual void clear();
    virtual void setAutoScroll(bool flag);
    // The bar moved: repaint.
    void actionPerformed(event::KWActionEvent& event) override;
    // One line per wheel step.
    void mouseWheelMoved(KWComponent* source, int32_t incr) override;

    // ---- State -------------------------------------------------------------

    const std::vector<KWTextOutputEntry>& getLines() const { return lines; }
    int32_t getLineCount() const { return size; }
    int32_t getCapacity() const { return capacity; }
    int32_t getMaxVisibleLines() const { return maxVisibleLines; }
    int32_t getLineHeight() const { return lineHeight; }
    // Every appended text followed by a line end.
    const std::string& getText() const { return text; }
    bool isAutoScroll() const { return autoScroll; }
    const std::shared_ptr<KWScrollBar>& getScrollBar() const { return scrollBar; }

protected:
    // Splits the text into words at blanks and tabs and wraps them at the area's
    // width less the bar's; a lone line end starts a new line.
    void layout(const std::string& newText, uint32_t color);
    // Places the bar for a size and returns the view to the first line.
    void placeScrollBar(int32_t w, int32_t h);
    // The height divided into whole lines (none without a positive line height).
    int32_t linesIn(int32_t h) const;

    std::string text;
    std::vector<KWTextOutputEntry> lines;
    int32_t capacity = INITIAL_LINES_SIZE;
    int32_t size = 0;
    int32_t maxVisibleLines = 0;
    int32_t lineHeight = 0;
    int32_t vGap = INITIAL_VGAP;
    std::shared_ptr<KWScrollBar> scrollBar;
    bool autoScroll = false;
};

}  // namespace zun::gui
