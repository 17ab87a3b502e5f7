#include "client/login/LoginDialog.h"

#include "client/EngineFrame.h"
#include "client/GUIConstants.h"
#include "client/login/TitledInputField.h"
#include "gui/KWButton.h"
#include "image/Bitmap.h"

namespace quilmar::client::login {

LoginDialog::LoginDialog() {
    setLayoutManager(nullptr);
    auto background = GUIConstants::LOGIN_BACKGROUND();
    setBgBitmap(background);
    setBorder(nullptr);
    const int32_t w = background ? background->width : 0;
    account = std::make_shared<TitledInputField>("Account");
    account->setPos((w - 200) >> 1, 190);
    password = std::make_shared<TitledInputField>("Password");
    password->setPos((w - 200) >> 1, 220);
    password->setPassword(true);
    login = std::make_shared<zun::gui::KWButton>("Login");
    login->setBgColor(GUIConstants::LOGIN_INPUT_BG_COLOR);
    login->setFgColor(GUIConstants::LOGIN_INPUT_FG_COLOR);
    login->setBorder(GUIConstants::LOGIN_INPUT_BORDER());
    login->setBounds((w - 100) >> 1, 250, 100, 20);
    login->addActionListener(this);
    add(account);
    add(password);
    add(login);
}

void LoginDialog::actionPerformed(zun::gui::event::KWActionEvent&) {
    EngineFrame::getInstance().login(account->getText(), password->getText());
}

}  // namespace quilmar::client::login
