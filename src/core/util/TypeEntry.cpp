/*
 * Builds a type definition as a nameless block, reading its type number from the "type" entry
 * before the entries are stored. It edits entries by name and saves them as "name = value" lines
 * in Latin-1, leaving out the "file" entry that records where it was saved.
 */
#include "core/util/TypeEntry.h"

#include <algorithm>
#include <cstdio>

#include "tools/Exception.h"
#include "tools/Logger.h"
#include "tools/NumberParser.h"
#include "tools/Utf8.h"

namespace quilmar::core::util {

using zun::tools::parser::BlockEntry;

namespace {

int16_t typeOf(const std::vector<BlockEntry>& entries) {
    for (const BlockEntry& entry : entries) {
        // Only the first entry named "type" counts.
        if (entry.getName() == "type") return entry.getShortValue();
    }
    throw zun::tools::NumberFormatException("no entry \"type\"");
}

}  // namespace

TypeEntry::TypeEntry(int16_t type) : Block("", {}), type(type) {}

// The type is computed in the initializer from the vector before it is moved, so it is read before
// setEntries takes the entries.
TypeEntry::TypeEntry(std::vector<BlockEntry> entries) : Block("", {}), type(typeOf(entries)) {
    setEntries(std::move(entries));
}

void TypeEntry::removeEntry(std::string_view name) {
    auto& entries = getEntries();
    auto it = std::find_if(entries.begin(), entries.end(), [&](const BlockEntry& e) { return e.getName() == name; });
    if (it != entries.end()) entries.erase(it);
}

BlockEntry& TypeEntry::updateEntry(std::string_view name) {
    if (BlockEntry* entry = getEntry(name)) return *entry;
    auto& entries = getEntries();
    entries.emplace_back(std::string(name), std::any());
    return entries.back();
}

void TypeEntry::saveType(const std::filesystem::path& file) {
    updateEntry("file").setValue(std::any(file));
    // The file is opened after "file" is set, so the entry changes even when opening fails.
    std::FILE* out = std::fopen(file.c_str(), "wb");
    try {
        if (out == nullptr) throw zun::tools::IOException(file.string() + " (cannot be opened for writing)");
        for (const BlockEntry& entry : getEntries()) {
            if (entry.getName() == "file") continue;
            std::string line = zun::tools::Utf8::toLatin1(entry.getName() + " = " + entry.getString() + "\n");
            if (std::fwrite(line.data(), 1, line.size(), out) != line.size()) {
                throw zun::tools::IOException(file.string() + " (write error)");
            }
        }
    } catch (const std::exception& e) {
        zun::tools::Logger::println(e);
    }
    // Closing happens outside the try, so a write error still releases the handle.
    if (out != nullptr) std::fclose(out);
}

}  // namespace quilmar::core::util
