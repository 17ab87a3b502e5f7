/*
 * Checks that KWBorderFactory hands out shared border objects: line borders per colour, thickness
 * and spacers, and bitmap borders per equal border set and spacers. It also shows what happens
 * when a shared border is changed in place, and when a set loses a piece.
 */
#include "gui/border/KWBorderFactory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gui/border/KWBorderSet.h"
#include "image/Bitmap.h"
#include "kestavel/IO.h"
#include "support/Capture.h"
#include "support/PngWriter.h"
#include "support/SDLSupport.h"
#include "tools/Logger.h"

namespace {

using zun::gui::border::KWBorderFactory;
using zun::gui::border::KWBorderSet;

// Each test uses its own colours: the caches live for the process.
TEST(KWBorderFactoryTest, LineBordersAreSharedPerParameters) {
    auto black = KWBorderFactory::createLineBorder(0xFF000000u);
    // Thickness 1 and zero spacers are the defaults, so each of these spellings returns this same
    // object.
    EXPECT_EQ(KWBorderFactory::createLineBorder(0xFF000000u), black);
    EXPECT_EQ(KWBorderFactory::createLineBorder(0xFF000000u, 1), black);
    EXPECT_EQ(KWBorderFactory::createLineBorder(0xFF000000u, 0, 0, 0, 0), black);
    auto thick = KWBorderFactory::createLineBorder(0xFF000000u, 2);
    EXPECT_NE(thick, black);
    EXPECT_EQ(thick->thickness, 2);
    // With four numbers, 2 lands in the top spacer and the thickness stays 1. With five, a leading
    // thickness of 1 gives the same border.
    auto padded = KWBorderFactory::createLineBorder(0xFF000000u, 1, 2, 3, 4);
    EXPECT_NE(padded, black);
    EXPECT_EQ(padded->thickness, 1);
    EXPECT_EQ(padded->getTopSpacer(), 2);
    EXPECT_EQ(KWBorderFactory::createLineBorder(0xFF000000u, 1, 1, 2, 3, 4), padded);
}

TEST(KWBorderFactoryTest, AChangedSharedBorderNoLongerAnswersForEitherItsOldOrItsNewParameters) {
    auto shared = KWBorderFactory::createLineBorder(0xFF0000AAu);
    shared->setSpacer(5, 5, 5, 5);
    EXPECT_EQ(shared->getLeftSpacer(), 5) << "one object for every holder";
    // After the in-place change, neither the old parameters nor the changed ones return the
    // altered object. Each gets a fresh border, which is then shared.
    auto fresh = KWBorderFactory::createLineBorder(0xFF0000AAu);
    EXPECT_NE(fresh, shared);
    EXPECT_EQ(fresh->getLeftSpacer(), 0);
    auto asNew = KWBorderFactory::createLineBorder(0xFF0000AAu, 5, 5, 5, 5);
    EXPECT_NE(asNew, shared);
    EXPECT_EQ(KWBorderFactory::createLineBorder(0xFF0000AAu, 5, 5, 5, 5), asNew);
}

TEST(KWBorderFactoryTest, BorderSetsLoadedFromTheSameFilesShareOneBitmapBorder) {
    ASSERT_TRUE(testsupport::startDisplay());
    testsupport::TempDir dir;
    std::string files[KWBorderSet::SIZE];
    // Each piece is a 2×2 PNG written to a temporary directory. load() reads all of them into a
    // new set, so the two sets hold different bitmap objects.
    for (int i = 0; i < KWBorderSet::SIZE; ++i)
        files[i] = dir.write("piece" + std::to_string(i) + ".png",
                             testsupport::PngWriter::rgb(2, 2, {0xFF000000u + static_cast<uint32_t>(i), 0, 0, 0}, true));
    auto load = [&] {
        auto set = std::make_shared<KWBorderSet>();
        for (int i = 0; i < KWBorderSet::SIZE; ++i) set->setBitmap(zun::kestavel::IO::readImage(files[i], false), i);
        return set;
    };
    zun::tools::Logger::setLogLevel(zun::tools::Logger::WARNING);
    auto first = load();
    auto second = load();
    zun::tools::Logger::setLogLevel(zun::tools::Logger::INFO);
    ASSERT_NE(first->getBitmap(KWBorderSet::EAST), nullptr);
    ASSERT_NE(first->getBitmap(KWBorderSet::EAST), second->getBitmap(KWBorderSet::EAST));

    // Equal sets map to one border even though their bitmaps are separate objects.
    auto border = KWBorderFactory::createBitmapBorder(first);
    EXPECT_EQ(KWBorderFactory::createBitmapBorder(second), border);
    EXPECT_EQ(KWBorderFactory::createBitmapBorder(second, 0, 0, 0, 0), border);
    auto padded = KWBorderFactory::createBitmapBorder(second, 1, 1, 1, 1);
    EXPECT_NE(padded, border);
    EXPECT_EQ(padded->getRightSpacer(), 1);

    second->getBitmap(KWBorderSet::NORTH)->unload();  // bitmaps free their surfaces only when unloaded
    second->setBitmap(nullptr, KWBorderSet::NORTH);
    EXPECT_NE(KWBorderFactory::createBitmapBorder(second), border);
    // The remaining bitmaps of both sets are unloaded; the null north entry is skipped.
    for (auto& set : {first, second})
        for (const auto& bitmap : set->bitmaps)
            if (bitmap) bitmap->unload();
}

}  // namespace
