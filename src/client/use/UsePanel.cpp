/*
 * Shows the use window for one item: a header with the item's thumbnail and type name, a close
 * button, and a vertically scrolled list of UseElement rows. showProducts looks up the recipes
 * that take the item's type. If there are none it reports NO_USAGE in the status panel; otherwise
 * it hands them to init. init splits the recipes into possible and impossible for the engine's
 * player and rebuilds the list. The panel starts hidden; opening a hidden window scrolls to the
 * top, while refilling an open one keeps the scroll position.
 */
#include "client/use/UsePanel.h"

#include <any>
#include <string>

#include "client/GUIConstants.h"
#include "client/StatusPanel.h"
#include "client/EngineFrame.h"
#include "client/use/UseElement.h"
#include "core/Messages.h"
#include "gui/KWButton.h"
#include "gui/KWLabel.h"
#include "gui/KWScrollBar.h"
#include "gui/KWScrollPane.h"
#include "gui/layout/KWFlowLayoutManager.h"
#include "kestavel/Item.h"
#include "kestavel/ItemType.h"
#include "kestavel/Kestavel.h"
#include "kestavel/Model.h"
#include "kestavel/Player.h"
#include "kestavel/UseEntries.h"
#include "tools/Logger.h"

namespace quilmar::client::use {

using zun::gui::KWButton;
using zun::gui::KWContainer;
using zun::gui::KWLabel;
using zun::gui::KWScrollPane;
using zun::tools::Logger;

UsePanel::UsePanel() {
    // With no layout manager, every child keeps the absolute bounds set below.
    setLayoutManager(nullptr);
    setBgColor(0x897B7D89u);
    setBorder(GUIConstants::PANEL_BORDER());
    setBounds(410, 160, 300, 340);
    font = GUIConstants::arial_8();

    auto header = std::make_shared<KWContainer>();
    header->setBgColor(0x897B7D89u);
    header->setBorder(GUIConstants::BLACK_LINE_BORDER());
    header->setBounds(5, 10, 250, 50);

    thumb = std::make_shared<KWLabel>();
    thumb->setBgColor(0);
    thumb->setBounds(6, 11, 48, 48);

    label = std::make_shared<KWLabel>();
    label->setHorizontalAlignment(KWLabel::LEFT_ALIGN);
    label->setBgColor(0);
    label->setBounds(60, 25, 200, 20);
    label->setFont(GUIConstants::arial_10());

    closeButton = std::make_shared<KWButton>(GUIConstants::CLOSE_GFX());
    closeButton->addActionListener(this);
    closeButton->setBounds(270, 6, 24, 24);
    closeButton->setBgColor(0);

    container = std::make_shared<KWContainer>(zun::gui::layout::KWFlowLayoutManager::getInstance(5, 5));
    container->setSize(270, 270);
    container->setBorder(nullptr);
    container->setBgColor(0);
    // The horizontal bar is never shown and the vertical bar always is. A unit step scrolls 40
    // pixels and a block step 275.
    scroll = std::make_shared<KWScrollPane>(container, KWScrollPane::NEVER, KWScrollPane::ALWAYS);
    scroll->setBounds(0, 65, 275, 265);
    scroll->getVerticalScrollBar()->setUnitIncrement(40);
    scroll->getVerticalScrollBar()->setBlockIncrement(275);

    add(header);
    add(thumb);
    add(label);
    add(closeButton);
    add(scroll);
    // Calls the base directly, so construction skips the override's scroll reset.
    KWContainer::setVisible(false);
}

UsePanel::~UsePanel() = default;

void UsePanel::showProducts(const ItemPtr& shown) {
    if (!shown) return;
    std::shared_ptr<Recipes> products = zun::kestavel::UseEntries::getProductByIngredient(shown->getType());
    // The message is shown only if the status panel exists, and the window is left as it was, open
    // or closed.
    if (!products || products->size() == 0) {
        if (EngineFrame::statusPanel)
            EngineFrame::statusPanel->update(quilmar::core::Messages::getMessage(quilmar::core::Messages::NO_USAGE), 1);
        return;
    }
    init(*products, shown);
}

void UsePanel::init(const Recipes& products, const ItemPtr& shown) {
    if (!shown) return;
    item = shown;
    std::any sprite = zun::kestavel::ItemType::getTypeValue(item->getType(), "sprite");
    const auto* model = std::any_cast<std::shared_ptr<zun::kestavel::Model>>(&sprite);
    // As in UseElement, a missing or null Model leaves the thumbnail without a bitmap.
    thumb->setFgBitmap(model != nullptr && *model ? (*model)->getThumbNail(1) : nullptr);
    label->setText(item->getTypeName());

    // An open window keeps its scroll position while the list is refilled.
    const bool wasVisible = isVisible();
    // The position must be read before removeAll empties the list.
    const int32_t scrolled = scroll->getVerticalScrollBar()->getValue();
    container->removeAll();

    Recipes possible, impossible;
    auto engine = zun::kestavel::Kestavel::getEngine();
    auto player = engine ? engine->getPlayer() : nullptr;
    for (const auto& recipe : products) {
        if (!recipe) continue;
        // Without a player every recipe counts as impossible. checkIngreds gets the shown item and
        // the recipe's distance, and skills are checked only when the ingredients pass.
        const bool can = player && player->checkIngreds(recipe->getIngredients(), item.get(), recipe->getDistance()) &&
                         player->checkSkills(recipe->getSkills());
        (can ? possible : impossible).add(recipe);
    }
    Logger::println("----------possible : " + std::to_string(possible.size()), Logger::INFO);
    Logger::println("----------impossible : " + std::to_string(impossible.size()), Logger::INFO);

    // Possible recipes come first with enabled buttons, impossible ones follow with disabled
    // buttons and a different background colour. Every row carries the shown item's id.
    for (const auto& recipe : possible)
        container->add(std::make_shared<UseElement>(recipe, 0x0F00FF00u, true, item->getID()));
    for (const auto& recipe : impossible)
        container->add(std::make_shared<UseElement>(recipe, 0x0FFF0000u, false, item->getID()));
    container->setLayoutRequired(true);
    // The pane is laid out before the saved value is restored, so the value is applied to the
    // refilled list. A hidden window skips this and is rewound to the top by setVisible below.
    if (wasVisible) {
        scroll->doLayout();
        scroll->getVerticalScrollBar()->setValue(scrolled);
    }
    setVisible(true);
    repaint();
}

void UsePanel::setVisible(bool v) {
    // Only the change from hidden to shown rewinds the list; showing an already open window keeps
    // its position.
    if (v && !isVisible()) scroll->getVerticalScrollBar()->setValue(0);
    KWContainer::setVisible(v);
}

void UsePanel::actionPerformed(zun::gui::event::KWActionEvent& event) {
    if (event.getSource() == static_cast<const void*>(closeButton.get())) setVisible(false);
}

}  // namespace quilmar::client::use
