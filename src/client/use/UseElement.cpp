/*
 * Builds one recipe row of the use window and sends the use request when its product button fires.
 * The row is a flow-laid container holding a product thumbnail button, the product name, one label
 * per required skill, and one label per ingredient type or alternative; compHeight sums their
 * heights so the row can size itself. The button's action ID carries the product type, and the
 * element keeps the id of the item being used, so the request needs nothing more from UsePanel.
 * After sending, the row hides EngineFrame::usePanel.
 */
#include "client/use/UseElement.h"

#include <any>
#include <string>

#include "client/EngineFrame.h"
#include "client/GUIConstants.h"
#include "client/use/UsePanel.h"
#include "core/util/IngredientHelper.h"
#include "core/util/SkillHelper.h"
#include "gui/KWButton.h"
#include "gui/KWLabel.h"
#include "gui/layout/KWFlowLayoutManager.h"
#include "kestavel/ItemType.h"
#include "kestavel/Model.h"
#include "kestavel/SkillType.h"
#include "network/client/ServerEventDispatcher.h"

namespace quilmar::client::use {

using zun::gui::KWButton;
using zun::gui::KWLabel;
using zun::kestavel::ItemType;

namespace {

// An unknown type or missing name gives an empty string instead of failing.
std::string itemTypeName(int16_t type) { return ItemType::getTypeText(type, "name").value_or(""); }

std::string skillTypeName(int16_t type) {
    std::any value = zun::kestavel::SkillType::getTypeValue(type, "name");
    // A pointer any_cast yields null when the value is not a std::string, so a missing or
    // differently typed name becomes empty.
    const auto* text = std::any_cast<std::string>(&value);
    return text != nullptr ? *text : std::string();
}

}  // namespace

UseElement::UseElement(const std::shared_ptr<quilmar::core::util::UseHelper>& recipe, uint32_t bgColor, bool possible,
                       int64_t itemId)
    : KWContainer(zun::gui::layout::KWFlowLayoutManager::getInstance(2, 2)), itemId(itemId) {
    setBorder(GUIConstants::BLACK_LINE_BORDER());
    setBgColor(bgColor);
    const auto smallFont = GUIConstants::arial_8();
    const auto addLabel = [&](const std::string& text, int32_t h) {
        auto line = std::make_shared<KWLabel>(text);
        line->setFont(smallFont);
        line->setSize(LABEL_WIDTH, h);
        line->setBgColor(0);
        add(line);
        return line;
    };

    const int16_t product = recipe->getProductType();
    std::any sprite = ItemType::getTypeValue(product, "sprite");
    const auto* model = std::any_cast<std::shared_ptr<zun::kestavel::Model>>(&sprite);
    // A sprite value that is not a Model pointer, or is a null one, gives a button without an
    // image.
    button = std::make_shared<KWButton>(model != nullptr && *model ? (*model)->getThumbNail(1) : nullptr);
    button->setActionID(product);
    button->setBgColor(0);
    button->setSize(BUTTON_WIDTH, BUTTON_HEIGHT);
    button->addActionListener(this);
    button->setEnabled(possible);
    add(button);
    compHeight += button->getHeight() + Y_SPACING;

    // Unlike the skill and ingredient labels, this name label is not added to compHeight.
    addLabel("  " + itemTypeName(product), BUTTON_HEIGHT);

    for (const auto& skill : recipe->getSkills()) {
        if (!skill) continue;
        auto line = addLabel(" " + skillTypeName(skill->getType()) + " - Level " + std::to_string(skill->getMinSkill()), 20);
        compHeight += line->getHeight() + Y_SPACING;
    }
    for (const auto& ingredient : recipe->getIngredients()) {
        if (!ingredient) continue;
        const auto& types = ingredient->getTypes();
        // Each ingredient gives a line with its amount and first type, then an "or" line for each
        // further type. For types {a, b, c} that is three lines, adding 3 × (20 + 2) = 66 to
        // compHeight; an empty type list shows the amount alone.
        auto first = addLabel(std::to_string(ingredient->getMenge()) + "  " + (types.empty() ? "" : itemTypeName(types[0])), 20);
        compHeight += first->getHeight() + Y_SPACING;
        for (size_t i = 1; i < types.size(); ++i) {
            auto alternative = addLabel("or " + itemTypeName(types[i]), 20);
            compHeight += alternative->getHeight() + Y_SPACING;
        }
    }
    // Two pixels go beyond compHeight. For example, one skill and one single-type ingredient give
    // 34 + 22 + 22 = 78, so the row is 80 high.
    setSize(250, compHeight + 2);
}

UseElement::~UseElement() = default;

int32_t UseElement::getCompHeight() const { return compHeight; }

void UseElement::actionPerformed(zun::gui::event::KWActionEvent& event) {
    // Events from any source other than the product button are ignored.
    if (event.getSource() != static_cast<const void*>(button.get())) return;
    // The action ID is narrowed back to the int16_t product type it was set from in the
    // constructor.
    if (EngineFrame::sed != nullptr) EngineFrame::sed->use(static_cast<int16_t>(button->getActionID()), itemId);
    if (EngineFrame::usePanel) EngineFrame::usePanel->setVisible(false);
}

}  // namespace quilmar::client::use
