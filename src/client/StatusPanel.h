#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "gui/KWContainer.h"
#include "gui/KWTimer.h"
#include "gui/event/KWActionListener.h"

namespace zun::gui {
class KWLabel;
}

namespace quilmar::client {

// The four-line message area over the lower world view. New text enters at the
// bottom and pushes the older lines up; five seconds after the newest message
// the lines scroll away, one empty line every five seconds.
class StatusPanel : public zun::gui::KWContainer, public zun::gui::event::KWActionListener {
public:
    static constexpr int32_t MAX_LINES = 4;
    static constexpr int32_t WIDTH = 800;
    static constexpr int32_t LINE_HEIGHT = 18;

    StatusPanel();

    // update(text, 1): white.
    void update(const std::optional<std::string>& text);
    // Shows the text in the palette colour of the index at the bottom and re-arms
    // the scroll timer to the engine clock + 5000 ms. A null text changes nothing.
    // A negative index (a signed byte from the server outside the palette) shows white.
    void update(const std::optional<std::string>& text, int32_t colorIndex);
    // An empty white line.
    void removeLine();
    // The scroll timer fired.
    void actionPerformed(zun::gui::event::KWActionEvent& event) override;

    const std::shared_ptr<zun::gui::KWLabel>& getLine(int32_t index) const { return statusBars[index]; }
    zun::gui::KWTimer& getTimer() { return timer; }

private:
    std::array<std::shared_ptr<zun::gui::KWLabel>, MAX_LINES> statusBars;
    zun::gui::KWTimer timer;
};

}  // namespace quilmar::client
