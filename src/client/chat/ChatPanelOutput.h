#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "gui/KWComponent.h"

namespace quilmar::client::chat {

// The line store of a chat page: at most maxLines lines, each kept as its
// words, painted word-wrapped from firstLine on.
class ChatPanelOutput : public zun::gui::KWComponent {
public:
    using Words = std::vector<std::string>;

    // Lines shown at once on a page.
    static constexpr int32_t MAX_VISIBLE_LINES = 6;
    // The "Chat.maxLines" setting (1024 by default) read on first use; a value
    // below 1 counts as 1.
    static int32_t DEFAULT_MAX_LINES();

    ChatPanelOutput();
    explicit ChatPanelOutput(int32_t maxLines);

    // Splits the line into words at blanks, tabs, line ends and form feeds and
    // stores them; when full the oldest line is dropped. Repaints.
    virtual void append(const std::string& line);
    virtual int32_t getSize() const;
    // Negative counts as 0; an unchanged value does nothing, else repaints.
    virtual void setFirstLine(int32_t line);
    // The background, then the stored lines from firstLine, each word wrapped
    // at the clip rectangle's right edge.
    void paint(FrameBuffer& fb) override;

    int32_t getFirstLine() const { return firstLine; }
    int32_t getMaxLines() const { return maxLines; }
    // The words of stored line i (0 is the oldest kept).
    const Words& getLine(int32_t i) const { return lines[static_cast<size_t>(i)]; }

    // The words of a line as they are stored.
    static Words splitWords(const std::string& line);

private:
    int32_t maxLines;
    int32_t firstLine = 0;
    std::deque<Words> lines;
};

}  // namespace quilmar::client::chat
