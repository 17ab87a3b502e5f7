/*
 * Serves the message table, a function-local static array indexed by message id: getEntry
 * range-checks the id, getMessage(id) turns unknown ids (logged) and hidden entries into an empty
 * optional, and the four-argument getMessage fills the placeholders of a shown text through three
 * replaceAll passes.
 */
#include "core/Messages.h"

#include <array>

#include "tools/Logger.h"

namespace quilmar::core {

namespace {

using Table = std::array<MessageHelper, Messages::NUM_MESSAGES>;

// Built on the first call, with initialisation that C++ makes thread-safe, and kept until exit;
// the initialiser must list exactly NUM_MESSAGES entries, since MessageHelper has no default
// constructor to fill missing slots.
const Table& table() {
    // Index = message id; the texts are a contract with the server, typos included.
    static const Table msg{
        MessageHelper("You loose %p1 hitpoints on your %p2.", false),  // 0
        MessageHelper("Failed shield block. You loose %p1 hitpoints on your %p2.", true),  // 1
        MessageHelper("Monster moved out of reach.", true),  // 2
        MessageHelper("You miss.", true),  // 3
        MessageHelper("(monster) dodges your attack.", false),  // 4
        MessageHelper("You hit (monster) on its %p2 for %p1 damage.", false),  // 5
        MessageHelper("collision at %p1/%p2/%p3", false),  // 6
        MessageHelper("This container is not accessible by you for the next %p1 seconds.", true),  // 7
        MessageHelper("there is nothing to be identifed", true),  // 8
        MessageHelper("You need %p1 level %p2 to identify this item.", true),  // 9
        MessageHelper("You failed to identify the item.", true),  // 10
        MessageHelper("You don't have all items necessary to make this.", true),  // 11
        MessageHelper("You accidentially failed (production)", true),  // 12
        MessageHelper("Ahh.. delicious. This will refresh some hitpoints.", true),  // 13
        MessageHelper("Ahh.. delicious... but the nutrition effect is doubtful.", true),  // 14
        MessageHelper("Player \"%p3\" is not logged in.", true),  // 15
        MessageHelper("%p3 requests to be added to your friends list.", true),  // 16
        MessageHelper("%p3 is already on your friends list", true),  // 17
        MessageHelper("You cannot add yourself to your own friends list!", true),  // 18
        MessageHelper("%p1 has agreed to put you on his/her friends list.", true),  // 19
        MessageHelper("%p1 has removed you from his/her friends list.", true),  // 20
        MessageHelper("Target is out of reach.", true),  // 21
        MessageHelper("Player is out of reach.", true),  // 22
        MessageHelper("Item is out of reach.", true),  // 23
        MessageHelper("You don't have enough mana to cast this spell.", true),  // 24
        MessageHelper("Mana refresh cycle not yet finished.", true),  // 25
        MessageHelper("you cannot attack this animal", true),  // 26
        MessageHelper("you cannot cast this spell on an item", true),  // 27
        MessageHelper("you cannot cast this spell on map", true),  // 28
        MessageHelper("you cannot cast this spell on yourself", true),  // 29
        MessageHelper("you cannot attack this Character", true),  // 30
        MessageHelper("You failed to cast the spell.", true),  // 31
        MessageHelper("Weapon not yet reloaded.", true),  // 32
        MessageHelper("you cannot shot and walk at one time", true),  // 33
        MessageHelper("Out of ammunition.", true),  // 34
        MessageHelper("Wrong ammunition type for wielded weapon.", true),  // 35
        MessageHelper("you attack ", true),  // 36
        MessageHelper("Container cannot be opened. But why, I wonder?", true),  // 37
        MessageHelper("%p1 wants to trade with you...", true),  // 38
        MessageHelper("too far away for trade, you have to stay next to your tradepartner", true),  // 39
        MessageHelper("Trade cancelled.", true),  // 40
        MessageHelper("You don't have the money.", true),  // 41
        MessageHelper("this item has no special usage... so?", true),  // 42
        MessageHelper("You cannot move the item to the given position.", true),  // 43
        MessageHelper("%p3 raised by %p1 level(s).", true),  // 44
        MessageHelper("%p3 raised by %p1 level(s).", true),  // 45
        MessageHelper("Attack bonus of %p1 %p3 damage added.", true),  // 46
        MessageHelper("Protection bonus of %p1 %p3 damage added.", true),  // 47
        MessageHelper("Mana capacity raised by %p1.", true),  // 48
        MessageHelper("You are healed for %p1 hitpoints on your whole body.", true),  // 49
        MessageHelper("You are healed for %p1 on your %p3.", true),  // 50
        MessageHelper("%p3 lowered by %p1 level(s).", true),  // 51
        MessageHelper("%p3 lowered by %p1 level(s).", true),  // 52
        MessageHelper("Attack bonus of %p1 %p3 damage revoked.", true),  // 53
        MessageHelper("Protection bonus of %p1 %p3 damage revoked.", true),  // 54
        MessageHelper("you cannot enlight your torch inside a bag.", true),  // 55
        MessageHelper("item %p3 is broken.", true),  // 56
    };
    return msg;
}

}  // namespace

const MessageHelper* Messages::getEntry(int32_t id) {
    // Both ends are rejected: -1 and 57 (NUM_MESSAGES) give nullptr, so only ids 0 to 56 reach the
    // table.
    if (id < 0 || id >= NUM_MESSAGES) return nullptr;
    // The check above makes id non-negative, so the conversion to size_t keeps its value.
    return &table()[static_cast<size_t>(id)];
}

std::optional<std::string> Messages::getMessage(int32_t id) {
    const MessageHelper* entry = getEntry(id);
    if (entry == nullptr) {
        // Only ids outside the table are logged; a hidden entry returns empty below without a
        // warning.
        zun::tools::Logger::println("Messages.getMessage: unknown message id " + std::to_string(id),
                                    zun::tools::Logger::WARNING);
        return std::nullopt;
    }
    // Entries 0, 4, 5 and 6 are flagged hidden, so for example PLAYER_HIT yields nothing even
    // though its text exists.
    if (!entry->show()) return std::nullopt;
    // Returns a copy of the stored text, placeholders included.
    return entry->getMessage();
}

std::optional<std::string> Messages::getMessage(int32_t id, std::optional<std::string_view> p1,
                                                std::optional<std::string_view> p2,
                                                std::optional<std::string_view> p3) {
    // Unknown and hidden ids stop here, before any substitution.
    std::optional<std::string> text = getMessage(id);
    if (!text) return std::nullopt;
    // The passes run in order on the growing result, so placeholder text inside an earlier value
    // is replaced too: p1 "%p2" with p2 "arm" ends as "arm".
    std::string result = replaceAll(*text, "%p1", p1);
    result = replaceAll(result, "%p2", p2);
    return replaceAll(result, "%p3", p3);
}

std::string Messages::replaceAll(std::string_view text, std::string_view pattern,
                                 std::optional<std::string_view> replacement) {
    // Needed because find with an empty pattern matches at a itself, and with a advancing by 0 the
    // loop below would never end.
    if (pattern.empty()) return std::string(text);
    // An absent replacement is written as the four letters null, not as an empty string.
    const std::string_view with = replacement ? *replacement : std::string_view("null");
    std::string result;
    // The text size is only a starting capacity; longer replacements make the string grow.
    result.reserve(text.size());
    size_t a = 0;
    // Each search resumes after the previous match, so matches cannot overlap and inserted text is
    // never searched: "%p1%p1" with "x" gives "xx", and "%p1" with "%p1" stays "%p1".
    for (size_t b = text.find(pattern, a); b != std::string_view::npos; b = text.find(pattern, a)) {
        result.append(text.substr(a, b - a));
        result.append(with);
        a = b + pattern.size();
    }
    // Appends the rest after the last match, or the whole text when nothing matched.
    result.append(text.substr(a));
    return result;
}

}  // namespace quilmar::core
