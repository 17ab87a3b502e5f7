/*
 * Holds a block name and its entries in a vector searched linearly by exact name, so a lookup
 * returns the first match when names repeat. The non-const accessors forward to the const forms
 * and cast the const away, keeping one implementation per lookup. An index out of range is logged
 * and gives nullptr, while getRequiredEntry throws for a missing name.
 */
#include "tools/parser/Block.h"

#include <utility>

#include "tools/Exception.h"
#include "tools/Logger.h"

namespace zun::tools::parser {

Block::Block(std::string name, std::vector<BlockEntry> entries) : name(std::move(name)), entries(std::move(entries)) {}

const std::string& Block::getName() const { return name; }

void Block::setEntries(std::vector<BlockEntry> newEntries) { entries = std::move(newEntries); }

std::vector<BlockEntry>& Block::getEntries() { return entries; }

const std::vector<BlockEntry>& Block::getEntries() const { return entries; }

BlockEntry* Block::getEntry(std::string_view entryName) {
    // Casting the const away is defined behaviour here because this overload runs on a non-const
    // Block.
    return const_cast<BlockEntry*>(std::as_const(*this).getEntry(entryName));
}

const BlockEntry* Block::getEntry(std::string_view entryName) const {
    int32_t index = getEntryIndex(entryName);
    // The pointer points into the entries vector and stays valid only until that vector is
    // replaced or resized, for example by setEntries.
    return index < 0 ? nullptr : &entries[static_cast<size_t>(index)];
}

const BlockEntry& Block::getRequiredEntry(std::string_view entryName) const {
    const BlockEntry* entry = getEntry(entryName);
    if (entry == nullptr) {
        throw IllegalArgumentException(getName() + ": missing entry \"" + std::string(entryName) + "\"");
    }
    return *entry;
}

int32_t Block::getEntryIndex(std::string_view entryName) const {
    for (size_t i = 0; i < entries.size(); ++i) {
        // The first match wins: with entries a, b, a, looking up "a" gives index 0.
        if (entries[i].getName() == entryName) return static_cast<int32_t>(i);
    }
    return -1;
}

BlockEntry* Block::getEntry(int32_t index) { return const_cast<BlockEntry*>(std::as_const(*this).getEntry(index)); }

const BlockEntry* Block::getEntry(int32_t index) const {
    // The negative case is tested first, so the size_t cast only ever sees a non-negative index.
    if (index < 0 || static_cast<size_t>(index) >= entries.size()) {
        Logger::println("Block '" + name + "': no entry at index " + std::to_string(index) + " of " +
                            std::to_string(entries.size()),
                        Logger::WARNING);
        return nullptr;
    }
    return &entries[static_cast<size_t>(index)];
}

int32_t Block::size() const { return static_cast<int32_t>(entries.size()); }

}  // namespace zun::tools::parser
