/*
 * Builds a plain-text snapshot of the client's state and writes it to a file when an environment
 * variable names one. collect() calls items(), player() and panels() in that order, and each
 * writes "key: value" lines into one stream. The small helpers text, number and yesNo format
 * values the same way in every section. placeFacts and characterFacts are shared by the list of
 * objects and the player's own section. JoinedFacts merges the map-effect lines that share a key.
 * writeIfAsked puts a section header in front of the snapshot and only appends to the file after
 * its first write in the process.
 */
#include "client/StateDump.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "client/EngineFrame.h"
#include "client/ContainerPanel.h"
#include "client/Equipment.h"
#include "client/GUIConstants.h"
#include "client/HotItemBar.h"
#include "client/InfoPanel.h"
#include "client/Inventory.h"
#include "client/ItemSlot.h"
#include "client/MessageBox.h"
#include "client/OpponentHitpointsPanel.h"
#include "client/PlayerHitpointsPanel.h"
#include "client/StatusPanel.h"
#include "client/chat/ChannelsPanel.h"
#include "client/chat/ChatButtons.h"
#include "client/chat/ChatPanel.h"
#include "client/chat/ChatPanelOutput.h"
#include "client/chat/DefaultChannel.h"
#include "client/chat/VIP.h"
#include "client/chat/VIPChannelPanel.h"
#include "client/magic/HotMagicBar.h"
#include "client/magic/MagicPanel.h"
#include "client/magic/MagicSlot.h"
#include "client/quest/QuestConditionPanel.h"
#include "client/quest/QuestConstants.h"
#include "client/quest/QuestElement.h"
#include "client/quest/QuestPanel.h"
#include "client/shop/DialogPanel.h"
#include "client/shop/SellPanel.h"
#include "client/shop/ShopItemPanel.h"
#include "client/shop/ShopPanel.h"
#include "client/stat/StatPanel.h"
#include "client/trade/PartnerSlot.h"
#include "client/trade/TradePanel.h"
#include "client/use/UsePanel.h"
#include "core/World.h"
#include "core/constants/FightvectorConstants.h"
#include "core/constants/HitPointsConstants.h"
#include "gui/KWBar.h"
#include "gui/KWButton.h"
#include "gui/KWLabel.h"
#include "gui/KWMemoField.h"
#include "gui/KWTextOutputArea.h"
#include "gui/KWToggleBar.h"
#include "kestavel/Armour.h"
#include "kestavel/Character.h"
#include "kestavel/Container.h"
#include "kestavel/Item.h"
#include "kestavel/ItemType.h"
#include "kestavel/Kestavel.h"
#include "kestavel/Map.h"
#include "kestavel/MapArchive.h"
#include "kestavel/MapArchiveEntry.h"
#include "kestavel/Npc.h"
#include "kestavel/Player.h"
#include "kestavel/Skill.h"
#include "kestavel/Stat.h"
#include "kestavel/TileIndex.h"
#include "kestavel/Torch.h"
#include "kestavel/Weapon.h"
#include "kestavel/lighting/Light.h"
#include "kestavel/magic/MagicType.h"
#include "kestavel/particles/ParticleEffect.h"
#include "tools/Logger.h"

namespace quilmar::client {

using zun::kestavel::Item;
using zun::tools::Logger;
using quest::QuestConstants;

namespace {

// A text value on one line: line breaks become blanks, trailing blanks go.
std::string text(const std::optional<std::string>& value) {
    // An absent value prints as "-" so the key still gets a value; a present but empty string
    // stays empty.
    if (!value) return "-";
    std::string line = *value;
    std::replace(line.begin(), line.end(), '\n', ' ');
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

// Uses the stream's default float format, so 2.5 prints as "2.5" and 3.0 as "3", which keeps the
// float values short and comparable between dumps.
std::string number(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

std::string yesNo(bool value) { return value ? "yes" : "no"; }

// Place, quantity, motion and what the object carries.
void placeFacts(std::ostream& out, const std::string& key, const Item& item) {
    out << key << " type: " << item.getType() << '\n';
    out << key << " place: ";
    // An item held by another item prints the holder's id and its slot index; only an item with no
    // owner prints its map index and x/z position as W/X/Z.
    if (const auto owner = item.getOwnerItem())
        out << "in " << owner->getID() << " slot " << item.getSlotIndex() << '\n';
    else
        out << "at " << item.getWIndex() << '/' << item.getXIndex() << '/' << item.getZIndex() << '\n';
    out << key << " menge: " << item.getMenge() << '\n';
    out << key << " structure: " << item.getStructurePoints() << '\n';
    // The cast to int makes the stream print a number whatever integer type the getter returns.
    out << key << " anim: " << static_cast<int>(item.getAnim()) << '\n';
    out << key << " angle: " << number(item.getAngle()) << '\n';
    out << key << " speed: " << number(item.getSpeed()) << '\n';
    out << key << " light: ";
    // With no light the line reads "none"; the particles line ends right after the colon when
    // there is no effect list or every entry is null.
    if (const auto& light = item.getLight())
        out << light->getColor() << " radius " << light->getRadius() << '\n';
    else
        out << "none\n";
    out << key << " particles:";
    if (const auto* effects = item.getParticles())
        for (const auto& effect : *effects)
            if (effect) out << ' ' << effect->getType();
    out << '\n';
}

void characterFacts(std::ostream& out, const std::string& key, const zun::kestavel::Character& character) {
    out << key << " name: " << text(character.getName()) << '\n';
    out << key << " level: " << character.getLevel() << '\n';
    out << key << " karma: " << character.getKarma() << '\n';
    out << key << " hitpoints:";
    // One value per hitpoint region, in region index order, each after a blank.
    for (int32_t region = 0; region < quilmar::core::constants::HitPointsConstants::REGIONS; ++region)
        out << ' ' << character.getHitPoints(region);
    out << '\n';
    out << key << " trade partner: " << character.getTradepartner() << '\n';
    out << key << " floating:";
    // The values of the scroll list, in list order.
    for (const auto& value : character.getScrollValues()) out << ' ' << value.getValue();
    out << '\n';
}

void items(std::ostream& out) {
    using Fight = quilmar::core::constants::FightvectorConstants;
    // Goes through every registered object in the order getItems() gives them and skips null
    // entries; the "item <id>" prefix keeps all lines of one object under the same key.
    for (const auto& item : zun::kestavel::ItemType::getItems()) {
        if (!item) continue;
        const std::string key = "item " + std::to_string(item->getID());
        placeFacts(out, key, *item);
        // The casts are checked one after another, so one object can get several of the extra
        // lines, for example both the character facts and the offers line when it is an Npc.
        if (const auto* container = dynamic_cast<const zun::kestavel::Container*>(item.get()))
            out << key << " open: " << yesNo(container->isOpen()) << '\n';
        const auto* torch = dynamic_cast<const zun::kestavel::Torch*>(item.get());
        if (torch) out << key << " burning time: " << torch->getBurningTime() << '\n';
        if (const auto* armour = dynamic_cast<const zun::kestavel::Armour*>(item.get())) {
            out << key << " defence:";
            // Fight::SIZE values, one for each fight kind index from 0 up.
            for (int32_t kind = 0; kind < Fight::SIZE; ++kind) out << ' ' << number(armour->getDefense(kind));
            out << '\n';
        }
        // An object that also passes the Torch cast gets no offence line, only its burning time.
        if (const auto* weapon = dynamic_cast<const zun::kestavel::Weapon*>(item.get()); weapon && !torch) {
            out << key << " offence:";
            for (int32_t kind = 0; kind < Fight::SIZE; ++kind) out << ' ' << number(weapon->getOffense(kind));
            out << '\n';
        }
        if (const auto* character = dynamic_cast<const zun::kestavel::Character*>(item.get()))
            characterFacts(out, key, *character);
        if (const auto* npc = dynamic_cast<const zun::kestavel::Npc*>(item.get()))
            out << key << " offers: dialogues " << yesNo(npc->hasDialogs()) << ", catalogues "
                << yesNo(npc->hasCatalogs()) << '\n';
    }
}

// Facts gathered under keys that may come more than once: one line per key,
// in the order of first appearance, its values joined.
class JoinedFacts {
public:
    // A linear search keeps the keys in the order they first appeared: adding ("a","1"), ("b","2")
    // and then ("a","3") with "; " writes "a: 1; 3" and then "b: 2".
    void add(const std::string& key, const std::string& value, const char* separator) {
        for (auto& [known, values] : facts)
            if (known == key) {
                values += separator + value;
                return;
            }
        facts.emplace_back(key, value);
    }
    void write(std::ostream& out) const {
        for (const auto& [key, values] : facts) out << key << ": " << values << '\n';
    }

private:
    // A vector of pairs rather than a map, so write() follows insertion order and not key order.
    std::vector<std::pair<std::string, std::string>> facts;
};

// The missiles in flight on the player's map by where they started, then the
// timed lights and temporary particle effects that the server set on the map
// around the player by place (each map cell once, in cell order).
void mapEffects(std::ostream& out, const Item& player) {
    // The scan covers a square of 17 by 17 cells centred on the player's cell.
    constexpr int32_t RADIUS = 8;
    const auto map = std::dynamic_pointer_cast<zun::kestavel::Map>(
        quilmar::core::World::getWorld().getMap(player.getWIndex()));
    // Without a map or an archive for the player's map, no map lines are written at all, bullets
    // included.
    if (!map || !map->getArchive()) return;
    JoinedFacts bullets, lights, particles;
    // Bullets are keyed by their start cell, so several bullets from one start share a line with
    // their values joined by "; ".
    for (const auto& bullet : map->bullets3DQueue)
        if (bullet)
            bullets.add("map bullet from " + std::to_string(bullet->getStartX()) + '/' +
                            std::to_string(bullet->getStartZ()),
                        "type " + std::to_string(bullet->getType()) + " to " + std::to_string(bullet->getXIndex()) +
                            '/' + std::to_string(bullet->getZIndex()),
                        "; ");
    // Holds the archive entries already written, compared by address.
    std::set<const void*> seen;
    for (int32_t z = player.getZIndex() - RADIUS; z <= player.getZIndex() + RADIUS; ++z)
        for (int32_t x = player.getXIndex() - RADIUS; x <= player.getXIndex() + RADIUS; ++x) {
            // Cells outside the map are skipped: a player at x=3 scans x from -5 to 11, and -5 to
            // -1 are dropped.
            if (x < 0 || z < 0 || x >= map->getWidth() || z >= map->getDepth()) continue;
            const auto cell = map->getArchive()->getEntry(static_cast<int16_t>(x), static_cast<int16_t>(z));
            // insert() returning false means this entry was already reached from another cell, so
            // its lights and particles are not listed twice.
            if (!cell || !seen.insert(cell.get()).second) continue;
            // Only lights that have a kill date are listed; lights with NO_KILL_DATE are skipped.
            for (const auto& light : cell->getLights())
                if (light && light->getKillDate() != zun::kestavel::lighting::Light::NO_KILL_DATE)
                    lights.add("map light at " + number(light->x) + '/' + number(light->z),
                               std::to_string(light->getColor()) + " radius " + std::to_string(light->getRadius()),
                               "; ");
            // Permanent particle effects are skipped; the types at one place are joined by a
            // single blank.
            for (const auto& effect : cell->getParticles())
                if (effect && !effect->isPermanent())
                    particles.add("map particle at " + number(effect->x) + '/' + number(effect->z),
                                  std::to_string(effect->getType()), " ");
        }
    // The three groups are written in this order: bullets, then lights, then particles, each in
    // the order its keys first appeared.
    bullets.write(out);
    lights.write(out);
    particles.write(out);
}

void player(std::ostream& out) {
    // With no engine or no player the whole player section is empty, map effects included.
    auto engine = zun::kestavel::Kestavel::getEngine();
    const auto own = engine ? engine->getPlayer() : nullptr;
    if (!own) return;
    placeFacts(out, "player", *own);
    characterFacts(out, "player", *own);
    out << "player asks for trade: " << yesNo(own->isAskForTrade()) << '\n';
    out << "player mana: " << own->getMana() << '\n';
    out << "player good karma: " << own->getGoodKarma() << '\n';
    out << "player money: " << own->getMoney() << '\n';
    const auto& marked = zun::kestavel::Player::markedTile();
    out << "player marked tile: ";
    // The marked tile is printed only when it has a map entry and a map index of 0 or more;
    // otherwise the line reads "none".
    if (marked.getMapEntry() != nullptr && marked.getMapIndex() >= 0) out << marked.getMapIndex() << '/' << marked.getXIndex() << '/' << marked.getZIndex() << '\n';
    else out << "none\n";
    for (const auto& skill : own->getSkills())
        if (skill)
            out << "player skill " << skill->getType() << ": level " << skill->getLevel() << ", exp "
                << skill->getExp() << "/" << skill->getMaxExp() << ", energy " << skill->getEnergy() << '\n';
    // Stat indices 0 to 15 are queried; an index with no stat writes nothing.
    for (int32_t i = 0; i < 16; ++i)
        if (const auto* stat = own->getStat(i))
            out << "player stat " << i << ": level " << stat->getLevel() << ", exp " << stat->getExp() << "/"
                << stat->getMaxExp() << '\n';
    // Map effects come last in the player section and are looked up around the player's own cell.
    mapEffects(out, *own);
}

void chatPanels(std::ostream& out) {
    if (const auto& vips = EngineFrame::VIPS)
        for (const auto& component : vips->getVIPs()->getComponents())
            if (const auto vip = std::dynamic_pointer_cast<chat::VIP>(component))
                out << "friend " << vip->getID() << ": " << vip->getName() << ", status "
                    << static_cast<int>(vip->getStatus()) << '\n';
    if (const auto& channels = EngineFrame::CHANNELS) {
        // The index counts only button children, so a child of another type leaves no gap in the
        // numbering.
        int32_t index = 0;
        for (const auto& component : channels->getComponents())
            if (const auto button = std::dynamic_pointer_cast<zun::gui::KWButton>(component))
                out << "channel button " << index++ << ": " << text(button->getText()) << '\n';
    }
    if (const auto& tabs = EngineFrame::CHAT_BUTTONS)
        for (const auto& component : tabs->getComponents())
            if (const auto tab = std::dynamic_pointer_cast<chat::DefaultChannel>(component)) {
                out << "chat tab " << tab->getName() << ": ";
                // Shows only the last line of the tab's output, with its words joined by single
                // blanks; with no output the line holds just the tab name.
                const auto& lines = tab->getChatPanel()->getOutput();
                if (lines->getSize() > 0) {
                    const auto& words = lines->getLine(lines->getSize() - 1);
                    for (size_t i = 0; i < words.size(); ++i) out << (i ? " " : "") << words[i];
                }
                out << '\n';
            }
}

// What one item view shows: the item's id and type and the slot's quantity text.
void slotFact(std::ostream& out, const std::string& key, const std::shared_ptr<ItemSlot>& slot) {
    // A missing slot or an empty slot writes nothing, so only filled slots appear.
    const auto item = slot ? slot->getItem() : nullptr;
    if (!item) return;
    out << key << ": " << item->getID() << ", type " << item->getType() << ", text " << text(slot->getText()) << '\n';
}

// The hot item bar, the inventory and the equipment window, one line per filled slot.
void slotViews(std::ostream& out) {
    if (const auto& hot = EngineFrame::hotItems)
        for (int32_t i = 0; i < HotItemBar::SLOTS; ++i) slotFact(out, "hot bar slot " + std::to_string(i), hot->getSlot(i));
    if (const auto& inventory = EngineFrame::inventory)
        for (int32_t i = Inventory::FIRST_SLOT; const auto slot = inventory->getSlot(i); ++i)
            slotFact(out, "inventory slot " + std::to_string(i), slot);
    if (const auto& equipment = EngineFrame::equipment)
        for (int32_t i = 0; i < Equipment::SLOTS; ++i)
            slotFact(out, "equipment slot " + std::to_string(i), equipment->getSlot(i));
}

void panels(std::ostream& out) {
    // A fixed list gives the "windows shown" line the same order in every dump; windows not made
    // yet are skipped.
    const std::pair<const char*, const zun::gui::KWComponent*> windows[] = {
        {"info", EngineFrame::infoPanel.get()},          {"inventory", EngineFrame::inventory.get()},
        {"equipment", EngineFrame::equipment.get()},     {"stats", EngineFrame::STAT_PANEL.get()},
        {"quests", EngineFrame::QUEST_PANEL.get()},      {"conditions", EngineFrame::QUEST_CONDITION_PANEL.get()},
        {"dialogue", EngineFrame::dialogPanel.get()},    {"shop", EngineFrame::shopPanel.get()},
        {"trade", EngineFrame::tradePanel.get()},        {"use", EngineFrame::usePanel.get()},
        {"container1", EngineFrame::PRIM_PANEL.get()},   {"container2", EngineFrame::SEC_PANEL.get()},
        {"spells", EngineFrame::MAGIC_PANEL.get()}};
    out << "windows shown:";
    for (const auto& [name, window] : windows)
        if (window != nullptr && window->isVisible()) out << ' ' << name;
    out << '\n';
    if (const auto& spells = EngineFrame::MAGIC_PANEL; spells && spells->isVisible()) {
        out << "spells shown:";
        // Every listed spell name is followed by a comma, the last one included.
        for (const auto& element : spells->getElements())
            if (element && element->isVisible() && element->getMagicType())
                out << ' ' << element->getMagicType()->getName() << ',';
        out << '\n';
    }
    if (const auto& info = EngineFrame::infoPanel) {
        out << "info window: ";
        // Three states: hidden, visible with an item (its id), or visible without an item, which
        // is written as "spell".
        if (!info->isVisible()) out << "hidden\n";
        else if (info->getItem()) out << "item " << info->getItem()->getID() << '\n';
        else out << "spell\n";
    }
    if (const auto& box = EngineFrame::MESSAGE_BOX) {
        out << "message box:";
        // The box counts as hidden when it has no shown parent; otherwise the message's words
        // follow, each after a blank.
        if (box->getShownParent() == nullptr) out << " hidden";
        else
            for (const auto& word : box->getMessage()->getWords()) out << ' ' << word;
        out << '\n';
    }
    if (const auto& status = EngineFrame::statusPanel)
        for (int32_t i = 0; i < StatusPanel::MAX_LINES; ++i)
            if (const auto& line = status->getLine(i))
                out << "status line " << i << ": " << text(line->getText()) << '\n';
    if (const auto& bars = EngineFrame::HITPOINTS_PANEL) {
        for (int32_t zone = 0; zone < quilmar::core::constants::HitPointsConstants::REGIONS; ++zone)
            if (const auto& bar = bars->getHitpointBar(zone))
                out << "hitpoint bar " << zone << ": " << bar->getValue() << '/' << bar->getMaximum() << '\n';
        out << "mana bar: " << bars->getManaBar()->getValue() << '\n';
        out << "karma bar: " << bars->getKarmaBar()->getValue() << '\n';
    }
    // The opponent's bars come from the info panel's hp() and are listed only when it returns one.
    if (const auto& opponent = InfoPanel::hp())
        for (int32_t zone = 0; zone < OpponentHitpointsPanel::ZONES; ++zone)
            if (const auto& bar = opponent->getHitpointBar(zone))
                out << "opponent bar " << zone << ": " << bar->getValue() << '\n';
    if (const auto& stats = EngineFrame::STAT_PANEL) out << "stat panel level: " << stats->getLevel() << '\n';
    if (const auto& equipment = EngineFrame::equipment) {
        out << "equipment money: " << text(equipment->getMoneyLabel()->getText()) << '\n';
        for (int32_t slot = 0; slot < Equipment::SLOTS; ++slot)
            if (const auto& bar = equipment->getStructureBar(slot); bar && bar->getValue() != 0)
                out << "structure bar " << slot << ": " << bar->getValue() << '/' << bar->getMaximum() << '\n';
    }
    slotViews(out);
    chatPanels(out);
    if (const auto& dialog = EngineFrame::dialogPanel) {
        out << "dialogue visible: " << yesNo(dialog->isVisible()) << '\n';
        out << "dialogue text: " << text(dialog->getNpcText()->getText()) << '\n';
        // Only the first dialogue answer is listed.
        if (const auto& answer = dialog->getAnswer(0)) out << "dialogue answer 0: " << text(answer->getText()) << '\n';
    }
    if (const auto& quests = EngineFrame::QUEST_PANEL)
        for (const auto& quest : quests->getQuests())
            if (quest)
                out << "quest " << quest->getType() << ": " << text(quest->getQuestName()->getText()) << ", "
                    << (quest->getQuestName()->getFgColor() == QuestConstants::QUEST_FINISHED ? "fulfilled" : "open")
                    << '\n';
    if (const auto& conditions = EngineFrame::QUEST_CONDITION_PANEL)
        out << "quest conditions shown: " << conditions->getConditions()->getComponents().size() << '\n';
    if (const auto& hot = EngineFrame::HOT_MAGIC)
        for (int32_t i = 0; i < magic::HotMagicBar::SLOTS; ++i)
            if (const auto& slot = hot->getSlot(i); slot && slot->getContent())
                out << "hot spell slot " << i << ": " << text(slot->getToolTip()) << '\n';
    if (const auto& shop = EngineFrame::shopPanel)
        out << "shop items: " << shop->getShopitems()->getSlots()->getComponents().size() << '\n';
    // The sell price is read from a static getter, so this line appears even when no shop panel
    // exists.
    out << "sell price: " << shop::SellPanel::getPrice() << '\n';
    if (const auto& trade = EngineFrame::tradePanel) {
        out << "trade visible: " << yesNo(trade->isVisible()) << '\n';
        out << "trade partner name: " << text(trade->getLabelPartner()->getText()) << '\n';
        out << "trade partner money: " << text(trade->getMoneyPartner()->getText()) << '\n';
        for (int32_t i = 0; i < trade::TradePanel::SLOT_COUNT; ++i)
            if (const auto& slot = trade->getPartnerSlot(i); slot && slot->getItem())
                out << "trade partner slot " << i << ": " << slot->getItem()->getID() << '\n';
        // The OK button's state is read from its background bitmap: it is compared with orange,
        // then green, then red, and any other bitmap counts as "plain".
        const auto okLook = trade->getOk()->getBgBitmap();
        out << "trade ok button: "
            << (okLook == GUIConstants::BUTTON_BG_ORANGE()  ? "orange"
                : okLook == GUIConstants::BUTTON_BG_GREEN() ? "green"
                : okLook == GUIConstants::BG_BUTTON_RED()   ? "red"
                                                            : "plain")
            << '\n';
    }
}

}  // namespace

// The order objects, player, panels stays the same in every snapshot, so two dumps can be compared
// line by line.
std::string StateDump::collect() {
    std::ostringstream out;
    items(out);
    player(out);
    panels(out);
    return out.str();
}

void StateDump::writeIfAsked(const std::string& section) {
    // Shared by all calls in the process: false until the first write, after which every later
    // section is appended.
    static bool started = false;
    const char* path = std::getenv(VARIABLE);
    // An empty variable counts as unset; started stays false, so the first real write still
    // truncates the file.
    if (!path || !*path) return;
    // Binary mode writes every '\n' unchanged on every platform; the first section truncates the
    // file and later ones append.
    std::ofstream file(path, std::ios::binary | (started ? std::ios::app : std::ios::trunc));
    started = true;
    file << '[' << section << "]\n" << collect();
    // The stream is checked once, after the section is written; a failure only logs a warning with
    // the path, and since started is already true the next call appends.
    if (!file) Logger::println(std::string("Zustand nicht geschrieben: ") + path, Logger::WARNING);
}

}  // namespace quilmar::client
