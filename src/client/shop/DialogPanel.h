#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "gui/KWContainer.h"
#include "gui/event/KWActionListener.h"

namespace zun::gui {
class KWButton;
class KWLabel;
class KWTextOutputArea;
}  // namespace zun::gui
namespace zun::kestavel {
class Npc;
}

namespace quilmar::client::shop {

// The dialogue window: the NPC's texts and up to five answers the server
// offers; a chosen answer goes back as its action id.
class DialogPanel : public zun::gui::KWContainer, public zun::gui::event::KWActionListener {
public:
    using NpcPtr = std::shared_ptr<zun::kestavel::Npc>;

    const int32_t LEFT = 20;
    const int32_t WIDTH = 460;
    static constexpr int32_t ANSWER_COUNT = 5;
    static constexpr uint32_t NPC_TEXT_COLOR = 0xFFFFFF00u;
    static constexpr uint32_t ANSWER_TEXT_COLOR = 0xFF00FF00u;

    DialogPanel();
    ~DialogPanel() override;

    // Appends the NPC's text in yellow.
    virtual void setNpcText(const std::string& text);
    // Shows the next free answer button; answers beyond the fifth are ignored.
    virtual void setAnswer(const std::string& text, int32_t actionId);
    void actionPerformed(zun::gui::event::KWActionEvent& event) override;
    // Starts a fresh conversation with the NPC.
    virtual void show(const NpcPtr& npc);
    virtual void close();

    const std::shared_ptr<zun::gui::KWButton>& getCloseButton() const { return closeButton; }
    const std::shared_ptr<zun::gui::KWLabel>& getNpcName() const { return npcName; }
    const std::shared_ptr<zun::gui::KWTextOutputArea>& getNpcText() const { return npcText; }
    const std::shared_ptr<zun::gui::KWButton>& getAnswer(int32_t i) const { return answers[i]; }
    int32_t getCurrentButton() const { return currentButton; }
    const NpcPtr& getNpc() const { return npc; }

private:
    std::shared_ptr<zun::gui::KWButton> closeButton;
    std::shared_ptr<zun::gui::KWLabel> npcName;
    std::shared_ptr<zun::gui::KWTextOutputArea> npcText;
    std::array<std::shared_ptr<zun::gui::KWButton>, ANSWER_COUNT> answers;
    int32_t currentButton = 0;
    NpcPtr npc;
};

}  // namespace quilmar::client::shop
