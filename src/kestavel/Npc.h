#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "kestavel/Character.h"

namespace zun::kestavel {

// A non-player character: a trader with shop catalogs and a dialog. The
// catalog and dialog names are the server's; the panels request by them.
class Npc : public Character {
public:
    using Character::Character;

    bool isNPC() const override { return true; }

    virtual void setBuyCatalog(std::optional<std::string> name) { buy = std::move(name); }
    virtual void setSellCatalog(std::optional<std::string> name) { sell = std::move(name); }
    virtual void setRepairCatalog(std::optional<std::string> name) { repair = std::move(name); }
    virtual void setIdentifyCatalog(std::optional<std::string> name) { identify = std::move(name); }
    virtual void setDialog(std::optional<std::string> name) { dialog = std::move(name); }
    virtual const std::optional<std::string>& getBuyCatalog() const { return buy; }
    virtual const std::optional<std::string>& getRepairCatalog() const { return repair; }
    virtual const std::optional<std::string>& getSellCatalog() const { return sell; }
    virtual const std::optional<std::string>& getIdentifyCatalog() const { return identify; }
    virtual const std::optional<std::string>& getDialog() const { return dialog; }
    virtual void setHasDialogs(bool flag) { dialogs = flag; }
    virtual bool hasDialogs() const { return dialogs; }
    virtual void setHasCatalogs(bool flag) { catalogs = flag; }
    virtual bool hasCatalogs() const { return catalogs; }

    // A new NPC of the same type and quantity with this one's name, speed,
    // catalogs and dialog; the two flags are not copied.
    ItemPtr copy() const override;

protected:
    std::optional<std::string> buy;
    std::optional<std::string> sell;
    std::optional<std::string> repair;
    std::optional<std::string> identify;
    bool dialogs = false;
    bool catalogs = false;
    std::optional<std::string> dialog;
};

}  // namespace zun::kestavel
