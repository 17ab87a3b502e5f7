#pragma once

#include <memory>
#include <optional>
#include <string>

#include <gtkmm/button.h>

#include "tools/DesktopWindow.h"
#include "tools/gui/JDialogESC.h"
#include "tools/gui/TitledTextField.h"
#include "tools/gui/ToolDialog.h"

namespace zun::tools::gui {

// A modal dialog with one titled field and OK whose place and size are kept
// in the configuration store under "windows.stringdialog".
class StringDialog : public ToolDialog {
public:
    static constexpr int WIDTH = 300;
    static constexpr int HEIGHT = 100;
    static constexpr const char* CONFIG_KEY = "windows.stringdialog";

    StringDialog(DesktopDialog& owner, const std::string& title, const std::string& label, const std::string& text);

    // Shows the dialog modally, stores its bounds, and returns the text taken
    // by OK (nothing when OK was not pressed).
    std::optional<std::string> showDialog();

    Gtk::Button& getOkButton() { return ok; }
    TitledTextField& getTextField() { return textField; }

private:
    std::optional<std::string> value;
    TitledTextField textField;
    Gtk::Button ok;
    std::unique_ptr<JDialogESC> escape;
};

}  // namespace zun::tools::gui
