/*
 * On Escape, toggles the options panel and repaints the whole root so the change shows; other
 * keys, or a missing options panel, are ignored.
 */
#include "client/RootKeyListener.h"

#include "client/EngineFrame.h"
#include "client/options/OptionsPanel.h"
#include "gui/event/KWKeyEvent.h"

namespace quilmar::client {

void RootKeyListener::keyPressed(int32_t keyCode, uint16_t) {
    if (keyCode != zun::gui::event::KWKeyEvent::KW_ESCAPE || !EngineFrame::OPTIONS_PANEL) return;
    EngineFrame::OPTIONS_PANEL->setVisible(!EngineFrame::OPTIONS_PANEL->isVisible());
    if (zun::gui::KWContainer* root = zun::gui::KWContainer::getRoot()) root->repaint();
}

}  // namespace quilmar::client
