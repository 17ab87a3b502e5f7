/*
 * Tests how model entries are built and how the entry list keeps them in order. The ModelEntry
 * factories pick the entry kind from a flag word or from their trailing arguments, and the copy
 * factory keeps each entry's kind, flags, ordering key and model. Group IDs stay unique and
 * sorted. ModelEntryList gives the same order whether entries are inserted one at a time or in one
 * pass. It warns when a position is already occupied or an entry to remove is absent, and its
 * occlusion query returns the entries that lie inside a footprint and are no higher.
 */
#include "kestavel/ModelEntryList.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/TileStack.h"
#include "core/constants/MapEntryConstants.h"
#include "kestavel/Model.h"
#include "kestavel/modelentries/IndoorTriggerModelEntry.h"
#include "kestavel/modelentries/PortalModelEntry.h"
#include "kestavel/modelentries/ShapeShifterModelEntry.h"
#include "kestavel/modelentries/WaterModelEntry.h"
#include "support/Capture.h"

using quilmar::core::constants::MapEntryConstants;
using zun::kestavel::Model;
using zun::kestavel::ModelEntryList;
using zun::kestavel::modelentries::ModelEntry;

namespace {

// Builds a model whose footprint and shadow footprint are both w by d, with one fresh empty tile
// stack per column. A 2 x 2 model gets four columns.
std::shared_ptr<Model> modelOf(int w, int d) {
    std::vector<std::shared_ptr<quilmar::core::TileStack>> columns;
    for (int i = 0; i < w * d; ++i) columns.push_back(std::make_shared<quilmar::core::TileStack>());
    return std::make_shared<Model>(w, d, w, d, columns);
}

TEST(ModelEntryListTest, FactoriesGiveTheKindsAndCopies) {
    auto m = modelOf(1, 1), alt = modelOf(2, 2);
    // The flag word asks for water and shape shifter at once, yet the entry is a water entry whose
    // flags keep only WATER. Its group IDs, given as 9 then 4, come back sorted as 4, 9.
    auto water = ModelEntry::getInstance(MapEntryConstants::WATER | MapEntryConstants::SHAPE_SHIFTER, m, 1, 2, 3,
                                         std::vector<int16_t>{9, 4});
    EXPECT_EQ(water->getFlags(), MapEntryConstants::WATER);
    EXPECT_NE(dynamic_cast<zun::kestavel::modelentries::WaterModelEntry*>(water.get()), nullptr);
    EXPECT_EQ(*water->getGroupIDs(), (std::vector<int16_t>{4, 9}));
    EXPECT_TRUE(water->isTile());
    // The same factory name picks its overload from the trailing arguments: an alternate model, a
    // single int16_t, or two int16_t values with a list of spawn points.
    auto shifter = ModelEntry::getInstance(m, 1, 2, 3, std::nullopt, alt);
    auto trigger = ModelEntry::getInstance(m, 1, 2, 3, std::nullopt, int16_t{7});
    auto portal = ModelEntry::getInstance(m, 1, 2, 3, std::nullopt, int16_t{2}, int16_t{5},
                                          {quilmar::core::util::MapCoords3D(1, 2, 3)});
    for (const auto& e : {water, shifter, trigger, portal}) {
        // Each copy is a new object, so the pointers differ. It compares equal to its source under
        // compareTo and points at the same model object m.
        auto copy = ModelEntry::getInstance(*e);
        EXPECT_NE(copy, e);
        EXPECT_EQ(copy->getFlags(), e->getFlags());
        EXPECT_EQ(copy->compareTo(*e), 0);
        EXPECT_EQ(copy->getModel(), m);
    }
    // Copies keep the data of their own kind: the shape shifter's alternate model and the portal's
    // spawn point, whose y is 2 from MapCoords3D(1, 2, 3).
    EXPECT_EQ(std::dynamic_pointer_cast<zun::kestavel::modelentries::ShapeShifterModelEntry>(ModelEntry::getInstance(*shifter))
                  ->getAlternateModel(),
              alt);
    EXPECT_EQ(std::dynamic_pointer_cast<zun::kestavel::modelentries::PortalModelEntry>(ModelEntry::getInstance(*portal))
                  ->getSpawnPoints()[0].y,
              2);
}

TEST(ModelEntryListTest, GroupsKeepOneCopyEach) {
    testsupport::LogCapture log;
    // An entry that never joined a group reports null from getGroupIDs, not an empty list.
    auto e = ModelEntry::getInstance(0, modelOf(1, 1), 0, 0, 0, std::nullopt);
    EXPECT_FALSE(e->isPartOfGroup(3));
    EXPECT_EQ(e->getGroupIDs(), nullptr);
    // Adding the same ID twice keeps one copy and logs a WARNING, which the capture above records.
    e->addGroup(3);
    e->addGroup(3);
    EXPECT_TRUE(e->isPartOfGroup(3));
    EXPECT_EQ(e->getGroupIDs()->size(), 1u);
    EXPECT_TRUE(log.contains("WARNING"));
    e->clearGroups();
    EXPECT_FALSE(e->isPartOfGroup(3));
}

TEST(ModelEntryListTest, OrderOccupiedPositionsAndRemoval) {
    testsupport::LogCapture log;
    auto m = modelOf(1, 1);
    ModelEntryList list;
    // a and b share the position (3, 4, 0). high sits at z 9, and back at (5, 1, 0) sorts ahead of
    // them all.
    auto a = ModelEntry::getInstance(0, m, 3, 4, 0, std::nullopt);
    auto b = ModelEntry::getInstance(0, m, 3, 4, 0, std::nullopt);
    auto high = ModelEntry::getInstance(0, m, 0, 0, 9, std::nullopt);
    auto back = ModelEntry::getInstance(0, m, 5, 1, 0, std::nullopt);
    list.insertModelEntry(high);
    list.insertModelEntry(a);
    list.insertModelEntry(back);
    list.insertModelEntry(b);
    // The warning names the doubled position, but the second entry is still inserted, so the size
    // is 4.
    EXPECT_TRUE(log.contains("Position 3.0/4.0, 0 bereits belegt."));
    ASSERT_EQ(list.size(), 4);
    EXPECT_EQ(list.get(0), back);
    EXPECT_EQ(list.get(3), high);
    EXPECT_FALSE(list.isFree(*a));
    // One-pass insertion gives the same order and the same warning.
    {
        testsupport::LogCapture bulkLog;
        ModelEntryList bulk;
        // The input order here differs from the order used above, yet bulk insertion gives the
        // same sequence and the same occupied-position warning.
        bulk.insertModelEntries({back, a, b, high});
        EXPECT_TRUE(bulkLog.contains("bereits belegt."));
        for (int i = 0; i < 4; ++i) EXPECT_EQ(bulk.get(i)->compareTo(*list.get(i)), 0);
    }
    testsupport::LogCapture removeLog;

    auto absent = ModelEntry::getInstance(0, m, 7, 7, 1, std::nullopt);
    // Removing an entry that is not in the list only logs, and the size stays 4.
    list.removeModelEntry(*absent);
    EXPECT_TRUE(removeLog.contains("Model nicht gefunden."));
    EXPECT_EQ(list.size(), 4);
    list.removeModelEntry(*high);
    EXPECT_EQ(list.size(), 3);
    // After removing the last element, index 3 is past the end and get throws.
    EXPECT_THROW(list.get(3), std::exception);
}

TEST(ModelEntryListTest, OccludedModelsLieWithinTheFootprintAndNotHigher) {
    auto two = modelOf(2, 2), one = modelOf(1, 1);
    // outer covers the two-by-two area starting at (10, 10) at height 5. Only the inner one-by-one
    // entry and outer itself pass the query, in list order.
    auto outer = ModelEntry::getInstance(0, two, 10, 10, 5, std::nullopt);
    ModelEntryList list;
    list.add(ModelEntry::getInstance(0, one, 11, 11, 5, std::nullopt));  // inside
    list.add(ModelEntry::getInstance(0, one, 11, 12, 5, std::nullopt));  // reaches beyond 12
    list.add(ModelEntry::getInstance(0, one, 10, 10, 6, std::nullopt));  // higher
    list.add(outer);
    ModelEntryList result;
    list.getOccludedModels(*outer, result);
    ASSERT_EQ(result.size(), 2);
    EXPECT_EQ(result.get(0)->getV(), 11);
    EXPECT_EQ(result.get(1), outer);
}

}  // namespace
