#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "core/lists/TypeSortedInterface.h"
#include "tools/DesktopTransferable.h"
#include "tools/parser/Block.h"

namespace quilmar::core::util {

// The definition of one item, skill or spell type: the pairs of one type file
// as a nameless block, with the type number from its entry "type".
class TypeEntry : public zun::tools::parser::Block,
                  public lists::TypeSortedInterface,
                  public zun::tools::DesktopTransferable {
public:
    // An entry without pairs.
    explicit TypeEntry(int16_t type);
    // A nameless block over the entries; throws NumberFormatException when no
    // entry is named "type" or its value is not a decimal number from -32768 to 32767.
    explicit TypeEntry(std::vector<zun::tools::parser::BlockEntry> entries);

    int16_t getType() const override { return type; }

    // Removes the first entry of that name; nothing happens when there is none.
    void removeEntry(std::string_view name);
    // The first entry of that name, appended without a value when there is none.
    zun::tools::parser::BlockEntry& updateEntry(std::string_view name);
    // Stores the file as the value of "file" and writes every other entry as
    // "name = value" lines into it; a write failure is logged and stops the write.
    void saveType(const std::filesystem::path& file);

    // Drag and drop in desktop tools: no flavours are listed, every one is
    // supported, and the data is the entry itself (a TypeEntry*).
    std::vector<std::string> getTransferDataFlavors() const override { return {}; }
    bool isDataFlavorSupported(std::string_view) const override { return true; }
    std::any getTransferData(std::string_view) override { return this; }

private:
    int16_t type;
};

}  // namespace quilmar::core::util
