/*
 * Tests for KWDualButton, a component that puts a text button and an optional close button side by
 * side. The first test checks the layout: the close part is as wide as its image or text plus 5,
 * and the text part fills the rest inside whatever border is set. The second checks that a trigger
 * on either inner button reaches the dual button's own listeners with the dual as source, while
 * getHit records which part fired. The third checks that colour, font and pressed-look setters are
 * passed on to both inner buttons.
 */
#include "gui/KWDualButton.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/SampleTheme.h"
#include "engine/ToolkitSupport.h"
#include "engine/WidgetProbes.h"
#include "gui/KWFont.h"
#include "gui/KWToggleButton.h"
#include "gui/border/KWBorderFactory.h"
#include "gui/event/KWActionEvent.h"
#include "gui/event/KWEvent.h"
#include "support/SDLSupport.h"

namespace {

using testsupport::solidBitmap;
using zun::gui::KWButton;
using zun::gui::KWDualButton;
using zun::gui::KWLabel;
using zun::gui::border::KWBorderFactory;
using zun::gui::event::KWEvent;

// Plain position and size value; the defaulted == lets EXPECT_EQ compare whole rectangles.
struct Bounds {
    int32_t x, y, w, h;
    bool operator==(const Bounds&) const = default;
};

Bounds boundsOf(const zun::gui::KWComponent& c) { return {c.getX(), c.getY(), c.getWidth(), c.getHeight()}; }

// Lets gtest print a Bounds as (x, y, w, h) when an expectation fails.
std::ostream& operator<<(std::ostream& out, const Bounds& b) {
    return out << "(" << b.x << ", " << b.y << ", " << b.w << ", " << b.h << ")";
}

// Remembers the source of every event it gets.
class SourceRecorder : public zun::gui::event::KWActionListener {
public:
    void actionPerformed(zun::gui::event::KWActionEvent& event) override { sources.push_back(event.getSource()); }
    // Sources are kept as untyped pointers so they can be compared directly with the dual button's
    // address.
    std::vector<const void*> sources;
};

class KWDualButtonTest : public ::testing::Test {
protected:
    // Every test needs a running display; ASSERT_TRUE stops the test here if it cannot start.
    void SetUp() override { ASSERT_TRUE(testsupport::startDisplay()); }
    testsupport::InSampleRoot theme;
};

TEST_F(KWDualButtonTest, ThePartsAreLaidOutInsideTheBorderSpacers) {
    KWDualButton dual("Chat", false, solidBitmap("close", 9, 9, 0xFFFF0000u), true);
    ASSERT_NE(dual.getCloseButton(), nullptr);
    dual.setBorder(nullptr);
    dual.setBounds(0, 0, 100, 20);
    // Without a border the close part is 14 wide, the 9-pixel image plus 5, and the text part gets
    // the other 86.
    EXPECT_EQ(boundsOf(*dual.getButton1()), (Bounds{0, 0, 86, 20}));
    EXPECT_EQ(boundsOf(*dual.getCloseButton()), (Bounds{86, 0, 14, 20}));
    // A frame keeps one pixel free left and right besides its spacers.
    dual.setBorder(KWBorderFactory::createLineBorder(0xFF123456u, 2, 3, 4, 5));
    // With this frame the parts start at 3,3 and leave 5 pixels free right and below: 100-3-5 = 92
    // = 78+14 across and 20-3-5 = 12 down.
    EXPECT_EQ(boundsOf(*dual.getButton1()), (Bounds{3, 3, 78, 12}));
    EXPECT_EQ(boundsOf(*dual.getCloseButton()), (Bounds{81, 3, 14, 12}));
    // A resize alone lays the parts out again: 60-8 = 52 splits into 38+14, and 30-8 = 22 high.
    dual.setSize(60, 30);
    EXPECT_EQ(boundsOf(*dual.getButton1()), (Bounds{3, 3, 38, 22}));
    EXPECT_EQ(boundsOf(*dual.getCloseButton()), (Bounds{41, 3, 14, 22}));

    // false as the last argument gives no close button, so the dual has a single child.
    KWDualButton plain("Friend", false, nullptr, false);
    EXPECT_EQ(plain.getCloseButton(), nullptr);
    EXPECT_EQ(plain.getComponents().size(), 1u);
    plain.setBounds(5, 5, 100, 20);  // the default frame: spacers 0
    // Child bounds are relative to the dual button: its own position 5,5 does not move the part to
    // x 6.
    EXPECT_EQ(boundsOf(*plain.getButton1()), (Bounds{1, 0, 93, 20}));

    KWDualButton noImage("x", false, nullptr, true);
    noImage.setBorder(nullptr);
    noImage.setBounds(0, 0, 50, 10);
    EXPECT_EQ(boundsOf(*noImage.getCloseButton()), (Bounds{45, 0, 5, 10})) << "no image and no text: 5";
    noImage.getCloseButton()->setText("X");
    // Applying the size again lays the parts out with the new close text.
    noImage.setSize(50, 10);
    // A text close part is as wide as its text plus the same 5 used for an image.
    int32_t c = noImage.getFont()->getWidth("X") + 5;
    EXPECT_EQ(boundsOf(*noImage.getCloseButton()), (Bounds{50 - c, 0, c, 10}));
}

TEST_F(KWDualButtonTest, EitherPartFiresTheDualButtonsOwnEventAndGetHitTellsWhich) {
    KWDualButton dual("Chat", false, solidBitmap("close", 9, 9, 0xFFFF0000u), true);
    SourceRecorder first, second;
    dual.addActionListener(&first);
    dual.addActionListener(&second);
    // Each inner trigger reaches both listeners, and each records the dual button, not the inner
    // button, as source.
    dual.getCloseButton()->triggerActionEvent();
    EXPECT_EQ(dual.getHit(), 1);
    dual.getButton1()->triggerActionEvent();
    EXPECT_EQ(dual.getHit(), 0);
    const void* self = static_cast<const void*>(&dual);
    EXPECT_EQ(first.sources, (std::vector<const void*>{self, self}));
    EXPECT_EQ(second.sources, first.sources);
    // A real click on the close part.
    dual.setBorder(nullptr);
    dual.setBounds(0, 0, 100, 20);
    // x 90 lies in the close part, which spans 86 to 100 once the border is removed; press and
    // release together fire a third event.
    dual.processMouseEvent(KWEvent::MOUSE_PRESSED, 90, 5, KWEvent::LEFT_BUTTON_MASK);
    dual.processMouseEvent(KWEvent::MOUSE_RELEASED, 90, 5, KWEvent::LEFT_BUTTON_MASK);
    EXPECT_EQ(dual.getHit(), 1);
    EXPECT_EQ(first.sources.size(), 3u);
}

TEST_F(KWDualButtonTest, LookSettersReachTheInnerButtons) {
    KWDualButton dual("Chat", true, solidBitmap("close", 9, 9, 0xFFFF0000u), true);
    // true as the second argument makes the text part a KWToggleButton.
    EXPECT_NE(dynamic_cast<zun::gui::KWToggleButton*>(dual.getButton1().get()), nullptr);
    EXPECT_EQ(dual.getComponents().at(0), dual.getButton1());
    EXPECT_EQ(dual.getComponents().at(1), dual.getCloseButton());
    EXPECT_EQ(dual.getCloseButton()->getFgBitmap()->width, 9);
    EXPECT_EQ(dual.getButton1()->getText(), "Chat");
    // An x offset of 0 for the full text means it is drawn from the left edge.
    EXPECT_EQ(dual.getButton1()->getXOffset(std::string("Chat")), 0) << "the text part is left-aligned";
    dual.setFgColor(0xFF010203u);
    dual.setBgColor(0xFF040506u);
    for (const zun::gui::KWComponent* c : {static_cast<const zun::gui::KWComponent*>(&dual),
                                           static_cast<const zun::gui::KWComponent*>(dual.getButton1().get()),
                                           static_cast<const zun::gui::KWComponent*>(dual.getCloseButton().get())}) {
        EXPECT_EQ(c->getFgColor(), 0xFF010203u);
        EXPECT_EQ(c->getBgColor(), 0xFF040506u);
    }
    auto font = zun::gui::KWFont::getInstance("Arial", 8);
    auto ownFont = dual.getFont();
    // The font goes to both inner buttons while the dual button keeps its own, as the checks below
    // show.
    dual.setFont(font);
    EXPECT_EQ(dual.getButton1()->getFont(), font);
    EXPECT_EQ(dual.getCloseButton()->getFont(), font);
    EXPECT_EQ(dual.getFont(), ownFont);
    auto look = std::make_shared<zun::gui::KWComponentAttributes>(0xFF000000u);
    // Both inner buttons hold the very same attributes object.
    dual.setPressedAttributes(look);
    EXPECT_EQ(dual.getButton1()->getPressedAttributes(), look);
    EXPECT_EQ(dual.getCloseButton()->getPressedAttributes(), look);
}

}  // namespace
