// Applies arbitrary chat and friends-list events from the server and user
// actions (typing, selecting and closing tabs, clicking friends and channels,
// scrolling, painting) to the chat panels. Nothing may crash; the public tab
// stays first, and the current tab is in the bar with only its page shown.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "client/EngineFrame.h"
#include "client/GUIConstants.h"
#include "client/StatusPanel.h"
#include "client/chat/Channel.h"
#include "client/chat/ChannelsPanel.h"
#include "client/chat/ChatButtons.h"
#include "client/chat/ChatChannel.h"
#include "client/chat/ChatContainer.h"
#include "client/chat/ChatPanel.h"
#include "client/chat/DefaultChannel.h"
#include "client/chat/VIP.h"
#include "client/chat/VIPChannel.h"
#include "client/chat/VIPChannelPanel.h"
#include "gui/KWButton.h"
#include "gui/KWContainer.h"
#include "gui/KWFont.h"
#include "gui/KWScrollBar.h"
#include "gui/KWTextInputField.h"
#include "gui/event/KWKeyEvent.h"
#include "kestavel/ItemType.h"
#include "kestavel/Kestavel.h"
#include "kestavel/Model.h"
#include "kestavel/Player.h"
#include "kestavel/ScreenBuffer.h"
#include "tools/Logger.h"
#include "tools/Utf8.h"

namespace {

using quilmar::client::EngineFrame;
using namespace quilmar::client::chat;

zun::gui::KWContainer* root = nullptr;
zun::kestavel::ScreenBuffer* screen = nullptr;
std::string scratch;

// At exit: the panels, then every picture and font they drew with, then the folder.
void tearDown() {
    EngineFrame::statusPanel.reset();
    EngineFrame::VIPS.reset();
    EngineFrame::CHAT_BUTTONS.reset();
    EngineFrame::CHAT.reset();
    EngineFrame::CHANNELS.reset();
    EngineFrame::CHAT_SELECTOR.reset();
    delete root;
    delete screen;
    quilmar::client::GUIConstants::resetForTests();
    ChatPanel::resetForTests();
    zun::gui::KWScrollBar::resetForTests();
    zun::gui::KWFont::resetForTests();
    zun::kestavel::Kestavel::getEngine()->resetForTests();
    zun::kestavel::ItemType::resetForTests();
    zun::kestavel::Model::resetForTests();
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
}

// Fresh panels, put on the screen as the game start does.
void makePanels() {
    root->removeAll();
    EngineFrame::CHAT_SELECTOR = std::make_shared<zun::gui::KWContainer>();
    EngineFrame::CHANNELS = std::make_shared<ChannelsPanel>();
    EngineFrame::CHAT = std::make_shared<ChatContainer>();
    EngineFrame::CHAT_BUTTONS = std::make_shared<ChatButtons>();
    EngineFrame::VIPS = std::make_shared<VIPChannelPanel>();
    EngineFrame::statusPanel = std::make_shared<quilmar::client::StatusPanel>();
    EngineFrame::CHAT_SELECTOR->add(EngineFrame::VIPS);
    EngineFrame::CHAT_SELECTOR->add(EngineFrame::CHANNELS);
    root->add(EngineFrame::CHAT_SELECTOR);
    root->add(EngineFrame::CHAT);
    root->add(EngineFrame::CHAT_BUTTONS);
    root->add(EngineFrame::statusPanel);
}

// The generated sample data (theme and fonts) in a scratch folder, a display
// and a root, and every picture and font the panels use loaded; once per process.
void setUp() {
    static bool done = false;
    if (done) return;
    done = true;
    std::string pattern = fuzzsupport::temporaryFolder() + "/chatfuzz-XXXXXX";
    const char* folder = mkdtemp(pattern.data());
    if (folder == nullptr) std::abort();
    scratch = folder;
    const std::string command = std::string("'") + QUILMAR_SAMPLEDATA + "' '" + folder + "' > /dev/null";
    if (std::system(command.c_str()) != 0) std::abort();
    // The data paths are relative: the folder is the working folder while the
    // panels load their pictures and fonts, then the caller's folder again, so
    // that a relative corpus folder keeps working.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    if (!fuzzsupport::startDummyDisplay()) std::abort();
    screen = new zun::kestavel::ScreenBuffer(1024, 768, 32);
    root = new zun::gui::KWContainer(screen);
    zun::kestavel::Kestavel::getEngine()->getPlayer()->setName(std::string("anna"));
    // Every class-wide table the panels use exists before the clean-up is
    // registered, so that it runs while they are still there.
    makePanels();
    root->paint(*screen);
    std::filesystem::current_path(previous);
    std::atexit(tearDown);
}

struct Bytes {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t next() { return at < size ? data[at++] : 0; }
    int64_t id() { return static_cast<int8_t>(next()) % 6; }
    // Mostly a name from a few that collide with the tabs, sometimes raw bytes.
    std::string name() {
        static const char* const NAMES[] = {"Default", "Trade", "bob", "anna", ""};
        const uint8_t b = next();
        if (b < 200) return NAMES[b % 5];
        return text();
    }
    // Up to 63 bytes as the network hands them over: invalid UTF-8 replaced.
    std::string text() {
        const size_t n = next() % 64;
        std::string bytes;
        for (size_t i = 0; i < n && at < size; ++i) bytes += static_cast<char>(next());
        return zun::tools::Utf8::sanitize(bytes);
    }
    template <typename T>
    std::shared_ptr<T> pick(const std::vector<std::shared_ptr<zun::gui::KWComponent>>& list) {
        if (list.empty()) return nullptr;
        return std::dynamic_pointer_cast<T>(list[next() % list.size()]);
    }
};

void apply(Bytes& in) {
    ChatButtons& bar = *EngineFrame::CHAT_BUTTONS;
    switch (in.next() % 14) {
        case 0: EngineFrame::VIPS->addVIP(in.id(), in.name(), static_cast<int8_t>(in.next() % 5 - 1)); break;
        case 1: EngineFrame::VIPS->updateVIP(in.id(), static_cast<int8_t>(in.next() % 5 - 1)); break;
        case 2: EngineFrame::CHANNELS->addChatChannel(in.name(), static_cast<int8_t>(in.next() % 4)); break;
        case 3:
            if (auto button = in.pick<Channel>(EngineFrame::CHANNELS->getComponents())) button->triggerActionEvent();
            break;
        case 4: {  // a private message, routed to private tabs only
            const int64_t sender = in.id();
            const std::string name = in.name();
            std::shared_ptr<DefaultChannel> tab = bar.getVIPChannel(name);
            if (!tab) tab = bar.addVIPChannel(std::make_shared<VIP>(sender, name, 2));
            tab->append(name, in.text());
            break;
        }
        case 5:
            if (auto tab = bar.getChatChannel(static_cast<int8_t>(in.next() % 4))) tab->append(in.name(), in.text());
            break;
        case 6: bar.getDefaultChannel()->append(in.name(), in.text()); break;
        case 7:
            if (auto tab = in.pick<DefaultChannel>(bar.getComponents()); tab && tab->getCloseButton())
                tab->getCloseButton()->triggerActionEvent();
            break;
        case 8:
            if (auto tab = in.pick<DefaultChannel>(bar.getComponents())) bar.mouseReleased(tab.get(), 1, 1, 1);
            break;
        case 9:
            if (auto entry = in.pick<VIP>(EngineFrame::VIPS->getVIPs()->getComponents())) {
                if (in.next() % 2) entry->getCloseButton()->triggerActionEvent();
                else entry->getButton1()->triggerActionEvent();
            }
            break;
        case 10: {
            auto input = bar.getCurrentChannel()->getChatPanel()->getInput();
            input->setText(in.text());
            input->keyPressed(zun::gui::event::KWKeyEvent::KW_ENTER, 0);
            break;
        }
        case 11: EngineFrame::VIPS->friendRequest(in.name()); break;
        case 12: {
            auto page = bar.getCurrentChannel()->getChatPanel();
            page->mouseWheelMoved(page.get(), static_cast<int8_t>(in.next()));
            break;
        }
        default:
            root->repaint();
            root->paint(*screen);
            break;
    }
}

void check() {
    ChatButtons& bar = *EngineFrame::CHAT_BUTTONS;
    const auto& tabs = bar.getComponents();
    if (tabs.empty() || tabs[0] != bar.getDefaultChannel()) __builtin_trap();
    bool currentInBar = false;
    for (const auto& c : tabs) currentInBar |= c == bar.getCurrentChannel();
    if (!currentInBar) __builtin_trap();
    for (const auto& page : EngineFrame::CHAT->getComponents())
        if (page->isVisible() != (page == bar.getCurrentChannel()->getChatPanel())) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zun::tools::Logger::setLogLevel(zun::tools::Logger::OFF);
    setUp();
    makePanels();
    Bytes in{data, size};
    for (int32_t events = 0; in.at < in.size && events < 128; ++events) {
        apply(in);
        check();
    }
    return 0;
}
