#pragma once

#include <array>
#include <memory>
#include <string>

#include <gtkmm/button.h>

#include "tools/DesktopDialogs.h"
#include "tools/DesktopWindow.h"
#include "tools/gui/JDialogESC.h"
#include "tools/gui/ToolDialog.h"

namespace zun::tools::gui {

// A modal box with an icon by type, a text and the buttons OK, OK and Cancel
// (QUESTION) or OK, Rename and Cancel (RENAME).
class MessageBox : public ToolDialog {
public:
    // Types and results are those of the foundation's dialog hooks.
    static constexpr int INFO = DesktopDialogs::INFO;
    static constexpr int ALERT = DesktopDialogs::ALERT;
    static constexpr int ERROR = DesktopDialogs::ERROR;
    static constexpr int QUESTION = DesktopDialogs::QUESTION;
    static constexpr int RENAME = DesktopDialogs::RENAME;
    static constexpr int MSG_CANCEL = DesktopDialogs::MSG_CANCEL;
    static constexpr int MSG_OK = DesktopDialogs::MSG_OK;
    static constexpr int MSG_RENAME = DesktopDialogs::MSG_RENAME;
    static constexpr int HGAP = 10;
    static constexpr int VGAP = 10;
    static constexpr int width = 400;
    static constexpr int height = 200;

    MessageBox(DesktopFrame& owner, const std::string& title, const std::string& text, int type = INFO);
    MessageBox(DesktopDialog& owner, const std::string& title, const std::string& text, int type = INFO);

    // Shows the box modally; the result once it has closed.
    int showDialog();
    int getResult() const { return result; }

    // Null for a button the type does not have.
    Gtk::Button* getOkButton() { return okButton; }
    Gtk::Button* getCancelButton() { return cancelButton; }
    Gtk::Button* getRenameButton() { return renameButton; }

    // The icon names by message type.
    static const std::array<const char*, 5>& iconNames();

private:
    MessageBox(Gtk::Window* owner, const std::string& title, const std::string& text, int type);
    void actionPerformed(Gtk::Button* source);

    Gtk::Button* okButton = nullptr;
    Gtk::Button* cancelButton = nullptr;
    Gtk::Button* renameButton = nullptr;
    int result = MSG_CANCEL;
    std::unique_ptr<JDialogESC> escape;
};

}  // namespace zun::tools::gui
