/*
 * Builds the spell list window: a vertically scrolling column with one MagicElement per entry of
 * MagicTypes. Each element is also kept in a type-sorted list for lookup by spell type. update
 * refreshes the hot spell bar and, only while the window is visible, calls showButton on each
 * element's button. It then copies that button's visibility onto the whole line, so a line shows
 * exactly when its button does. setVisible is overridden so that opening the window runs this
 * refresh.
 */
#include "client/magic/MagicPanel.h"

#include "client/EngineFrame.h"
#include "client/GUIConstants.h"
#include "client/magic/HotMagicBar.h"
#include "client/magic/MagicButton.h"
#include "client/magic/MagicElement.h"
#include "gui/KWScrollBar.h"
#include "gui/KWScrollPane.h"
#include "gui/layout/KWFlowLayoutManager.h"
#include "kestavel/magic/MagicTypes.h"

namespace quilmar::client::magic {

using zun::gui::KWContainer;
using zun::gui::KWScrollPane;
using zun::gui::layout::KWFlowLayoutManager;

MagicPanel::MagicPanel() {
    setLayoutManager(KWFlowLayoutManager::getInstance(0, 1));
    setBgColor(GUIConstants::PANEL_BGCOLOR);
    setBorder(GUIConstants::PANEL_BORDER());
    setBounds(814, 90, 206, 312);
    setVisible(false);

    container = std::make_shared<KWContainer>(KWFlowLayoutManager::getInstance(0, 1));
    // The inner container and the scroll pane are both HEIGHT (300) tall, inside a panel 312 tall.
    container->setBounds(0, 0, 192, HEIGHT);
    container->setBorder(nullptr);
    container->setBgColor(0);
    auto scroll = std::make_shared<KWScrollPane>(container, KWScrollPane::NEVER, KWScrollPane::ALWAYS);
    scroll->setSize(194, HEIGHT);
    // One scroll step equals one line height (38), so the arrows move exactly one spell line.
    scroll->getVerticalScrollBar()->setUnitIncrement(MagicElement::HEIGHT);
    add(scroll);

    auto& types = zun::kestavel::magic::MagicTypes::getTypes();
    for (int32_t i = 0; i < types.size(); ++i) {
        auto element = std::make_shared<MagicElement>(types.get(i));
        // Every line starts hidden; only update reveals lines, based on their buttons.
        element->setVisible(false);
        elements.add(element);
        container->add(element);
    }
}

void MagicPanel::update() {
    // The hot bar is refreshed before the visibility check, so it is updated even while this
    // window is hidden.
    if (EngineFrame::HOT_MAGIC) EngineFrame::HOT_MAGIC->update();
    if (!isVisible()) return;
    for (int32_t i = 0; i < elements.size(); ++i) {
        std::shared_ptr<MagicElement> element = elements.get(i);
        const std::shared_ptr<MagicButton>& button = element->getButton();
        button->showButton();
        element->setVisible(button->isVisible());
    }
}

std::shared_ptr<MagicButton> MagicPanel::getMagicButton(int16_t type) {
    std::shared_ptr<MagicElement> element = elements.getByType(type);
    // getByType gives null for a type without a line, which becomes a null button.
    return element ? element->getButton() : nullptr;
}

void MagicPanel::setVisible(bool flag) {
    // The base call must come first so that isVisible is true inside update; in the other order,
    // update would return early when opening.
    KWContainer::setVisible(flag);
    if (flag) update();
}

}  // namespace quilmar::client::magic
