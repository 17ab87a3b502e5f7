/*
 * An entry styled through its own CSS provider. Each text change rechecks the text and then fires
 * the action listeners. A rejected text shows the red border; an accepted one shows the border
 * last given to setBorder.
 */
#include "tools/gui/FormattedTextField.h"

namespace zun::tools::gui {

const Border& FormattedTextField::RED_BORDER() {
    // Built on the first call and shared by every field.
    static const Border red = Border::line("#ff0000", 3);
    return red;
}

FormattedTextField::FormattedTextField(const std::string& text) : style(Gtk::CssProvider::create()) {
    get_style_context()->add_provider(style, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    set_text(text);
    ae = ActionEvent{this, 0, "FormattedTextField"};
    signal_changed().connect([this] {
        checkValue();
        triggerActionEvent();
    });
}

bool FormattedTextField::checkValue() {
    if (formatChecker && !formatChecker->isValid(get_text().raw())) {
        showBorder(RED_BORDER());
        return false;
    }
    showBorder(oldBorder);
    return true;
}

void FormattedTextField::setBorder(const Border& border) {
    oldBorder = border;
    showBorder(border);
}

void FormattedTextField::showBorder(const Border& border) {
    // An unchanged border skips reloading the provider. An empty border loads empty CSS, which
    // drops the rule, and the toolkit's own frame shows again.
    if (border == shown) return;
    shown = border;
    style->load_from_data(border.css.empty() ? std::string() : "entry { " + border.css + " }");
}

}  // namespace zun::tools::gui
