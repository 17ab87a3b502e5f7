#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/parser/Block.h"

namespace testsupport {

// The entries of a block built in a test: name and value, in order.
using BlockPairs = std::vector<std::pair<std::string, std::string>>;

// A block named name whose entries are pairs.
zun::tools::parser::Block makeBlock(const std::string& name, const BlockPairs& pairs);
// pairs without the entries named name.
BlockPairs without(BlockPairs pairs, std::string_view name);
// pairs with every entry named name given value.
BlockPairs replaced(BlockPairs pairs, std::string_view name, const std::string& value);

}  // namespace testsupport
