/*
 * Shows MAX_LINES stacked text labels in which the newest message enters at the bottom and the
 * older ones move up a line. A timer that the panel listens to calls removeLine(), which pushes in
 * an empty line, so messages age out one line at a time.
 */
#include "client/StatusPanel.h"

#include "client/GUIConstants.h"
#include "core/util/Palette.h"
#include "gui/KWLabel.h"
#include "kestavel/Map.h"

namespace quilmar::client {

using quilmar::core::util::Palette;

StatusPanel::StatusPanel() {
    // With no layout manager, the bounds set on each label below stay as given.
    setLayoutManager(nullptr);
    for (int32_t i = 0; i < MAX_LINES; ++i) {
        auto line = std::make_shared<zun::gui::KWLabel>();
        line->setFont(GUIConstants::SMS_FONT());
        line->setBgColor(0);
        line->setBounds(0, i * LINE_HEIGHT, WIDTH, LINE_HEIGHT);
        statusBars[i] = line;
        add(line);
    }
    setBgColor(0);
    setBorder(nullptr);
    setBounds(112, 550, WIDTH, MAX_LINES * LINE_HEIGHT);
    timer.setStart(0);
    timer.addActionListener(this);
}

void StatusPanel::update(const std::optional<std::string>& text) { update(text, 1); }

void StatusPanel::update(const std::optional<std::string>& text, int32_t colorIndex) {
    // A null text leaves the lines and the timer as they are.
    if (!text) return;
    for (int32_t i = 1; i < MAX_LINES; ++i) {
        statusBars[i - 1]->setText(statusBars[i]->getText());
        statusBars[i - 1]->setFgColor(statusBars[i]->getFgColor());
    }
    statusBars[MAX_LINES - 1]->setText(*text);
    // A negative colour index falls back to index 1.
    statusBars[MAX_LINES - 1]->setFgColor(Palette::getRGBColor(colorIndex < 0 ? 1 : colorIndex));
    // Each pushed line, the empty one from removeLine() included, sets the timer again to 5000
    // past Map::now.
    timer.setStart(zun::kestavel::Map::now + 5000);
    repaint();
}

void StatusPanel::removeLine() { update(std::string()); }

void StatusPanel::actionPerformed(zun::gui::event::KWActionEvent&) { removeLine(); }

}  // namespace quilmar::client
