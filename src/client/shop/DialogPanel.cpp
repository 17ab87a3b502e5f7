/*
 * Runs an NPC dialogue in a fixed window: a name label, an auto-scrolling text area in a bordered
 * box, and five hidden answer buttons stacked below. show clears everything for the NPC, resets
 * the answer counter and asks the server for dialogues. setNpcText then appends NPC text, and
 * setAnswer fills buttons in order, with currentButton counting how many are in use. Clicking an
 * answer hides all answers, echoes its text, sends its action id with the NPC id, and resets the
 * counter so the next answers start again at the first button. The close button only hides the
 * window.
 */
#include "client/shop/DialogPanel.h"

#include "client/EngineFrame.h"
#include "client/GUIConstants.h"
#include "client/Inventory.h"
#include "gui/KWButton.h"
#include "gui/KWLabel.h"
#include "gui/KWTextOutputArea.h"
#include "gui/layout/KWFlowLayoutManager.h"
#include "kestavel/Npc.h"
#include "network/client/ServerEventDispatcher.h"
#include "tools/LogText.h"
#include "tools/Logger.h"

namespace quilmar::client::shop {

using zun::gui::KWButton;
using zun::gui::KWLabel;
using zun::tools::Logger;

DialogPanel::DialogPanel() {
    setBgColor(GUIConstants::PANEL_BGCOLOR);
    setBorder(GUIConstants::PANEL_BORDER());
    setBounds(310, 160, 500, 320);
    setVisible(false);

    closeButton = std::make_shared<KWButton>(GUIConstants::CLOSE_GFX());
    closeButton->setBgColor(0);
    closeButton->setBounds(470, 6, 24, 24);
    closeButton->addActionListener(this);
    npcName = std::make_shared<KWLabel>();
    npcName->setFont(GUIConstants::arial_10());
    npcName->setBgColor(0);
    // LEFT 20 and WIDTH 460 leave a 20-pixel margin on each side of the 500-wide window.
    npcName->setBounds(LEFT, 10, WIDTH, 20);

    auto textBox = std::make_shared<zun::gui::KWContainer>(zun::gui::layout::KWFlowLayoutManager::getInstance(5, 5));
    textBox->setBounds(LEFT, 30, WIDTH, 140);
    textBox->setBgColor(GUIConstants::SLOT_BGCOLOR);
    textBox->setBorder(GUIConstants::BLACK_LINE_BORDER());
    npcText = std::make_shared<zun::gui::KWTextOutputArea>(5);
    npcText->setSize(450, 130);
    npcText->setBgColor(0);
    npcText->setBorder(nullptr);
    npcText->setFont(GUIConstants::arial_8());
    npcText->setAutoScroll(true);
    textBox->add(npcText);

    add(closeButton);
    add(npcName);
    add(textBox);
    for (int32_t i = 0; i < ANSWER_COUNT; ++i) {
        auto answer = std::make_shared<KWButton>();
        answer->setBgColor(GUIConstants::SLOT_BGCOLOR);
        answer->setBorder(GUIConstants::BLACK_LINE_BORDER());
        answer->setFont(GUIConstants::arial_8());
        answer->addActionListener(this);
        // The buttons sit at y 180, 206, 232, 258 and 284. The last one ends at 309, inside the
        // 320-tall window.
        answer->setBounds(LEFT, 180 + 26 * i, WIDTH, 25);
        answer->setVisible(false);
        answers[i] = answer;
        add(answer);
    }
}

DialogPanel::~DialogPanel() = default;

void DialogPanel::setNpcText(const std::string& text) {
    npcText->append(text, NPC_TEXT_COLOR);
    repaint();
}

void DialogPanel::setAnswer(const std::string& text, int32_t actionId) {
    // currentButton is the number of filled buttons. Once it reaches 5, a sixth answer is logged,
    // with its text escaped, and dropped.
    if (currentButton < 0 || currentButton >= ANSWER_COUNT) {
        Logger::println("DialogPanel: answer \"" + zun::tools::LogText::escapeAll(text) + "\" beyond the fifth ignored",
                        Logger::INFO);
        return;
    }
    const auto& answer = answers[currentButton];
    answer->setText(text);
    answer->setVisible(true);
    answer->setActionID(actionId);
    // The counter moves on only after a button is filled, so the answers keep the order they
    // arrived in.
    ++currentButton;
    repaint();
}

void DialogPanel::actionPerformed(zun::gui::event::KWActionEvent& event) {
    // All answers are hidden first, for whichever source, so even closing leaves no stale answers.
    for (const auto& answer : answers) answer->setVisible(false);
    const void* source = event.getSource();
    // Sources are compared by address as void pointers, since the event only exposes the source's
    // identity.
    if (source == static_cast<const void*>(closeButton.get())) {
        close();
    } else {
        for (const auto& answer : answers) {
            if (source != static_cast<const void*>(answer.get())) continue;
            npcText->append(answer->getText().value_or(""), ANSWER_TEXT_COLOR);
            // Without a shown NPC or a dispatcher, nothing is sent, but the answer is still echoed
            // and the counter reset.
            if (EngineFrame::sed != nullptr && npc) EngineFrame::sed->sendAnswer(npc->getID(), answer->getActionID());
            // The reset lets the next step's answers fill from the first button again.
            currentButton = 0;
            break;
        }
    }
    repaint();
}

void DialogPanel::show(const NpcPtr& dialogNpc) {
    if (!dialogNpc) return;
    EngineFrame::hideOverlappingPanels();
    // The inventory is hidden as well as the overlapping panels.
    if (EngineFrame::inventory) EngineFrame::inventory->hide();
    npc = dialogNpc;
    npcName->setText(npc->getName());
    if (EngineFrame::sed != nullptr) EngineFrame::sed->requestDialogs(npc->getID());
    // The counter and the text are reset on every show, so answers of an earlier conversation
    // never carry over.
    currentButton = 0;
    npcText->clear();
    for (const auto& answer : answers) answer->setVisible(false);
    setVisible(true);
    repaint();
}

void DialogPanel::close() {
    // close keeps the NPC, the text and the counter; only the next show clears them.
    setVisible(false);
    repaint();
}

}  // namespace quilmar::client::shop
