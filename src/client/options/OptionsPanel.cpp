/*
 * Builds a small fixed-position options window, hidden at first, with an "Options" title and an
 * "Exit" button. The panel is the button's own action listener; when that button fires, it calls
 * EngineFrame::requestExit.
 */
#include "client/options/OptionsPanel.h"

#include "client/EngineFrame.h"
#include "client/GUIConstants.h"
#include "gui/KWButton.h"
#include "gui/KWLabel.h"
#include "gui/event/KWActionEvent.h"
#include "gui/layout/KWFlowLayoutManager.h"
#include "network/client/ServerEventDispatcher.h"

namespace quilmar::client::options {

OptionsPanel::OptionsPanel() : KWContainer(zun::gui::layout::KWFlowLayoutManager::getInstance(2, 2)) {
    title = std::make_shared<zun::gui::KWLabel>("Options");
    title->setBgColor(0);
    title->setFgColor(0xFF000000u);
    title->setSize(180, 20);
    exit = std::make_shared<zun::gui::KWButton>("Exit");
    exit->setSize(180, 20);
    exit->setBorder(GUIConstants::CONDITION_BORDER());
    // The title is drawn in fully opaque black on a transparent background; the exit button has
    // white text.
    exit->setBgColor(0xFF66666Bu);
    exit->setFgColor(0xFFFFFFFFu);
    exit->addActionListener(this);
    add(title);
    add(exit);
    setBorder(GUIConstants::PANEL_BORDER());
    setBgColor(GUIConstants::PANEL_BGCOLOR);
    setBounds(412, 150, 194, 300);
    setVisible(false);
}

void OptionsPanel::actionPerformed(zun::gui::event::KWActionEvent& event) {
    // Events from any other source are ignored, so registering this listener on further components
    // has no effect.
    if (event.getSource() != exit.get()) return;
    EngineFrame::requestExit();
}

}  // namespace quilmar::client::options
