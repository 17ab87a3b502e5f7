/*
 * Builds the login window by absolute positioning on the background bitmap, holding the two titled
 * fields and the button, and it listens to its own button. placeOn sizes and centres the window on
 * the screen and then centres the contents again. Pressing the button passes both field texts to
 * EngineFrame's login.
 */
#include "client/login/LoginDialog.h"

#include <algorithm>

#include "client/EngineFrame.h"
#include "client/GUIConstants.h"
#include "client/login/TitledInputField.h"
#include "gui/KWButton.h"
#include "image/Bitmap.h"

namespace quilmar::client::login {

LoginDialog::LoginDialog() {
    // With no layout manager, the setPos calls in placeContents decide where the children go.
    setLayoutManager(nullptr);
    auto background = GUIConstants::LOGIN_BACKGROUND();
    setBgBitmap(background);
    setBorder(nullptr);
    // A missing background leaves the window size at 0 x 0.
    backgroundWidth = background ? background->width : 0;
    backgroundHeight = background ? background->height : 0;
    account = std::make_shared<TitledInputField>("Account");
    password = std::make_shared<TitledInputField>("Password");
    password->setPassword(true);
    login = std::make_shared<zun::gui::KWButton>("Login");
    login->setBgColor(GUIConstants::LOGIN_INPUT_BG_COLOR);
    login->setFgColor(GUIConstants::LOGIN_INPUT_FG_COLOR);
    login->setBorder(GUIConstants::LOGIN_INPUT_BORDER());
    login->setSize(100, 20);
    login->addActionListener(this);
    placeContents(backgroundWidth);
    add(account);
    add(password);
    add(login);
}

void LoginDialog::placeOn(int32_t screenWidth, int32_t screenHeight) {
    // Negative screen sizes count as 0. For example, a 1024-wide background on an 800-wide screen
    // gives w = 800 and x = 0.
    const int32_t w = std::clamp(backgroundWidth, 0, std::max(screenWidth, 0));
    const int32_t h = std::clamp(backgroundHeight, 0, std::max(screenHeight, 0));
    setBounds((screenWidth - w) >> 1, (screenHeight - h) >> 1, w, h);
    placeContents(w);
}

void LoginDialog::placeContents(int32_t width) {
    // 200 and 100 are the field and button widths, so width 800 puts the fields at x 300 and the
    // button at x 350.
    account->setPos((width - 200) >> 1, 190);
    password->setPos((width - 200) >> 1, 220);
    login->setPos((width - 100) >> 1, 250);
}

void LoginDialog::actionPerformed(zun::gui::event::KWActionEvent&) {
    EngineFrame::getInstance().login(account->getText(), password->getText());
}

}  // namespace quilmar::client::login
