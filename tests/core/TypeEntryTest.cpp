/*
 * Checks TypeEntry, which is built from named BlockEntry values. Its type is parsed from the first
 * entry named exactly "type". Entries are found, updated and removed by name, and saveType writes
 * them out and repoints the "file" entry at the target. Bad or missing type text should throw
 * NumberFormatException, while a failed save should only be logged.
 */
#include "core/util/TypeEntry.h"

#include <gtest/gtest.h>

#include "support/Capture.h"
#include "support/Files.h"
#include "tools/Exception.h"

using quilmar::core::util::TypeEntry;
using zun::tools::parser::BlockEntry;

namespace {

// Keeps the given order, which matters because the type comes from the first match and the tests
// index entries by position.
std::vector<BlockEntry> entries(std::initializer_list<std::pair<const char*, std::any>> pairs) {
    std::vector<BlockEntry> result;
    for (const auto& [name, value] : pairs) result.emplace_back(name, value);
    return result;
}

TEST(TypeEntryTest, TypeComesFromTheFirstTypeEntry) {
    TypeEntry entry(entries({{"file", std::filesystem::path("items/sword.itp")},
                             {"type", std::string("12")},
                             {"name", std::string("Sword")}}));
    EXPECT_EQ(entry.getType(), 12);
    // getName stays empty despite a "name" entry; that value is reached through getEntry, whose
    // lookup is case-sensitive, so "Type" finds nothing.
    EXPECT_EQ(entry.getName(), "");
    ASSERT_NE(entry.getEntry("name"), nullptr);
    EXPECT_EQ(entry.getEntry("name")->getString(), "Sword");
    EXPECT_EQ(entry.getEntry("Type"), nullptr);

    EXPECT_EQ(TypeEntry(entries({{"type", std::string("3")}, {"type", std::string("4")}})).getType(), 3);
    EXPECT_EQ(TypeEntry(int16_t{-7}).getType(), -7);
    EXPECT_EQ(TypeEntry(int16_t{-7}).size(), 0);
}

TEST(TypeEntryTest, MissingOrBadTypeFails) {
    // Each case fails: there is no type entry, 40000 is beyond the int16_t maximum of 32767, "+1"
    // carries an explicit plus sign, and "Type" is not matched by the case-sensitive lookup.
    const std::vector<std::vector<BlockEntry>> bad = {
        entries({{"name", std::string("x")}}),
        entries({{"type", std::string("40000")}}),
        entries({{"type", std::string("+1")}}),
        entries({{"Type", std::string("1")}}),
    };
    for (const auto& e : bad) EXPECT_THROW(TypeEntry{e}, zun::tools::NumberFormatException);
}

TEST(TypeEntryTest, UpdateAndRemoveEntries) {
    TypeEntry entry(entries({{"type", std::string("1")}, {"a", std::string("x")}, {"b", std::string("y")}}));
    // updateEntry returns an existing entry unchanged, so the size stays 3; an unknown name
    // appends an empty entry at the end.
    BlockEntry& a = entry.updateEntry("a");
    EXPECT_EQ(a.getString(), "x");
    EXPECT_EQ(entry.size(), 3);
    entry.updateEntry("c");
    ASSERT_EQ(entry.size(), 4);
    EXPECT_EQ(entry.getEntries().back().getName(), "c");
    EXPECT_FALSE(entry.getEntries().back().getValue().has_value());

    entry.removeEntry("absent");
    EXPECT_EQ(entry.size(), 4);
    entry.removeEntry("a");
    ASSERT_EQ(entry.size(), 3);
    EXPECT_EQ(entry.getEntries()[1].getName(), "b");
}

TEST(TypeEntryTest, SaveTypeWritesEveryEntryButTheFile) {
    testsupport::LogCapture log;
    testsupport::TempDir dir;
    TypeEntry entry(entries({{"file", std::filesystem::path("old.itp")},
                             {"type", std::string("5")},
                             {"name", std::string("K\xc3\xa4se")}}));
    std::filesystem::path target = std::filesystem::path(dir.path()) / "cheese.itp";
    entry.saveType(target);
    EXPECT_EQ(testsupport::readFile(target), "type = 5\nname = K\xe4se\n");
    EXPECT_EQ(std::any_cast<std::filesystem::path>(entry.getEntry("file")->getValue()), target);

    // The folder does not exist, so the write fails and the IOException shows up in the log
    // instead of being thrown.
    entry.saveType(std::filesystem::path(dir.path()) / "missing" / "x.itp");
    EXPECT_NE(log.lines().find("zun::tools::IOException"), std::string::npos);
    EXPECT_TRUE(entry.isDataFlavorSupported("anything"));
    EXPECT_EQ(std::any_cast<TypeEntry*>(entry.getTransferData("x")), &entry);
}

}  // namespace
