#pragma once

#include <exception>
#include <string>

#include "tools/DesktopWindow.h"

namespace zun::tools {

// The modal desktop dialogs that foundation code may open (the exception box of
// the log, the message and text boxes of the overwrite check). The desktop tool
// layer installs the hooks; until then each show answers as if closed.
class DesktopDialogs {
public:
    // Message box types and results.
    static constexpr int INFO = 0;
    static constexpr int ALERT = 1;
    static constexpr int ERROR = 2;
    static constexpr int QUESTION = 3;
    static constexpr int RENAME = 4;
    static constexpr int MSG_CANCEL = 0;
    static constexpr int MSG_OK = 1;
    static constexpr int MSG_RENAME = 2;
    // Text box results.
    static constexpr int CANCEL = 0;
    static constexpr int OK = 1;

    struct Hooks {
        int (*showExceptionBox)(DesktopWindow& owner, const std::exception& exception) = nullptr;
        int (*showMessageBox)(DesktopWindow& owner, const std::string& title, const std::string& message,
                              int type) = nullptr;
        // Fills text with the entered text.
        int (*showTextBox)(DesktopWindow& owner, const std::string& title, const std::string& message,
                           const std::string& startText, std::string& text) = nullptr;
    };

    static void install(const Hooks& hooks);

    // 1 after "OK", 0 otherwise.
    static int showExceptionBox(DesktopWindow& owner, const std::exception& exception);
    static int showMessageBox(DesktopWindow& owner, const std::string& title, const std::string& message, int type);
    static int showTextBox(DesktopWindow& owner, const std::string& title, const std::string& message,
                           const std::string& startText, std::string& text);
};

}  // namespace zun::tools
