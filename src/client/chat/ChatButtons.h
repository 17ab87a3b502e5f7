#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/KWContainer.h"
#include "gui/event/KWActionListener.h"
#include "gui/event/KWMouseListener.h"

namespace quilmar::client::chat {

class Channel;
class ChatChannel;
class DefaultChannel;
class VIP;
class VIPChannel;

// The tab bar over the chat area: the permanent "Default" tab, the joined
// channels' tabs and the private tabs. A new tab becomes the current one.
class ChatButtons : public zun::gui::KWContainer,
                    public zun::gui::event::KWActionListener,
                    public zun::gui::event::KWMouseListener {
public:
    // The tabs the bar holds at once, "Default" included; no tab is added past it.
    static constexpr int32_t MAX_TABS = 64;

    ChatButtons();
    ~ChatButtons() override;

    // A new private tab for the friend, added and selected; null when the bar is full.
    virtual std::shared_ptr<VIPChannel> addVIPChannel(const std::shared_ptr<VIP>& vip);
    // A new channel tab, added and selected; null when the bar is full.
    virtual std::shared_ptr<ChatChannel> addChatChannel(const std::shared_ptr<Channel>& channel);
    // Closes every tab of that name except "Default".
    virtual void removeChannel(const std::string& name);
    // Closes every private tab of that name.
    virtual void removeVIPChannel(const std::string& name);
    // The first tab of exactly that name, or null.
    virtual std::shared_ptr<DefaultChannel> getChannel(const std::string& name) const;
    // The first private tab of exactly that name, or null: private messages go
    // only there, whatever other tab shares the sender's name.
    virtual std::shared_ptr<VIPChannel> getVIPChannel(const std::string& name) const;
    virtual std::shared_ptr<DefaultChannel> getCurrentChannel() const;
    // The first channel tab of that server channel number, or null.
    virtual std::shared_ptr<ChatChannel> getChatChannel(int8_t channel) const;
    virtual std::shared_ptr<DefaultChannel> getDefaultChannel() const;
    // The close part of a tab: a channel tab logs out of its channel; then the
    // tab is closed.
    void actionPerformed(zun::gui::event::KWActionEvent& event) override;
    void mousePressed(zun::gui::KWComponent* source, int32_t x, int32_t y, int32_t mods) override;
    // A release on a tab still in the bar selects it.
    void mouseReleased(zun::gui::KWComponent* source, int32_t x, int32_t y, int32_t mods) override;

    // Listens to the tab, puts it in the bar and its page in the chat area, and
    // selects it.
    virtual void addChannel(const std::shared_ptr<DefaultChannel>& tab);
    // Releases and hides the previous tab, presses and shows the new one.
    virtual void setCurrentChannel(const std::shared_ptr<DefaultChannel>& tab);
    // Selects the tab to its left, then takes the tab out of the bar; its page
    // stays hidden in the chat area. "Default" stays.
    virtual void removeChannel(const DefaultChannel* tab);

private:
    // Whether the bar takes one more tab; the first refusal is logged.
    bool hasRoom() const;
    // The bar's tab that is that component, or null.
    std::shared_ptr<DefaultChannel> findTab(const void* component) const;

    std::shared_ptr<DefaultChannel> currentChannel;
    std::shared_ptr<DefaultChannel> defaultChannel;
    // Closed tabs, kept alive as their pages are.
    std::vector<std::shared_ptr<DefaultChannel>> closedChannels;
};

}  // namespace quilmar::client::chat
