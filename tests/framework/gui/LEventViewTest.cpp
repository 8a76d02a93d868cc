// The view event bridge with a view of our own: click counts, modifiers, wheel
// deltas, capture, modal filtering, key handlers and modifier changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/LKeyboard.h"
#include "framework/gui/LDropTarget.h"
#include "framework/gui/LEventView.h"
#include "framework/gui/LKeyHandler.h"
#include "framework/gui/LPaintControl.h"

namespace {

// Turns each callback into a line of text, so a test can compare both which calls arrived and
// their order.
class RecordingControl : public LPaintControl {
public:
    std::vector<std::string> log;
    void Add(const std::string& what) { log.push_back(what); }
    void OnMouseEnter() override { Add("enter"); }
    void OnMouseLeave() override { Add("leave"); }
    void OnLButtonDown(int x, int y) override { Add("down " + std::to_string(x) + "," + std::to_string(y)); }
    void OnLButtonDoubleClick(int, int) override { Add("double"); }
    void OnLButtonUp(int, int) override { Add("up"); }
    void OnRButtonDown(int, int) override { Add("rdown"); }
    void OnRButtonUp(int, int) override { Add("rup"); }
    void OnMouseMove(int x, int y) override { Add("move " + std::to_string(x) + "," + std::to_string(y)); }
    void OnMouseWheelY(int, int, int delta) override { Add("wheely " + std::to_string(delta)); }
    void OnMouseWheelX(int, int, int delta) override { Add("wheelx " + std::to_string(delta)); }
    void Paint(LPaintContext&) override {}
};

// A view with a paint control's mouse handler on it, as Attach leaves it.
class FakeView : public LEventView {
public:
    bool enabled = true;
    bool IsViewEnabled() const override { return enabled; }
};

class EventBridge : public ::testing::Test {
protected:
    void SetUp() override {
        control.SetSize(100, 50);
        // From here on, events handed to view reach control, and those handed to otherView reach
        // other.
        control.GetMouseHandler().AttachToView(nullptr, &view);
        other.SetSize(100, 50);
        other.GetMouseHandler().AttachToView(nullptr, &otherView);
    }
    // The capture is kept outside the fixture, so it is released while the control that may hold
    // it still exists.
    void TearDown() override { LMouseCaptureRelease(); }
    // The default position 5, 6 lies inside the 100 by 50 controls, so only tests that pass their
    // own position deal with the bounds.
    static LMouseEvent Event(LMouseEventKind kind, int x = 5, int y = 6, int clicks = 1, uint32_t modifiers = 0) {
        LMouseEvent e;
        e.kind = kind;
        e.x = x;
        e.y = y;
        e.clickCount = clicks;
        e.modifiers = modifiers;
        return e;
    }
    void Click(int clicks, uint32_t modifiers = 0) {
        view.HandleMouse(Event(LMouseEventKind::LeftDown, 5, 6, clicks, modifiers));
        view.HandleMouse(Event(LMouseEventKind::LeftUp, 5, 6, clicks, modifiers));
    }
    static LMouseEvent Wheel(double dx, double dy, bool precise) {
        LMouseEvent e = Event(LMouseEventKind::Wheel);
        e.deltaX = dx;
        e.deltaY = dy;
        e.precise = precise;
        return e;
    }
    // Members are destroyed in reverse order, so the controls go before the views they are
    // attached to.
    FakeView view, otherView;
    RecordingControl control, other;
};

TEST_F(EventBridge, ClickCountsAndSuperClicks) {
    Click(1);
    Click(2);
    // A third click in a row is a plain press again, not another double click.
    Click(3);
    EXPECT_EQ(control.log, (std::vector<std::string>{"down 5,6", "up", "double", "up", "down 5,6", "up"}));
    control.log.clear();
    // A left click with Control held arrives as a right click, for the press and the release
    // alike.
    Click(1, kKeyControl);
    EXPECT_EQ(control.log, (std::vector<std::string>{"rdown", "rup"}));
    control.log.clear();
    // A disabled view passes on neither the press nor the release.
    view.enabled = false;
    Click(1);
    EXPECT_TRUE(control.log.empty());
}

TEST_F(EventBridge, WheelDeltasAreLinesTimesEightOrPrecisePixelsRoundedAwayFromZero) {
    view.HandleMouse(Wheel(0, 1, false));
    view.HandleMouse(Wheel(0, -1, false));
    view.HandleMouse(Wheel(0, 2.4, true));
    // Rounding comes before the multiplication: -0.3 lines become -1 and then -8, whereas -0.3 * 8
    // would round to -3. Precise deltas skip the factor, so 2.4 above gives 3.
    view.HandleMouse(Wheel(0, -0.3, false));
    view.HandleMouse(Wheel(3, 0.3, false));  // both: only the vertical one
    view.HandleMouse(Wheel(-1, 0, false));
    EXPECT_EQ(control.log, (std::vector<std::string>{"wheely 8", "wheely -8", "wheely 3", "wheely -8", "wheely 8",
                                                     "wheelx -8"}));
}

TEST_F(EventBridge, MovesOutsideTheBoundsReachOnlyTheCapturingControl) {
    // The bounds are exclusive: x = 150 is dropped, while 99, 49 is the last pixel inside a
    // control of 100 by 50.
    view.HandleMouse(Event(LMouseEventKind::Move, 150, 10));
    view.HandleMouse(Event(LMouseEventKind::Move, 99, 49));
    EXPECT_EQ(control.log, (std::vector<std::string>{"move 99,49"}));
    control.log.clear();
    control.CaptureMouse();
    EXPECT_TRUE(LMouseCaptureGet(&control));
    EXPECT_FALSE(LMouseCaptureGet(&other));
    // With the capture held, positions outside the control, negative ones included, are delivered
    // unchanged.
    view.HandleMouse(Event(LMouseEventKind::Move, 150, -20));
    // A release elsewhere goes to the holder too.
    otherView.HandleMouse(Event(LMouseEventKind::LeftUp, 300, 300));
    EXPECT_EQ(control.log, (std::vector<std::string>{"move 150,-20", "up"}));
    EXPECT_TRUE(other.log.empty());
    LMouseCaptureRelease();
    view.HandleMouse(Event(LMouseEventKind::Move, 150, -20));
    // Still the two earlier entries: without the capture the same move is dropped again.
    EXPECT_EQ(control.log.size(), 2u);
}

TEST_F(EventBridge, ModalDialogDropsMovesAndCrossingsOfOtherWindows) {
    LMouseEvent move = Event(LMouseEventKind::Move);
    move.modalBlocked = true;
    // The event counts as handled although the control never sees it.
    EXPECT_TRUE(view.HandleMouse(move));
    LMouseEvent enter = Event(LMouseEventKind::Enter);
    enter.modalBlocked = true;
    // Belonging to the modal dialog does not let a crossing through; the same flag on the move
    // below does.
    enter.ownedByModal = true;
    view.HandleMouse(enter);
    EXPECT_TRUE(control.log.empty());
    move.ownedByModal = true;
    view.HandleMouse(move);
    EXPECT_EQ(control.log, (std::vector<std::string>{"move 5,6"}));
}

TEST_F(EventBridge, DragKeepsTheLeaveUntilTheRelease) {
    view.HandleMouse(Event(LMouseEventKind::Enter));
    view.HandleMouse(Event(LMouseEventKind::LeftDown));
    view.HandleMouse(Event(LMouseEventKind::Drag, 7, 8));
    // The pointer leaves while the button is down, so the leave is held back and follows the
    // release. The control thus sees the end of its drag first.
    view.HandleMouse(Event(LMouseEventKind::Exit));
    view.HandleMouse(Event(LMouseEventKind::LeftUp));
    EXPECT_EQ(control.log, (std::vector<std::string>{"enter", "down 5,6", "move 7,8", "up", "leave"}));
    // The release must also clear the view remembered for the drag, which is shared by all views.
    EXPECT_EQ(LEventView::DraggedView(), nullptr);
}

class RecordingKeys : public LKeyHandler {
public:
    std::vector<std::string> log;
    // Returning false leaves the key unhandled, which is what lets the view go on to OnChar.
    bool OnKeyDown(const LKey& key) override {
        log.push_back("down " + std::to_string(key.code));
        return false;
    }
    bool OnKeyUp(const LKey& key) override {
        log.push_back("up " + std::to_string(key.code));
        return true;
    }
    bool OnChar(uint32_t c) override {
        log.push_back("char " + std::to_string(c));
        return true;
    }
};

TEST_F(EventBridge, KeyHandlersAndModifierChanges) {
    RecordingKeys first, second;
    EXPECT_TRUE(view.SetKeyHandler(&first));
    // A handler already in place is not replaced; it has to be removed with null first, as done
    // further down.
    EXPECT_FALSE(view.SetKeyHandler(&second));
    EXPECT_EQ(view.GetKeyHandler(), &first);

    // The current key is shared state, so it is reset here and again at the end of the test.
    LKeyboardCurrentKey() = LKey();
    // Brings the view to Command and Shift both held; the calls this causes are not under test and
    // are cleared.
    view.HandleModifiersChanged(kKeyCommand, false);
    view.HandleModifiersChanged(kKeyCommand | kKeyShift, false);
    first.log.clear();
    // Shift released while Ctrl stays down: Shift up only.
    EXPECT_TRUE(view.HandleModifiersChanged(kKeyCommand, false));
    EXPECT_EQ(first.log, (std::vector<std::string>{"up " + std::to_string(kKeyShift)}));
    first.log.clear();
    // Command and Option together: Command only.
    view.HandleModifiersChanged(0, false);
    first.log.clear();
    view.HandleModifiersChanged(kKeyCommand | kKeyOption, false);
    EXPECT_EQ(first.log, (std::vector<std::string>{"down " + std::to_string(kKeyCommand)}));
    first.log.clear();

    // An unhandled key without Command becomes a character; with Command it goes on.
    EXPECT_TRUE(view.HandleKeyDown(LKey::FromPacked('B'), false));
    EXPECT_FALSE(view.HandleKeyDown(LKey::FromPacked(kKeyCommand | 'B'), false));
    EXPECT_EQ(first.log, (std::vector<std::string>{"down 66", "char 98", "down " + std::to_string(kKeyCommand | 'B')}));

    // The view outlives both local handlers, so each must be removed before the test returns.
    view.SetKeyHandler(nullptr);
    EXPECT_TRUE(view.SetKeyHandler(&second));
    view.SetKeyHandler(nullptr);
    LKeyboardCurrentKey() = LKey();
}

}  // namespace

namespace {

// Records the drag callbacks in order and collects the dropped paths in a list of their own.
class RecordingDrop : public LDropTarget {
public:
    std::vector<std::string> files;
    std::vector<std::string> log;
    void OnDragEnter(int, int) override { log.push_back("enter"); }
    void OnDragOver(int, int) override { log.push_back("over"); }
    void OnDragLeave() override { log.push_back("leave"); }
    bool OnDrop(uint32_t flavour, const LDropData& data, int x, int y) override {
        EXPECT_EQ(flavour, kDropFlavourFiles);
        // The cast holds only for the files flavour, which is why the flavour is checked first.
        // The paths form a linked list that ends with null.
        for (const LDropFilePath* p = static_cast<const LDropFileList&>(data).First(); p; p = p->next)
            files.push_back(p->path);
        log.push_back("drop " + std::to_string(x) + "," + std::to_string(y));
        return true;
    }
};

TEST(DropTarget, FilesArriveSortedWithoutCaseAndOverlongPathsAreLeftOut) {
    RecordingDrop target;
    std::string longPath = "/tmp/" + std::string(295, 'x');
    // Comment lines, the path of 300 bytes and the http address must vanish without spoiling the
    // drop of the other three files.
    std::string list = "file:///tmp/b.pdf\r\n# a comment\r\nfile:///tmp/A.pdf\r\nfile://" + longPath +
                       "\r\nfile:///tmp/c%20d.pdf\r\nhttp://example.invalid/x.pdf\r\n";
    // The first move over the target is reported as an enter, later ones as over.
    EXPECT_TRUE(target.DragMoved(1, 2));
    EXPECT_TRUE(target.DragMoved(3, 4));
    EXPECT_TRUE(target.DeliverDroppedFiles(list.c_str(), 7, 9));
    EXPECT_EQ(target.files, (std::vector<std::string>{"/tmp/A.pdf", "/tmp/b.pdf", "/tmp/c d.pdf"}));
    EXPECT_EQ(target.log, (std::vector<std::string>{"enter", "over", "drop 7,9"}));
    // A path of 259 bytes still fits.
    LDropFileList files;
    EXPECT_TRUE(files.Append(std::string(259, 'p').c_str()));
    // The refused path leaves the list as it was, so the count stays at 1.
    EXPECT_FALSE(files.Append(std::string(260, 'p').c_str()));
    EXPECT_EQ(files.Count(), 1);
    // Nothing accepted: no drop.
    RecordingDrop other;
    // With no usable file the result is false and OnDrop is not called at all.
    EXPECT_FALSE(other.DeliverDroppedFiles("http://example.invalid/x.pdf\r\n", 0, 0));
    EXPECT_TRUE(other.log.empty());
}

}  // namespace
