#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/KWContainer.h"
#include "gui/event/KWActionListener.h"

namespace zun::gui {
class KWTextInputField;
}

namespace quilmar::client::chat {

class VIP;

// The friends list: the field for adding a friend over the list entries.
class VIPChannelPanel : public zun::gui::KWContainer, public zun::gui::event::KWActionListener {
public:
    // The entries the friends list holds at once; more are dropped.
    static constexpr int32_t MAX_VIPS = 1024;

    VIPChannelPanel();
    ~VIPChannelPanel() override;

    // Appends an entry for the friend (duplicates included) and lays out;
    // dropped past MAX_VIPS.
    virtual void addVIP(int64_t id, const std::string& name, int8_t status);
    // Removes the first entry with that id and lays out.
    virtual void removeVIP(int64_t id);
    // Recolours the entries with that id; a confirmation or a withdrawal is
    // shown on the status line.
    virtual void updateVIP(int64_t id, int8_t status);
    // Asks the server to add the friend, unless it is the player or listed.
    virtual void friendRequest(const std::string& name);
    void actionPerformed(zun::gui::event::KWActionEvent& event) override;

    // An entry has exactly that name.
    bool containsVIP(const std::string& name) const;
    // Places every entry by its index and repaints.
    void updateLayout();

    const std::shared_ptr<zun::gui::KWContainer>& getVIPs() const { return VIPs; }
    const std::shared_ptr<zun::gui::KWTextInputField>& getInput() const { return input; }

private:
    // The list's entry that is that component, or null.
    std::shared_ptr<VIP> findEntry(const void* component) const;

    std::shared_ptr<zun::gui::KWContainer> VIPs;
    std::shared_ptr<zun::gui::KWTextInputField> input;
    // Entries taken off the list, kept alive: one may be closing from inside its own event.
    std::vector<std::shared_ptr<VIP>> removedEntries;
};

}  // namespace quilmar::client::chat
