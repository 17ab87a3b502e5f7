/*
 * Sets up a label with the information panels' look: arial 10, left aligned, black text,
 * background colour 0 and the info label size. The no-argument form passes no text.
 */
#include "client/InfoLabel.h"

#include "client/GUIConstants.h"
#include "client/info/InfoConstants.h"

namespace quilmar::client {

InfoLabel::InfoLabel() : InfoLabel(std::nullopt) {}

InfoLabel::InfoLabel(const std::optional<std::string>& text) {
    setText(text);
    setFont(GUIConstants::arial_10());
    setHorizontalAlignment(LEFT_ALIGN);
    setFgColor(TEXT_COLOR);
    setSize(info::InfoConstants::LABEL_WIDTH, info::InfoConstants::LABEL_HEIGHT);
    setBgColor(0);
}

}  // namespace quilmar::client
