/*
 * Builds one tab's page from three children placed by hand inside the panel border: the output
 * area, a vertical scroll bar on the right, and the input line along the bottom. The panel listens
 * to Enter in the input, to the scroll bar and to the mouse wheel. The scroll bar value is the
 * index of the first painted output line, and append keeps both at the last page. All pages share
 * one scroller image, read on first use.
 */
#include "client/chat/ChatPanel.h"

#include <algorithm>

#include "client/GUIConstants.h"
#include "client/chat/ChatPanelOutput.h"
#include "client/chat/DefaultChannel.h"
#include "gui/KWScrollBar.h"
#include "gui/KWTextInputField.h"
#include "gui/border/KWBorder.h"
#include "image/Bitmap.h"
#include "kestavel/IO.h"
#include "kestavel/Kestavel.h"
#include "kestavel/Player.h"

namespace quilmar::client::chat {

using zun::gui::KWComponent;
using zun::gui::KWContainer;
using zun::gui::KWScrollBar;
using zun::gui::KWTextInputField;

namespace {

// Whether the component is shown: itself and every container up to the root
// visible, each still holding the one below it.
bool isShowing(const KWComponent* component) {
    // Walking up the parents: reaching the root means shown, while a component with no parent that
    // is not the root counts as hidden.
    const KWContainer* root = KWContainer::getRoot();
    for (const KWComponent* c = component; c != nullptr; c = c->getParent()) {
        if (!c->isVisible()) return false;
        if (c == root) return true;
        KWContainer* parent = c->getParent();
        if (parent == nullptr) return false;
        const auto& children = parent->getComponents();
        // A parent that no longer lists the child means the child was taken out, so it counts as
        // hidden.
        if (std::none_of(children.begin(), children.end(), [c](const auto& child) { return child.get() == c; }))
            return false;
    }
    return false;
}

}  // namespace

namespace {

// The loaded flag is kept apart from the image, so a failed read leaving a null image is not
// repeated for each new page.
struct Scroller {
    ChatPanel::BitmapPtr image;
    bool loaded = false;
};

Scroller& scroller() {
    static Scroller state;
    return state;
}

}  // namespace

const ChatPanel::BitmapPtr& ChatPanel::VER_SCROLLER() {
    Scroller& s = scroller();
    if (!s.loaded) {
        s.loaded = true;
        s.image = zun::kestavel::IO::readImage(KWScrollBar::SCROLLBAR_PATH() + "ver_scroller_small.png", true);
    }
    return s.image;
}

// Unloading before the reset frees the bitmap; the next VER_SCROLLER call reads the file again.
void ChatPanel::resetForTests() {
    Scroller& s = scroller();
    if (s.image) s.image->unload();
    s.image.reset();
    s.loaded = false;
}

ChatPanel::ChatPanel(DefaultChannel* channel) : channel(channel) {
    // With no layout manager the children keep the exact bounds set below.
    setLayoutManager(nullptr);
    setSize(776, 118);
    setBgColor(0xFF66666Bu);
    setFgColor(0xFFFFFFFFu);
    setBorder(GUIConstants::PANEL_BORDER());
    const BorderPtr frame = getBorder();
    // The border spacers default to 0 when the panel has no border.
    const int32_t l = frame ? frame->getLeftSpacer() : 0, t = frame ? frame->getTopSpacer() : 0;
    const int32_t r = frame ? frame->getRightSpacer() : 0, b = frame ? frame->getBottomSpacer() : 0;

    scrollBar = std::make_shared<KWScrollBar>(KWScrollBar::VERTICAL, 0, 0, 0);
    scrollBar->setBgColor(0xFF66666Bu);
    if (VER_SCROLLER()) scrollBar->setScrollerBitmap(VER_SCROLLER());
    scrollBar->setBlockIncrement(6);
    const int32_t s = scrollBar->getScrollerWidth();
    // With every spacer 2 and a scroller width of 12, the bar sits at x 761 and the output starts
    // at 4, 4 with a width of 756.
    scrollBar->setBounds(775 - s - r, t + 1, 116 - t - b);

    input = std::make_shared<KWTextInputField>();
    input->setBgColor(0xFFE5E6ECu);
    input->setFgColor(0xFF000000u);
    input->setBorder(GUIConstants::CHAT_INPUT_BORDER());
    input->setTriggerActionEventOnFocusChange(false);
    // The input starts at y 100 - b, so with a 17-pixel line its bottom is 117 - b inside the
    // 118-pixel panel.
    input->setBounds(l + 1, 100 - b, 773 - s - l - r, INPUT_HEIGHT);

    output = std::make_shared<ChatPanelOutput>();
    output->setBgColor(0xFF66666Bu);
    output->setFgColor(0xFFFFFFFFu);
    // The output ends at t + 2 + 98 - t - b = 100 - b, exactly where the input begins.
    output->setBounds(l + 2, t + 2, 772 - s - l - r, 98 - t - b);

    add(output);
    add(scrollBar);
    add(input);
    addMouseWheelListener(this);
    input->addActionListener(this);
    scrollBar->addActionListener(this);
}

ChatPanel::~ChatPanel() = default;

void ChatPanel::append(const std::string& line) {
    output->append(line);
    const int32_t n = output->getSize();
    // With a page of M lines, 50 stored lines make first 50 - M; M lines or fewer make it 0.
    const int32_t first = n <= ChatPanelOutput::MAX_VISIBLE_LINES ? 0 : n - ChatPanelOutput::MAX_VISIBLE_LINES;
    // Max equals the last page, and each new line jumps the view there, even when the reader had
    // scrolled up.
    scrollBar->setMax(first);
    scrollBar->setValue(first);
    output->setFirstLine(first);
}

void ChatPanel::actionPerformed(zun::gui::event::KWActionEvent& event) {
    if (event.getSource() == static_cast<const void*>(input.get())) {
        const std::string text = input->getText();
        // Empty text is not sent but the field is still cleared; the sender name stays empty
        // without an engine, a player or a player name.
        if (!text.empty() && channel != nullptr) {
            std::string name;
            auto engine = zun::kestavel::Kestavel::getEngine();
            auto player = engine ? engine->getPlayer() : nullptr;
            if (player && player->getName()) name = *player->getName();
            channel->send(name, text);
        }
        input->setText("");
    } else if (event.getSource() == static_cast<const void*>(scrollBar.get())) {
        // Moving the scroll bar sets the first painted line to its value.
        output->setFirstLine(scrollBar->getValue());
    }
}

// Wheel steps are added straight to the scroll bar value.
void ChatPanel::mouseWheelMoved(KWComponent*, int32_t incr) { scrollBar->setValue(scrollBar->getValue() + incr); }

void ChatPanel::getFocus() {
    // A text field elsewhere on the screen (the friends field, a trade amount)
    // keeps the keyboard until it gives it up.
    KWComponent* owner = getFocusOwner();
    // Focus stays with the other owner only when it is a text field other than this input and is
    // shown.
    if (owner != nullptr && owner != input.get() && dynamic_cast<KWTextInputField*>(owner) != nullptr && isShowing(owner))
        return;
    input->getFocus();
}

}  // namespace quilmar::client::chat
