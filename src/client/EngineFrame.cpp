/*
 * Builds and runs the client's main frame: its class-wide panels, buttons, bars and timers are
 * made in the constructor and kept alive until the process ends. go() loads the world, shows the
 * login window on the root container and hands control to the game loop. login()/connect() then
 * open the network client and send the name with a password digest. startGame() lays out the
 * in-game windows once a player id is known and registers the frame as a sub-loop and as a
 * listener for keys, buttons and timers. Ending the program goes through requestExit(), or through
 * the signal path, which waits a bounded time for the server's logout answer.
 */
#include "client/EngineFrame.h"
#include "client/StateDump.h"

#include <openssl/sha.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <limits>
#include <string_view>
#include <system_error>
#include <vector>

#include "client/AbortListener.h"
#include "client/AutoPlay.h"
#include "client/ButtonPanel.h"
#include "client/ContainerPanel.h"
#include "client/Equipment.h"
#include "client/ExceptionPrinter.h"
#include "client/ForceDropAbort.h"
#include "client/GUIConstants.h"
#include "client/HotItemBar.h"
#include "client/InfoPanel.h"
#include "client/Inventory.h"
#include "client/ItemSlot.h"
#include "client/MapMouseListener.h"
#include "client/MessageBox.h"
#include "client/NetworkAdapter.h"
#include "client/PlayerHitpointsPanel.h"
#include "client/RadarPanel.h"
#include "client/RootKeyListener.h"
#include "client/SlotMouseListener.h"
#include "client/StatusPanel.h"
#include "client/TorchQueue.h"
#include "client/chat/ChannelsPanel.h"
#include "client/chat/ChatButtons.h"
#include "client/chat/ChatContainer.h"
#include "client/chat/DefaultChannel.h"
#include "client/chat/VIPChannelPanel.h"
#include "client/login/LoginDialog.h"
#include "client/magic/HotMagicBar.h"
#include "client/magic/MagicPanel.h"
#include "client/login/TitledInputField.h"
#include "client/options/OptionsPanel.h"
#include "client/quest/QuestConditionPanel.h"
#include "client/quest/QuestPanel.h"
#include "client/shop/DialogPanel.h"
#include "client/shop/ShopPanel.h"
#include "client/stat/StatPanel.h"
#include "client/trade/TradePanel.h"
#include "client/use/UsePanel.h"
#include "core/World.h"
#include "core/constants/IOConstants.h"
#include "core/interfaces/MapInterface.h"
#include "gui/KWBar.h"
#include "gui/KWButton.h"
#include "gui/KWLabel.h"
#include "gui/KWPointer.h"
#include "gui/KWTextInputField.h"
#include "gui/KWTimer.h"
#include "gui/event/KWActionEvent.h"
#include "gui/event/KWKeyEvent.h"
#include "gui/layout/KWFlowLayoutManager.h"
#include "image/Bitmap.h"
#include "kestavel/GameLoop.h"
#include "kestavel/IO.h"
#include "kestavel/Kestavel.h"
#include "kestavel/Map.h"
#include "kestavel/Player.h"
#include "kestavel/ScreenBuffer.h"
#include "kestavel/particles/ParticleMap.h"
#include "network/client/NetworkClient.h"
#include "network/client/ServerEventDispatcher.h"
#include "sdl/SDLWrapper.h"
#include "tools/Clock.h"
#include "tools/Convert.h"
#include "tools/Fatal.h"
#include "tools/HexTools.h"
#include "tools/INIParser.h"
#include "tools/Logger.h"
#include "tools/Utf8.h"

namespace quilmar::client {

using zun::gui::KWBar;
using zun::gui::KWButton;
using zun::gui::KWContainer;
using zun::gui::KWTimer;
using zun::gui::event::KWKeyEvent;
using zun::kestavel::Kestavel;
using zun::kestavel::Map;
using zun::tools::Logger;

namespace {

// Loads a window button's picture from the theme's buttons folder.
std::shared_ptr<KWButton> windowButton(const char* file) {
    return std::make_shared<KWButton>(GUIConstants::themeImage(std::string("buttons/") + file), true);
}

std::string twoDigits(int value) {
    char text[8];
    // Only the last two digits are kept, zero-padded: 7 gives "07" and 123 gives "23".
    std::snprintf(text, sizeof text, "%02d", value % 100);
    return text;
}

}  // namespace

EngineFrame::EngineFrame() {
    // The client's error stream: logged traces reach the server once logged in.
    errorStream = std::make_unique<ExceptionPrinter>(zun::tools::PrintStream::standardError());
    // The printer is owned by errorStream, so the standard error it replaces stays valid for the
    // frame's whole life.
    zun::tools::PrintStream::setStandardError(errorStream.get());
    Logger::setErrorPrinter(&zun::tools::PrintStream::standardError());

    // The class-wide panels, in their creation order; the first theme image opens the display.
    INVENTORY_BUTTON = std::make_shared<KWButton>(GUIConstants::BUTTON_INVENTORY());
    HOT_MAGIC = std::make_shared<magic::HotMagicBar>();
    EQUIPMENT_BUTTON = windowButton("equipment.png");
    STAT_BUTTON = windowButton("stats.png");
    MAGIC_BUTTON = windowButton("spells.png");
    QUEST_BUTTON = windowButton("quests.png");
    CHANNELS_BUTTON = std::make_shared<KWButton>(GUIConstants::BUTTON_CHANNELS(), true);
    FRIENDS_BUTTON = std::make_shared<KWButton>(GUIConstants::BUTTON_FRIENDS_SMALL(), true);
    PRIM_PANEL = std::make_shared<ContainerPanel>(3, 390);
    SEC_PANEL = std::make_shared<ContainerPanel>(212, 390);
    SML = std::make_shared<SlotMouseListener>();
    // Each batch is handed to keepForLife right after creation, so none of these objects is
    // destroyed before the process ends.
    keepForLife({PRIM_PANEL, SEC_PANEL, SML});
    CHAT_SELECTOR = std::make_shared<KWContainer>(zun::gui::layout::KWFlowLayoutManager::getInstance(0, 0));
    CHANNELS = std::make_shared<chat::ChannelsPanel>();
    CHAT = std::make_shared<chat::ChatContainer>();
    CHAT_BUTTONS = std::make_shared<chat::ChatButtons>();
    VIPS = std::make_shared<chat::VIPChannelPanel>();
    keepForLife({CHANNELS, CHAT, CHAT_BUTTONS, VIPS});
    STAT_PANEL = std::make_shared<stat::StatPanel>();
    MAGIC_PANEL = std::make_shared<magic::MagicPanel>();
    QUEST_PANEL = std::make_shared<quest::QuestPanel>();
    QUEST_CONDITION_PANEL = std::make_shared<quest::QuestConditionPanel>();
    HITPOINTS_PANEL = std::make_shared<PlayerHitpointsPanel>();
    keepForLife({HOT_MAGIC, STAT_PANEL, MAGIC_PANEL, QUEST_PANEL, QUEST_CONDITION_PANEL, HITPOINTS_PANEL});
    OPTIONS_PANEL = std::make_shared<options::OptionsPanel>();
    LOGIN_PANEL = std::make_shared<login::LoginDialog>();
    MESSAGE_BOX = std::make_shared<MessageBox>();
    MAGIC_RELOAD_BAR = std::make_shared<KWBar>(KWBar::HORIZONTAL, 0, 100, 100);
    AMMO_RELOAD_BAR = std::make_shared<KWBar>(KWBar::HORIZONTAL, 0, 100, 100);
    KARMA_BAR = std::make_shared<KWBar>(KWBar::HORIZONTAL, 0, 100, 0);
    MAGIC_RELOAD_TIMER = std::make_shared<KWTimer>();
    AMMO_RELOAD_TIMER = std::make_shared<KWTimer>();
    TORCH_TIMER = std::make_shared<KWTimer>(1000);
    TORCH_QUEUE = std::make_shared<TorchQueue>();
    keepForLife({INVENTORY_BUTTON, EQUIPMENT_BUTTON, STAT_BUTTON, MAGIC_BUTTON, QUEST_BUTTON, CHANNELS_BUTTON,
                 FRIENDS_BUTTON, CHAT_SELECTOR, OPTIONS_PANEL, LOGIN_PANEL, MESSAGE_BOX, MAGIC_RELOAD_BAR, AMMO_RELOAD_BAR,
                 KARMA_BAR, MAGIC_RELOAD_TIMER, AMMO_RELOAD_TIMER, TORCH_TIMER, TORCH_QUEUE});
}

// The vector is made with new and never deleted, so its shared pointers never drop to zero and
// their objects outlive every static destructor.
void EngineFrame::keepForLife(std::initializer_list<std::shared_ptr<void>> objects) {
    // Held past the end of main: the class-wide fields are destroyed at exit in
    // no order that the toolkit's own class-wide lists could follow.
    static auto* kept = new std::vector<std::shared_ptr<void>>();
    kept->insert(kept->end(), objects.begin(), objects.end());
}

// The frame is made on the heap on first call and never destroyed, for the same exit-order reason
// as keepForLife.
EngineFrame& EngineFrame::getInstance() {
    static EngineFrame* instance = new EngineFrame();
    return *instance;
}

void EngineFrame::exit() {
    StateDump::writeIfAsked("end");
    Logger::printlnClosing("Und wir sind raus", Logger::INFO);
    zun::tools::Fatal::exit(0);
}

void EngineFrame::requestExit() {
    // Without a logged-in session or a live connection there is no logout to wait for, so the
    // program ends at once.
    if (!loggedIn || sed == nullptr || sed->isConnectionBroken()) exit();
    sed->requestLogout();
    // The request could not be written: nobody is left to answer it.
    if (sed->isConnectionBroken()) exit();
}

namespace {

// A signal asked the program to end.
bool endRequestedBySignal = false;
// When the logout that the signal asked for was requested (monotonic ms); -1 while none is awaited.
int64_t signalLogoutRequestedAt = -1;

[[noreturn]] void endWithoutLogout(std::string_view reason) {
    Logger::printlnEndReason(reason, Logger::WARNING);
    EngineFrame::exit();
}

// A wait as a person reads it: whole seconds as "5 s", anything else in milliseconds.
std::string waitText(int64_t ms) {
    return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
}

}  // namespace

void EngineFrame::terminationRequested() {
    Logger::printlnClosing("end of the program requested by a signal", Logger::INFO);
    // A second signal does not wait for the logout again.
    if (endRequestedBySignal) exit();
    endRequestedBySignal = true;
    requestExit();
    // The request time is taken after the logout request, and checkSignalLogout measures the wait
    // from this point.
    signalLogoutRequestedAt = zun::tools::Clock::monotonicMillis();
}

// Installed as the game loop's stop check in go(). It does nothing until a signal has requested a
// logout.
void EngineFrame::checkSignalLogout() {
    if (signalLogoutRequestedAt < 0) return;
    // The program keeps running until SIGNAL_LOGOUT_WAIT_MS have passed since the request, then
    // ends without the server's answer.
    if (zun::tools::Clock::monotonicMillis() - signalLogoutRequestedAt < SIGNAL_LOGOUT_WAIT_MS) return;
    endWithoutLogout("the server has not answered the logout within " + waitText(SIGNAL_LOGOUT_WAIT_MS) +
                     ": the program ends without it");
}

void EngineFrame::logoutRefused() {
    // A refusal ends the program only while a signal's logout is pending. A refusal asked for in
    // any other way leaves the client running.
    if (signalLogoutRequestedAt >= 0) endWithoutLogout("the server refused the logout: the program ends all the same");
}

void EngineFrame::connectionLost() {
    // A lost connection ends the program only when a signal had already asked it to end.
    if (endRequestedBySignal) exit();
}

void EngineFrame::setIP(std::optional<std::string> value) { ip = std::move(value); }

void EngineFrame::setUsername(std::optional<std::string> value) {
    username = std::move(value);
    // The login window shows the name given on the command line.
    if (username && LOGIN_PANEL) LOGIN_PANEL->getAccount()->getField()->setText(*username);
}

void EngineFrame::setPassword(std::optional<std::string> value) {
    password = std::move(value);
    // The password, like the name, is copied into the login window when that window already
    // exists.
    if (password && LOGIN_PANEL) LOGIN_PANEL->getPassword()->getField()->setText(*password);
}

void EngineFrame::go() {
    // The world is loaded from the archive before any view is built.
    zun::kestavel::IO::setArchive("data.zip");
    zun::kestavel::IO::loadWorld();

    // The screen buffer and root are made once and never freed, so they live as long as the
    // process.
    static zun::kestavel::ScreenBuffer* screen = new zun::kestavel::ScreenBuffer();
    static KWContainer* root = new KWContainer(screen);
    static RootKeyListener rootKeys;
    root->setBgColor(0xFF000000u);
    root->setBorder(nullptr);
    // The root's mouse listener and key listener are registered before any window is added.
    root->addMouseListener(&ForceDropAbort::getInstance());
    root->addKeyListener(&rootKeys);

    root->add(LOGIN_PANEL);
    // The login window positions itself from the screen buffer's size.
    LOGIN_PANEL->placeOn(screen->width, screen->height);
    LOGIN_PANEL->setVisible(true);
    LOGIN_PANEL->repaint();

    root->add(Kestavel::getEngine());
    root->add(OPTIONS_PANEL);

    gameLoop = new zun::kestavel::GameLoop();
    // A termination request from the loop goes through terminationRequested, and the loop polls
    // checkSignalLogout to time out the logout.
    gameLoop->setStopHandler(&EngineFrame::terminationRequested);
    gameLoop->setStopCheck(&EngineFrame::checkSignalLogout);
    // Automatic play is added only when AutoPlay::fromEnvironment returns one.
    if (AutoPlay* autoPlay = AutoPlay::fromEnvironment()) gameLoop->addSubLoop(autoPlay);
    Logger::println("login window shown", Logger::INFO);
    gameLoop->go();
}

void EngineFrame::login(const std::string& user, const std::string& pass) {
    // A name or password given earlier through setUsername or setPassword takes precedence over
    // what was typed in the window.
    const std::string& name = username ? *username : user;
    const std::string& secret = password ? *password : pass;
    if (!ip) {
        // Without a server address the client cannot connect, so this is treated as fatal with
        // code -1.
        zun::tools::Fatal::error("Credentials and/or ip are missing, maybe \"quilmar.ini\" is missing.", -1);
    }
    // The name is kept so that startGame can give it to the local player.
    loginName = name;
    connect(*ip, name, secret);
}

void EngineFrame::connect(const std::string& address, const std::string& user, const std::string& pass) {
    try {
        // The port in the INI file takes precedence over the built-in PORT.
        const int32_t port = zun::tools::INIParser::getInt("server.port", PORT);
        auto newClient = std::make_shared<zun::network::client::NetworkClient>(address, port);
        // The connection of an earlier attempt is closed once nothing refers to it.
        client = newClient;
        // sed points into the client's dispatcher and stays valid while client holds that client.
        sed = &client->getServerEventDispatcher();
        client->addEventListener(&NetworkAdapter::getInstance());
        // Before go() has built the game loop there is none to receive the client.
        if (gameLoop != nullptr) gameLoop->setClient(client);
        // Only the digest of the password is sent, never the password itself.
        sed->login(user, passwordDigest(pass));
    } catch (const std::exception& e) {
        Logger::println(e);
        // Any failure while connecting is logged and shown in the message box together with the
        // reason.
        MESSAGE_BOX->show(KWContainer::getRoot(), GUIConstants::WARNING(),
                          std::string(" <BR> ") + e.what() + " <BR> " + "Maybe the server is offline");
    }
}

std::string EngineFrame::passwordDigest(const std::string& pass) {
    // Hashing the Latin-1 bytes makes a character such as é count as one byte instead of its two
    // UTF-8 bytes.
    const std::string bytes = zun::tools::Utf8::toLatin1(pass);
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
    // The 20-byte SHA-1 digest becomes a 40-character hex string.
    return zun::tools::HexTools::toHexString(std::span<const uint8_t>(digest, SHA_DIGEST_LENGTH));
}

void EngineFrame::startGame(int64_t playerId) {
    // From now on requestExit asks the server for a logout instead of ending at once.
    loggedIn = true;
    // initEngine runs first because it starts the engine and fills ITEM_SLOTS, which the windows
    // built afterwards use.
    initEngine(loginName, playerId);
    auto engine = Kestavel::getEngine();
    KWContainer* root = KWContainer::getRoot();
    setToolTipLabel();
    addBagsChatAndRadar(*engine, *root);
    addWindows(*engine);
    listenOnRoot(*root);
    addWindowButtons(*engine);
    addBars(*engine);
    // Torches burn down only once the game runs.
    MAGIC_RELOAD_TIMER->addActionListener(this);
    // The magic timer reports here, while the torch timer drives TORCH_QUEUE directly.
    TORCH_TIMER->addActionListener(TORCH_QUEUE.get());
    // As a sub-loop, the frame's action() runs inside the game loop.
    if (gameLoop != nullptr) gameLoop->addSubLoop(this);
    root->repaint();
}

void EngineFrame::setToolTipLabel() {
    auto tooltip = std::make_shared<zun::gui::KWLabel>();
    tooltip->setBgColor(GUIConstants::TOOLTIP_BG_COLOR);
    tooltip->setFont(GUIConstants::arial_8());
    tooltip->setFgColor(GUIConstants::TOOLTIP_FG_COLOR);
    tooltip->setBorder(GUIConstants::TOOLTIP_BORDER());
    // A single label is shared by the pointer for every tooltip.
    zun::gui::KWPointer::getInstance()->setToolTipLabel(tooltip);
}

void EngineFrame::addBagsChatAndRadar(Kestavel& engine, KWContainer& root) {
    inventory = std::make_shared<Inventory>();
    hotItems = std::make_shared<HotItemBar>();
    keepForLife({inventory, hotItems});
    // The selector holds both the friends list and the channel list. actionPerformed shows one of
    // them at a time.
    CHAT_SELECTOR->setBorder(GUIConstants::PANEL_BORDER());
    CHAT_SELECTOR->setBgColor(0xFF66666Bu);
    CHAT_SELECTOR->setBounds(0, 650, 124, 118);
    root.add(CHAT_SELECTOR);
    CHAT_SELECTOR->add(VIPS);
    CHAT_SELECTOR->add(CHANNELS);

    // The chat and radar sit on the root, while the bags, hot items and window buttons sit on the
    // engine's component.
    root.add(CHAT);
    engine.add(CHAT_BUTTONS);
    auto radar = std::make_shared<RadarPanel>();
    keepForLife({radar});
    root.add(radar);
    engine.add(inventory);
    engine.add(hotItems);

    INVENTORY_BUTTON->setBounds(500, 50, 120, 24);
    INVENTORY_BUTTON->setBgColor(0);
    // F10, like clicking, toggles the inventory through actionPerformed.
    INVENTORY_BUTTON->setAccelerator(KWKeyEvent::KW_F10, "F10");
    INVENTORY_BUTTON->setToolTip("Inventory");
    INVENTORY_BUTTON->addActionListener(this);
    engine.add(INVENTORY_BUTTON);
}

void EngineFrame::addWindows(Kestavel& engine) {
    engine.add(HOT_MAGIC);
    engine.add(MAGIC_PANEL);
    engine.add(QUEST_PANEL);
    engine.add(QUEST_CONDITION_PANEL);
    engine.add(STAT_PANEL);
    equipment = std::make_shared<Equipment>();
    keepForLife({equipment});
    engine.add(equipment);
    engine.add(HITPOINTS_PANEL);
    engine.add(PRIM_PANEL);
    engine.add(SEC_PANEL);

    infoPanel = std::make_shared<InfoPanel>();
    // The information window is placed at the top-left corner.
    infoPanel->setPos(0, 0);
    engine.add(infoPanel);
    tradePanel = std::make_shared<trade::TradePanel>();
    engine.add(tradePanel);
    shopPanel = std::make_shared<shop::ShopPanel>();
    engine.add(shopPanel);
    dialogPanel = std::make_shared<shop::DialogPanel>();
    engine.add(dialogPanel);
    usePanel = std::make_shared<use::UsePanel>();
    engine.add(usePanel);
    statusPanel = std::make_shared<StatusPanel>();
    engine.add(statusPanel);
    // The equipment window was kept above. These six are kept together once all exist.
    keepForLife({infoPanel, tradePanel, shopPanel, dialogPanel, usePanel, statusPanel});
}

void EngineFrame::listenOnRoot(KWContainer& root) {
    root.addKeyListener(this);
    auto abortListener = std::make_shared<AbortListener>();
    keepForLife({abortListener});
    root.addMouseListener(abortListener.get());
}

void EngineFrame::addWindowButtons(Kestavel& engine) {
    struct Place {
        // A reference to the class-wide field is held, so the loop below configures the field's
        // own button.
        const std::shared_ptr<KWButton>& button;
        int32_t x, y, size, key;
        const char *keyName, *tip;
    };
    const Place places[] = {{CHANNELS_BUTTON, 1, 618, 32, 0, nullptr, "Chat Channels"},
                            {FRIENDS_BUTTON, 35, 618, 32, 0, nullptr, "Friends list"},
                            {MAGIC_BUTTON, 868, 51, 38, KWKeyEvent::KW_F6, "F6", "Spells"},
                            {QUEST_BUTTON, 906, 51, 38, KWKeyEvent::KW_F7, "F7", "Quest Log"},
                            {STAT_BUTTON, 944, 51, 38, KWKeyEvent::KW_F8, "F8", "Stats & Skills"},
                            {EQUIPMENT_BUTTON, 982, 51, 38, KWKeyEvent::KW_F9, "F9", "Equipment"}};
    for (const Place& p : places) {
        p.button->setBounds(p.x, p.y, p.size, p.size);
        // The two chat buttons have no key name and get no accelerator.
        if (p.keyName != nullptr) p.button->setAccelerator(p.key, p.keyName);
        p.button->setToolTip(std::string(p.tip));
        p.button->setBgColor(0x00FFFFFFu);
        // Every button reports to actionPerformed, which tells them apart by source pointer.
        p.button->addActionListener(this);
        engine.add(p.button);
    }
}

void EngineFrame::addBars(Kestavel& engine) {
    const int32_t barW = GUIConstants::RELOAD_BAR_BORDER_WIDTH(), barH = GUIConstants::RELOAD_BAR_BORDER_HEIGHT();
    AMMO_RELOAD_BAR->setToolTip(std::string("Ammo reload"));
    AMMO_RELOAD_BAR->setBgColor(0);
    AMMO_RELOAD_BAR->setFgColor(0xFF851C27u);
    AMMO_RELOAD_BAR->setBorder(GUIConstants::RELOAD_BAR_BORDER());
    // The ammo bar sits just above the spell bar, sharing the same x and border size.
    AMMO_RELOAD_BAR->setBounds(817, 50, barW, barH);
    MAGIC_RELOAD_BAR->setToolTip(std::string("Spell reload"));
    MAGIC_RELOAD_BAR->setBgColor(0);
    MAGIC_RELOAD_BAR->setFgColor(0xFF232368u);
    MAGIC_RELOAD_BAR->setBorder(GUIConstants::RELOAD_BAR_BORDER());
    MAGIC_RELOAD_BAR->setBounds(817, 64, barW, barH);
    KARMA_BAR->setToolTip(std::string("Karma effect"));
    KARMA_BAR->setBgColor(0);
    KARMA_BAR->setFont(GUIConstants::arial_6());
    KARMA_BAR->setFgColor(0x404BE3FFu);
    KARMA_BAR->setBorder(nullptr);
    // The karma bar has no border and uses a smaller font than the reload bars.
    KARMA_BAR->setBounds(220, 85, 79, 18);
    engine.add(AMMO_RELOAD_BAR);
    engine.add(MAGIC_RELOAD_BAR);
    engine.add(KARMA_BAR);
}

void EngineFrame::initEngine(const std::string& user, int64_t playerId) {
    auto engine = Kestavel::getEngine();
    if (auto player = engine->getPlayer()) {
        player->setName(user);
        player->login(playerId);
    } else {
        // Without a local player the engine is still set up, only unnamed.
        Logger::println("startGame: there is no local player to log in", Logger::ERROR);
    }
    engine->setFont(GUIConstants::SMS_FONT());
    // The map area is 1024 by 650. The chat selector added in addBagsChatAndRadar starts at y 650,
    // just below it.
    engine->setBounds(0, 0, 1024, 650);
    engine->addMouseListener(&MapMouseListener::getInstance());
    engine->addMouseMotionListener(&MapMouseListener::getInstance());
    engine->start();
    for (int16_t i = 0; i < static_cast<int16_t>(ITEM_SLOTS.size()); ++i) {
        // One view is made per equipment slot, bound to the player with the slot number as an
        // int16.
        ITEM_SLOTS[i] = std::make_shared<ItemSlot>(engine->getPlayer(), i);
        // Each view shows its slot's default picture until an item fills it.
        ITEM_SLOTS[i]->setFgBitmap(zun::kestavel::Player::DEFAULT_SLOT_GFX()[i]);
        keepForLife({ITEM_SLOTS[i]});
    }
    zun::kestavel::particles::ParticleMap::parseParticles();
}

void EngineFrame::keyPressed(int32_t keyCode, uint16_t) {
    // F11 toggles the screen buffer's info overlay and works even before there is a player.
    if (keyCode == KWKeyEvent::KW_F11) {
        zun::kestavel::ScreenBuffer::setDrawInfo(!zun::kestavel::ScreenBuffer::drawInfo());
        return;
    }
    auto player = Kestavel::getEngine()->getPlayer();
    if (!player) return;
    // F12 saves a screenshot only once a player exists.
    if (keyCode == KWKeyEvent::KW_F12) {
        saveScreenshot();
        return;
    }
    // Moves are rate-limited: a key press before nextMove is ignored.
    if (Map::now < nextMove) return;
    // The wait between moves is 1 divided by the player's speed; a speed of 0.5 gives a step of 2.
    const double step = 1.0 / static_cast<double>(player->getSpeed());
    nextMove = saturatedAdd(Map::now, zun::tools::Convert::toLong(step));
    int16_t x = player->getXIndex(), z = player->getZIndex();
    // Up and down change z, left and right change x, each by one tile.
    if (keyCode == KWKeyEvent::KW_UP) --z;
    else if (keyCode == KWKeyEvent::KW_DOWN) ++z;
    else if (keyCode == KWKeyEvent::KW_LEFT) --x;
    else if (keyCode == KWKeyEvent::KW_RIGHT) ++x;
    else return;
    setPos(x, z);
}

// Adds without wrapping. For example, now = max-1 with step 5 gives max, so nextMove never turns
// negative.
int64_t EngineFrame::saturatedAdd(int64_t now, int64_t step) {
    int64_t sum;
    if (__builtin_add_overflow(now, step, &sum))
        return step > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return sum;
}

void EngineFrame::setPos(int16_t x, int16_t z) {
    auto player = Kestavel::getEngine()->getPlayer();
    if (!player) return;
    const int16_t w = player->getWIndex();
    // The step is checked for collision. A refused step sends nothing and leaves the karma bar and
    // the windows as they were.
    if (!player->setPos(w, x, z, CHECK_COLLISION)) return;
    if (sed != nullptr) {
        try {
            // The server gets the player's indices and height after the move. A failing send is
            // only logged.
            sed->gotoPos(w, player->getXIndex(), player->getZIndex(), player->getY());
        } catch (const std::exception& e) {
            Logger::println(e);
        }
    }
    if (auto map = quilmar::core::World::getWorld().getMap(w)) {
        // The karma bar shows the tile's highest karma against the player's good karma, for
        // example "40/25", and fills to the tile's value.
        const int32_t k = map->getMaxKarmaValue(x, z);
        KARMA_BAR->setText(std::to_string(k) + "/" + std::to_string(player->getGoodKarma()));
        KARMA_BAR->setValue(k);
    }
    // The information window closes when its object is left more than 15 tiles behind.
    if (infoPanel && infoPanel->isVisible() && infoPanel->getItem() &&
        player->calcDistance(*infoPanel->getItem()) > 15.0f) {
        infoPanel->setVisible(false);
        SlotMouseListener::unselectOldItem();
    }
    // A step ends an open trade.
    if (tradePanel && tradePanel->isVisible()) tradePanel->cancelByMyself();
}

std::string EngineFrame::screenshotName(int64_t engineTime) {
    // engineTime is in milliseconds and is read as seconds since the epoch in local time.
    std::time_t seconds = static_cast<std::time_t>(engineTime / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    // The name is "screenshot_", then day, month and four-digit year, an underscore, hour, minute
    // and second, then ".tga".
    return "screenshot_" + twoDigits(local.tm_mday) + twoDigits(local.tm_mon + 1) + std::to_string(local.tm_year + 1900) +
           "_" + twoDigits(local.tm_hour) + twoDigits(local.tm_min) + twoDigits(local.tm_sec) + ".tga";
}

std::string EngineFrame::freeScreenshotPath(const std::string& folder, int64_t engineTime) {
    const std::string name = screenshotName(engineTime);
    // The stem drops the four characters of ".tga" so that a counter can be inserted before the
    // extension.
    const std::string stem = name.substr(0, name.size() - 4);
    std::string path = folder + name;
    std::error_code error;
    // A taken name becomes stem_2, stem_3 and so on up to stem_999. symlink_status counts even a
    // dangling link as taken. After 999 the last candidate is returned.
    for (int n = 2; n < 1000 && std::filesystem::exists(std::filesystem::symlink_status(path, error)); ++n)
        path = folder + stem + "_" + std::to_string(n) + ".tga";
    return path;
}

void EngineFrame::saveScreenshot() {
    KWContainer* root = KWContainer::getRoot();
    // Without a root or a screen buffer there is nothing to capture.
    if (root == nullptr || root->getScreenBuffer() == nullptr) return;
    saveScreenshot(root->getScreenBuffer()->sdlSurfacePtr, quilmar::core::constants::IOConstants::SCREENSHOTS_PATH(),
                   Map::now);
}

bool EngineFrame::saveScreenshot(SDL_Surface* surface, const std::string& folder, int64_t engineTime) {
    std::error_code error;
    // The reason of a folder that cannot be made is its own, not the missing
    // folder's that opening the file would then give.
    if (!std::filesystem::exists(folder, error) && !std::filesystem::create_directory(folder, error) && error) {
        Logger::println("quilmar::client::EngineFrame::saveScreenshot() failed: could not create folder " + folder +
                            ": " + error.message(),
                        Logger::ERROR);
        return false;
    }
    const std::string path = freeScreenshotPath(folder, engineTime);
    // A failed TGA write returns false; the SDL wrapper is left to report it.
    if (!quilmar::sdl::SDLWrapper::saveTGAImage(surface, path)) return false;
    Logger::println("     saving screenshot: " + path, Logger::INFO);
    return true;
}

void EngineFrame::actionPerformed(zun::gui::event::KWActionEvent& event) {
    const void* source = event.getSource();
    auto player = Kestavel::getEngine()->getPlayer();
    // A reload bar shows the seconds left as missing parts of its maximum.
    auto reload = [&](KWBar& bar, int64_t readyAt) {
        // The bar's maximum is the reload time in whole seconds, as set by setAmmoReloadTime.
        const int32_t m = bar.getMaximum();
        if (readyAt > Map::now) {
            // The gap is taken in unsigned arithmetic, then narrowed to int32 milliseconds.
            const int32_t left = static_cast<int32_t>(static_cast<uint64_t>(readyAt) - static_cast<uint64_t>(Map::now));
            // With a maximum of 5 and 2300 ms left, the bar shows 5 - 2 = 3. The lambda answers
            // true only once the reload is over.
            bar.setValue(m - left / 1000);
            return false;
        }
        bar.setValue(m);
        return true;
    };
    if (source == MAGIC_RELOAD_TIMER.get()) {
        if (player) reload(*MAGIC_RELOAD_BAR, player->getNextSpell());
        return;
    }
    if (source == AMMO_RELOAD_TIMER.get()) {
        // When the reload is over, the ammo timer stops reporting here and the attack button
        // disabled by a shot is enabled again. The magic timer keeps reporting.
        if (player && reload(*AMMO_RELOAD_BAR, player->getNextShot())) {
            AMMO_RELOAD_TIMER->removeActionListener(this);
            ButtonPanel::enableAttackButton(true);
        }
        return;
    }
    if (source == FRIENDS_BUTTON.get() || source == CHANNELS_BUTTON.get()) {
        // Each chat button shows its own list and hides the other one.
        const bool friends = source == FRIENDS_BUTTON.get();
        if (VIPS) VIPS->setVisible(friends);
        if (CHANNELS) CHANNELS->setVisible(!friends);
        CHAT_SELECTOR->repaint();
        return;
    }
    if (source == INVENTORY_BUTTON.get()) {
        if (inventory) inventory->setVisible(!inventory->isVisible());
        return;
    }
    // Any other source, such as a window button, first closes the quest condition window.
    if (QUEST_CONDITION_PANEL) QUEST_CONDITION_PANEL->close();
    // The right-hand column shows one of its four windows at a time.
    const std::pair<const KWButton*, zun::gui::KWComponent*> column[] = {
        {MAGIC_BUTTON.get(), MAGIC_PANEL.get()},
        {QUEST_BUTTON.get(), QUEST_PANEL.get()},
        {STAT_BUTTON.get(), STAT_PANEL.get()},
        {EQUIPMENT_BUTTON.get(), equipment.get()}};
    zun::gui::KWComponent* chosen = nullptr;
    for (const auto& [button, window] : column)
        if (source == button) chosen = window;
    if (chosen == nullptr) return;
    // Clicking the button of the window that is open closes it. Clicking any other column button
    // opens that window and hides the other three.
    const bool open = !chosen->isVisible();
    for (const auto& entry : column)
        if (entry.second != nullptr && entry.second != chosen) entry.second->setVisible(false);
    chosen->setVisible(open);
    // Quest data is requested only when the quest window opens, never when it closes.
    if (open && chosen == QUEST_PANEL.get() && sed != nullptr) {
        try {
            sed->requestQuestUpdate();
        } catch (const std::exception& e) {
            Logger::println(e);
        }
    }
}

// The static call reaches the frame through getInstance. actionPerformed removes the listener
// again when the reload is over.
void EngineFrame::startAmmoTimer() { AMMO_RELOAD_TIMER->addActionListener(&getInstance()); }

// The maximum is in whole seconds; prepareShot passes the reload time in ms divided by 1000.
void EngineFrame::setAmmoReloadTime(int32_t seconds) { AMMO_RELOAD_BAR->setMaximum(seconds); }

// Runs inside the game loop as a sub-loop from startGame onward.
void EngineFrame::action() {
    // Typing goes to the current chat tab unless the trade window wants it.
    if (!(tradePanel && tradePanel->isVisible()) && CHAT_BUTTONS) {
        // Focus returns to the current chat channel on each pass, except while the trade window is
        // visible.
        if (auto channel = CHAT_BUTTONS->getCurrentChannel()) channel->getFocus();
    }
    // The options window is repainted on every pass.
    OPTIONS_PANEL->repaint();
}

}  // namespace quilmar::client
