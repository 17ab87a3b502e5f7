#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/Karmastone.h"
#include "tools/parser/BlockListener.h"

namespace quilmar::core {

// Reads a map's karma file: every block named "Karmastone" makes one stone,
// appended to the map's list in file order. A bad block ends the file; the
// stones read before it stay in the list.
class KarmaParser : public zun::tools::parser::BlockListener {
public:
    // Reads the file name (path separators normalised) into karamstones.
    KarmaParser(const std::string& name, std::vector<Karmastone>& karamstones);

    // A block named "Karmastone" becomes a stone; other blocks are ignored.
    void newBlock(std::shared_ptr<zun::tools::parser::Block> block) override;
    // Reads the six required entries and appends the stone; throws when one is
    // missing or does not parse, or when the radius is 0.
    void parseKarma(const zun::tools::parser::Block& block);

private:
    std::vector<Karmastone>& karamstones;
};

}  // namespace quilmar::core
