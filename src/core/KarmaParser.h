#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/Karmastone.h"
#include "core/util/BlockListReader.h"

namespace quilmar::core {

// Reads a map's karma file: every block named "Karmastone" makes one stone,
// appended to the map's list in file order. A bad block ends the file; the
// stones read before it stay in the list.
class KarmaParser : public util::BlockListReader {
public:
    // Reads the file name (path separators normalised) into karamstones.
    KarmaParser(const std::string& name, std::vector<Karmastone>& karamstones);

    // Reads the six required entries and appends the stone; throws when one is
    // missing or does not parse, or when the radius is 0.
    void parseKarma(const zun::tools::parser::Block& block);

protected:
    // A block named "Karmastone" becomes a stone.
    void readBlock(const zun::tools::parser::Block& block) override { parseKarma(block); }

private:
    std::vector<Karmastone>& karamstones;
};

}  // namespace quilmar::core
