/*
 * Builds test blocks from ordered name and value pairs, and edits such pair lists by value, so a
 * test can derive variants of one fixture while the original list stays unchanged.
 */
#include "support/BlockFixture.h"

namespace testsupport {

zun::tools::parser::Block makeBlock(const std::string& name, const BlockPairs& pairs) {
    std::vector<zun::tools::parser::BlockEntry> entries;
    // Entries keep the pairs' order, and pairs that share a name stay separate entries.
    for (const auto& [entryName, value] : pairs) entries.emplace_back(entryName, value);
    return zun::tools::parser::Block(name, std::move(entries));
}

BlockPairs without(BlockPairs pairs, std::string_view name) {
    std::erase_if(pairs, [name](const auto& pair) { return pair.first == name; });
    return pairs;
}

BlockPairs replaced(BlockPairs pairs, std::string_view name, const std::string& value) {
    for (auto& pair : pairs) {
        if (pair.first == name) pair.second = value;
    }
    return pairs;
}

}  // namespace testsupport
