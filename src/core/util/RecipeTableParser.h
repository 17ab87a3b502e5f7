#pragma once

#include <memory>
#include <string>
#include <utility>

#include "core/lists/TypeSortedList.h"
#include "core/util/BlockListReader.h"
#include "tools/parser/Block.h"

namespace quilmar::core::util {

// A recipe table read from a block file: every block with the table's block
// name is one Helper recipe, made from the block and kept by its type; a later
// recipe of a type replaces the earlier one with the list's warning.
template <typename Helper>
class RecipeTableParser : public BlockListReader {
public:
    using Entries = lists::TypeSortedList<Helper>;

    const Entries& getEntries() const { return entries; }

protected:
    explicit RecipeTableParser(std::string blockName) : BlockListReader(std::move(blockName)) {}

    // Reads file with parser and answers the recipes read.
    static Entries readTable(RecipeTableParser& parser, const std::string& file) {
        parser.readFile(file);
        return parser.entries;
    }

    void readBlock(const zun::tools::parser::Block& block) override { entries.add(std::make_shared<Helper>(block)); }

private:
    Entries entries;
};

}  // namespace quilmar::core::util
