/*
 * Drives KWContainer trees with probe widgets and Recorder listeners. It checks how mouse, motion,
 * wheel and key events are routed through the tree and the open popup. It checks how adding,
 * removing, resizing and laying out children raise layout and repaint requests, and how a paint
 * pass draws children, borders, backgrounds and popups under clipping. Recorders write lines such
 * as "probe pressed 5,2 1" into one journal, with coordinates relative to the hearing component,
 * so each expected vector fixes both order and coordinates. Every fixture resets the container
 * statics; the routing fixture also resets the pointer and closes any popup, since those are
 * process-wide.
 */
#include "gui/KWContainer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WidgetProbes.h"
#include "gui/event/KWEvent.h"
#include "engine/SampleTheme.h"
#include "gui/KWButton.h"
#include "gui/KWColor.h"
#include "gui/KWPointer.h"
#include "gui/KWPopupMenu.h"
#include "gui/border/KWBorderFactory.h"
#include "gui/layout/KWLayoutManager.h"
#include "image/Bitmap.h"
#include "kestavel/FrameBuffer.h"
#include "kestavel/ScreenBuffer.h"
#include "support/Capture.h"
#include "support/MouseButtons.h"
#include "support/SDLSupport.h"

namespace {

using zun::gui::KWColor;
using zun::gui::KWComponent;
using zun::gui::KWContainer;
using zun::kestavel::FrameBuffer;
using zun::gui::event::KWEvent;
using namespace widgetprobes;

constexpr int32_t PRESSED = KWEvent::MOUSE_PRESSED;
constexpr int32_t RELEASED = KWEvent::MOUSE_RELEASED;
constexpr int32_t MOVED = KWEvent::MOUSE_MOVED;
constexpr int32_t DRAGGED = KWEvent::MOUSE_DRAGGED;
using testsupport::LEFT;

// The root (0, 0, 200, 100) holding a panel (10, 10, 100, 60) with a probe at
// (20, 20, 30, 20) inside it, i.e. absolute (30, 30) to (60, 50).
class RoutingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testsupport::startDisplay());
        KWContainer::resetForTests();
        zun::gui::KWPointer::resetForTests();
        zun::gui::KWPopupMenu::close();
        // Built with a null screen buffer, this container is the tree's root. Holding it in a
        // shared pointer lets TearDown destroy it before the statics are reset.
        root = std::make_shared<KWContainer>(static_cast<KWComponent::ScreenBuffer*>(nullptr));
        root->setBounds(0, 0, 200, 100);
        panel = place<Panel>(*root, 10, 10, 100, 60);
        probe = place<Probe>(*panel, 20, 20, 30, 20);
        listenAll(*root, rootRec);
        listenAll(*panel, panelRec);
        listenAll(*probe, probeRec);
    }
    void TearDown() override {
        zun::gui::KWPopupMenu::close();
        root.reset();
        zun::gui::KWPointer::resetForTests();
        KWContainer::resetForTests();
    }
    // Registers r as the mouse, motion, wheel and key listener of c, so every kind of delivery
    // reaches the journal.
    static void listenAll(KWComponent& c, Recorder& r) {
        c.addMouseListener(&r);
        c.addMouseMotionListener(&r);
        c.addMouseWheelListener(&r);
        c.addKeyListener(&r);
    }
    // Hands back the lines so far and leaves the journal empty, so each check sees only what the
    // last calls delivered.
    std::vector<std::string> take() {
        std::vector<std::string> lines;
        lines.swap(journal);
        return lines;
    }

    std::vector<std::string> journal;
    Recorder rootRec{"root", journal};
    Recorder panelRec{"panel", journal};
    Recorder probeRec{"probe", journal};
    std::shared_ptr<KWContainer> root;
    std::shared_ptr<Panel> panel;
    std::shared_ptr<Probe> probe;
};

TEST_F(RoutingTest, PressGoesToTheDeepestComponentFirstWithRelativeCoordinates) {
    // (35, 32) lies in the probe, which starts at absolute (30, 30), so the probe hears 5,2 and
    // the panel at (10, 10) hears 25,22. The deepest component hears first, and the press gives it
    // the focus.
    root->processMouseEvent(PRESSED, 35, 32, LEFT);
    EXPECT_EQ((std::vector<std::string>{"probe pressed 5,2 1", "panel pressed 25,22 1", "root pressed 35,32 1"}),
              take());
    EXPECT_EQ(probe.get(), KWComponent::getFocusOwner());
    root->processMouseEvent(RELEASED, 35, 32, LEFT);
    EXPECT_EQ(
        (std::vector<std::string>{"probe released 5,2 1", "panel released 25,22 1", "root released 35,32 1"}),
        take());
}

TEST_F(RoutingTest, PressAndReleaseListenersRunFromLastAddedToFirst) {
    Recorder second("second", journal);
    probe->addMouseListener(&second);
    probe->addKeyListener(&second);
    // second is the probe's last-added listener, and the key goes to the probe because the press
    // just made it the focus owner.
    root->processMouseEvent(PRESSED, 35, 32, LEFT);
    root->processKeyEvent(KWEvent::KEY_PRESSED, 97, 97);
    std::vector<std::string> lines = take();
    // The panel and root lines of both events lie in between, so only the two ends are checked.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ("second pressed 5,2 1", lines[0]);
    EXPECT_EQ("probe pressed 5,2 1", lines[1]);
    // Key listeners run in the order they were added.
    EXPECT_EQ("probe key 97 97", lines[lines.size() - 2]);
    EXPECT_EQ("second key 97 97", lines.back());
}

TEST_F(RoutingTest, FocusPassesToTheDeepestFocusableComponentUnderThePress) {
    // Not focusable, the probe leaves the focus to the next component up the path, the panel.
    probe->focusable = false;
    root->processMouseEvent(PRESSED, 35, 32, LEFT);
    EXPECT_EQ(panel.get(), KWComponent::getFocusOwner());

    probe->focusable = true;
    root->processMouseEvent(PRESSED, 35, 32, LEFT);
    EXPECT_EQ(probe.get(), KWComponent::getFocusOwner());

    // A press where no child is hit leaves the focus unchanged.
    root->processMouseEvent(PRESSED, 150, 90, LEFT);
    EXPECT_EQ(probe.get(), KWComponent::getFocusOwner());

    // The owner that shows a cursor is repainted when the focus leaves it.
    probe->cursor = true;
    probe->repaintDone();
    // (15, 15) is in the panel but not in the probe. This focus change is notified, so
    // focusChanges reaches 1.
    root->processMouseEvent(PRESSED, 15, 15, LEFT);
    EXPECT_EQ(panel.get(), KWComponent::getFocusOwner());
    EXPECT_TRUE(probe->isRepaintRequired());
    EXPECT_EQ(1, probe->focusChanges);
}

TEST_F(RoutingTest, DisabledOrHiddenChildPassesThePressToWhatLiesBelow) {
    for (bool hide : {false, true}) {
        SCOPED_TRACE(hide ? "hidden" : "disabled");
        // In the disabled pass the probe is disabled but still visible; in the hidden pass it is
        // enabled again but invisible. Either way it hears nothing and the focus goes to the
        // panel. The owner is cleared first so each pass starts from no owner.
        probe->enabled = hide;
        probe->setVisible(!hide);
        KWComponent::setFocusOwner(nullptr);
        root->processMouseEvent(PRESSED, 35, 32, LEFT);
        EXPECT_EQ((std::vector<std::string>{"panel pressed 25,22 1", "root pressed 35,32 1"}), take());
        EXPECT_EQ(panel.get(), KWComponent::getFocusOwner());
    }
}

TEST_F(RoutingTest, DisabledButtonOverAPanelPassesThePressToThePanel) {
    // The button spans absolute 70..99 by 15..34, so (75, 20) is over it and the panel hears
    // 65,10. The button's recorder listens to mouse events only.
    auto button = std::make_shared<zun::gui::KWButton>();
    button->setBounds(60, 5, 30, 20);
    panel->add(button);
    Recorder buttonRec("button", journal);
    button->addMouseListener(&buttonRec);
    button->setEnabled(false);
    root->processMouseEvent(PRESSED, 75, 20, LEFT);
    EXPECT_EQ((std::vector<std::string>{"panel pressed 65,10 1", "root pressed 75,20 1"}), take());
    EXPECT_EQ(panel.get(), KWComponent::getFocusOwner());
    button->setEnabled(true);
    root->processMouseEvent(PRESSED, 75, 20, LEFT);
    EXPECT_EQ(button.get(), KWComponent::getFocusOwner());
}

TEST_F(RoutingTest, OnlyTheTopmostOfOverlappingSiblingsTakesThePress) {
    // The cover, at absolute (35, 35), overlaps the probe at (30, 30)–(60, 50), and both contain
    // (40, 40). Only the later-added cover hears the press, at 5,5; the probe gets no line.
    auto cover = place<Probe>(*panel, 25, 25, 30, 20);
    Recorder coverRec("cover", journal);
    cover->addMouseListener(&coverRec);
    root->processMouseEvent(PRESSED, 40, 40, LEFT);
    EXPECT_EQ((std::vector<std::string>{"cover pressed 5,5 1", "panel pressed 30,30 1", "root pressed 40,40 1"}),
              take());
}

TEST_F(RoutingTest, HiddenContainerIgnoresEveryInputIncludingItsListeners) {
    // Hiding the panel hides its subtree. A press, a motion, a wheel step and even a key for the
    // focused probe reach only the root's own listeners. A hidden root hears nothing at all.
    panel->setVisible(false);
    root->processMouseEvent(PRESSED, 35, 32, LEFT);
    root->processMouseMotionEvent(MOVED, 35, 32, 0);
    root->processMouseWheelEvent(1, 35, 32);
    KWComponent::setFocusOwner(probe.get());
    root->processKeyEvent(KWEvent::KEY_PRESSED, 13, 13);
    EXPECT_EQ((std::vector<std::string>{"root pressed 35,32 1", "root moved 35,32 0", "root wheel 1",
                                        "root key 13 13"}),
              take());
    root->setVisible(false);
    root->processMouseEvent(PRESSED, 35, 32, LEFT);
    EXPECT_TRUE(take().empty());
}

TEST_F(RoutingTest, KeysReachEveryVisibleContainerAndOnlyTheFocusedPlainComponent) {
    auto other = place<Panel>(*root, 120, 10, 50, 50);
    Recorder otherRec("other", journal);
    other->addKeyListener(&otherRec);
    // Before the probe has the focus, the key goes to the root's listeners and then down each
    // visible container in child order: root, panel, other. After taking the focus, the probe
    // hears it right after its parent panel and before the next sibling.
    root->processKeyEvent(KWEvent::KEY_PRESSED, 8, 0);
    EXPECT_EQ((std::vector<std::string>{"root key 8 0", "panel key 8 0", "other key 8 0"}), take());
    probe->getFocus();
    root->processKeyEvent(KWEvent::KEY_PRESSED, 8, 0);
    EXPECT_EQ((std::vector<std::string>{"root key 8 0", "panel key 8 0", "probe key 8 0", "other key 8 0"}),
              take());
    // Other ids are not delivered to listeners.
    root->processKeyEvent(KWEvent::KEY_RELEASED, 8, 0);
    EXPECT_TRUE(take().empty());
}

// Removes every child of a container when it hears a key.
class Clearer : public zun::gui::event::KWKeyListener, public zun::gui::event::KWMouseMotionListener {
public:
    explicit Clearer(KWContainer& target) : target(target) {}
    void keyPressed(int32_t, uint16_t) override { target.removeAll(); }
    void mouseMoved(KWComponent*, int32_t, int32_t, int32_t) override { target.removeAll(); }
    void mouseDragged(KWComponent*, int32_t, int32_t, int32_t) override {}
    KWContainer& target;
};

TEST_F(RoutingTest, ListenerThatRemovesChildrenNeverReadsPastTheEnd) {
    // The first child of the root clears the root when it hears the key or the motion.
    Clearer clearer(*root);
    // first is put directly in front of root's children, with its parent set by hand, so it is
    // visited before the panel. It covers the whole root, so the motion later reaches it too.
    auto first = std::make_shared<Panel>();
    first->setBounds(0, 0, 200, 100);
    root->getComponents().insert(root->getComponents().begin(), first);
    first->setParent(root.get());
    first->addKeyListener(&clearer);
    // The root's own listener hears the key first. Then first empties the list while it is being
    // walked, and the walk must end without touching the panel that stood after it.
    root->processKeyEvent(KWEvent::KEY_PRESSED, 9, 0);
    EXPECT_TRUE(root->getComponents().empty());
    EXPECT_EQ((std::vector<std::string>{"root key 9 0"}), take());

    // The list is rebuilt by hand, and the same case is checked for motion, this time through
    // mouseMoved.
    root->getComponents().push_back(first);
    root->getComponents().push_back(panel);
    first->addMouseMotionListener(&clearer);
    root->processMouseMotionEvent(MOVED, 35, 32, 0);
    EXPECT_TRUE(root->getComponents().empty());
    EXPECT_EQ((std::vector<std::string>{"root moved 35,32 0"}), take());
}

TEST_F(RoutingTest, MotionVisitsEveryChildUnderThePointerAndKeepsMouseOver) {
    auto cover = place<Probe>(*panel, 25, 25, 30, 20);
    Recorder coverRec("cover", journal);
    cover->addMouseMotionListener(&coverRec);
    // Unlike a press, motion reaches the root's own listeners first and then every child under the
    // pointer, both overlapping siblings included. Each hears its own coordinates, and each is
    // marked mouse-over.
    root->processMouseMotionEvent(MOVED, 40, 40, 0);
    EXPECT_EQ((std::vector<std::string>{"root moved 40,40 0", "panel moved 30,30 0", "probe moved 10,10 0",
                                        "cover moved 5,5 0"}),
              take());
    EXPECT_TRUE(probe->isMouseOver());
    EXPECT_TRUE(cover->isMouseOver());
    // (58, 48) is inside both the probe (30..59, 30..49) and the cover (35..64, 35..54).
    root->processMouseMotionEvent(DRAGGED, 58, 48, LEFT);
    EXPECT_EQ((std::vector<std::string>{"root dragged 58,48 1", "panel dragged 48,38 1", "probe dragged 28,18 1",
                                        "cover dragged 23,13 1"}),
              take());
    // A drag is delivered only under the pointer: no capture by where it started.
    root->processMouseMotionEvent(DRAGGED, 150, 90, LEFT);
    EXPECT_EQ((std::vector<std::string>{"root dragged 150,90 1"}), take());
    EXPECT_FALSE(panel->isMouseOver());
    // Motion does not ask whether a child is enabled.
    probe->enabled = false;
    root->processMouseMotionEvent(MOVED, 35, 32, 0);
    EXPECT_EQ((std::vector<std::string>{"root moved 35,32 0", "panel moved 25,22 0", "probe moved 5,2 0"}), take());
}

TEST_F(RoutingTest, ScrollerKeepsItsDragOffTheBarAndEndsItOnReleaseAnywhere) {
    // scrollButton makes the probe a scroller. The press below makes it the focus owner, which the
    // drag and release checks depend on.
    probe->scrollButton = true;
    auto other = place<Panel>(*root, 120, 10, 50, 50);
    Recorder otherRec("other", journal);
    other->addMouseMotionListener(&otherRec);
    other->addMouseListener(&otherRec);
    root->processMouseEvent(PRESSED, 35, 32, LEFT);
    ASSERT_EQ(probe.get(), KWComponent::getFocusOwner());
    take();
    // Dragged far off: the focused path (every container, and the scroller) gets it.
    root->processMouseMotionEvent(DRAGGED, 190, 95, LEFT);
    // The pointer at (190, 95) is outside other's 120..169 by 10..59, yet other is a container and
    // hears it at 70,85. The panel hears it as part of the focused path.
    EXPECT_EQ((std::vector<std::string>{"root dragged 190,95 1", "panel dragged 180,85 1", "probe dragged 160,65 1",
                                        "other dragged 70,85 1"}),
              take());
    // Plain motion still goes only where the pointer is.
    root->processMouseMotionEvent(MOVED, 190, 95, 0);
    EXPECT_EQ((std::vector<std::string>{"root moved 190,95 0"}), take());
    // The release outside the bar reaches the scroller first.
    root->processMouseEvent(RELEASED, 130, 20, LEFT);
    // The scroller's line comes first even though its coordinates, 100,-10, lie outside it. The
    // panel (10..109) is not under (130, 20) and is skipped, while other is under it.
    EXPECT_EQ((std::vector<std::string>{"probe released 100,-10 1", "other released 10,10 1", "root released 130,20 1"}),
              take());
}

TEST_F(RoutingTest, WheelGoesToEveryEnabledChildUnderThePointerThenToTheOwnListeners) {
    auto cover = place<Probe>(*panel, 25, 25, 30, 20);
    Recorder coverRec("cover", journal);
    cover->addMouseWheelListener(&coverRec);
    // Wheel steps go to every child under (40, 40): probe, then cover in child order, deepest
    // first, then up to the panel and the root. A disabled child is skipped.
    root->processMouseWheelEvent(-1, 40, 40);
    EXPECT_EQ(
        (std::vector<std::string>{"probe wheel -1", "cover wheel -1", "panel wheel -1", "root wheel -1"}),
        take());
    cover->enabled = false;
    root->processMouseWheelEvent(1, 40, 40);
    EXPECT_EQ((std::vector<std::string>{"probe wheel 1", "panel wheel 1", "root wheel 1"}), take());
}

TEST_F(RoutingTest, OpenPopupSwallowsPressesReleasesAndWheelSteps) {
    zun::gui::KWPopupMenu popup;
    auto item = std::make_shared<Probe>();
    item->setSize(40, 16);
    popup.add(item);
    Recorder popupRec("popup", journal);
    listenAll(popup, popupRec);
    // show places the popup at (120, 20) within the root and makes it the current menu, which
    // takes over the routing below.
    popup.show(*root, 120, 20);
    ASSERT_EQ(&popup, zun::gui::KWPopupMenu::getCurrentMenu());

    // Inside the popup: only the popup's tree hears it.
    root->processMouseEvent(PRESSED, 125, 25, LEFT);
    EXPECT_EQ((std::vector<std::string>{"popup pressed 5,5 1"}), take());
    // (35, 32) is far left of the popup, yet the wheel step still goes to the popup alone.
    root->processMouseWheelEvent(1, 35, 32);
    EXPECT_EQ((std::vector<std::string>{"popup wheel 1"}), take());
    // Motion: the root's own part, then the popup alone, wherever the pointer is.
    root->processMouseMotionEvent(MOVED, 35, 32, 0);
    // The popup's coordinates are relative to its corner: 35 - 120 = -85 and 32 - 20 = 12.
    EXPECT_EQ((std::vector<std::string>{"root moved 35,32 0", "popup moved -85,12 0"}), take());
    root->processMouseMotionEvent(MOVED, 130, 30, 0);
    EXPECT_EQ((std::vector<std::string>{"root moved 130,30 0", "popup moved 10,10 0"}), take());
    EXPECT_FALSE(probe->isMouseOver());

    // A press outside only closes it: the component below gets nothing.
    KWComponent::setFocusOwner(nullptr);
    root->processMouseEvent(PRESSED, 35, 32, LEFT);
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(nullptr, zun::gui::KWPopupMenu::getCurrentMenu());
    EXPECT_EQ(nullptr, KWComponent::getFocusOwner());
    // With the popup closed, the same press reaches probe, panel and root again.
    root->processMouseEvent(PRESSED, 35, 32, LEFT);
    EXPECT_EQ(3u, take().size());
}

TEST_F(RoutingTest, DragPictureFollowsTheDropTargetsUnderThePointer) {
    testsupport::InSampleRoot inRoot;
    zun::gui::KWPointer::resetForTests();
    auto& pointer = *zun::gui::KWPointer::getInstance();
    auto noEntry = zun::gui::KWPointer::NO_POINTER();
    ASSERT_NE(nullptr, noEntry);
    ASSERT_NE(noEntry, zun::gui::KWPointer::DEFAULT_POINTER());
    probe->dropTarget = true;
    // The probe accepts drops and offers this picture; the pointer's foreground bitmap shows which
    // picture is current.
    probe->dragPicture = std::make_shared<zun::image::Bitmap>(4, 4, int8_t{0});

    // Without content nothing changes the picture.
    root->processMouseMotionEvent(DRAGGED, 35, 32, LEFT);
    EXPECT_EQ(zun::gui::KWPointer::DEFAULT_POINTER(), pointer.getFgBitmap());
    // The pointer position still follows the drag when there is no content.
    EXPECT_EQ(35, pointer.getX());
    EXPECT_EQ(32, pointer.getY());

    // Any shared content counts. Over the accepting probe the pointer takes the probe's picture;
    // over the panel at (15, 15), which accepts no drop, it takes the no-entry picture.
    pointer.setContent(std::make_shared<int>(7));
    root->processMouseMotionEvent(DRAGGED, 35, 32, LEFT);
    EXPECT_EQ(probe->dragPicture, pointer.getFgBitmap());
    root->processMouseMotionEvent(DRAGGED, 15, 15, LEFT);
    EXPECT_EQ(noEntry, pointer.getFgBitmap());
    // The default answer of an accepting target is the default picture.
    probe->dragPicture = nullptr;
    root->processMouseMotionEvent(DRAGGED, 35, 32, LEFT);
    EXPECT_EQ(zun::gui::KWPointer::DEFAULT_POINTER(), pointer.getFgBitmap());
    // Plain motion leaves the picture alone.
    root->processMouseMotionEvent(MOVED, 150, 90, 0);
    EXPECT_EQ(zun::gui::KWPointer::DEFAULT_POINTER(), pointer.getFgBitmap());
    take();

    // With content, a release does not reach the scroller from afar.
    probe->scrollButton = true;
    probe->getFocus();
    root->processMouseEvent(RELEASED, 150, 90, LEFT);
    EXPECT_EQ((std::vector<std::string>{"root released 150,90 1"}), take());
    // The content is cleared so the process-wide pointer does not carry it past this test.
    pointer.setContent(nullptr);
}

TEST(KWComponentListeners, DuplicatesAreKeptAndRemovedOneAtATime) {
    std::vector<std::string> journal;
    Recorder rec("rec", journal);
    Probe probe;
    probe.addMouseListener(&rec);
    // Added twice, the recorder hears the press twice; removing it once leaves exactly one entry.
    probe.addMouseListener(&rec);
    probe.processMouseEvent(KWEvent::MOUSE_PRESSED, 1, 2, 4);
    EXPECT_EQ(2u, journal.size());
    probe.removeMouseListener(&rec);
    journal.clear();
    probe.processMouseEvent(KWEvent::MOUSE_PRESSED, 1, 2, 4);
    EXPECT_EQ((std::vector<std::string>{"rec pressed 1,2 4"}), journal);
    // A plain component ignores ids that are not its own.
    journal.clear();
    probe.processMouseEvent(KWEvent::MOUSE_MOVED, 1, 2, 4);
    probe.processMouseMotionEvent(KWEvent::MOUSE_PRESSED, 1, 2, 4);
    EXPECT_TRUE(journal.empty());
}

TEST(KWComponentListeners, NullMouseListenerIsRefusedAndReported) {
    testsupport::LogCapture log;
    Probe probe;
    // The refusal is logged at INFO level, and the press after it finds no listener to call.
    probe.addMouseListener(nullptr);
    EXPECT_TRUE(log.contains("INFO: KWComponent::addMouseListener(): a null mouse listener is not added"));
    probe.processMouseEvent(KWEvent::MOUSE_PRESSED, 1, 2, 4);
}

// ---- Tree -----------------------------------------------------------------

class TreeTest : public ::testing::Test {
protected:
    void SetUp() override { KWContainer::resetForTests(); }
    void TearDown() override { KWContainer::resetForTests(); }
};

TEST_F(TreeTest, ChildrenChangesRequestLayoutAndRepaintAsEachOperationSays) {
    KWContainer root(static_cast<KWComponent::ScreenBuffer*>(nullptr));
    EXPECT_TRUE(root.isRoot());
    EXPECT_EQ(&root, KWContainer::getRoot());
    EXPECT_EQ(0, root.getAbsX());
    auto panel = place<Panel>(root, 0, 0, 50, 50);
    EXPECT_FALSE(panel->isRoot());
    // Each step starts from a finished layout and, where repaint matters, a cleared repaint mark,
    // so the flags seen are the ones the operation itself set.
    root.doLayout();
    EXPECT_FALSE(root.isLayoutRequired());

    // add: parent, layout request up to the root, repaint of the container.
    auto a = std::make_shared<Probe>();
    panel->repaintDone();
    panel->add(a);
    EXPECT_EQ(panel.get(), a->getParent());
    EXPECT_TRUE(root.isLayoutRequired());
    EXPECT_TRUE(panel->isRepaintRequired());
    EXPECT_TRUE(a->isRepaintRequired());

    // setComponentAt: replaces, requests layout, no repaint.
    auto b = std::make_shared<Probe>();
    root.doLayout();
    panel->repaintDone();
    panel->setComponentAt(b, 0);
    EXPECT_EQ(b, panel->getComponent(0));
    EXPECT_EQ(panel.get(), b->getParent());
    EXPECT_TRUE(panel->isLayoutRequired());
    EXPECT_FALSE(panel->isRepaintRequired());

    // remove of a stranger: layout flag unchanged, but a repaint.
    root.doLayout();
    panel->remove(a);
    EXPECT_FALSE(panel->isLayoutRequired());
    EXPECT_TRUE(panel->isRepaintRequired());
    // remove of a child: layout requested; the child keeps its parent.
    panel->remove(b);
    EXPECT_TRUE(panel->getComponents().empty());
    EXPECT_TRUE(panel->isLayoutRequired());
    EXPECT_EQ(panel.get(), b->getParent());

    // remove(index) and removeAll: layout, no repaint.
    panel->add(a);
    panel->add(b);
    root.doLayout();
    panel->repaintDone();
    panel->remove(0);
    EXPECT_EQ(b, panel->getComponent(0));
    EXPECT_TRUE(panel->isLayoutRequired());
    EXPECT_FALSE(panel->isRepaintRequired());
    root.doLayout();
    panel->removeAll();
    EXPECT_TRUE(panel->isLayoutRequired());
    EXPECT_FALSE(panel->isRepaintRequired());
}

// Notes each layout it runs.
class NotingLayout : public zun::gui::layout::KWLayoutManager {
public:
    explicit NotingLayout(std::vector<std::string>& journal, std::string name)
        : journal(journal), name(std::move(name)) {}
    void doLayout(KWContainer& container) override {
        journal.push_back(name);
        // Moves the first child to (3, 4), so the container must hold at least one child when the
        // layout runs.
        container.getComponent(0)->setPos(3, 4);
    }
    int32_t getWidth() const override { return 77; }
    int32_t getHeight() const override { return 88; }
    std::vector<std::string>& journal;
    std::string name;
};

TEST_F(TreeTest, LayoutRunsOnlyWhenRequestedChildrenFirst) {
    std::vector<std::string> journal;
    KWContainer outer(std::make_shared<NotingLayout>(journal, "outer"));
    auto inner = std::make_shared<KWContainer>(std::make_shared<NotingLayout>(journal, "inner"));
    outer.add(inner);
    auto probe = place<Probe>(*inner, 0, 0, 5, 5);
    // A container with a layout manager answers getLayoutWidth and getLayoutHeight from the
    // manager: 77 and 88.
    EXPECT_EQ(77, outer.getLayoutWidth());
    EXPECT_EQ(88, inner->getLayoutHeight());
    // The inner layout runs before the outer one and moves the probe to x 3. A second call with no
    // request pending runs neither.
    outer.doLayout();
    EXPECT_EQ((std::vector<std::string>{"inner", "outer"}), journal);
    EXPECT_EQ(3, probe->getX());
    EXPECT_FALSE(inner->isLayoutRequired());
    outer.doLayout();
    EXPECT_EQ(2u, journal.size());
    // A request from the inner container rises; the outer one then re-lays out.
    inner->setLayoutRequired(true);
    outer.doLayout();
    EXPECT_EQ((std::vector<std::string>{"inner", "outer", "inner", "outer"}), journal);
}

TEST_F(TreeTest, IndexOutsideTheChildArrayTouchesNothing) {
    KWContainer panel;
    auto a = place<Probe>(panel, 0, 0, 5, 5);
    // An index equal to the size, or a negative one, gives null here and leaves the list untouched
    // for setComponentAt and remove.
    EXPECT_EQ(nullptr, panel.getComponent(1));
    EXPECT_EQ(nullptr, panel.getComponent(-1));
    panel.setComponentAt(std::make_shared<Probe>(), 1);
    panel.remove(5);
    panel.remove(-1);
    ASSERT_EQ(1u, panel.getComponents().size());
    EXPECT_EQ(a, panel.getComponent(0));
}

TEST_F(TreeTest, NullChildIsRefusedAndReported) {
    testsupport::LogCapture log;
    KWContainer panel;
    auto a = place<Probe>(panel, 0, 0, 5, 5);
    // Unlike the refused null listener, these refusals are logged at WARNING level.
    panel.add(nullptr);
    panel.setComponentAt(nullptr, 0);
    EXPECT_TRUE(log.contains("WARNING: KWContainer::add(): a null component is not added"));
    EXPECT_TRUE(log.contains("WARNING: KWContainer::setComponentAt(): a null component is not added"));
    ASSERT_EQ(1u, panel.getComponents().size());
    EXPECT_EQ(a, panel.getComponent(0));
}

TEST_F(TreeTest, SizeChangesRequestLayoutAndRepaintMarksTheWholeSubtree) {
    KWContainer root(static_cast<KWComponent::ScreenBuffer*>(nullptr));
    auto panel = place<Panel>(root, 0, 0, 50, 50);
    auto probe = place<Probe>(*panel, 0, 0, 10, 10);
    root.doLayout();
    // The same size at a new position raises no layout request. A one-pixel height change does,
    // and so does a width change made through setBounds; the layout width and height then follow
    // the panel's size.
    panel->setBounds(5, 5, 50, 50);
    EXPECT_FALSE(root.isLayoutRequired());
    panel->setSize(50, 51);
    EXPECT_TRUE(root.isLayoutRequired());
    root.doLayout();
    panel->setBounds(5, 5, 40, 51);
    EXPECT_TRUE(root.isLayoutRequired());
    EXPECT_EQ(40, panel->getLayoutWidth());
    EXPECT_EQ(51, panel->getLayoutHeight());

    probe->repaintDone();
    panel->repaintDone();
    // repaint on the root marks the whole subtree, down to the probe inside the panel.
    root.repaint();
    EXPECT_TRUE(panel->isRepaintRequired());
    EXPECT_TRUE(probe->isRepaintRequired());
}

TEST_F(TreeTest, ScreenBufferReachesEveryDescendant) {
    ASSERT_TRUE(testsupport::startDisplay());
    zun::kestavel::ScreenBuffer screen(40, 30, 32);
    // A root given a screen buffer takes the buffer's size, 40 by 30.
    KWContainer root(&screen);
    EXPECT_EQ(40, root.getWidth());
    EXPECT_EQ(30, root.getHeight());
    EXPECT_EQ(&screen, root.getScreenBuffer());
    auto panel = std::make_shared<Panel>();
    auto inner = place<Panel>(*panel, 0, 0, 10, 10);
    auto deep = place<Probe>(*inner, 0, 0, 5, 5);
    EXPECT_EQ(nullptr, deep->getScreenBuffer());
    // The subtree built before attaching had no buffer. add hands the buffer down to every level,
    // and children added later inherit it too.
    root.add(panel);
    EXPECT_EQ(&screen, panel->getScreenBuffer());
    EXPECT_EQ(&screen, deep->getScreenBuffer());
    auto late = place<Probe>(*inner, 0, 0, 5, 5);
    EXPECT_EQ(&screen, late->getScreenBuffer());
}

TEST_F(TreeTest, DestroyedRootAndParentsAreForgotten) {
    auto child = std::make_shared<Probe>();
    {
        KWContainer root(static_cast<KWComponent::ScreenBuffer*>(nullptr));
        // When the root goes out of scope the static root is cleared and the child forgets its
        // parent, so its absolute x falls back to 0.
        root.add(child);
    }
    EXPECT_EQ(nullptr, KWContainer::getRoot());
    EXPECT_EQ(nullptr, child->getParent());
    EXPECT_EQ(0, child->getAbsX());
}

TEST_F(TreeTest, ToolTipOfTheTopmostVisibleEnabledChildUnderThePoint) {
    KWContainer root(static_cast<KWComponent::ScreenBuffer*>(nullptr));
    root.setBounds(0, 0, 100, 100);
    root.setToolTip("root");
    // The root answers nothing at (5, 5) while it has no children, even though it has a tooltip of
    // its own.
    EXPECT_FALSE(root.getToolTip(5, 5));
    auto panel = place<Panel>(root, 0, 0, 60, 60);
    panel->setToolTip("panel");
    auto lower = place<Probe>(*panel, 10, 10, 20, 20);
    lower->setToolTip("lower");
    auto upper = place<Probe>(*panel, 20, 20, 20, 20);
    upper->setToolTip("upper");
    auto silent = place<Probe>(*panel, 40, 40, 10, 10);

    // Upper (20..39) and lower (10..29) both cover (25, 25), and the later-added upper wins. At
    // (5, 5) only the panel is hit, so its own tooltip answers.
    EXPECT_EQ("upper", root.getToolTip(25, 25).value_or("-"));
    EXPECT_EQ("lower", root.getToolTip(15, 15).value_or("-"));
    EXPECT_EQ("panel", root.getToolTip(5, 5).value_or("-"));
    // The child hit decides even when it has no tooltip; a container whose
    // search found nothing answers with its own.
    EXPECT_FALSE(panel->getToolTip(45, 45));
    EXPECT_EQ("panel", root.getToolTip(45, 45).value_or("-"));
    EXPECT_FALSE(root.getToolTip(80, 80));
    // Each step removes the answer found before it. Hiding upper leaves lower, and disabling lower
    // leaves the panel. A disabled panel leaves nothing, and a hidden root answers nothing even
    // with the panel enabled again.
    upper->setVisible(false);
    EXPECT_EQ("lower", root.getToolTip(25, 25).value_or("-"));
    lower->enabled = false;
    EXPECT_EQ("panel", root.getToolTip(25, 25).value_or("-"));
    panel->enabled = false;
    EXPECT_FALSE(root.getToolTip(25, 25));
    root.setVisible(false);
    panel->enabled = true;
    EXPECT_FALSE(root.getToolTip(25, 25));
}

// ---- Painting -------------------------------------------------------------

// A plane that notes its bitmap blits instead of drawing them.
class NotingPlane : public FrameBuffer {
public:
    using FrameBuffer::FrameBuffer;
    // Notes the position and alpha of each blit instead of drawing, so tile placement can be
    // compared as strings.
    void blitBitmap(int32_t x, int32_t y, const Bitmap&, int32_t alpha) override {
        blits.push_back(std::to_string(x) + "," + std::to_string(y) + "@" + std::to_string(alpha));
    }
    std::vector<std::string> blits;
};

class PaintTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testsupport::startDisplay());
        KWContainer::resetForTests();
        plane = std::make_unique<NotingPlane>(64, 48, 32);
        root = std::make_shared<KWContainer>(static_cast<KWComponent::ScreenBuffer*>(nullptr));
        root->setBounds(0, 0, 64, 48);
        // Without this, the root would keep the default container line border, which would paint
        // over the edges being checked.
        root->setBorder(nullptr);
        root->setBgColor(KWColor::BLACK);
    }
    void TearDown() override {
        root.reset();
        KWContainer::resetForTests();
    }
    template <typename T>
    std::shared_ptr<T> box(KWContainer& parent, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t color) {
        auto c = place<T>(parent, x, y, w, h);
        c->setBgColor(color);
        return c;
    }
    // Drops the alpha so the checks compare colour only.
    uint32_t at(int32_t x, int32_t y) const { return plane->getPixel(x, y) & 0xFFFFFFu; }
    void paint() { root->paint(*plane); }

    std::unique_ptr<NotingPlane> plane;
    std::shared_ptr<KWContainer> root;
};

TEST_F(PaintTest, ChildrenPaintInAddOrderClippedToTheirAncestors) {
    // Red spans 4..23 and blue 14..33; blue, added later, wins where they overlap, as at (15, 15).
    box<Probe>(*root, 4, 4, 20, 20, KWColor::RED);
    box<Probe>(*root, 14, 14, 20, 20, KWColor::BLUE);
    auto inner = box<Panel>(*root, 40, 30, 20, 10, KWColor::GREEN);
    // The yellow child starts at absolute (50, 35) and is 30 by 30, but only the part inside the
    // green panel, up to x 59 and y 39, may be drawn.
    auto clipped = box<Probe>(*inner, 10, 5, 30, 30, KWColor::YELLOW);
    auto hidden = box<Probe>(*root, 0, 40, 10, 8, KWColor::WHITE);
    hidden->setVisible(false);
    paint();
    EXPECT_EQ(0xFF0000u, at(5, 5));
    EXPECT_EQ(0x0000FFu, at(15, 15));
    EXPECT_EQ(0x0000FFu, at(33, 33));
    EXPECT_EQ(0x000000u, at(2, 2));
    EXPECT_EQ(0x00FF00u, at(45, 32));
    EXPECT_EQ(0xFFFF00u, at(55, 37));
    // Cut at the inner panel's right and bottom edges.
    EXPECT_EQ(0x000000u, at(55, 42));
    EXPECT_EQ(0x000000u, at(62, 37));
    // The child's own rectangle does contain (62, 42); only the clipping kept it black.
    EXPECT_TRUE(clipped->isPointInside(62, 42));
    EXPECT_EQ(0x000000u, at(5, 44));
    // The root cleared its flag, its children had theirs cleared after painting.
    EXPECT_FALSE(root->isRepaintRequired());
    EXPECT_FALSE(inner->isRepaintRequired());
    EXPECT_FALSE(clipped->isRepaintRequired());
    // The clip is left at the root's visible rectangle.
    EXPECT_EQ(0, plane->clipLeft);
    EXPECT_EQ(64, plane->clipRight);
    EXPECT_EQ(48, plane->clipBottom);
}

TEST_F(PaintTest, UnmarkedPlainChildIsSkippedWithItsBorderButContainersAreVisited) {
    // On the first pass every component still carries the repaint mark it got when it was added.
    auto plain = box<Probe>(*root, 2, 2, 10, 10, KWColor::RED);
    plain->setBorder(zun::gui::border::KWBorderFactory::createLineBorder(KWColor::WHITE));
    auto inner = box<Panel>(*root, 30, 2, 20, 20, KWColor::GREEN);
    auto nested = box<Probe>(*inner, 2, 2, 5, 5, KWColor::RED);
    paint();
    EXPECT_EQ(0xFFFFFFu, at(2, 2));
    EXPECT_EQ(0xFF0000u, at(3, 3));
    EXPECT_EQ(0xFF0000u, at(33, 5));

    plane->clear(0xFF000000u);
    // setBgColor alone leaves the mark unset; only nested is marked again, through repaint.
    plain->setBgColor(KWColor::BLUE);
    nested->setBgColor(KWColor::BLUE);
    nested->repaint();
    paint();
    // The plain child was not marked: neither background nor border come back.
    EXPECT_EQ(0x000000u, at(2, 2));
    EXPECT_EQ(0x000000u, at(3, 3));
    // The container was visited though unmarked, and painted its marked child;
    // its own background was not redrawn.
    EXPECT_EQ(0x0000FFu, at(33, 5));
    EXPECT_EQ(0x000000u, at(45, 15));

    plain->repaint();
    paint();
    EXPECT_EQ(0xFFFFFFu, at(2, 2));
    EXPECT_EQ(0x0000FFu, at(3, 3));
}

TEST_F(PaintTest, ContainerBorderIsDrawnOverItsChildren) {
    // A plain KWContainer keeps the default magenta line border. It is drawn after the red child
    // that covers the whole frame, so the outer ring is magenta and (11, 11) is red.
    auto frame = box<KWContainer>(*root, 10, 10, 20, 20, KWColor::GREEN);
    box<Probe>(*frame, 0, 0, 20, 20, KWColor::RED);
    paint();
    EXPECT_EQ(0xFF00FFu, at(10, 10));
    EXPECT_EQ(0xFF00FFu, at(29, 29));
    EXPECT_EQ(0xFF0000u, at(11, 11));
}

TEST_F(PaintTest, BackgroundGoesToTheScreenBufferElseToThePlaneBeingPainted) {
    zun::kestavel::ScreenBuffer screen(64, 48, 32);
    screen.clear(0xFF000000u);
    auto onScreen = box<Probe>(*root, 0, 0, 8, 8, KWColor::RED);
    // A component with a screen buffer clears its background there, not on the plane being
    // painted; the other probe clears onto the plane.
    onScreen->setScreenBuffer(&screen);
    box<Probe>(*root, 10, 0, 8, 8, KWColor::GREEN);
    paint();
    EXPECT_EQ(0xFF0000u, screen.getPixel(2, 2) & 0xFFFFFFu);
    EXPECT_EQ(0x000000u, at(2, 2));
    EXPECT_EQ(0x00FF00u, at(12, 2));
    EXPECT_EQ(0x000000u, screen.getPixel(12, 2) & 0xFFFFFFu);
}

TEST_F(PaintTest, NoPlaneIsRememberedAfterThePaintPass) {
    auto probe = box<Probe>(*root, 0, 0, 8, 8, KWColor::RED);
    paint();
    plane->clear(0xFF000000u);
    // The plane the pass used is destroyed. The clearBackground call after it, outside any pass
    // and with no screen buffer, must draw nowhere.
    plane.reset();
    // A background cleared outside any paint pass, without a screen buffer, goes nowhere.
    probe->repaint();
    probe->clearBackground();
    plane = std::make_unique<NotingPlane>(64, 48, 32);
    plane->clear(0xFF000000u);
    EXPECT_EQ(0x000000u, at(2, 2));
}

TEST_F(PaintTest, OpenPopupIsPaintedLastOverEverything) {
    auto panel = box<Panel>(*root, 0, 0, 64, 48, KWColor::GREEN);
    auto top = box<Probe>(*panel, 0, 0, 64, 48, KWColor::BLUE);
    zun::gui::KWPopupMenu popup;
    popup.setBorder(nullptr);
    auto item = box<Probe>(popup, 0, 0, 10, 6, KWColor::RED);
    // The popup is shown over the panel, yet the paint pass draws it last. Its red item at 20..29
    // by 20..25 shows over the blue probe that covers the whole root.
    popup.show(*panel, 20, 20);
    paint();
    EXPECT_EQ(0xFF0000u, at(22, 22));
    EXPECT_EQ(0x0000FFu, at(40, 40));
    zun::gui::KWPopupMenu::close();
    root->repaint();
    paint();
    EXPECT_EQ(0x0000FFu, at(22, 22));
}

TEST_F(PaintTest, BackgroundBitmapIsTiledFromTheTopLeftCorner) {
    auto tiled = place<Probe>(*root, 3, 4, 25, 15);
    tiled->setBgBitmap(std::make_shared<zun::image::Bitmap>(10, 10, int8_t{0}));
    paint();
    // The 25×15 component at (3, 4) takes tiles at x 3, 13 and 23 and y 4 and 14: 3 × 2 = 6 blits,
    // row by row, all at alpha 255. The last column and row run past the right edge 28 and the
    // bottom 19.
    EXPECT_EQ((std::vector<std::string>{"3,4@255", "13,4@255", "23,4@255", "3,14@255", "13,14@255", "23,14@255"}),
              plane->blits);
    // Overhanging tiles are cut only by the clip, which is the component's rectangle.
    tiled->repaint();
    plane->blits.clear();
    // Painted alone, the child still draws all six tiles, and the clip is left at its own
    // rectangle.
    tiled->paint(*plane);
    EXPECT_EQ(6u, plane->blits.size());
    EXPECT_EQ(3, plane->clipLeft);
    EXPECT_EQ(4, plane->clipTop);
    EXPECT_EQ(28, plane->clipRight);
    EXPECT_EQ(19, plane->clipBottom);
    // Without the repaint flag nothing is drawn.
    tiled->repaintDone();
    plane->blits.clear();
    tiled->paint(*plane);
    EXPECT_TRUE(plane->blits.empty());
}

}  // namespace
