/*
 * Builds one info row from two left-aligned labels, the title and the value, placed side by side
 * with no gap by a flow layout. The title always carries the info indent in front of the name. The
 * two-column flag picks narrower widths for both labels and for the row itself. After construction
 * only the value changes, through setValue.
 */
#include "client/TitledInfoLabel.h"

#include "client/GUIConstants.h"
#include "client/info/InfoConstants.h"
#include "gui/KWLabel.h"
#include "gui/layout/KWFlowLayoutManager.h"

namespace quilmar::client {

namespace {

// Each label is black text on background colour 0, and its height is the row's LABEL_HEIGHT, so
// the two labels line up in one row.
std::shared_ptr<zun::gui::KWLabel> makeLabel(const std::optional<std::string>& text, int32_t width) {
    auto label = std::make_shared<zun::gui::KWLabel>();
    label->setText(text);
    label->setFont(GUIConstants::arial_10());
    label->setHorizontalAlignment(zun::gui::KWLabel::LEFT_ALIGN);
    label->setFgColor(0xFF000000u);
    label->setBgColor(0);
    label->setSize(width, info::InfoConstants::LABEL_HEIGHT);
    return label;
}

}  // namespace

TitledInfoLabel::TitledInfoLabel(const std::string& name) : TitledInfoLabel(name, std::nullopt, false) {}

TitledInfoLabel::TitledInfoLabel(const std::string& name, bool twoColumns)
    : TitledInfoLabel(name, std::nullopt, twoColumns) {}

TitledInfoLabel::TitledInfoLabel(const std::string& name, const std::optional<std::string>& valueText,
                                 bool twoColumns)
    : KWContainer(zun::gui::layout::KWFlowLayoutManager::getInstance(0, 0)) {
    setBgColor(0);
    setBorder(nullptr);
    title = makeLabel(std::string(info::InfoConstants::INFO_INDENT) + name,
                      twoColumns ? TITLE_WIDTH_TWO_COLUMNS : TITLE_WIDTH);
    value = makeLabel(valueText, twoColumns ? VALUE_WIDTH_TWO_COLUMNS : VALUE_WIDTH);
    add(title);
    add(value);
    // The two-column width 90 is exactly 65 + 25, the title width plus the value width.
    setSize(twoColumns ? 90 : info::InfoConstants::LABEL_WIDTH, info::InfoConstants::LABEL_HEIGHT);
}

// Only the value label is repainted; the title is never touched after construction.
void TitledInfoLabel::setValue(const std::optional<std::string>& text) {
    value->setText(text);
    value->repaint();
}

const std::optional<std::string>& TitledInfoLabel::getValue() const { return value->getText(); }

const std::optional<std::string>& TitledInfoLabel::getTitle() const { return title->getText(); }

}  // namespace quilmar::client
