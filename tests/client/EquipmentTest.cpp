// The equipment window: slot views and bars in place, the capacity bar kept
// while shown, money and structure points; and a picture of the equipment and
// inventory windows rendered into a plane.
#include "client/Equipment.h"

#include <gtest/gtest.h>

#include "SlotWorld.h"
#include "engine/ToolkitSupport.h"

namespace {

using namespace slotsupport;
using quilmar::client::Equipment;
using quilmar::client::ItemSlot;

class EquipmentTest : public SlotWorld {
protected:
    static Equipment& equipment() { return *EngineFrame::equipment; }
};

TEST_F(EquipmentTest, SlotViewsBarsAndLabelsAreInPlace) {
    EXPECT_FALSE(equipment().isVisible());
    EXPECT_EQ(equipment().getX(), 814);
    EXPECT_EQ(equipment().getY(), 90);
    struct Place {
        int16_t slot;
        int32_t x, y;
    };
    for (Place p : {Place{CharacterSlots::RIGHTARM, 30, 14}, Place{CharacterSlots::WEAPON, 54, 142},
                    Place{CharacterSlots::BAG, 116, 207}, Place{CharacterSlots::LEFT_RING, 128, 266}}) {
        SCOPED_TRACE(p.slot);
        EXPECT_EQ(view(p.slot)->getX(), p.x);
        EXPECT_EQ(view(p.slot)->getY(), p.y);
        EXPECT_EQ(equipment().getSlot(p.slot), view(p.slot));
    }
    for (int i = 0; i < 13; ++i) EXPECT_EQ(equipment().getStructureBar(i) != nullptr, i < 8) << i;
    EXPECT_EQ(equipment().getStructureBar(CharacterSlots::SHIELD)->getX(), 101);
    EXPECT_EQ(equipment().getStructureBar(CharacterSlots::SHIELD)->getY(), 192);
    EXPECT_EQ(equipment().getSlot(13), nullptr);
    EXPECT_EQ(equipment().getSlot(-1), nullptr);

    equipment().updateStructurePoints(CharacterSlots::BODY, 77);
    EXPECT_EQ(equipment().getStructureBar(CharacterSlots::BODY)->getValue(), 77);
    // Slots without a bar and indexes from outside are ignored.
    equipment().updateStructurePoints(CharacterSlots::BAG, 5);
    equipment().updateStructurePoints(-1, 5);
    equipment().updateStructurePoints(99, 5);

    player->setMoney(12345678901234);
    equipment().updateMoney();
    EXPECT_EQ(equipment().getMoneyLabel()->getText(), std::optional<std::string>("Money 12345678901234"));
}

TEST_F(EquipmentTest, TheCapacityBarFollowsTheLoadWhileShown) {
    auto mail = make(100, 43);
    ASSERT_TRUE(mail->setPos(player, CharacterSlots::BODY));
    const auto& bar = equipment().getCapacityBar();
    equipment().updateCapacityBar();
    EXPECT_EQ(bar->getMaximum(), 100);
    EXPECT_EQ(bar->getValue(), 50);
    equipment().setVisible(true);
    EXPECT_EQ(bar->getMaximum(), 10000);
    EXPECT_EQ(bar->getValue(), 5000);
    EXPECT_EQ(equipment().getToolTip().value_or(""), "Left capacity: 8 Pounds, 8 Ounces");
}

TEST_F(EquipmentTest, PictureOfTheEquipmentAndInventoryWindows) {
    auto mail = make(100, 43);
    auto pike = make(101, 44);
    auto bag = container(500, 21);
    auto stone = make(502, 10);
    ASSERT_TRUE(stone->setPos(bag, 12));
    wear(mail, CharacterSlots::BODY);
    wear(pike, CharacterSlots::WEAPON);
    wear(bag, CharacterSlots::BAG);
    equipment().setVisible(true);
    EngineFrame::inventory->show();
    equipment().updateStructurePoints(CharacterSlots::HEAD, 100);
    equipment().updateStructurePoints(CharacterSlots::BODY, 50);
    // The stone's slot is selected by a left click.
    auto selected = EngineFrame::inventory->getSlot(12);
    layout();
    releaseAt(cx(*selected), cy(*selected));
    ASSERT_EQ(quilmar::client::SlotMouseListener::getSelectedSlot(), selected.get());

    zun::kestavel::FrameBuffer fb(1024, 768, 32);
    testsupport::fillWords(fb, 0xFF000000u);
    paint(fb);
    auto rgb = [&](int x, int y) { return testsupport::rgbAt(fb, x, y); };
    auto red = [](uint32_t c) { return static_cast<int>(c >> 16 & 0xFF); };
    auto green = [](uint32_t c) { return static_cast<int>(c >> 8 & 0xFF); };
    auto blue = [](uint32_t c) { return static_cast<int>(c & 0xFF); };

    // A full structure bar and a half one, in the bar colour.
    const int barW = quilmar::client::GUIConstants::STRUCTURE_BAR_BORDER_WIDTH();
    const int barH = quilmar::client::GUIConstants::STRUCTURE_BAR_BORDER_HEIGHT();
    const auto& head = equipment().getStructureBar(CharacterSlots::HEAD);
    const auto& body = equipment().getStructureBar(CharacterSlots::BODY);
    EXPECT_EQ(rgb(head->getAbsX() + barW * 3 / 4, head->getAbsY() + barH / 2), 0x006000u);
    EXPECT_EQ(rgb(body->getAbsX() + barW / 3, body->getAbsY() + barH / 2), 0x006000u);
    EXPECT_NE(rgb(body->getAbsX() + barW * 3 / 4, body->getAbsY() + barH / 2), 0x006000u);
    // The capacity bar is half full, from the bottom of the gauge inside its frame.
    const auto& capacity = equipment().getCapacityBar();
    EXPECT_EQ(rgb(capacity->getAbsX() + 19, capacity->getAbsY() + 65), 0x729A99u);
    EXPECT_NE(rgb(capacity->getAbsX() + 19, capacity->getAbsY() + 15), 0x729A99u);

    // Slot backgrounds: grey, green when selected, red when the two-handed pike blocks it.
    const auto inner = [&](const ItemSlot& slot) { return rgb(slot.getAbsX() + 40, slot.getAbsY() + 6); };
    const uint32_t plain = inner(*view(CharacterSlots::HEAD));
    const uint32_t blocked = inner(*view(CharacterSlots::SHIELD));
    const uint32_t chosen = inner(*selected);
    const uint32_t bagSlot = inner(*EngineFrame::inventory->getSlot(13));
    EXPECT_LT(std::abs(red(plain) - green(plain)), 8);
    EXPECT_GT(red(blocked), green(blocked) + 20);
    EXPECT_GT(green(chosen), red(chosen) + 20);
    EXPECT_GT(green(chosen), blue(chosen));
    EXPECT_LT(std::abs(red(bagSlot) - green(bagSlot)), 8);
    // Between two bag slots the window's own background shows through the 1-pixel gap.
    auto s10 = EngineFrame::inventory->getSlot(10);
    auto s11 = EngineFrame::inventory->getSlot(11);
    ASSERT_EQ(s11->getAbsX(), s10->getAbsX() + ItemSlot::WIDTH + 1);
    EXPECT_NE(rgb(s10->getAbsX() + ItemSlot::WIDTH, s10->getAbsY() + 20), inner(*s10));
}

}  // namespace
