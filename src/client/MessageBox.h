#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "gui/KWContainer.h"
#include "gui/event/KWActionListener.h"

namespace zun::image {
class Bitmap;
}
namespace zun::gui {
class KWButton;
class KWLabel;
class KWMemoField;
}  // namespace zun::gui

namespace quilmar::client {

// The client's one message box: an icon and a text side by side, "OK" below;
// used for login, connection and logout messages. Showing it again replaces
// the message shown before.
class MessageBox : public zun::gui::KWContainer, public zun::gui::event::KWActionListener {
public:
    static constexpr int32_t WIDTH = 400;
    static constexpr int32_t HEIGHT = 100;

    MessageBox();
    // Leaves the container it is shown in.
    ~MessageBox() override;

    // Closes the box, then shows it centred on parent with the picture and the
    // text (" <BR> " breaks a line).
    void show(zun::gui::KWContainer* parent, std::shared_ptr<zun::image::Bitmap> bitmap, const std::string& msg);
    // Removes the box from the container it was last shown in, if any.
    void close();
    // "OK" closes the box.
    void actionPerformed(zun::gui::event::KWActionEvent& event) override;

    zun::gui::KWContainer* getShownParent() const { return shownIn; }
    const std::shared_ptr<zun::gui::KWMemoField>& getMessage() const { return msg; }
    const std::shared_ptr<zun::gui::KWButton>& getOkButton() const { return ok; }

private:
    std::shared_ptr<zun::gui::KWLabel> icon;
    std::shared_ptr<zun::gui::KWMemoField> msg;
    std::shared_ptr<zun::gui::KWButton> ok;
    zun::gui::KWContainer* shownIn = nullptr;
};

}  // namespace quilmar::client
