/*
 * Loads the client's theme pictures, borders and fonts once into a lazily built Table and hands
 * them out through static accessors. checkTheme walks every file that themeFiles lists and logs
 * missing or unreadable ones. It keeps the decoded surfaces by absolute path, so that themeImage
 * later converts a kept surface instead of reading the file again; each kept picture is taken
 * once. If the theme is incomplete or the table already exists, the kept pictures are freed at
 * once. resetForTests frees them, unloads the table's bitmaps and drops the table, so the next
 * accessor rebuilds it.
 */
#include "client/GUIConstants.h"

#include <array>
#include <filesystem>
#include <map>
#include <system_error>

#include "core/constants/IOConstants.h"
#include "gui/KWComponentAttributes.h"
#include "gui/KWFont.h"
#include "gui/border/KWBitmapBorder.h"
#include "gui/border/KWBorderFactory.h"
#include "gui/border/KWBorderSet.h"
#include "gui/border/KWLineBorder.h"
#include "image/Bitmap.h"
#include "kestavel/IO.h"
#include "sdl/SDLWrapper.h"
#include "tools/Logger.h"

namespace quilmar::client {

using zun::gui::KWComponentAttributes;
using zun::gui::KWFont;
using zun::gui::border::KWBorderFactory;
using zun::gui::border::KWBorderSet;
using zun::tools::Logger;

namespace {

// The one-image border sets: folder, file; each carries its overlay in the
// NORTH_WEST place.
struct OverlaySpec {
    // Folder below the theme path.
    const char* folder;
    // File name inside that folder.
    const char* file;
};
// Entry i fills border set i + 1 of the Table, so this order decides which border each overlay
// belongs to: structure, capacity, reload, exp, sum-exp, volume, and last the button set.
constexpr std::array<OverlaySpec, 7> OVERLAYS{{{"equipment", "structureOverlay.png"},
                                                {"equipment", "capacityOverlay.png"},
                                                {"borders", "reload.png"},
                                                {"borders", "exp.png"},
                                                {"borders", "sum-exp.png"},
                                                {"borders", "volumeOverlay.png"},
                                                {"buttons", "rand.png"}}};

// The panel frame, in load order, with its place in the set.
struct FrameSpec {
    // File name in the borders folder.
    const char* file;
    // KWBorderSet place the piece fills.
    int32_t position;
};
// Each frame piece goes to sets[0] at its own place; the panel border built from that set has
// insets of 5 on every side.
constexpr std::array<FrameSpec, 8> PANEL_FRAME{{{"eckeliob.png", KWBorderSet::NORTH_WEST},
                                                 {"randoben.png", KWBorderSet::NORTH},
                                                 {"eckereob.png", KWBorderSet::NORTH_EAST},
                                                 {"randrechts.png", KWBorderSet::EAST},
                                                 {"eckereun.png", KWBorderSet::SOUTH_EAST},
                                                 {"randunten.png", KWBorderSet::SOUTH},
                                                 {"eckeliun.png", KWBorderSet::SOUTH_WEST},
                                                 {"randlinks.png", KWBorderSet::WEST}}};

// The images of the table, in load order (index = Image below).
constexpr std::array<OverlaySpec, 33> IMAGES{{{"window", "separatorLarge.png"},
                                              {"window", "infoSeparator.png"},
                                              {"window", "close.png"},
                                              {"window", "close_small.png"},
                                              {"buttons", "info.png"},
                                              {"labels", "money.png"},
                                              {"buttons", "bg_green.png"},
                                              {"buttons", "bg_orange.png"},
                                              {"buttons", "cancel.png"},
                                              {"buttons", "shakehands.png"},
                                              {"buttons", "repair.png"},
                                              {"buttons", "identify.png"},
                                              {"buttons", "money.png"},
                                              {"buttons", "use.png"},
                                              {"buttons", "inventory.png"},
                                              {"buttons", "talk.png"},
                                              {"buttons", "eat.png"},
                                              {"buttons", "torch.png"},
                                              {"buttons", "attack.png"},
                                              {"buttons", "friends.png"},
                                              {"buttons", "friends_small.png"},
                                              {"buttons", "channels.png"},
                                              {"buttons", "clearslot.png"},
                                              {"buttons", "bg_blue.png"},
                                              {"buttons", "bg_red.png"},
                                              {"buttons", "disabled.png"},
                                              {"window", "warning.png"},
                                              {"hitpoints", "schattenMitKarma.png"},
                                              {"hitpoints", "overlayMitKarma.png"},
                                              {"hitpoints", "schatten.png"},
                                              {"hitpoints", "overlay.png"},
                                              {"backgrounds", "login.jpg"},
                                              {"buttons", "in_battle.png"}}};

// Indexes images and must match IMAGES entry for entry. The static_assert checks only the count,
// so reordering one list without the other would hand out other pictures under these names.
enum Image : size_t {
    SEPARATOR_LARGE, SEPARATOR_INFO, CLOSE_GFX, CLOSE_GFX_SMALL, INFO_GFX, MONEY, BUTTON_BG_GREEN, BUTTON_BG_ORANGE,
    BUTTON_CANCEL, BUTTON_HANDSHAKE, BUTTON_REPAIR, BUTTON_IDENTIFY, BUTTON_MONEY, BUTTON_USE, BUTTON_INVENTORY,
    BUTTON_TALK, BUTTON_EAT, BUTTON_LIGHT, BUTTON_ATTACK, BUTTON_FRIENDS, BUTTON_FRIENDS_SMALL, BUTTON_CHANNELS,
    CLEARSLOT, BG_BUTTON_BLUE, BG_BUTTON_RED, BUTTON_DISABLED, WARNING, HP_BACKGROUND_KARMA, HP_OVERLAY_KARMA,
    HP_BACKGROUND, HP_OVERLAY, LOGIN_BACKGROUND, IN_BATTLE, IMAGE_COUNT
};
static_assert(IMAGE_COUNT == IMAGES.size());

// The window buttons of the game screen, loaded by the application object.
constexpr std::array<const char*, 4> WINDOW_BUTTONS{"equipment.png", "stats.png", "spells.png", "quests.png"};

// Pictures decoded by checkTheme and not yet taken, by absolute path: the
// table and the window buttons take them instead of decoding them again.
std::map<std::string, SDL_Surface*>& checkedPictures() {
    // Raw SDL surfaces kept after checkTheme. Entries leave through forgetCheckedPictures, which
    // frees them, or through themeImage, which removes the entry it uses.
    static std::map<std::string, SDL_Surface*> pictures;
    return pictures;
}

// Key for checkedPictures: the absolute form of path, so checkTheme and themeImage find the same
// entry even when GUI_THEME_PATH is relative. If absolute() reports an error, the path as given is
// the key.
std::string checkedKey(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.string();
}

// Frees every kept surface, then empties the map so no freed pointer stays behind.
void forgetCheckedPictures() {
    for (auto& [path, picture] : checkedPictures()) quilmar::sdl::SDLWrapper::freeImage(picture);
    checkedPictures().clear();
}

// Reads folder/file through themeImage, so a picture kept by checkTheme is used before the disk.
GUIConstants::BitmapPtr load(const char* folder, const char* file) {
    return GUIConstants::themeImage(std::string(folder) + "/" + file);
}

// Picture size, or 0 when the load gave no bitmap, so a failed overlay yields zero-sized bars
// instead of dereferencing null.
int32_t widthOf(const GUIConstants::BitmapPtr& b) { return b ? b->width : 0; }
int32_t heightOf(const GUIConstants::BitmapPtr& b) { return b ? b->height : 0; }

}  // namespace

// Every theme object, built in one go by the constructor; the accessors below read fields of the
// single instance that tableSlot holds.
struct GUIConstants::Table {
    std::array<std::shared_ptr<KWBorderSet>, 8> sets;  // PANEL first, then the OVERLAYS in order
    BorderPtr panel, blackLine, condition, structure, capacity, reload, exp, allExp, volume, button, money, chatAddVip,
        chatInput, chatButtons, tooltip, loginInput;
    // Sizes of the NORTH_WEST overlay of the structure, reload, exp and sum-exp sets. They stay 0
    // where that overlay did not load.
    int32_t structureW = 0, structureH = 0, reloadW = 0, reloadH = 0, expW = 0, expH = 0, allExpW = 0, allExpH = 0;
    // Filled by the constructor in several runs over index ranges of Image; together the runs
    // cover all 33.
    std::array<BitmapPtr, Image::IMAGE_COUNT> images;
    FontPtr arial6, arial8, arial10, sms;
    std::shared_ptr<KWComponentAttributes> hpPressed;

    // Loads all border sets first, then images 0 through WARNING, then the four hit-point images,
    // the login background and IN_BATTLE last. Fonts and line borders are made between these runs
    // and read no files.
    Table() {
        for (auto& set : sets) set = std::make_shared<KWBorderSet>();
        for (const FrameSpec& f : PANEL_FRAME) sets[0]->setBitmap(load("borders", f.file), f.position);
        for (size_t i = 0; i < OVERLAYS.size(); ++i)
            sets[i + 1]->setBitmap(load(OVERLAYS[i].folder, OVERLAYS[i].file), KWBorderSet::NORTH_WEST);

        panel = KWBorderFactory::createBitmapBorder(sets[0], 5, 5, 5, 5);
        blackLine = KWBorderFactory::createLineBorder(0xFF000000u, 1, 0, 0, 0, 0);
        condition = KWBorderFactory::createLineBorder(0xFF000000u, 1, 2, 2, 2, 2);

        // Reads back the picture just placed in set i, so the sizes below are those of the overlay
        // actually loaded.
        auto overlay = [&](size_t i) { return sets[i]->getBitmap(KWBorderSet::NORTH_WEST); };
        structure = KWBorderFactory::createBitmapBorder(sets[1], 7, 0, 7, 0);
        structureW = widthOf(overlay(1));
        structureH = heightOf(overlay(1));
        capacity = KWBorderFactory::createBitmapBorder(sets[2], 14, 10, 4, 50);
        reload = KWBorderFactory::createBitmapBorder(sets[3], 4, 1, 4, 1);
        reloadW = widthOf(overlay(3));
        reloadH = heightOf(overlay(3));
        exp = KWBorderFactory::createBitmapBorder(sets[4], 4, 1, 4, 1);
        expW = widthOf(overlay(4));
        expH = heightOf(overlay(4));
        allExp = KWBorderFactory::createBitmapBorder(sets[5], 4, 1, 4, 1);
        allExpW = widthOf(overlay(5));
        allExpH = heightOf(overlay(5));
        volume = KWBorderFactory::createBitmapBorder(sets[6], 4, 9, 11, 50);

        // Indices 0 through WARNING, the first 27 IMAGES entries.
        for (size_t i = 0; i <= Image::WARNING; ++i) images[i] = load(IMAGES[i].folder, IMAGES[i].file);
        button = KWBorderFactory::createBitmapBorder(sets[7], 0, 0, 0, 0);
        arial6 = KWFont::getInstance("Arial", 6, KWFont::PLAIN);
        arial8 = KWFont::getInstance("Arial", 8, KWFont::PLAIN);
        arial10 = KWFont::getInstance("Arial", 10, KWFont::PLAIN);
        sms = KWFont::getInstance("Arial", 10, KWFont::OUTLINE);
        money = KWBorderFactory::createLineBorder(0xFF000000u, 1, 2, 2, 2, 2);
        chatAddVip = KWBorderFactory::createLineBorder(0xFF000000u, 1, 2, 2, 2, 2);
        chatInput = KWBorderFactory::createLineBorder(0xFF000000u, 1, 2, 2, 2, 2);
        chatButtons = KWBorderFactory::createLineBorder(0xFF000000u, 1, 0, 0, 0, 0);
        // HP_BACKGROUND_KARMA through HP_OVERLAY: four pictures, indices 27 to 30.
        for (size_t i = Image::HP_BACKGROUND_KARMA; i <= Image::HP_OVERLAY; ++i) images[i] = load(IMAGES[i].folder, IMAGES[i].file);
        hpPressed = std::make_shared<KWComponentAttributes>(0u, 0xFF006000u);
        tooltip = KWBorderFactory::createLineBorder(0xFFD0D0D0u, 1, 0, 0, 0, 0);
        images[Image::LOGIN_BACKGROUND] = load(IMAGES[Image::LOGIN_BACKGROUND].folder, IMAGES[Image::LOGIN_BACKGROUND].file);
        loginInput = KWBorderFactory::createLineBorder(0xFF3F0201u, 1, 2, 2, 2, 2);
        // IN_BATTLE is index 32, the last of the 33 entries, so every image slot has now been
        // loaded once.
        images[Image::IN_BATTLE] = load(IMAGES[Image::IN_BATTLE].folder, IMAGES[Image::IN_BATTLE].file);
    }
};

namespace {
// Owns the one Table. It is empty until the first accessor runs and again after resetForTests.
std::unique_ptr<GUIConstants::Table>& tableSlot() {
    static std::unique_ptr<GUIConstants::Table> slot;
    return slot;
}
}  // namespace

// Builds the table on first call; every accessor goes through here, so the first one to run loads
// all theme files.
const GUIConstants::Table& GUIConstants::table() {
    auto& slot = tableSlot();
    if (!slot) slot = std::make_unique<Table>();
    return *slot;
}

// Resolves file below GUI_THEME_PATH; for example, "borders/exp.png" is looked up as
// GUI_THEME_PATH() + "borders/exp.png". A surface kept by checkTheme is used once and removed, and
// any later load of the same file reads from disk.
GUIConstants::BitmapPtr GUIConstants::themeImage(const std::string& file) {
    const std::string path = quilmar::core::constants::IOConstants::GUI_THEME_PATH() + file;
    auto& checked = checkedPictures();
    const auto found = checked.find(checkedKey(path));
    if (found == checked.end()) return zun::kestavel::IO::readImage(path, true);
    SDL_Surface* decoded = found->second;
    checked.erase(found);
    // The form IO::readImage gives: a software surface in the display's layout.
    SDL_Surface* picture = quilmar::sdl::SDLWrapper::convertImage(decoded, false, quilmar::sdl::SDLWrapper::display());
    return std::make_shared<zun::image::Bitmap>(path, picture);
}

// Kept pictures are freed first. Then the table's images and every place of every border set are
// unloaded while the sets still exist. Last the table is dropped, so the next accessor rebuilds it
// from disk. With no table, only the kept pictures are freed.
void GUIConstants::resetForTests() {
    forgetCheckedPictures();
    auto& slot = tableSlot();
    if (!slot) return;
    for (auto& image : slot->images)
        if (image) image->unload();
    for (auto& set : slot->sets)
        for (int32_t p = 0; p < KWBorderSet::SIZE; ++p)
            if (auto b = set->getBitmap(p)) b->unload();
    slot.reset();
}

// Every path the theme needs, relative to GUI_THEME_PATH, built once: 8 frame pieces, 7 overlays,
// 33 images and 4 window buttons, 52 in all, in that order.
const std::vector<std::string>& GUIConstants::themeFiles() {
    static const std::vector<std::string> files = [] {
        std::vector<std::string> out;
        for (const FrameSpec& f : PANEL_FRAME) out.push_back(std::string("borders/") + f.file);
        for (const OverlaySpec& o : OVERLAYS) out.push_back(std::string(o.folder) + "/" + o.file);
        for (const OverlaySpec& i : IMAGES) out.push_back(std::string(i.folder) + "/" + i.file);
        for (const char* b : WINDOW_BUTTONS) out.push_back(std::string("buttons/") + b);
        return out;
    }();
    return files;
}

// Goes on past each failure so every missing or unreadable file gets its own ERROR line. It
// returns true only if all 52 files exist and load.
bool GUIConstants::checkTheme() {
    bool complete = true;
    const std::string& theme = quilmar::core::constants::IOConstants::GUI_THEME_PATH();
    for (const std::string& file : themeFiles()) {
        std::error_code error;
        // With an error_code this check does not throw; an error counts as a missing file.
        if (!std::filesystem::is_regular_file(theme + file, error)) {
            Logger::println("Theme image missing: " + theme + file, Logger::ERROR);
            complete = false;
            continue;
        }
        // A picture the loader refuses (its own ERROR line says why) is as good as missing.
        SDL_Surface* picture = quilmar::sdl::SDLWrapper::loadImage(theme + file, false, nullptr);
        if (picture == nullptr) {
            Logger::println("Theme image unreadable: " + theme + file, Logger::ERROR);
            complete = false;
            continue;
        }
        // Kept for the table while it is still to be built.
        SDL_Surface*& kept = checkedPictures()[checkedKey(theme + file)];
        // operator[] makes a null entry for a new path; a surface from an earlier check of the
        // same file is freed before being replaced.
        quilmar::sdl::SDLWrapper::freeImage(kept);
        kept = picture;
    }
    // An incomplete theme builds no table: nothing is kept.
    if (!complete || tableSlot()) forgetCheckedPictures();
    return complete;
}

// Each border accessor builds the table through table() on first use and returns the one stored
// border; every caller shares that object.
GUIConstants::BorderPtr GUIConstants::PANEL_BORDER() { return table().panel; }
GUIConstants::BorderPtr GUIConstants::STRUCTURE_BAR_BORDER() { return table().structure; }
GUIConstants::BorderPtr GUIConstants::CAPACITY_BAR_BORDER() { return table().capacity; }
GUIConstants::BorderPtr GUIConstants::RELOAD_BAR_BORDER() { return table().reload; }
GUIConstants::BorderPtr GUIConstants::EXP_BAR_BORDER() { return table().exp; }
GUIConstants::BorderPtr GUIConstants::ALLEXP_BAR_BORDER() { return table().allExp; }
GUIConstants::BorderPtr GUIConstants::VOLUME_BAR_BORDER() { return table().volume; }
GUIConstants::BorderPtr GUIConstants::BUTTON_BORDER() { return table().button; }
GUIConstants::BorderPtr GUIConstants::BLACK_LINE_BORDER() { return table().blackLine; }
GUIConstants::BorderPtr GUIConstants::CONDITION_BORDER() { return table().condition; }
GUIConstants::BorderPtr GUIConstants::BORDER_MONEY() { return table().money; }
GUIConstants::BorderPtr GUIConstants::CHAT_ADD_VIP_BORDER() { return table().chatAddVip; }
GUIConstants::BorderPtr GUIConstants::CHAT_INPUT_BORDER() { return table().chatInput; }
GUIConstants::BorderPtr GUIConstants::CHAT_BUTTONS_BORDER() { return table().chatButtons; }
GUIConstants::BorderPtr GUIConstants::TOOLTIP_BORDER() { return table().tooltip; }
GUIConstants::BorderPtr GUIConstants::LOGIN_INPUT_BORDER() { return table().loginInput; }

// Sizes of the loaded overlay picture, or 0 when it failed to load.
int32_t GUIConstants::STRUCTURE_BAR_BORDER_WIDTH() { return table().structureW; }
int32_t GUIConstants::STRUCTURE_BAR_BORDER_HEIGHT() { return table().structureH; }
int32_t GUIConstants::RELOAD_BAR_BORDER_WIDTH() { return table().reloadW; }
int32_t GUIConstants::RELOAD_BAR_BORDER_HEIGHT() { return table().reloadH; }
int32_t GUIConstants::EXP_BAR_BORDER_WIDTH() { return table().expW; }
int32_t GUIConstants::EXP_BAR_BORDER_HEIGHT() { return table().expH; }
int32_t GUIConstants::ALLEXP_BAR_BORDER_WIDTH() { return table().allExpW; }
int32_t GUIConstants::ALLEXP_BAR_BORDER_HEIGHT() { return table().allExpH; }

// Defines one accessor per Image name, returning the bitmap at that index; for example, WARNING
// reads images[26]. The argument must be an Image enumerator.
#define QUILMAR_THEME_IMAGE(name) \
    GUIConstants::BitmapPtr GUIConstants::name() { return table().images[Image::name]; }
// Each use below expands to a static member with that name, so every name must also be declared in
// GUIConstants.
QUILMAR_THEME_IMAGE(SEPARATOR_LARGE)
QUILMAR_THEME_IMAGE(SEPARATOR_INFO)
QUILMAR_THEME_IMAGE(CLOSE_GFX)
QUILMAR_THEME_IMAGE(CLOSE_GFX_SMALL)
QUILMAR_THEME_IMAGE(INFO_GFX)
QUILMAR_THEME_IMAGE(MONEY)
QUILMAR_THEME_IMAGE(BUTTON_BG_GREEN)
QUILMAR_THEME_IMAGE(BUTTON_BG_ORANGE)
QUILMAR_THEME_IMAGE(BUTTON_CANCEL)
QUILMAR_THEME_IMAGE(BUTTON_HANDSHAKE)
QUILMAR_THEME_IMAGE(BUTTON_REPAIR)
QUILMAR_THEME_IMAGE(BUTTON_IDENTIFY)
QUILMAR_THEME_IMAGE(BUTTON_MONEY)
QUILMAR_THEME_IMAGE(BUTTON_USE)
QUILMAR_THEME_IMAGE(BUTTON_INVENTORY)
QUILMAR_THEME_IMAGE(BUTTON_TALK)
QUILMAR_THEME_IMAGE(BUTTON_EAT)
QUILMAR_THEME_IMAGE(BUTTON_LIGHT)
QUILMAR_THEME_IMAGE(BUTTON_ATTACK)
QUILMAR_THEME_IMAGE(BUTTON_FRIENDS)
QUILMAR_THEME_IMAGE(BUTTON_FRIENDS_SMALL)
QUILMAR_THEME_IMAGE(BUTTON_CHANNELS)
QUILMAR_THEME_IMAGE(CLEARSLOT)
QUILMAR_THEME_IMAGE(BG_BUTTON_BLUE)
QUILMAR_THEME_IMAGE(BG_BUTTON_RED)
QUILMAR_THEME_IMAGE(BUTTON_DISABLED)
QUILMAR_THEME_IMAGE(WARNING)
QUILMAR_THEME_IMAGE(HP_BACKGROUND_KARMA)
QUILMAR_THEME_IMAGE(HP_OVERLAY_KARMA)
QUILMAR_THEME_IMAGE(HP_BACKGROUND)
QUILMAR_THEME_IMAGE(HP_OVERLAY)
QUILMAR_THEME_IMAGE(LOGIN_BACKGROUND)
QUILMAR_THEME_IMAGE(IN_BATTLE)
#undef QUILMAR_THEME_IMAGE

GUIConstants::FontPtr GUIConstants::arial_6() { return table().arial6; }
// Fonts come from KWFont::getInstance when the table is built; SMS_FONT has the face and size of
// arial_10 but the OUTLINE style.
GUIConstants::FontPtr GUIConstants::arial_8() { return table().arial8; }
GUIConstants::FontPtr GUIConstants::arial_10() { return table().arial10; }
GUIConstants::FontPtr GUIConstants::SMS_FONT() { return table().sms; }
// Attributes made once with the table and shared by every caller.
std::shared_ptr<KWComponentAttributes> GUIConstants::HP_PRESSED_ATTRIBS() { return table().hpPressed; }

}  // namespace quilmar::client
