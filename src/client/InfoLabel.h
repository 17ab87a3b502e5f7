#pragma once

#include <optional>
#include <string>

#include "gui/KWLabel.h"

namespace quilmar::client {

// One line of an information panel: small font, left aligned, black text.
class InfoLabel : public zun::gui::KWLabel {
public:
    static constexpr uint32_t TEXT_COLOR = 0xFF000000u;
    static constexpr uint32_t HEADING_COLOR = 0xFFFFFFFFu;

    InfoLabel();
    explicit InfoLabel(const std::optional<std::string>& text);
};

}  // namespace quilmar::client
