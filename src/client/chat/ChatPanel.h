#pragma once

#include <cstdint>
#include <memory>

#include "gui/KWContainer.h"
#include "gui/event/KWActionListener.h"
#include "gui/event/KWMouseWheelListener.h"

namespace zun::gui {
class KWScrollBar;
class KWTextInputField;
}  // namespace zun::gui

namespace quilmar::client::chat {

class ChatPanelOutput;
class DefaultChannel;

// The chat page of one tab: the stored lines, a vertical scroll bar over them
// and the input line. New lines scroll the page to its end.
class ChatPanel : public zun::gui::KWContainer,
                  public zun::gui::event::KWActionListener,
                  public zun::gui::event::KWMouseWheelListener {
public:
    static constexpr int32_t INPUT_HEIGHT = 17;
    // "ver_scroller_small.png" of the scroll-bar folder, loaded on first use.
    static const BitmapPtr& VER_SCROLLER();
    // Frees the scroller image; the next use loads it again (tests only).
    static void resetForTests();

    // channel is the owning tab (not owned).
    explicit ChatPanel(DefaultChannel* channel);
    ~ChatPanel() override;

    // Stores the line and moves the view to the newest lines.
    virtual void append(const std::string& line);
    // Enter in the input line sends its text through the tab; the scroll bar
    // moves the first painted line.
    void actionPerformed(zun::gui::event::KWActionEvent& event) override;
    void mouseWheelMoved(zun::gui::KWComponent* source, int32_t incr) override;
    // The input line takes the focus unless another shown text field holds it.
    void getFocus() override;

    const std::shared_ptr<zun::gui::KWTextInputField>& getInput() const { return input; }
    const std::shared_ptr<ChatPanelOutput>& getOutput() const { return output; }
    const std::shared_ptr<zun::gui::KWScrollBar>& getScrollBar() const { return scrollBar; }
    DefaultChannel* getChannel() const { return channel; }
    void setChannel(DefaultChannel* tab) { channel = tab; }

private:
    std::shared_ptr<zun::gui::KWTextInputField> input;
    std::shared_ptr<ChatPanelOutput> output;
    std::shared_ptr<zun::gui::KWScrollBar> scrollBar;
    DefaultChannel* channel;
};

}  // namespace quilmar::client::chat
