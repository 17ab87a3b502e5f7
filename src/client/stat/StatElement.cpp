/*
 * Builds one attribute row: the short stat name, a level label that starts empty, and a narrow bar
 * in its own box. The width of 95 is LABEL_WIDTH + VALUE_WIDTH + BAR_WIDTH (28 + 15 + 52), so the
 * flow layout fits all three parts on one line.
 */
#include "client/stat/StatElement.h"

#include "client/GUIConstants.h"
#include "gui/KWBar.h"
#include "gui/KWLabel.h"
#include "gui/layout/KWFlowLayoutManager.h"

namespace quilmar::client::stat {

using zun::gui::KWBar;
using zun::gui::KWContainer;
using zun::gui::KWLabel;
using zun::gui::layout::KWFlowLayoutManager;

StatElement::StatElement(const std::string& text) {
    setLayoutManager(KWFlowLayoutManager::getInstance(0, 0));
    setBorder(GUIConstants::BLACK_LINE_BORDER());
    setBgColor(GUIConstants::SLOT_BGCOLOR);
    setSize(95, HEIGHT);
    label = std::make_shared<KWLabel>(text);
    label->setSize(LABEL_WIDTH, HEIGHT);
    level = std::make_shared<KWLabel>();
    level->setSize(VALUE_WIDTH, HEIGHT);
    for (const auto& part : {label, level}) {
        part->setFont(GUIConstants::arial_6());
        part->setHorizontalAlignment(KWLabel::LEFT_ALIGN);
        part->setBgColor(0);
        add(part);
    }
    auto box = std::make_shared<KWContainer>(KWFlowLayoutManager::getInstance(2, 3));
    box->setBorder(nullptr);
    box->setBgColor(0);
    box->setSize(BAR_WIDTH, HEIGHT);
    // Starts at range 0..1 and value 0 until StatPanel::update sets the real maximum and
    // experience.
    bar = std::make_shared<KWBar>(KWBar::HORIZONTAL, 0, 1, 0);
    bar->setFont(GUIConstants::arial_6());
    bar->setBorder(GUIConstants::RELOAD_BAR_BORDER());
    bar->setBgColor(0);
    bar->setSize(GUIConstants::RELOAD_BAR_BORDER_WIDTH(), 12);
    box->add(bar);
    add(box);
}

}  // namespace quilmar::client::stat
