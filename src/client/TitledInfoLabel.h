#pragma once

#include <memory>
#include <optional>
#include <string>

#include "gui/KWContainer.h"

namespace zun::gui {
class KWLabel;
}

namespace quilmar::client {

// A title and a value side by side, indented; the two-column form is half as
// wide so that two fit in one line.
class TitledInfoLabel : public zun::gui::KWContainer {
public:
    static constexpr int32_t TITLE_WIDTH = 75;
    static constexpr int32_t VALUE_WIDTH = 110;
    static constexpr int32_t TITLE_WIDTH_TWO_COLUMNS = 65;
    static constexpr int32_t VALUE_WIDTH_TWO_COLUMNS = 25;

    explicit TitledInfoLabel(const std::string& name);
    TitledInfoLabel(const std::string& name, bool twoColumns);
    TitledInfoLabel(const std::string& name, const std::optional<std::string>& value, bool twoColumns);

    void setValue(const std::optional<std::string>& text);
    const std::optional<std::string>& getValue() const;
    const std::optional<std::string>& getTitle() const;

private:
    std::shared_ptr<zun::gui::KWLabel> title;
    std::shared_ptr<zun::gui::KWLabel> value;
};

}  // namespace quilmar::client
