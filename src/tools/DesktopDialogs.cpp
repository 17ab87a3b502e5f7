/*
 * Forwards each dialog call to a function pointer in one process-wide Hooks record, which install
 * overwrites whole. A missing hook gives the answer of a dialog closed without a choice.
 */
#include "tools/DesktopDialogs.h"

namespace zun::tools {

namespace {

DesktopDialogs::Hooks& dialogHooks() {
    static DesktopDialogs::Hooks installed;
    return installed;
}

}  // namespace

void DesktopDialogs::install(const Hooks& newHooks) { dialogHooks() = newHooks; }

int DesktopDialogs::showExceptionBox(DesktopWindow& owner, const std::exception& exception) {
    auto show = dialogHooks().showExceptionBox;
    // Without a hook the result is 0, the same as not pressing OK.
    return show ? show(owner, exception) : 0;
}

int DesktopDialogs::showMessageBox(DesktopWindow& owner, const std::string& title, const std::string& message,
                                   int type) {
    auto show = dialogHooks().showMessageBox;
    // Without a hook the answer is MSG_CANCEL, so a caller asking before an overwrite takes it as
    // refused.
    return show ? show(owner, title, message, type) : MSG_CANCEL;
}

int DesktopDialogs::showTextBox(DesktopWindow& owner, const std::string& title, const std::string& message,
                                const std::string& startText, std::string& text) {
    auto show = dialogHooks().showTextBox;
    // Without a hook, text is left untouched and CANCEL is returned.
    if (!show) return CANCEL;
    return show(owner, title, message, startText, text);
}

}  // namespace zun::tools
