#pragma once

#include <cstdint>
#include <memory>

#include "gui/KWContainer.h"
#include "gui/event/KWActionListener.h"

namespace zun::gui {
class KWButton;
}

namespace quilmar::client::login {

class TitledInputField;

// The login window: the login background with the "Account" and "Password"
// fields and the "Login" button, which hands both texts to the application's
// login. Enter in a field does not log in.
class LoginDialog : public zun::gui::KWContainer, public zun::gui::event::KWActionListener {
public:
    LoginDialog();

    // Centres the window on a screen of that size with the background's size,
    // cut to the screen, and centres the fields and the button on the width it
    // then has: a background larger than the screen never pushes them off it.
    void placeOn(int32_t screenWidth, int32_t screenHeight);

    void actionPerformed(zun::gui::event::KWActionEvent& event) override;

    const std::shared_ptr<TitledInputField>& getAccount() const { return account; }
    const std::shared_ptr<TitledInputField>& getPassword() const { return password; }
    const std::shared_ptr<zun::gui::KWButton>& getLoginButton() const { return login; }

private:
    // Puts the fields and the button centred on a window of that width.
    void placeContents(int32_t width);

    int32_t backgroundWidth = 0, backgroundHeight = 0;
    std::shared_ptr<TitledInputField> account;
    std::shared_ptr<TitledInputField> password;
    std::shared_ptr<zun::gui::KWButton> login;
};

}  // namespace quilmar::client::login
