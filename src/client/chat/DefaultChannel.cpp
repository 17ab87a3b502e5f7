/*
 * Styles the toggle button of a chat tab and creates the page it owns, handing the page a pointer
 * back to this tab. append writes a formatted line to that page and marks the tab unread. send
 * shows the line locally before passing it to the server event dispatcher; VIPChannel overrides
 * send to use another message kind.
 */
#include "client/chat/DefaultChannel.h"

#include "client/EngineFrame.h"
#include "client/GUIConstants.h"
#include "client/chat/ChatButtons.h"
#include "client/chat/ChatPanel.h"
#include "gui/KWComponentAttributes.h"
#include "network/client/ServerEventDispatcher.h"

namespace quilmar::client::chat {

DefaultChannel::DefaultChannel(const std::string& name, bool closable)
    : KWDualButton(name, true, closable ? GUIConstants::CLOSE_GFX_SMALL() : nullptr, closable), name(name) {
    setFont(GUIConstants::arial_10());
    setBgColor(0);
    setFgColor(0xFF000000u);
    setPressedAttributes(std::make_shared<zun::gui::KWComponentAttributes>(0u, 0xFF000000u));
    setBorder(GUIConstants::PANEL_BORDER());
    setSize(WIDTH, HEIGHT);
    // The page keeps this raw back-pointer, which the destructor clears.
    chatPanel = std::make_shared<ChatPanel>(this);
}

DefaultChannel::~DefaultChannel() { chatPanel->setChannel(nullptr); }

bool DefaultChannel::isChatChannel() const { return false; }

const std::shared_ptr<ChatPanel>& DefaultChannel::getChatPanel() const { return chatPanel; }

void DefaultChannel::append(const std::string& sender, const std::string& text) {
    chatPanel->append(sender + PROMPT + text);
    const auto& bar = EngineFrame::CHAT_BUTTONS;
    // With no chat bar, or with another tab current, the text turns yellow; the current tab keeps
    // its colour.
    if (!bar || bar->getCurrentChannel().get() != this) setFgColor(0xFFFFFF00u);
}

void DefaultChannel::send(const std::string& sender, const std::string& text) {
    append(sender, text);
    if (EngineFrame::sed != nullptr) EngineFrame::sed->sendMessage(text);
}

const std::string& DefaultChannel::getName() const { return name; }

void DefaultChannel::getFocus() { chatPanel->getFocus(); }

}  // namespace quilmar::client::chat
