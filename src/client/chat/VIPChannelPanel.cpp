/*
 * Keeps the friends list: a text field whose submitted name becomes a friend request, placed over
 * a container of VIP entries positioned by hand. addVIP, removeVIP and updateVIP change the
 * entries. The panel listens to the field and to every entry: a removal click deletes the friend
 * on the server and closes its private tab, and any other click opens a private tab.
 */
#include "client/chat/VIPChannelPanel.h"

#include "client/EngineFrame.h"
#include "client/GUIConstants.h"
#include "client/StatusPanel.h"
#include "client/chat/ChatButtons.h"
#include "client/chat/VIP.h"
#include "core/Messages.h"
#include "core/VIPStatus.h"
#include "gui/KWTextInputField.h"
#include "gui/layout/KWFlowLayoutManager.h"
#include "kestavel/Kestavel.h"
#include "kestavel/Player.h"
#include "network/client/ServerEventDispatcher.h"
#include "tools/CapWarning.h"

namespace quilmar::client::chat {

using quilmar::core::Messages;
using quilmar::core::VIPStatus;
using zun::gui::KWDualButton;

VIPChannelPanel::VIPChannelPanel() : KWContainer(zun::gui::layout::KWFlowLayoutManager::getInstance(2, 2)) {
    setBorder(nullptr);
    setBgColor(0);
    setSize(124, 118);
    setVisible(false);

    input = std::make_shared<zun::gui::KWTextInputField>();
    input->setSize(112, 20);
    input->setBgColor(0xFFE5E6ECu);
    input->setFgColor(0xFF000000u);
    input->setBorder(GUIConstants::CHAT_ADD_VIP_BORDER());
    input->addActionListener(this);
    add(input);

    VIPs = std::make_shared<KWContainer>();
    // There is no layout manager; updateLayout sets each entry's bounds itself.
    VIPs->setLayoutManager(nullptr);
    VIPs->setSize(112, 90);
    VIPs->setBgColor(0);
    VIPs->setBorder(nullptr);
    add(VIPs);
}

VIPChannelPanel::~VIPChannelPanel() = default;

void VIPChannelPanel::addVIP(int64_t id, const std::string& name, int8_t status) {
    // Past MAX_VIPS the friend is not shown; the function-local static CapWarning is shared by
    // every panel and is told of each drop.
    if (VIPs->getComponents().size() >= static_cast<size_t>(MAX_VIPS)) {
        static zun::tools::CapWarning cap("friends of the friends list", MAX_VIPS);
        cap.dropped();
        return;
    }
    auto entry = std::make_shared<VIP>(id, name, status);
    // The panel hears this entry's clicks, and actionPerformed finds the entry again through
    // findEntry.
    entry->addActionListener(this);
    VIPs->add(entry);
    updateLayout();
}

void VIPChannelPanel::removeVIP(int64_t id) {
    for (const auto& c : VIPs->getComponents()) {
        auto entry = std::dynamic_pointer_cast<VIP>(c);
        if (!entry || entry->getID() != id) continue;
        // Returning right after remove keeps the loop from going on over a changed list.
        VIPs->remove(entry.get());
        updateLayout();
        return;
    }
}

void VIPChannelPanel::updateVIP(int64_t id, int8_t status) {
    for (const auto& c : VIPs->getComponents()) {
        auto entry = std::dynamic_pointer_cast<VIP>(c);
        // Unlike removeVIP, the loop goes on, so each entry with that id is recoloured until a
        // status message is shown.
        if (!entry || entry->getID() != id) continue;
        const int8_t old = entry->getStatus();
        entry->setStatus(status);
        entry->repaint();
        // NOT_CONFIRMED to CONFIRMED shows VIP_CONFIRMED with the name, and the reverse change
        // shows VIP_REMOVED; any other change only recolours.
        if (old == VIPStatus::NOT_CONFIRMED && status == VIPStatus::CONFIRMED) {
            EngineFrame::showStatus(Messages::getMessage(Messages::VIP_CONFIRMED, entry->getName(), "", ""), 14);
            return;
        }
        if (old == VIPStatus::CONFIRMED && status == VIPStatus::NOT_CONFIRMED) {
            EngineFrame::showStatus(Messages::getMessage(Messages::VIP_REMOVED, entry->getName(), "", ""), 6);
            return;
        }
    }
}

void VIPChannelPanel::friendRequest(const std::string& name) {
    auto engine = zun::kestavel::Kestavel::getEngine();
    auto player = engine ? engine->getPlayer() : nullptr;
    // The own name is checked first, then the list; only a new name reaches the server, and
    // nothing happens while there is no connection.
    if (player && player->getName() && *player->getName() == name) {
        EngineFrame::showStatus(Messages::getMessage(Messages::CANT_ADD_YOURSELF_AS_FRIEND), 1);
    } else if (containsVIP(name)) {
        EngineFrame::showStatus(Messages::getMessage(Messages::VIP_ALREADY_ON_LIST, "", "", name), 1);
    } else if (EngineFrame::sed != nullptr) {
        EngineFrame::sed->addVIP(name);
    }
}

bool VIPChannelPanel::containsVIP(const std::string& name) const {
    for (const auto& c : VIPs->getComponents())
        if (auto entry = std::dynamic_pointer_cast<VIP>(c); entry && entry->getName() == name) return true;
    return false;
}

void VIPChannelPanel::updateLayout() {
    const auto& entries = VIPs->getComponents();
    // Entries stack 25 pixels apart from y = 2, so index 2 sits at y = 52, each 108 by 20.
    for (size_t i = 0; i < entries.size(); ++i) entries[i]->setBounds(2, 2 + 25 * static_cast<int32_t>(i), 108, 20);
    repaint();
}

std::shared_ptr<VIP> VIPChannelPanel::findEntry(const void* source) const {
    for (const auto& c : VIPs->getComponents()) {
        auto entry = std::dynamic_pointer_cast<VIP>(c);
        // The entry is cast to KWDualButton before its address is taken, so the comparison uses
        // that base's address and not that of the full VIP object.
        if (entry && static_cast<const void*>(static_cast<const KWDualButton*>(entry.get())) == source) return entry;
    }
    return nullptr;
}

void VIPChannelPanel::actionPerformed(zun::gui::event::KWActionEvent& event) {
    // A submitted name clears the field before the request is made; an empty field does nothing.
    if (event.getSource() == static_cast<const void*>(input.get())) {
        const std::string text = input->getText();
        if (text.empty()) return;
        input->setText("");
        input->repaint();
        friendRequest(text);
        return;
    }
    auto entry = findEntry(event.getSource());
    if (!entry) return;
    const auto& bar = EngineFrame::CHAT_BUTTONS;
    // When getHit reports 1, the friend is removed from the list, on the server, and its private
    // tab is closed by name.
    if (entry->getHit() == 1) {
        // The entry is closing from inside its own event: it is kept alive.
        removedEntries.push_back(entry);
        VIPs->remove(entry.get());
        if (EngineFrame::sed != nullptr) EngineFrame::sed->delVIP(entry->getID());
        updateLayout();
        if (bar) bar->removeVIPChannel(entry->getName());
        if (EngineFrame::CHAT_SELECTOR) EngineFrame::CHAT_SELECTOR->repaint();
        return;
    }
    // Otherwise a tab opens only for a confirmed friend that has none yet; clicking a friend whose
    // tab is already open does nothing.
    if (!entry->isLoggedOn() || !bar || bar->getVIPChannel(entry->getName())) return;
    bar->addVIPChannel(entry);
}

}  // namespace quilmar::client::chat
