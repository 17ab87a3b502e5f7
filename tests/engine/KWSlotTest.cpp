/*
 * Tests a slot widget that holds a shared object plus a picture and acts as both drag source and
 * drop target, with the shared KWPointer instance carrying the object between slots. KWSlotTest
 * places two slots on a root that has no screen buffer and drives drags and releases through the
 * root's mouse handlers. Recorders write "source action" and "target action" into one journal, and
 * Watch listeners read slot state while the notification is running. KWSlotPaintTest paints a
 * single slot into a frame buffer. It compares the whole buffer with an expected one drawn by hand
 * from the same primitives. Both fixtures need the display open before any bitmap or buffer is
 * made.
 */
#include "gui/KWSlot.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/SampleTheme.h"
#include "engine/ToolkitSupport.h"
#include "engine/WidgetProbes.h"
#include "gui/KWButton.h"
#include "gui/KWContainer.h"
#include "gui/KWPointer.h"
#include "gui/event/KWActionListener.h"
#include "gui/event/KWEvent.h"
#include "image/Bitmap.h"
#include "kestavel/FrameBuffer.h"
#include "support/MouseButtons.h"
#include "support/SDLSupport.h"
#include "tools/Logger.h"

namespace {

using testsupport::solidBitmap;
using zun::gui::KWButton;
using zun::gui::KWComponent;
using zun::gui::KWContainer;
using zun::gui::KWPointer;
using zun::gui::KWSlot;
using zun::gui::event::KWEvent;
using zun::kestavel::FrameBuffer;

using testsupport::LEFT;
using testsupport::RIGHT;

// A thing the client might put into a slot.
struct Thing {
    std::string name;
    // The slot's text form of a Thing comes from this method, giving "Thing sword" and "Thing axe"
    // in the tests below.
    std::string toString() const { return "Thing " + name; }
};

// Runs a function on every event, to look at the slot while the listener runs.
class Watch : public zun::gui::event::KWActionListener {
public:
    // The function runs inside actionPerformed, so whatever it captures shows the slot's state at
    // the moment listeners are told.
    explicit Watch(std::function<void()> f) : f(std::move(f)) {}
    void actionPerformed(zun::gui::event::KWActionEvent&) override { f(); }
    std::function<void()> f;
};

// Two slots side by side on a root: source (0, 0, 32, 32), target (40, 0, 32, 32).
class KWSlotTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(displayStarted);
        ASSERT_TRUE(testsupport::startToolkit());
        // The root is given no screen buffer, so events can be driven without drawing anything.
        root = std::make_unique<KWContainer>(static_cast<KWComponent::ScreenBuffer*>(nullptr));
        root->setBounds(0, 0, 200, 100);
        // Source starts out holding sword with its picture and keep-content off; target starts out
        // empty. With bounds at x 0 to 31 and 40 to 71, points (5, 5) and (45, 5) hit them.
        source = std::make_shared<KWSlot>(sword, picture, false);
        source->setBounds(0, 0, 32, 32);
        target = std::make_shared<KWSlot>();
        target->setBounds(40, 0, 32, 32);
        root->add(source);
        root->add(target);
        source->addActionListener(&sourceLog);
        target->addActionListener(&targetLog);
        pointer = KWPointer::getInstance().get();
    }
    void TearDown() override {
        root.reset();
        testsupport::endToolkit();
    }
    // Both helpers go through the root, which reaches the slot under the point; mods carries the
    // button mask.
    void drag(int32_t x, int32_t y, int32_t mods) { root->processMouseMotionEvent(KWEvent::MOUSE_DRAGGED, x, y, mods); }
    void release(int32_t x, int32_t y, int32_t mods) { root->processMouseEvent(KWEvent::MOUSE_RELEASED, x, y, mods); }

    // Before any plane: the display must be open when a plane is made.
    bool displayStarted = testsupport::startDisplay();
    // Members are built in declaration order, so the display is opened before theme and picture;
    // the result is only asserted later, in SetUp.
    testsupport::InSampleRoot theme;
    std::shared_ptr<Thing> sword = std::make_shared<Thing>(Thing{"sword"});
    std::shared_ptr<zun::image::Bitmap> picture = solidBitmap("sword", 8, 8, 0xFF00FF00u);
    std::unique_ptr<KWContainer> root;
    std::shared_ptr<KWSlot> source;
    std::shared_ptr<KWSlot> target;
    std::vector<std::string> journal;
    widgetprobes::Recorder sourceLog{"source", journal};
    widgetprobes::Recorder targetLog{"target", journal};
    KWPointer* pointer = nullptr;
};

TEST_F(KWSlotTest, ADragWithTheLeftButtonMovesTheContentIntoThePointer) {
    // An occupied slot refuses drops, and an empty one accepts them.
    EXPECT_FALSE(source->isDropTarget(0, 0, 0)) << "occupied";
    EXPECT_TRUE(target->isDropTarget(0, 0, 0)) << "empty";
    bool emptyWhileTold = false;
    Watch watch([&] { emptyWhileTold = !source->getContent() && !source->getFgBitmap(); });
    source->addActionListener(&watch);
    // Clearing the repaint flag and the pointer bitmap first makes the changes caused by the drag
    // visible below.
    source->repaintDone();
    pointer->setFgBitmap(nullptr);
    // Right is held along with left, and the drag still starts because the left button is
    // included.
    drag(5, 5, LEFT | RIGHT);
    EXPECT_EQ(pointer->getContent(), sword);
    EXPECT_FALSE(pointer->isContentButton());
    EXPECT_EQ(pointer->getFgBitmap(), KWPointer::DEFAULT_POINTER());
    EXPECT_EQ(source->getDndEvent(), KWSlot::DRAG_EVENT);
    EXPECT_TRUE(emptyWhileTold) << "the slot empties itself before the listeners run";
    EXPECT_TRUE(source->isRepaintRequired());
    EXPECT_EQ(journal, std::vector<std::string>{"source action"});
    EXPECT_TRUE(source->isDropTarget(0, 0, 0));
}

TEST_F(KWSlotTest, NoDragStartsWithoutTheLeftButtonContentOrAnEmptyPointerOrWhenForbidden) {
    // Right alone starts nothing, and neither does dragging over the empty target.
    drag(5, 5, RIGHT);
    EXPECT_FALSE(pointer->getContent());
    drag(45, 5, LEFT);  // the empty target
    EXPECT_FALSE(pointer->getContent());
    auto other = std::make_shared<Thing>(Thing{"shield"});
    // A pointer that already carries something blocks a new drag and leaves the source's content
    // in place.
    pointer->setContent(other);
    drag(5, 5, LEFT);
    EXPECT_EQ(pointer->getContent(), other) << "the pointer already carries something";
    EXPECT_EQ(source->getContent(), sword);
    pointer->setContent(nullptr);
    // A subclass that returns false from isDragSource keeps its content. The empty journal shows
    // that no refused drag notified any listener.
    struct Fixed : KWSlot {
        using KWSlot::KWSlot;
        bool isDragSource() const override { return false; }
    };
    auto fixed = std::make_shared<Fixed>(sword, picture, false);
    fixed->setBounds(100, 0, 20, 20);
    root->add(fixed);
    drag(105, 5, LEFT);
    EXPECT_FALSE(pointer->getContent());
    EXPECT_TRUE(journal.empty());
}

TEST_F(KWSlotTest, AKeepContentSlotIsCopiedFrom) {
    // With keep-content true the pointer gets the object while the slot keeps both object and
    // picture, yet it still reports a drag event.
    auto shop = std::make_shared<KWSlot>(sword, picture, true);
    shop->setBounds(100, 0, 20, 20);
    root->add(shop);
    drag(105, 5, LEFT);
    EXPECT_EQ(pointer->getContent(), sword);
    EXPECT_EQ(shop->getContent(), sword);
    EXPECT_EQ(shop->getFgBitmap(), picture);
    EXPECT_EQ(shop->getDndEvent(), KWSlot::DRAG_EVENT);
}

TEST_F(KWSlotTest, ADropOnAnEmptySlotStoresTheCarriedThingBeforeTheListenersRun) {
    drag(5, 5, LEFT);
    bool storedWhileTold = false;
    Watch watch([&] { storedWhileTold = target->getContent() == sword; });
    target->addActionListener(&watch);
    // Dragging over an accepting slot shows that slot's drag pointer.
    drag(45, 5, LEFT);
    EXPECT_EQ(pointer->getFgBitmap(), target->getDragPointer()) << "an accepting target";
    release(45, 5, LEFT);
    EXPECT_EQ(target->getContent(), sword);
    EXPECT_EQ(target->getDndEvent(), KWSlot::DROP_EVENT);
    EXPECT_TRUE(storedWhileTold);
    EXPECT_FALSE(pointer->getContent()) << "the pointer is emptied";
    EXPECT_EQ(journal, (std::vector<std::string>{"source action", "target action"}));
    EXPECT_EQ(target->getContentText(), "Thing sword") << "the text form travels with the object";

    // A carried button is taken as a plain object.
    auto spell = std::make_shared<KWButton>("Fire");
    pointer->setContent(spell);
    auto empty = std::make_shared<KWSlot>();
    empty->setBounds(100, 0, 20, 20);
    root->add(empty);
    release(105, 5, LEFT);
    // Content is held untyped, so the button is compared as a shared_ptr<void>.
    EXPECT_EQ(empty->getContent(), std::shared_ptr<void>(spell));
    EXPECT_FALSE(empty->isContentButton());
    EXPECT_FALSE(pointer->getContent());
}

TEST_F(KWSlotTest, ARefusedDropReportsFailureKeepsTheContentAndStillEmptiesThePointer) {
    auto shield = std::make_shared<Thing>(Thing{"shield"});
    target->setContent(shield);
    drag(5, 5, LEFT);
    drag(45, 5, LEFT);
    EXPECT_EQ(pointer->getFgBitmap(), KWPointer::NO_POINTER()) << "a refusing target";
    // A right-button release drops nothing, and the pointer still carries sword.
    release(45, 5, RIGHT);
    EXPECT_EQ(pointer->getContent(), sword) << "only the left button drops";
    // The refused drop keeps shield and still empties the pointer, including its background
    // bitmap; the target's listeners are told of the failure as well.
    release(45, 5, LEFT);
    EXPECT_EQ(target->getDndEvent(), KWSlot::DROP_FAILURE);
    EXPECT_EQ(target->getContent(), shield);
    EXPECT_FALSE(pointer->getContent());
    EXPECT_FALSE(pointer->getBgBitmap());
    EXPECT_EQ(journal, (std::vector<std::string>{"source action", "target action"}));

    // An overwritable slot takes it even when occupied.
    target->setOverwritable(true);
    pointer->setContent(sword);
    release(45, 5, LEFT);
    EXPECT_EQ(target->getDndEvent(), KWSlot::DROP_EVENT);
    EXPECT_EQ(target->getContent(), sword);
}

TEST_F(KWSlotTest, AButtonContentIsOperatedThroughTheSlotWhileEnabled) {
    auto spell = std::make_shared<KWButton>("Fire");
    spell->setSize(32, 32);
    widgetprobes::Recorder spellLog("spell", journal);
    spell->addActionListener(&spellLog);
    target->setContent(spell);
    EXPECT_TRUE(target->isContentButton());
    EXPECT_EQ(target->getContentButton(), spell);
    // Presses and releases on a slot holding an enabled button go to the button, so only the
    // button's own listener fires.
    root->processMouseEvent(KWEvent::MOUSE_PRESSED, 45, 5, LEFT);
    EXPECT_TRUE(spell->isPressed());
    EXPECT_FALSE(target->isPressed()) << "the slot itself is never pressed";
    release(45, 5, LEFT);
    EXPECT_EQ(journal, std::vector<std::string>{"spell action"});

    spell->setEnabled(false);
    // While the button is disabled, press and release do nothing, and the journal stays at one
    // entry.
    root->processMouseEvent(KWEvent::MOUSE_PRESSED, 45, 5, LEFT);
    release(45, 5, LEFT);
    EXPECT_FALSE(spell->isPressed());
    EXPECT_EQ(journal.size(), 1u);

    // Dragged out, the button travels as a button and is let go unpressed.
    spell->setEnabled(true);
    // The button starts pressed so the drag can show that it is let go; the pointer carries it as
    // a button, and the slot is left empty.
    spell->setPressed(true);
    drag(45, 5, LEFT);
    EXPECT_TRUE(pointer->isContentButton());
    EXPECT_EQ(pointer->getContentButton(), spell);
    EXPECT_FALSE(spell->isPressed());
    EXPECT_FALSE(target->getContent());
}

class KWSlotPaintTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(displayStarted);
        // Both buffers start from the same opaque base. The expected clip covers the slot's
        // bounds, and its background is filled there, the same as paint sets up.
        testsupport::fillWords(fb, 0xFF000000u);
        testsupport::fillWords(expected, 0xFF000000u);
        expected.setClipRect(10, 10, 50, 40);
        expected.fillRect(10, 10, 40, 30, 0xFF202020u);
    }
    void paint(KWSlot& slot) {
        // Bounds and background match what SetUp already drew into expected, so each test only
        // adds the slot-specific drawing.
        slot.setBounds(10, 10, 40, 30);
        slot.setBgColor(0xFF202020u);
        slot.repaint();
        slot.paint(fb);
    }
    // Before any plane: the display must be open when a plane is made.
    bool displayStarted = testsupport::startDisplay();
    testsupport::InSampleRoot theme;
    FrameBuffer fb{80, 60, 32};
    FrameBuffer expected{80, 60, 32};
    std::shared_ptr<zun::image::Bitmap> picture = solidBitmap("pic", 6, 6, 0xFF00FF00u);
};

TEST_F(KWSlotPaintTest, AnEmptySlotShowsItsPictureButNoText) {
    KWSlot slot;
    slot.setFgBitmap(picture);
    // An empty slot draws its picture at its top-left corner, and the text "9" leaves no mark.
    slot.setText("9");
    paint(slot);
    expected.blitBitmap(10, 10, *picture, 255);
    EXPECT_EQ(testsupport::allWords(fb), testsupport::allWords(expected));
}

TEST_F(KWSlotPaintTest, ContentWithoutPictureOrTextShowsItsTextFormAtTheCorner) {
    // With no picture and no text set, the content's text form is drawn at the slot's corner in
    // the foreground colour.
    KWSlot slot(std::make_shared<Thing>(Thing{"axe"}), nullptr, false);
    EXPECT_EQ(slot.getContentText(), "Thing axe");
    slot.setFgColor(0xFFFFFF00u);
    paint(slot);
    expected.drawString(*slot.getFont(), "Thing axe", 10, 10, 0xFFFFFF00u);
    EXPECT_EQ(testsupport::allWords(fb), testsupport::allWords(expected));

    // A string content is its own text, an untyped object gives an "object@" prefix, a button
    // gives its class name and "@", and an empty slot gives "null".
    KWSlot named(std::make_shared<std::string>("ore"), nullptr, false);
    EXPECT_EQ(named.getContentText(), "ore");
    KWSlot untyped(std::shared_ptr<void>(std::make_shared<int>(3)), nullptr, false);
    EXPECT_EQ(untyped.getContentText().rfind("object@", 0), 0u) << untyped.getContentText();
    KWSlot button(std::make_shared<KWButton>("b"), nullptr, false);
    EXPECT_EQ(button.getContentText().rfind("zun::gui::KWButton@", 0), 0u) << button.getContentText();
    EXPECT_EQ(KWSlot().getContentText(), "null");
}

TEST_F(KWSlotPaintTest, AnObjectShowsItsPictureAtTheCornerAndTheTextAligned) {
    KWSlot slot(std::make_shared<Thing>(Thing{"gold"}), picture, false);
    slot.setText("12");
    slot.setHorizontalAlignment(KWSlot::RIGHT_ALIGN);
    slot.setVerticalAlignment(KWSlot::BOTTOM_ALIGN);
    paint(slot);
    // Right and bottom alignment leave a one-pixel margin: x = 40 - text width - 1 and y = 30 -
    // line height - 1.
    EXPECT_EQ(slot.getTextXOffset(), 40 - slot.getFont()->getWidth("12") - 1);
    EXPECT_EQ(slot.getTextYOffset(), 30 - slot.getFont()->getLineHeight() - 1);
    expected.blitBitmap(10, 10, *picture, 255);
    expected.drawString(*slot.getFont(), "12", 10 + slot.getTextXOffset(), 10 + slot.getTextYOffset(),
                        slot.getFgColor());
    EXPECT_EQ(testsupport::allWords(fb), testsupport::allWords(expected));
}

TEST_F(KWSlotPaintTest, AButtonContentIsDrawnWithItsLookShiftWhilePressedAndVeilWhileDisabled) {
    auto spell = std::make_shared<KWButton>(picture);
    spell->setBounds(0, 0, 20, 16);
    auto look = solidBitmap("look", 20, 16, 0xFF0000FFu);
    spell->setBgBitmap(look);
    KWSlot slot(spell, picture, false);
    // The button is pressed and disabled, so its icon is drawn one pixel right and down and
    // FG_DISABLED covers its 20 x 16 area. The slot's own pressed flag shifts nothing.
    spell->setPressed(true);
    spell->setEnabled(false);
    slot.setPressed(true);  // never shown
    paint(slot);
    expected.blitBitmap(10, 10, *look, 255);
    expected.blitBitmap(10 + spell->getXOffset(*picture) + 1, 10 + spell->getYOffset(*picture) + 1, *picture, 255);
    expected.fillRect(10, 10, 20, 16, KWButton::FG_DISABLED);
    EXPECT_EQ(testsupport::allWords(fb), testsupport::allWords(expected));
}

}  // namespace
