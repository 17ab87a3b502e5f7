/*
 * Checks the ways to look up entries in a Block: by name, by required name and by index, plus
 * replacing its entries. The sample holds a duplicate "damage" and both "name" and "Name". That
 * lets the tests show that lookup by name is exact and case-sensitive, returns the first match,
 * and points into the block's own entries.
 */
#include "tools/parser/Block.h"

#include <gtest/gtest.h>

#include "support/Capture.h"
#include "tools/Exception.h"

namespace {

using zun::tools::parser::Block;
using zun::tools::parser::BlockEntry;

// Indexes 0 to 3: damage=4, name=short, damage=9, Name=upper.
Block sample() {
    return Block("Sword", {BlockEntry("damage", "4"), BlockEntry("name", "short"), BlockEntry("damage", "9"),
                           BlockEntry("Name", "upper")});
}

TEST(Block, LookupByNameFindsTheFirstExactMatch) {
    Block block = sample();
    struct Case {
        const char* name;
        int32_t index;
        const char* value;
    };
    // Names are neither trimmed nor case-folded: "NAME", "" and "damage " all miss, giving index
    // -1 and a null pointer.
    const Case cases[] = {
        {"damage", 0, "4"}, {"name", 1, "short"}, {"Name", 3, "upper"}, {"NAME", -1, nullptr}, {"", -1, nullptr},
        {"damage ", -1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(block.getEntryIndex(c.name), c.index);
        const BlockEntry* entry = block.getEntry(std::string_view(c.name));
        if (c.value == nullptr) {
            EXPECT_EQ(entry, nullptr);
        } else {
            ASSERT_NE(entry, nullptr);
            // The pointer must address the block's own array element, not a copy.
            EXPECT_EQ(entry, &block.getEntries()[static_cast<size_t>(c.index)]);
            EXPECT_EQ(entry->getString(), c.value);
        }
    }
    EXPECT_EQ(Block("Empty", {}).getEntry("damage"), nullptr);
}

TEST(Block, ARequiredEntryIsTheFirstExactMatchAndAMissingOneNamesBlockAndEntry) {
    Block block = sample();
    EXPECT_EQ(block.getRequiredEntry("damage").getString(), "4");
    EXPECT_EQ(block.getRequiredEntry("Name").getString(), "upper");
    try {
        block.getRequiredEntry("NAME");
        FAIL() << "no exception";
    } catch (const zun::tools::IllegalArgumentException& e) {
        // The message is the block name, then the missing entry name in quotes.
        EXPECT_EQ(e.getMessage(), "Sword: missing entry \"NAME\"");
    }
}

TEST(Block, IndexOutsideTheEntriesIsLoggedAndGivesNothing) {
    testsupport::LogCapture log;
    Block block = sample();
    EXPECT_EQ(block.size(), 4);
    EXPECT_EQ(block.getEntry(int32_t{3})->getString(), "upper");
    // Indexes outside 0 to size-1, negative ones included, give null and log a warning that names
    // the block, the index and the size.
    EXPECT_EQ(block.getEntry(int32_t{4}), nullptr);
    EXPECT_EQ(block.getEntry(int32_t{-1}), nullptr);
    EXPECT_EQ(log.lines(), "WARNING: Block 'Sword': no entry at index 4 of 4\n"
                           "WARNING: Block 'Sword': no entry at index -1 of 4\n");
}

TEST(Block, SetEntriesReplacesTheArray) {
    Block block = sample();
    // The old entries are all discarded, so "damage" is no longer found.
    block.setEntries({BlockEntry("only", "1")});
    EXPECT_EQ(block.size(), 1);
    EXPECT_EQ(block.getEntryIndex("damage"), -1);
    EXPECT_EQ(block.getEntry("only")->getIntValue(), 1);
    block.getEntry("only")->setValue(int32_t{7});  // entries are held by the block, not copied out
    EXPECT_EQ(block.getEntries()[0].getString(), "7");
}

}  // namespace
