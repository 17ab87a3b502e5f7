#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "gui/KWDualButton.h"

namespace quilmar::client::chat {

class ChatPanel;

// A chat tab: a toggle button (with a close part when closable) owning the
// chat page of its conversation. This class is the public "Default" tab.
class DefaultChannel : public zun::gui::KWDualButton {
public:
    static constexpr int32_t WIDTH = 80;
    static constexpr int32_t HEIGHT = 30;
    static constexpr const char* PROMPT = ":> ";

    DefaultChannel(const std::string& name, bool closable);
    // The page, which may outlive its tab in the chat area, forgets the tab.
    ~DefaultChannel() override;

    // False for the public tab and private tabs.
    virtual bool isChatChannel() const;
    virtual const std::shared_ptr<ChatPanel>& getChatPanel() const;
    // Shows name + PROMPT + text on the page; a tab that is not current turns
    // its text yellow to mark unread lines.
    virtual void append(const std::string& name, const std::string& text);
    // Shows the own line at once, then sends it as this tab's kind of message
    // (skipped while there is no connection).
    virtual void send(const std::string& name, const std::string& text);
    virtual const std::string& getName() const;
    // Passes the focus to the page's input line.
    void getFocus() override;

private:
    std::string name;
    std::shared_ptr<ChatPanel> chatPanel;
};

}  // namespace quilmar::client::chat
