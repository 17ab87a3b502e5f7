#pragma once

#include <memory>
#include <string>

#include <gtkmm/button.h>
#include <gtkmm/entry.h>

#include "tools/DesktopWindow.h"
#include "tools/gui/JDialogESC.h"
#include "tools/gui/ToolDialog.h"

namespace zun::tools::gui {

// A modal box that asks for one line of text: a label, a field, OK and Cancel;
// Enter in the field counts as OK.
class TextBox : public ToolDialog {
public:
    static constexpr int CANCEL = 0;
    static constexpr int OK = 1;

    TextBox(DesktopFrame& owner, const std::string& title, const std::string& label, const std::string& text = {});
    TextBox(DesktopDialog& owner, const std::string& title, const std::string& label, const std::string& text = {});

    // Shows the box modally; logs "und raus: " + the result and returns it.
    int showDialog();
    std::string getText() const;

    Gtk::Button& getOkButton() { return *ok; }
    Gtk::Button& getCancelButton() { return *cancel; }
    Gtk::Entry& getTextField() { return *field; }

private:
    TextBox(Gtk::Window* owner, const std::string& title, const std::string& label, const std::string& text);
    void actionPerformed(Gtk::Widget* source);

    Gtk::Entry* field = nullptr;
    Gtk::Button* ok = nullptr;
    Gtk::Button* cancel = nullptr;
    int result = CANCEL;
    std::unique_ptr<JDialogESC> escape;
};

}  // namespace zun::tools::gui
