#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/parser/BlockEntry.h"

namespace zun::tools::parser {

// A named block of a block file: its entries in file order, duplicates allowed.
// Base of the typed blocks of the game's data (type entries and the like).
class Block {
public:
    Block() = default;
    // Takes over the entry array as it is.
    Block(std::string name, std::vector<BlockEntry> entries);
    virtual ~Block() = default;
    Block(const Block&) = default;
    Block(Block&&) noexcept = default;
    Block& operator=(const Block&) = default;
    Block& operator=(Block&&) noexcept = default;

    virtual const std::string& getName() const;
    virtual void setEntries(std::vector<BlockEntry> entries);
    virtual std::vector<BlockEntry>& getEntries();
    virtual const std::vector<BlockEntry>& getEntries() const;
    // The first entry of that exact name (case-sensitive), or nullptr.
    virtual BlockEntry* getEntry(std::string_view name);
    virtual const BlockEntry* getEntry(std::string_view name) const;
    // The first entry of that exact name; a missing one throws
    // IllegalArgumentException "<block name>: missing entry "<name>"".
    const BlockEntry& getRequiredEntry(std::string_view name) const;
    // The index of the first entry of that name, or -1.
    virtual int32_t getEntryIndex(std::string_view name) const;
    // The entry at an index; an index outside the entries is logged and gives nullptr.
    virtual BlockEntry* getEntry(int32_t index);
    virtual const BlockEntry* getEntry(int32_t index) const;
    virtual int32_t size() const;

private:
    std::string name;
    std::vector<BlockEntry> entries;
};

}  // namespace zun::tools::parser
