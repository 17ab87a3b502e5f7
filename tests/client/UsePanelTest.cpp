// The use window on a small world: recipes the player can make listed first,
// the lines of a recipe, opening, scrolling and the use request; the item menu.
#include "client/use/UsePanel.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "client/ChatFixture.h"
#include "client/use/ContextMenu.h"
#include "client/use/EatMenuItem.h"
#include "client/use/IdentifyMenuItem.h"
#include "client/use/UseElement.h"
#include "client/use/UseMenuItem.h"
#include "core/Messages.h"
#include "core/util/IngredientHelper.h"
#include "core/util/SkillHelper.h"
#include "engine/ItemWorld.h"
#include "gui/KWButton.h"
#include "gui/KWScrollBar.h"
#include "gui/KWScrollPane.h"
#include "kestavel/UseEntries.h"

namespace {

using quilmar::client::EngineFrame;
using quilmar::client::use::UseElement;
using quilmar::client::use::UsePanel;
using quilmar::core::util::IngredientHelper;
using quilmar::core::util::SkillHelper;
using quilmar::core::util::UseHelper;

class UsePanelTest : public testsupport::ItemWorld {
protected:
    UsePanelTest() {
        // The theme of the sample data beside this world's own types.
        std::filesystem::create_directory_symlink(testsupport::sampleRoot().path() + "/data/gui", dir.path() + "/data/gui");
        quilmar::core::constants::IOConstants::resetForTests();
        zun::gui::KWFont::resetForTests();
        quilmar::client::GUIConstants::resetForTests();
        zun::kestavel::UseEntries::resetForTests();
        itemType(20, "Item", "sprite = flat.mdl\nname = Knife\n");
        itemType(21, "Item", "sprite = flat.mdl\nname = Axe\n");
        itemType(22, "Item", "sprite = flat.mdl\nname = Rope\n");
        itemType(23, "Item", "name = Plank\n");
        itemType(24, "Item", "sprite = flat.mdl\nname = Hammer\n");
        dir.write("data/skilltypes/s3.stp", "type = 3\nname = Smithing\n");
        dir.write("data/skilltypes/s4.stp", "type = 4\nname = Weaving\n");
        EngineFrame::statusPanel = std::make_shared<quilmar::client::StatusPanel>();
        EngineFrame::sed = &writer;
        EngineFrame::usePanel = std::make_shared<UsePanel>();
        zun::kestavel::Kestavel::getEngine()->getPlayer()->setSkill(3, 5, 0, 0, 0);
        stone = zun::kestavel::ItemType::getInstance(500, 10);
    }
    ~UsePanelTest() override {
        EngineFrame::usePanel.reset();
        EngineFrame::sed = nullptr;
        EngineFrame::statusPanel.reset();
        stone.reset();
        zun::kestavel::UseEntries::resetForTests();
        quilmar::client::GUIConstants::resetForTests();
        zun::gui::KWScrollBar::resetForTests();
        zun::gui::KWFont::resetForTests();
        zun::kestavel::Kestavel::getEngine()->resetForTests();
    }

    static std::shared_ptr<UseHelper> recipe(int16_t product, std::vector<std::pair<int16_t, int16_t>> skills,
                                             UseHelper::Ingredients ingredients = {}) {
        UseHelper::Skills needs;
        for (auto [type, level] : skills) needs.add(std::make_shared<SkillHelper>(type, level));
        return std::make_shared<UseHelper>(product, 0, 50, 5, "", std::move(needs), std::move(ingredients));
    }
    // Knife needs more Smithing than the player has, Rope a skill the player
    // lacks; Axe and Plank are possible.
    static UsePanel::Recipes recipes() {
        UsePanel::Recipes list;
        list.add(recipe(20, {{3, 9}}, {std::make_shared<IngredientHelper>(std::vector<int16_t>{10, 22, 24}, 2, true, 2)}));
        list.add(recipe(21, {{3, 2}}));
        list.add(recipe(22, {{4, 1}}));
        list.add(recipe(23, {}));
        return list;
    }
    static UsePanel& panel() { return *EngineFrame::usePanel; }
    static std::vector<std::shared_ptr<UseElement>> lines() {
        std::vector<std::shared_ptr<UseElement>> found;
        for (const auto& c : panel().getContainer()->getComponents())
            found.push_back(std::dynamic_pointer_cast<UseElement>(c));
        return found;
    }
    static std::vector<std::string> texts(const UseElement& line) {
        std::vector<std::string> found;
        for (const auto& c : const_cast<UseElement&>(line).getComponents())
            if (auto label = std::dynamic_pointer_cast<zun::gui::KWLabel>(c); label && c != line.getButton())
                found.push_back(label->getText().value_or("<none>"));
        return found;
    }

    clienttest::RecordingRequests writer;
    std::shared_ptr<zun::kestavel::Item> stone;
};

TEST_F(UsePanelTest, PossibleRecipesComeFirstWithEnabledButtons) {
    testsupport::LogCapture log;
    panel().init(recipes(), stone);
    EXPECT_TRUE(panel().isVisible());
    EXPECT_EQ(panel().getLabel()->getText(), std::optional<std::string>("Stone"));
    EXPECT_TRUE(log.contains("----------possible : 2"));
    EXPECT_TRUE(log.contains("----------impossible : 2"));
    const struct {
        int product;
        bool enabled;
        uint32_t background;
    } expected[] = {{21, true, 0x0F00FF00u}, {23, true, 0x0F00FF00u}, {20, false, 0x0FFF0000u}, {22, false, 0x0FFF0000u}};
    auto shown = lines();
    ASSERT_EQ(shown.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(shown[i]->getButton()->getActionID(), expected[i].product) << i;
        EXPECT_EQ(shown[i]->getButton()->isEnabled(), expected[i].enabled) << i;
        EXPECT_EQ(shown[i]->getBgColor(), expected[i].background) << i;
        EXPECT_EQ(shown[i]->getWidth(), 250);
        EXPECT_EQ(shown[i]->getHeight(), shown[i]->getCompHeight() + 2);
    }
    // One amount line for the first accepted type, an "or " line for each further one.
    EXPECT_EQ(texts(*shown[2]),
              (std::vector<std::string>{"  Knife", " Smithing - Level 9", "2  Stone", "or Rope", "or Hammer"}));
    EXPECT_EQ(shown[2]->getCompHeight(), 34 + 4 * 22);
    EXPECT_EQ(texts(*shown[1]), std::vector<std::string>{"  Plank"});
    EXPECT_EQ(shown[1]->getButton()->getFgBitmap(), nullptr) << "a type without model gives no picture";
    EXPECT_EQ(shown[1]->getCompHeight(), 34);

    shown[0]->getButton()->triggerActionEvent();
    EXPECT_EQ(writer.calls, std::vector<std::string>{"use(21,500)"});
    EXPECT_FALSE(panel().isVisible());
}

TEST_F(UsePanelTest, OpeningScrollsToTheTopAndARefillKeepsThePosition) {
    panel().init(recipes(), stone);
    auto bar = panel().getScroll()->getVerticalScrollBar();
    panel().getScroll()->doLayout();
    ASSERT_GT(bar->getMax(), 10) << "the list is longer than the window";
    bar->setValue(10);
    panel().init(recipes(), stone);
    EXPECT_EQ(lines().size(), 4u) << "emptied and refilled";
    EXPECT_EQ(bar->getValue(), 10);

    panel().getCloseButton()->triggerActionEvent();
    EXPECT_FALSE(panel().isVisible());
    panel().init(recipes(), stone);
    EXPECT_EQ(bar->getValue(), 0);
}

TEST_F(UsePanelTest, AnItemOfNoRecipeShowsNoUsageAndTheMenuFollowsTheItem) {
    panel().showProducts(stone);
    EXPECT_FALSE(panel().isVisible());
    EXPECT_EQ(EngineFrame::statusPanel->getLine(3)->getText(),
              quilmar::core::Messages::getMessage(quilmar::core::Messages::NO_USAGE));

    quilmar::client::use::ContextMenu menu;
    menu.setContext(stone);
    EXPECT_FALSE(menu.getUseMenuItem()->isVisible());
    EXPECT_FALSE(menu.getEatMenuItem()->isVisible()) << "a stone is no food";

    zun::kestavel::UseEntries::resetForTests();
    testsupport::writeFile(quilmar::core::constants::IOConstants::USE_ENTRIES(),
                           "Use\n{\n\tproduct = 21\n\tbadType = 0\n\tsuccess = 50\n\texp = 5\n\tskills = \n"
                           "\tingredients = 10:1:true:2\n\tcomment = x\n}\n");
    panel().showProducts(stone);
    EXPECT_TRUE(panel().isVisible());
    ASSERT_EQ(lines().size(), 1u);
    menu.setContext(stone);
    EXPECT_TRUE(menu.getUseMenuItem()->isVisible());

    menu.getUseMenuItem()->triggerActionEvent();
    menu.getIdentifyMenuItem()->triggerActionEvent();  // no identify rule for stones
    menu.getEatMenuItem()->triggerActionEvent();
    EXPECT_EQ(writer.calls, std::vector<std::string>{"eat(500)"});
}

}  // namespace
