/*
 * Builds a shooting weapon from its item type's keys. The required "reloadtime" and "distance"
 * values are read first, then the optional "ammo" text is parsed into a list of item types that
 * checkAmmo searches.
 */
#include "kestavel/DistanceWeapon.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "kestavel/ItemType.h"
#include "kestavel/TypeKeys.h"
#include "tools/NumberParser.h"
#include "tools/StringTools.h"

namespace zun::kestavel {

DistanceWeapon::DistanceWeapon(int64_t id, int16_t type)
    : Weapon(id, type),
      reloadtime(TypeKeys::requiredShort(type, "reloadtime")),
      distance(TypeKeys::requiredShort(type, "distance")) {
    // Without an "ammo" text, ammo stays empty, so needsAmmo, checkAmmo and getAmmo all report no
    // ammunition.
    std::optional<std::string> text = ItemType::getTypeText(type, "ammo");
    if (!text) return;
    std::string_view list = zun::tools::StringTools::trim(*text);
    ammo.emplace();
    // Splits on each comma. For example, "12,13" gives "12" and then "13", and the last piece is
    // taken when find returns npos.
    for (size_t start = 0;;) {
        size_t comma = list.find(',', start);
        std::string_view piece = list.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        ammo->push_back(zun::tools::NumberParser::parseShort(piece));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
}

bool DistanceWeapon::checkAmmo(int16_t itemType) const {
    return ammo && std::find(ammo->begin(), ammo->end(), itemType) != ammo->end();
}

}  // namespace zun::kestavel
