// The stats and skills window: skill lines made on their first value, the
// overall experience bar following the skill nearest its next level, the
// attribute lines, the character level and the minimum-skill question.
#include "client/stat/StatPanel.h"

#include <gtest/gtest.h>

#include <limits>

#include "ClientPanelWorld.h"
#include "client/Equipment.h"
#include "client/magic/HotMagicBar.h"
#include "client/magic/MagicPanel.h"
#include "client/stat/LevelPanel.h"
#include "client/stat/SkillElement.h"
#include "client/stat/StatElement.h"
#include "core/constants/StatConstants.h"
#include "gui/KWBar.h"
#include "gui/KWLabel.h"
#include "image/Bitmap.h"
#include "support/Capture.h"

namespace {

using quilmar::client::EngineFrame;
using quilmar::client::stat::StatPanel;

class StatPanelTest : public testsupport::ClientPanelWorld {
protected:
    StatPanelTest() {
        dir.write("data/skilltypes/a.stp", "type = 2\nname = Archery\nisMagic = false\n");
        dir.write("data/skilltypes/b.stp", "type = 3\nname = Baking\nisMagic = false\n");
        dir.write("data/skilltypes/f.stp", "type = 5\nname = Fire magic\nisMagic = true\n");
        dir.write("data/skilltypes/n.stp", "type = 6\nisMagic = false\n");
        dir.write("data/skilltypes/m.stp", "type = 7\nname = Odd\n");
        startWorld();
        EngineFrame::STAT_PANEL = std::make_shared<StatPanel>();
    }
    static StatPanel& panel() { return *EngineFrame::STAT_PANEL; }
    static std::string caption() { return panel().getLevelPanel()->getExpBar()->getText().value_or(""); }
};

TEST_F(StatPanelTest, SkillLinesAreMadeOnceAndShowLevelExperienceAndFatigue) {
    // A spell panel to see the update a new skill brings: its hot bar is asked first.
    EngineFrame::HOT_MAGIC = std::make_shared<quilmar::client::magic::HotMagicBar>();
    EngineFrame::MAGIC_PANEL = std::make_shared<quilmar::client::magic::MagicPanel>();

    panel().update(int16_t{5}, int16_t{4}, 30, 60, int8_t{30});
    auto fire = panel().getSkills().getByType(5);
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(fire->getName()->getText(), " Fire magic");
    EXPECT_EQ(fire->getLevel()->getText(), "4");
    EXPECT_EQ(fire->getExp()->getValue(), 30);
    EXPECT_EQ(fire->getExp()->getMaximum(), 60);
    EXPECT_EQ(fire->getEnergy(), nullptr) << "a magic skill has no fatigue";

    panel().update(int16_t{2}, int16_t{1}, 5, 50, int8_t{30});
    auto archery = panel().getSkills().getByType(2);
    ASSERT_NE(archery->getEnergy(), nullptr);
    EXPECT_EQ(archery->getEnergy()->getValue(), 70);
    EXPECT_EQ(archery->getEnergy()->getMaximum(), 100);
    EXPECT_EQ(archery->getEnergy()->getText(), "fatigue");

    // A later value updates the same line.
    panel().update(int16_t{2}, int16_t{9}, 40, 80, int8_t{100});
    EXPECT_EQ(panel().getSkills().getByType(2), archery);
    EXPECT_EQ(archery->getLevel()->getText(), "9");
    EXPECT_EQ(archery->getExp()->getValue(), 40);
    EXPECT_EQ(archery->getEnergy()->getValue(), 0);
    EXPECT_EQ(panel().getSkillElements()->getComponents().size(), 2u);

    // Skills the table does not name, or names without the magic flag, get no line.
    testsupport::LogCapture log;
    for (int16_t type : {int16_t{6}, int16_t{7}, int16_t{99}}) panel().update(type, int16_t{1}, 1, 2, int8_t{0});
    EXPECT_EQ(panel().getSkills().size(), 2);
    EXPECT_TRUE(log.contains("StatPanel.update: skill 99 has no name or isMagic entry"));
}

TEST_F(StatPanelTest, TheOverallBarFollowsTheSkillNearestItsNextLevel) {
    EXPECT_EQ(caption(), "");
    struct Step {
        int16_t skill;
        int32_t exp, max;
        const char* caption;
    };
    const Step steps[] = {
        {2, 25, 50, "Next level (Archery)"},    // 50 %
        {3, 40, 50, "Next level (Baking)"},     // 80 % takes over
        {5, 8, 10, "Next level (Baking)"},      // 80 % later in type order: the first of equals keeps it
        {2, 0, 0, "Next level (Baking)"},       // 0 / 0 is no number and never wins
        {5, 9, 10, "Next level (Fire magic)"},
    };
    for (const Step& s : steps) {
        panel().update(s.skill, int16_t{1}, s.exp, s.max, int8_t{0});
        EXPECT_EQ(caption(), s.caption) << s.skill << ": " << s.exp << "/" << s.max;
    }
    EXPECT_EQ(panel().getLevelPanel()->getExpBar()->getValue(), 9);
    EXPECT_EQ(panel().getLevelPanel()->getExpBar()->getMaximum(), 10);
}

TEST_F(StatPanelTest, MinimumSkillAndLevel) {
    EXPECT_EQ(panel().getLevel(), std::numeric_limits<int32_t>::min());
    for (int16_t minimum : {int16_t{-32768}, int16_t{0}, int16_t{1}}) EXPECT_FALSE(panel().hasMinSkill(3, minimum));
    panel().update(int16_t{3}, int16_t{-2}, 0, 10, int8_t{0});
    EXPECT_TRUE(panel().hasMinSkill(3, -2));
    EXPECT_FALSE(panel().hasMinSkill(3, -1));
    panel().update(int16_t{3}, int16_t{12}, 0, 10, int8_t{0});
    EXPECT_TRUE(panel().hasMinSkill(3, 12));
    EXPECT_FALSE(panel().hasMinSkill(3, 13));

    panel().setLevel(7);
    EXPECT_EQ(panel().getLevel(), 7);
    EXPECT_EQ(panel().getLevelPanel()->getLevelText()->getText(), "Level: 7");
}

TEST_F(StatPanelTest, AttributeLinesTakeTheirValuesAndIgnoreUnknownStats) {
    EXPECT_EQ(panel().getStatElement(0)->getLabel()->getText(), " STR");
    EXPECT_EQ(panel().getStatElement(5)->getLabel()->getText(), " WLP");
    EXPECT_EQ(panel().getStatElement(5)->getToolTip(), "Will power");
    EXPECT_EQ(panel().getStatElement(2)->getLevel()->getText().value_or(""), "");

    panel().update(int8_t{2}, int16_t{14}, 300, 900);
    EXPECT_EQ(panel().getStatElement(2)->getLevel()->getText(), "14");
    EXPECT_EQ(panel().getStatElement(2)->getBar()->getValue(), 300);
    EXPECT_EQ(panel().getStatElement(2)->getBar()->getMaximum(), 900);

    testsupport::LogCapture log;
    for (int8_t stat : {int8_t{-1}, int8_t{6}, int8_t{127}}) panel().update(stat, int16_t{1}, 1, 1);
    EXPECT_TRUE(log.contains("StatPanel.update: no stat 6"));
    for (int stat = 0; stat < StatPanel::STATS; ++stat)
        if (stat != 2) {
            EXPECT_EQ(panel().getStatElement(stat)->getBar()->getMaximum(), 1) << stat;
        }
}

TEST_F(StatPanelTest, OnlyStrengthRefreshesTheCapacityBar) {
    EngineFrame::equipment = std::make_shared<quilmar::client::Equipment>();
    EngineFrame::equipment->setVisible(true);
    const auto& bar = EngineFrame::equipment->getCapacityBar();
    using Stats = quilmar::core::constants::StatConstants;
    struct Case {
        int8_t stat;
        int16_t strength;  // the player's strength when the value arrives
        bool refreshed;
    };
    const Case cases[] = {{Stats::CONSTITUTION, 7, false}, {Stats::AGILITY, 8, false}, {Stats::STRENGTH, 9, true}};
    for (const Case& c : cases) {
        const int32_t before = bar->getMaximum();
        player->setStat(Stats::STRENGTH, c.strength, 0, 10);
        panel().update(c.stat, int16_t{3}, 1, 10);
        EXPECT_EQ(bar->getMaximum(), c.refreshed ? player->getCapacity(2) : before) << static_cast<int>(c.stat);
    }
    EXPECT_NE(player->getCapacity(2), 0);
    EngineFrame::equipment.reset();
}

}  // namespace

namespace {

// Whether the component, once its parent is laid out, lies wholly inside it.
::testing::AssertionResult insideParent(const zun::gui::KWComponent& c) {
    zun::gui::KWContainer* parent = c.getParent();
    if (parent == nullptr) return ::testing::AssertionFailure() << "no parent";
    parent->doLayout();
    if (c.getX() >= 0 && c.getY() >= 0 && c.getX() + c.getWidth() <= parent->getWidth() &&
        c.getY() + c.getHeight() <= parent->getHeight())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << c.getWidth() << " x " << c.getHeight() << " at " << c.getX() << ", "
                                         << c.getY() << " in " << parent->getWidth() << " x " << parent->getHeight();
}

// The theme's bar pictures set the bars' sizes: every bar must fit the room
// its line leaves, or it is cut (a skill bar at 30 % then looks fuller) or
// pushed out of sight (the overall bar and its caption).
TEST_F(StatPanelTest, EveryBarFitsTheRoomItsLineLeaves) {
    panel().update(int16_t{2}, int16_t{1}, 30, 100, int8_t{30});
    auto archery = panel().getSkills().getByType(2);
    ASSERT_NE(archery, nullptr);
    EXPECT_TRUE(insideParent(*archery->getExp()));
    EXPECT_TRUE(insideParent(*archery->getEnergy()));
    EXPECT_TRUE(insideParent(*panel().getLevelPanel()->getExpBar()));
    EXPECT_EQ(caption(), "Next level (Archery)");
    for (int stat = 0; stat < StatPanel::STATS; ++stat)
        EXPECT_TRUE(insideParent(*panel().getStatElement(stat)->getBar())) << stat;
    // The separator picture is no wider than its label.
    auto separator = quilmar::client::GUIConstants::SEPARATOR_LARGE();
    ASSERT_NE(separator, nullptr);
    EXPECT_LE(separator->width, 192);
}

}  // namespace
