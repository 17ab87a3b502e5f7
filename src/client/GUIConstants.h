#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zun::image {
class Bitmap;
}
namespace zun::gui {
class KWComponentAttributes;
class KWFont;
}  // namespace zun::gui
namespace zun::gui::border {
class KWBitmapBorder;
class KWBorder;
class KWBorderSet;
class KWLineBorder;
}  // namespace zun::gui::border

namespace quilmar::client {

// The client's theme table: borders, images, fonts, colours and bar sizes that
// every panel takes its look from. Built once, on the first use of any member,
// by loading the images of the theme folder; never changed afterwards.
class GUIConstants {
public:
    using BitmapPtr = std::shared_ptr<zun::image::Bitmap>;
    using BorderPtr = std::shared_ptr<zun::gui::border::KWBorder>;
    using FontPtr = std::shared_ptr<zun::gui::KWFont>;

    GUIConstants() = default;

    // ---- Borders -------------------------------------------------------------
    static BorderPtr PANEL_BORDER();
    static BorderPtr STRUCTURE_BAR_BORDER();
    static BorderPtr CAPACITY_BAR_BORDER();
    static BorderPtr RELOAD_BAR_BORDER();
    static BorderPtr EXP_BAR_BORDER();
    static BorderPtr ALLEXP_BAR_BORDER();
    static BorderPtr VOLUME_BAR_BORDER();
    static BorderPtr BUTTON_BORDER();
    static BorderPtr BLACK_LINE_BORDER();
    static BorderPtr CONDITION_BORDER();
    static BorderPtr BORDER_MONEY();
    static BorderPtr CHAT_ADD_VIP_BORDER();
    static BorderPtr CHAT_INPUT_BORDER();
    static BorderPtr CHAT_BUTTONS_BORDER();
    static BorderPtr TOOLTIP_BORDER();
    static BorderPtr LOGIN_INPUT_BORDER();

    // ---- Bar sizes, from the overlay images ----------------------------------
    static int32_t STRUCTURE_BAR_BORDER_WIDTH();
    static int32_t STRUCTURE_BAR_BORDER_HEIGHT();
    static int32_t RELOAD_BAR_BORDER_WIDTH();
    static int32_t RELOAD_BAR_BORDER_HEIGHT();
    static int32_t EXP_BAR_BORDER_WIDTH();
    static int32_t EXP_BAR_BORDER_HEIGHT();
    static int32_t ALLEXP_BAR_BORDER_WIDTH();
    static int32_t ALLEXP_BAR_BORDER_HEIGHT();

    // ---- Images ----------------------------------------------------------------
    static BitmapPtr SEPARATOR_LARGE();
    static BitmapPtr SEPARATOR_INFO();
    static BitmapPtr CLOSE_GFX();
    static BitmapPtr CLOSE_GFX_SMALL();
    static BitmapPtr INFO_GFX();
    static BitmapPtr MONEY();
    static BitmapPtr BUTTON_BG_GREEN();
    static BitmapPtr BUTTON_BG_ORANGE();
    static BitmapPtr BUTTON_CANCEL();
    static BitmapPtr BUTTON_HANDSHAKE();
    static BitmapPtr BUTTON_REPAIR();
    static BitmapPtr BUTTON_IDENTIFY();
    static BitmapPtr BUTTON_MONEY();
    static BitmapPtr BUTTON_USE();
    static BitmapPtr BUTTON_INVENTORY();
    static BitmapPtr BUTTON_TALK();
    static BitmapPtr BUTTON_EAT();
    static BitmapPtr BUTTON_LIGHT();
    static BitmapPtr BUTTON_ATTACK();
    static BitmapPtr BUTTON_FRIENDS();
    static BitmapPtr BUTTON_FRIENDS_SMALL();
    static BitmapPtr BUTTON_CHANNELS();
    static BitmapPtr CLEARSLOT();
    static BitmapPtr BG_BUTTON_BLUE();
    static BitmapPtr BG_BUTTON_RED();
    static BitmapPtr BUTTON_DISABLED();
    static BitmapPtr WARNING();
    static BitmapPtr HP_BACKGROUND_KARMA();
    static BitmapPtr HP_OVERLAY_KARMA();
    static BitmapPtr HP_BACKGROUND();
    static BitmapPtr HP_OVERLAY();
    static BitmapPtr LOGIN_BACKGROUND();
    static BitmapPtr IN_BATTLE();

    // ---- Fonts and attributes ----------------------------------------------------
    static FontPtr arial_6();
    static FontPtr arial_8();
    static FontPtr arial_10();
    static FontPtr SMS_FONT();
    static std::shared_ptr<zun::gui::KWComponentAttributes> HP_PRESSED_ATTRIBS();

    // ---- Colours and sizes ---------------------------------------------------------
    static constexpr uint32_t STRUCTURE_BAR_FG_COLOR = 0xFF006000;
    // The hit-point panels' bars, one per body region (x, y, width, height), as a
    // front view of a body: the right limbs on the viewer's left.
    static constexpr int32_t HITPOINT_ZONE_BOUNDS[6][4] = {{30, 4, 39, 13}, {10, 20, 79, 13}, {52, 36, 39, 13},
                                                           {8, 36, 39, 13}, {52, 52, 39, 13}, {8, 52, 39, 13}};
    static constexpr uint32_t CAPACITY_BAR_COLOR = 0xFF729A99;
    static constexpr uint32_t VOLUME_BAR_COLOR = 0xFF729A99;
    static constexpr uint32_t PANEL_BGCOLOR = 0x897B7D89;
    static constexpr uint32_t SLOT_BGCOLOR = 0x9D333333;
    static constexpr uint32_t SLOT_SELECTED_BGCOLOR = 0x9D336633;
    static constexpr uint32_t SLOT_NOT_FREE_BGCOLOR = 0x9D660000;
    static constexpr uint32_t CHAT_CHANNELS_BG_COLOR = 0xFF66666B;
    static constexpr uint32_t CHAT_CHANNELS_FG_COLOR = 0xFFFFFFFF;
    static constexpr uint32_t CHAT_ADD_VIP_BG_COLOR = 0xFFE5E6EC;
    static constexpr uint32_t CHAT_ADD_VIP_FG_COLOR = 0xFF000000;
    static constexpr uint32_t CHAT_INPUT_BG_COLOR = 0xFFE5E6EC;
    static constexpr uint32_t CHAT_INPUT_FG_COLOR = 0xFF000000;
    static constexpr uint32_t CHAT_BUTTONS_BG_COLOR = 0x897B7D89;
    static constexpr uint32_t CHAT_BUTTON_BG_COLOR = 0xFF66666B;
    static constexpr uint32_t CHAT_BUTTON_FG_COLOR = 0xFF000000;
    static constexpr uint32_t CHAT_CHANNEL_BG_COLOR = 0xFF66666B;
    static constexpr uint32_t CHAT_CHANNEL_FG_COLOR = 0xFFFFFFFF;
    static constexpr uint32_t CHAT_CHANNEL_SELECTED = 0xFFD7D8DB;
    static constexpr int32_t HP_SMALL_BAR_WIDTH = 39;
    static constexpr int32_t HP_BIG_BAR_WIDTH = 79;
    static constexpr int32_t HP_BAR_HEIGHT = 13;
    static constexpr uint32_t HP_BAR_BG_COLOR = 0;
    static constexpr uint32_t HP_BAR_FG_COLOR = 0xFF851C27;
    static constexpr uint32_t HP_BAR_MANA_COLOR = 0xFF232368;
    static constexpr uint32_t HP_BAR_KARMA_COLOR = 0xFF751B72;
    static constexpr uint32_t TOOLTIP_BG_COLOR = 0xFF808080;
    static constexpr uint32_t TOOLTIP_FG_COLOR = 0xFF303030;
    static constexpr uint32_t LOGIN_INPUT_BG_COLOR = 0xFF6C5A34;
    static constexpr uint32_t LOGIN_INPUT_FG_COLOR = 0xFF650000;

    // ---- Theme files ---------------------------------------------------------------
    // Every image file the client loads from the theme folder, as paths below
    // it ("borders/eckeliob.png", ...): the table's own images and the four
    // window buttons of the game screen.
    static const std::vector<std::string>& themeFiles();
    // Logs an ERROR line naming each theme image that is missing, not a
    // regular file or refused by the picture loader; true when every one loads.
    // Pictures it decodes are kept for the table and themeImage, which take
    // them instead of decoding them again.
    static bool checkTheme();
    // The picture at the path below the theme folder, as IO::readImage(path,
    // true) gives it: the one checkTheme decoded when it holds it, else loaded.
    static BitmapPtr themeImage(const std::string& file);

    // Forgets the table, so the next use loads it again (tests only).
    static void resetForTests();

    // The loaded table (implementation detail of the members above).
    struct Table;

private:
    static const Table& table();
};

}  // namespace quilmar::client
