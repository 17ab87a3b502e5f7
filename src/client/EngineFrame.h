#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

#include "gui/KWContainer.h"
#include "gui/event/KWActionListener.h"
#include "gui/event/KWKeyListener.h"
#include "kestavel/SubLoopInterface.h"

struct SDL_Surface;

namespace zun::gui {
class KWBar;
class KWButton;
class KWTimer;
}  // namespace zun::gui
namespace zun::kestavel {
class GameLoop;
class Kestavel;
class Item;
class Player;
}  // namespace zun::kestavel
namespace zun::network::client {
class NetworkClient;
class ServerEventDispatcher;
}  // namespace zun::network::client

namespace quilmar::client {

class ContainerPanel;
class Equipment;
class ExceptionPrinter;
class HotItemBar;
class InfoPanel;
class Inventory;
class ItemSlot;
class MessageBox;
class PlayerHitpointsPanel;
class SlotMouseListener;
class StatusPanel;
class TorchQueue;
namespace chat {
class ChannelsPanel;
class ChatButtons;
class ChatContainer;
class VIPChannelPanel;
}  // namespace chat
namespace login {
class LoginDialog;
}
namespace magic {
class HotMagicBar;
class MagicPanel;
}  // namespace magic
namespace options {
class OptionsPanel;
}
namespace quest {
class QuestConditionPanel;
class QuestPanel;
}  // namespace quest
namespace shop {
class DialogPanel;
class ShopPanel;
}  // namespace shop
namespace stat {
class StatPanel;
}
namespace trade {
class TradePanel;
}
namespace use {
class UsePanel;
}

// The application object: builds the first screen and runs the game loop, logs
// in, builds the game screen, walks the player by the arrow keys and saves
// screenshots. Its class-wide fields hold the connection's request writer, the
// logged-in flag and the panels of the client.
class EngineFrame : public zun::gui::event::KWKeyListener,
                    public zun::gui::event::KWActionListener,
                    public zun::kestavel::SubLoopInterface {
public:
    static constexpr int32_t PANEL_X = 814;
    static constexpr int32_t PANEL_Y = 90;
    static constexpr int32_t PANEL_WIDTH = 206;
    static constexpr bool CHECK_COLLISION = true;
    // The server's port.
    static constexpr int32_t PORT = 8191;
    // How long the logout that a signal asked for is awaited (monotonic clock).
    static constexpr int64_t SIGNAL_LOGOUT_WAIT_MS = 5000;

    // ---- Class-wide state ------------------------------------------------------
    static inline bool loggedIn = false;
    static inline zun::network::client::ServerEventDispatcher* sed = nullptr;
    // Earliest engine time (ms) at which the next walking step may start.
    static inline int64_t nextMove = 0;
    static inline zun::kestavel::GameLoop* gameLoop = nullptr;

    // ---- Class-wide panels and controls (made with the application object) ------
    static inline std::shared_ptr<zun::gui::KWButton> INVENTORY_BUTTON;
    static inline std::shared_ptr<magic::HotMagicBar> HOT_MAGIC;
    static inline std::shared_ptr<zun::gui::KWButton> EQUIPMENT_BUTTON;
    static inline std::shared_ptr<zun::gui::KWButton> STAT_BUTTON;
    static inline std::shared_ptr<zun::gui::KWButton> MAGIC_BUTTON;
    static inline std::shared_ptr<zun::gui::KWButton> QUEST_BUTTON;
    static inline std::shared_ptr<zun::gui::KWButton> CHANNELS_BUTTON;
    static inline std::shared_ptr<zun::gui::KWButton> FRIENDS_BUTTON;
    // The two container windows.
    static inline std::shared_ptr<ContainerPanel> PRIM_PANEL;
    static inline std::shared_ptr<ContainerPanel> SEC_PANEL;
    // The mouse listener shared by every item slot.
    static inline std::shared_ptr<SlotMouseListener> SML;
    static inline std::shared_ptr<zun::gui::KWContainer> CHAT_SELECTOR;
    static inline std::shared_ptr<chat::ChannelsPanel> CHANNELS;
    static inline std::shared_ptr<chat::ChatContainer> CHAT;
    static inline std::shared_ptr<chat::ChatButtons> CHAT_BUTTONS;
    static inline std::shared_ptr<chat::VIPChannelPanel> VIPS;
    // The views of the player's 13 character slots, made by initEngine.
    static inline std::array<std::shared_ptr<ItemSlot>, 13> ITEM_SLOTS;
    static inline std::shared_ptr<stat::StatPanel> STAT_PANEL;
    static inline std::shared_ptr<magic::MagicPanel> MAGIC_PANEL;
    static inline std::shared_ptr<quest::QuestPanel> QUEST_PANEL;
    static inline std::shared_ptr<quest::QuestConditionPanel> QUEST_CONDITION_PANEL;
    static inline std::shared_ptr<PlayerHitpointsPanel> HITPOINTS_PANEL;
    static inline std::shared_ptr<options::OptionsPanel> OPTIONS_PANEL;
    static inline std::shared_ptr<login::LoginDialog> LOGIN_PANEL;
    static inline std::shared_ptr<MessageBox> MESSAGE_BOX;
    static inline std::shared_ptr<zun::gui::KWBar> MAGIC_RELOAD_BAR;
    static inline std::shared_ptr<zun::gui::KWBar> AMMO_RELOAD_BAR;
    static inline std::shared_ptr<zun::gui::KWBar> KARMA_BAR;
    static inline std::shared_ptr<zun::gui::KWTimer> MAGIC_RELOAD_TIMER;
    static inline std::shared_ptr<zun::gui::KWTimer> AMMO_RELOAD_TIMER;
    static inline std::shared_ptr<zun::gui::KWTimer> TORCH_TIMER;
    // The lit torches, burnt down by TORCH_TIMER.
    static inline std::shared_ptr<TorchQueue> TORCH_QUEUE;
    // Made by startGame.
    static inline std::shared_ptr<Inventory> inventory;
    static inline std::shared_ptr<HotItemBar> hotItems;
    static inline std::shared_ptr<Equipment> equipment;
    static inline std::shared_ptr<InfoPanel> infoPanel;
    static inline std::shared_ptr<trade::TradePanel> tradePanel;
    static inline std::shared_ptr<shop::ShopPanel> shopPanel;
    static inline std::shared_ptr<shop::DialogPanel> dialogPanel;
    static inline std::shared_ptr<use::UsePanel> usePanel;
    static inline std::shared_ptr<StatusPanel> statusPanel;

    // The single application object, made on the first call: it installs the
    // client's error stream and creates the class-wide panels.
    static EngineFrame& getInstance();

    static const std::shared_ptr<magic::MagicPanel>& getMagicPanel() { return MAGIC_PANEL; }

    // The engine's player; null before the engine or its player exists.
    static std::shared_ptr<zun::kestavel::Player> localPlayer();
    // Whether the object is the engine's player.
    static bool isLocalPlayer(const zun::kestavel::Item* item);
    // Shows the text on the status line in a colour of the status panel (1: white);
    // nothing before the panel exists or without a text.
    static void showStatus(const std::optional<std::string>& text, int32_t colour = 1);

    // ---- Item views upkeep: keep every view of an item consistent -------------------
    // Takes an object out of the client and out of every view that shows it.
    static void removeItem(const std::shared_ptr<zun::kestavel::Item>& item);
    // Clears the views of the item's current place and takes it out of that place.
    static void clearAtCurrentPosition(const std::shared_ptr<zun::kestavel::Item>& item);
    // Shows the item's new quantity in the view of its slot.
    static void updateMenge(const std::shared_ptr<zun::kestavel::Item>& item);
    // Closes a container, and every container inside it, in every window.
    static void closeContainer(const std::shared_ptr<zun::kestavel::Item>& container);
    static void updateStructurePoints(const std::shared_ptr<zun::kestavel::Item>& item, int16_t points);
    // Shows the player's money in the equipment and shop windows.
    static void updateMoney();
    // The same after a purchase of `name` for `amount`.
    static void updateMoney(int32_t amount, const std::string& name);
    // Asks the server to stop attacking and forgets the opponent.
    static void stopAttack();
    // Called after an item left its owner.
    static void closeLootContainer(const std::shared_ptr<zun::kestavel::Item>& owner);
    // Closes the shop, trade, dialogue and quest condition windows before one of them opens.
    static void hideOverlappingPanels();

    // The ammunition reload bar follows the player's next shot until it is ready.
    static void startAmmoTimer();
    // The ammunition reload bar's maximum (reload time in seconds).
    static void setAmmoReloadTime(int32_t seconds);
    // Logs "Und wir sind raus" and ends the process with code 0.
    [[noreturn]] static void exit();
    // The options window's "Exit": ends at once before login or when no live
    // connection is left; otherwise asks the server for a logout, whose answer decides.
    static void requestExit();
    // SIGINT and SIGTERM: as "Exit"; another one while that logout is awaited ends at once.
    static void terminationRequested();
    // Every game-loop iteration: ends the program, saying why, once a signal's
    // logout has gone unanswered for SIGNAL_LOGOUT_WAIT_MS; reads the clock only
    // while such a logout is awaited.
    static void checkSignalLogout();
    // The server refused the logout: ends the program, saying why, when a signal
    // asked for it; otherwise it changes nothing.
    static void logoutRefused();
    // The connection is gone: ends the program when a signal asked it to end,
    // as nobody is left to answer that logout; otherwise it changes nothing.
    static void connectionLost();

    // Reads the world, builds the first screen (login window, engine view,
    // hidden options window) and runs the game loop; never returns.
    [[noreturn]] virtual void go();
    // Marks the client logged in and builds the game screen.
    virtual void startGame(int64_t playerId);
    // The stored command-line user name and password win over the arguments;
    // with address, name and password present, connects, else ends with -1.
    virtual void login(const std::string& user, const std::string& pass);
    virtual void setIP(std::optional<std::string> ip);
    virtual void setUsername(std::optional<std::string> username);
    virtual void setPassword(std::optional<std::string> password);
    // The game-screen keys: F11 statistics, F12 screenshot, paced arrow steps.
    void keyPressed(int32_t keyCode, uint16_t ch) override;
    // The game screen's buttons and timers.
    void actionPerformed(zun::gui::event::KWActionEvent& event) override;
    // Once per game-loop iteration after login: repaints the options window.
    void action() override;

    // Opens the connection on PORT (or the "server.port" setting), registers the
    // event listener, hands the connection to the game loop and sends the login
    // request with the password's digest. Failures show the message box. A
    // connection replaced by a new attempt is closed.
    void connect(const std::string& ip, const std::string& user, const std::string& pass);
    // One walking step to tile (x, z) of the player's map.
    void setPos(int16_t x, int16_t z);
    // Writes the screen into screenshots/ as a TGA file named by the engine clock.
    void saveScreenshot();

    // The SHA-1 digest of the password's ISO-8859-1 bytes as 40 upper-case hex digits.
    static std::string passwordDigest(const std::string& password);
    // "screenshot_DDMMYYYY_HHMMSS.tga" for the engine time (ms) in local time.
    static std::string screenshotName(int64_t engineTime);
    // The folder and screenshotName, or, when that file exists (two pictures in
    // one second), the same with "_2", "_3" ... before ".tga": no earlier picture is overwritten.
    static std::string freeScreenshotPath(const std::string& folder, int64_t engineTime);
    // Writes the surface into the folder, created when missing, under the free
    // screenshot name; false, with an ERROR line giving the system's reason, when either fails.
    static bool saveScreenshot(SDL_Surface* surface, const std::string& folder, int64_t engineTime);
    // now + step, held to the 64-bit range instead of overflowing.
    static int64_t saturatedAdd(int64_t now, int64_t step);

    const std::optional<std::string>& getIP() const { return ip; }
    const std::optional<std::string>& getUsername() const { return username; }
    const std::shared_ptr<zun::network::client::NetworkClient>& getClient() const { return client; }

private:
    EngineFrame();
    // Keeps the objects alive until the process ends.
    static void keepForLife(std::initializer_list<std::shared_ptr<void>> objects);
    // Places the engine view and the local player for the game.
    void initEngine(const std::string& user, int64_t playerId);
    // The steps of startGame after initEngine, in this order; the order of the
    // adds is the order in which the children are painted.
    void setToolTipLabel();
    // Bags, chat, radar and the inventory button.
    void addBagsChatAndRadar(zun::kestavel::Kestavel& engine, zun::gui::KWContainer& root);
    // The windows over the map: spells, quests, stats, equipment, hit points,
    // containers, information, trade, shop, dialogue, use and status.
    void addWindows(zun::kestavel::Kestavel& engine);
    // The root's key listener (this) and the listener that ends a stray drag.
    void listenOnRoot(zun::gui::KWContainer& root);
    // The chat list and window buttons at their places, with their keys and tips.
    void addWindowButtons(zun::kestavel::Kestavel& engine);
    // The ammo and spell reload bars and the karma bar.
    void addBars(zun::kestavel::Kestavel& engine);

    std::optional<std::string> ip;
    std::optional<std::string> username;
    std::optional<std::string> password;
    // The user name sent with the last login request.
    std::string loginName;
    std::shared_ptr<zun::network::client::NetworkClient> client;
    std::unique_ptr<ExceptionPrinter> errorStream;
};

}  // namespace quilmar::client
