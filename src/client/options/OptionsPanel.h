#pragma once

#include <memory>

#include "gui/KWContainer.h"
#include "gui/event/KWActionListener.h"

namespace zun::gui {
class KWButton;
class KWLabel;
}  // namespace zun::gui

namespace quilmar::client::options {

// The options window that Escape shows and hides: a title and "Exit", which
// ends the client before login and asks the server for a logout after it.
class OptionsPanel : public zun::gui::KWContainer, public zun::gui::event::KWActionListener {
public:
    OptionsPanel();

    void actionPerformed(zun::gui::event::KWActionEvent& event) override;

    const std::shared_ptr<zun::gui::KWButton>& getExitButton() const { return exit; }

private:
    std::shared_ptr<zun::gui::KWLabel> title;
    std::shared_ptr<zun::gui::KWButton> exit;
};

}  // namespace quilmar::client::options
