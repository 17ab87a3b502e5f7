/*
 * Keeps chat lines as word lists in a deque holding at most maxLines, dropping the oldest when
 * full. Painting starts at firstLine, wraps words at the clip's right edge and stops at the clip's
 * bottom. Runs of whitespace all become a single space width when painted.
 */
#include "client/chat/ChatPanelOutput.h"

#include <algorithm>

#include "gui/KWFont.h"
#include "kestavel/FrameBuffer.h"
#include "tools/INIParser.h"

namespace quilmar::client::chat {

// Read once for all stores from the INI key Chat.maxLines, with 1024 as the default.
int32_t ChatPanelOutput::DEFAULT_MAX_LINES() {
    // A store without room for one line would lose every line at once.
    static const int32_t value = std::max(1, zun::tools::INIParser::getInt("Chat.maxLines", 1024));
    return value;
}

ChatPanelOutput::ChatPanelOutput() : ChatPanelOutput(DEFAULT_MAX_LINES()) {}

// A given maximum below 1 is raised to 1 as well.
ChatPanelOutput::ChatPanelOutput(int32_t maxLines) : maxLines(std::max(1, maxLines)) {}

// "  hi   there\t" gives {"hi", "there"}; an all-blank line gives an empty list, which is still
// stored and painted as an empty row.
ChatPanelOutput::Words ChatPanelOutput::splitWords(const std::string& line) {
    Words words;
    size_t pos = 0;
    while (pos < line.size()) {
        size_t begin = line.find_first_not_of(" \t\n\r\f", pos);
        if (begin == std::string::npos) break;
        size_t end = line.find_first_of(" \t\n\r\f", begin);
        if (end == std::string::npos) end = line.size();
        words.emplace_back(line, begin, end - begin);
        pos = end;
    }
    return words;
}

void ChatPanelOutput::append(const std::string& line) {
    // One pop before the push keeps the size at maxLines; with 1024 the 1025th line removes the
    // first.
    if (static_cast<int32_t>(lines.size()) >= maxLines) lines.pop_front();
    lines.push_back(splitWords(line));
    repaint();
}

int32_t ChatPanelOutput::getSize() const { return static_cast<int32_t>(lines.size()); }

void ChatPanelOutput::setFirstLine(int32_t line) {
    // Only negatives are clamped; a first line at or past the size paints no rows.
    if (line < 0) line = 0;
    if (line == firstLine) return;
    firstLine = line;
    repaint();
}

void ChatPanelOutput::paint(FrameBuffer& fb) {
    KWComponent::paint(fb);
    fb.setClipRect(*this);
    const FontPtr textFont = getFont();
    // Each row is one pixel taller than the font's line height.
    const int32_t h = textFont->getLineHeight() + 1;
    const int32_t blank = textFont->getWidth(std::string_view(" "));
    const int32_t x0 = getAbsX();
    const uint32_t color = getFgColor();
    int32_t y = getAbsY();
    const int32_t size = getSize();
    // Rows from the clip's bottom on would be cut off whole: nothing is drawn there.
    for (int32_t i = firstLine; i < size && y < fb.clipBottom; ++i) {
        int32_t x = x0;
        for (const std::string& word : lines[static_cast<size_t>(i)]) {
            const int32_t w = textFont->getWidth(word);
            // A word that would pass the clip's right edge starts a new row at the left edge; a
            // word wider than the whole width is still drawn there and cut by the clip.
            if (fb.clipRight < x + w) {
                x = x0;
                y += h;
                if (y >= fb.clipBottom) break;
            }
            fb.drawString(*textFont, word, x, y, color);
            // Words are spaced by the width of one blank.
            x += blank + w;
        }
        y += h;
    }
}

}  // namespace quilmar::client::chat
