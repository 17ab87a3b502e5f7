/*
 * Runs the chat tab bar. Each tab is a DefaultChannel or a subclass; the bar listens to its close
 * part through action events and to selection through mouse releases. Adding a tab puts its page
 * into the chat area and selects it. Selecting releases and hides the old tab and presses and
 * shows the new one. Closing a tab moves it to closedChannels, selects its left neighbour and
 * hides its page, and the page stays in the chat area. Lookups scan the tabs in bar order and
 * return the first match.
 */
#include "client/chat/ChatButtons.h"

#include <vector>

#include "client/EngineFrame.h"
#include "client/GUIConstants.h"
#include "client/chat/Channel.h"
#include "client/chat/ChatChannel.h"
#include "client/chat/ChatContainer.h"
#include "client/chat/ChatPanel.h"
#include "client/chat/DefaultChannel.h"
#include "client/chat/VIP.h"
#include "client/chat/VIPChannel.h"
#include "gui/layout/KWFlowLayoutManager.h"
#include "network/client/ServerEventDispatcher.h"
#include "tools/CapWarning.h"

namespace quilmar::client::chat {

using zun::gui::KWDualButton;

// Default is created before any other tab, so it becomes the first current tab; removeChannel
// refuses it.
ChatButtons::ChatButtons() : KWContainer(zun::gui::layout::KWFlowLayoutManager::getInstance(1, 0)) {
    setBounds(150, 624, 716, 27);
    setBgColor(0x897B7D89u);
    setBorder(GUIConstants::CHAT_BUTTONS_BORDER());
    defaultChannel = std::make_shared<DefaultChannel>("Default", false);
    addChannel(defaultChannel);
}

ChatButtons::~ChatButtons() = default;

// Every component counts, Default included, so at most 63 more tabs fit next to it.
bool ChatButtons::hasRoom() const {
    if (components.size() < static_cast<size_t>(MAX_TABS)) return true;
    static zun::tools::CapWarning cap("chat tabs", MAX_TABS);
    cap.dropped();
    return false;
}

std::shared_ptr<VIPChannel> ChatButtons::addVIPChannel(const std::shared_ptr<VIP>& vip) {
    if (!hasRoom()) return nullptr;
    auto tab = std::make_shared<VIPChannel>(vip);
    addChannel(tab);
    return tab;
}

std::shared_ptr<ChatChannel> ChatButtons::addChatChannel(const std::shared_ptr<Channel>& channel) {
    if (!hasRoom()) return nullptr;
    auto tab = std::make_shared<ChatChannel>(channel);
    addChannel(tab);
    return tab;
}

// Selection comes last, so the new page is shown and the previous one hidden only after the page
// is in the chat area.
void ChatButtons::addChannel(const std::shared_ptr<DefaultChannel>& tab) {
    tab->addActionListener(this);
    tab->addMouseListener(this);
    add(tab);
    if (EngineFrame::CHAT) EngineFrame::CHAT->add(tab->getChatPanel());
    setCurrentChannel(tab);
}

// A null tab leaves the selection as it is. The old tab goes back to black text on colour 0, while
// the new tab only gets the light background.
void ChatButtons::setCurrentChannel(const std::shared_ptr<DefaultChannel>& tab) {
    if (!tab) return;
    if (currentChannel) {
        currentChannel->getButton1()->setPressed(false);
        currentChannel->getChatPanel()->setVisible(false);
        currentChannel->setFgColor(0xFF000000u);
        currentChannel->setBgColor(0);
    }
    tab->getButton1()->setPressed(true);
    tab->getChatPanel()->setVisible(true);
    tab->setBgColor(0xFFD7D8DBu);
    currentChannel = tab;
    if (EngineFrame::CHAT) EngineFrame::CHAT->repaint();
}

void ChatButtons::removeChannel(const DefaultChannel* tab) {
    // Null, and the permanent Default tab, are never closed.
    if (tab == nullptr || tab == defaultChannel.get()) return;
    for (size_t i = 0; i < components.size(); ++i) {
        if (components[i].get() != static_cast<const KWComponent*>(tab)) continue;
        // The tab may be closing from inside its own event: it is kept for the
        // life of the bar, like its page in the chat area.
        auto closing = std::dynamic_pointer_cast<DefaultChannel>(components[i]);
        closedChannels.push_back(closing);
        // Any closed tab, current or not, makes its left neighbour the current tab.
        if (i > 0) {
            if (auto left = std::dynamic_pointer_cast<DefaultChannel>(components[i - 1])) setCurrentChannel(left);
        }
        closing->getChatPanel()->setVisible(false);
        remove(static_cast<const KWComponent*>(tab));
        repaint();
        return;
    }
}

void ChatButtons::removeChannel(const std::string& name) {
    // The matches are gathered first because each close takes a component out of the list being
    // scanned.
    std::vector<std::shared_ptr<DefaultChannel>> named;
    for (const auto& c : components)
        if (auto tab = std::dynamic_pointer_cast<DefaultChannel>(c); tab && tab->getName() == name) named.push_back(tab);
    for (const auto& tab : named) removeChannel(tab.get());
}

// Only private tabs match, so a channel tab with the same name stays open.
void ChatButtons::removeVIPChannel(const std::string& name) {
    std::vector<std::shared_ptr<VIPChannel>> named;
    for (const auto& c : components)
        if (auto tab = std::dynamic_pointer_cast<VIPChannel>(c); tab && tab->getName() == name) named.push_back(tab);
    for (const auto& tab : named) removeChannel(tab.get());
}

std::shared_ptr<DefaultChannel> ChatButtons::getChannel(const std::string& name) const {
    for (const auto& c : components)
        if (auto tab = std::dynamic_pointer_cast<DefaultChannel>(c); tab && tab->getName() == name) return tab;
    return nullptr;
}

std::shared_ptr<VIPChannel> ChatButtons::getVIPChannel(const std::string& name) const {
    for (const auto& c : components)
        if (auto tab = std::dynamic_pointer_cast<VIPChannel>(c); tab && tab->getName() == name) return tab;
    return nullptr;
}

std::shared_ptr<DefaultChannel> ChatButtons::getCurrentChannel() const { return currentChannel; }

// Beyond the type check, a tab counts only if isChatChannel reports true.
std::shared_ptr<ChatChannel> ChatButtons::getChatChannel(int8_t channel) const {
    for (const auto& c : components) {
        auto tab = std::dynamic_pointer_cast<ChatChannel>(c);
        if (tab && tab->isChatChannel() && tab->getChannel()->getChannel() == channel) return tab;
    }
    return nullptr;
}

std::shared_ptr<DefaultChannel> ChatButtons::getDefaultChannel() const { return defaultChannel; }

std::shared_ptr<DefaultChannel> ChatButtons::findTab(const void* source) const {
    for (const auto& c : components) {
        auto tab = std::dynamic_pointer_cast<DefaultChannel>(c);
        if (!tab) continue;
        // Action events name the dual button, mouse events the component.
        if (static_cast<const void*>(static_cast<const KWDualButton*>(tab.get())) == source ||
            static_cast<const void*>(c.get()) == source)
            return tab;
    }
    return nullptr;
}

void ChatButtons::actionPerformed(zun::gui::event::KWActionEvent& event) {
    auto tab = findTab(event.getSource());
    // Only hit value 1 closes; any other hit on the tab is ignored here.
    if (!tab || tab->getHit() != 1) return;
    if (auto channelTab = std::dynamic_pointer_cast<ChatChannel>(tab); channelTab && channelTab->isChatChannel()) {
        // The logout goes out before the tab leaves the bar; Default and private tabs close
        // without a server message.
        if (EngineFrame::sed != nullptr) EngineFrame::sed->channelLogout(channelTab->getChannel()->getChannel());
    }
    removeChannel(tab.get());
}

void ChatButtons::mousePressed(KWComponent*, int32_t, int32_t, int32_t) {}

// findTab searches only the current components, so a release on a tab closed in the same click
// selects nothing.
void ChatButtons::mouseReleased(KWComponent* source, int32_t, int32_t, int32_t) {
    auto tab = findTab(static_cast<const void*>(source));
    if (!tab) return;
    setCurrentChannel(tab);
    repaint();
}

}  // namespace quilmar::client::chat
