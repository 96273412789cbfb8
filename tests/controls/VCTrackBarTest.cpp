// Track bar driven through the container: tick placement and keeping it on the bar, dragging, clicks beside
// the tick, extreme and empty ranges, a bar without length, drawing, properties, and deleting handlers.
#include "controls/VCTrackBar.h"

#include "controls/VCContainer.h"
#include "controls/VCProperty.h"
#include "controls/VCPropertyTable.h"
#include "support/EventRecorder.h"
#include "support/RecordingDisplay.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using controltest::EventRecorder;
using testsupport::RecordingDisplay;
using Log = std::vector<std::string>;

// A horizontal bar at (100, 50), 200 x 15, range 0..10 at 5, with the 16 x 15 tick.
class VCTrackBarTest : public ::testing::Test {
protected:
    // The display is installed before the container and the bar exist, and TearDown undoes the
    // steps in reverse, so both live entirely while a display is current.
    void SetUp() override {
        SetCurrentDisplay(&display);
        container = std::make_unique<VCContainer>();
        bar = MakeBar();
    }
    void TearDown() override {
        // The bar goes first, while the container it was added to still exists.
        bar.reset();
        container.reset();
        SetCurrentDisplay(nullptr);
    }

    // Builds a bar, connects it to the recorder and adds it to the container. Add receives a plain
    // pointer and the unique_ptr goes back to the caller, so the test decides when the bar dies.
    // min, max and pageSize keep their defaults unless a test sets them.
    std::unique_ptr<VCTrackBar> MakeBar() {
        auto made = std::make_unique<VCTrackBar>();
        made->left = 100;
        made->top = 50;
        made->width = 200;
        made->height = 15;
        made->position = 5;
        recorder.nameOf = [](const VisualComponent*) { return std::string("bar"); };
        recorder.Listen(*made);
        container->Add(made.get());
        return made;
    }
    // Swaps the bar's dimensions but keeps its corner at (100, 50). The tick stays 16 x 15, so
    // half its length along the bar is now 7 instead of 8.
    void MakeVertical() {
        bar->orientation = VCTrackBar::VERTICAL;
        bar->width = 15;
        bar->height = 200;
    }
    // Drawing also runs the update that places the tick. Changes to position or range made from
    // code show in the tick's coordinates only after this call.
    void Frame() { container->Draw(); }
    // Takes container coordinates, while the recorder logs them relative to the bar: (250, 57)
    // appears as "150 7".
    void Click(int32_t x, int32_t y) {
        container->OnPointerMove(x, y);
        container->OnButtonDown(0, x, y);
        container->OnButtonUp(0, x, y);
    }
    // Press on the tick's centre and start a drag there.
    void Grab() {
        // With the tick at its usual place this is (192 + 8, 50 + 7) = (200, 57), the source of
        // the 57 in the tests. The button stays down, so the following pointer moves drag the
        // tick.
        const int32_t x = bar->tick->left + bar->tick->width / 2;
        const int32_t y = bar->tick->top + bar->tick->height / 2;
        container->OnPointerMove(x, y);
        container->OnButtonDown(0, x, y);
    }
    // Counts the change reports since the last call and then empties the whole log, other entries
    // included. Two calls in a row therefore never count the same report twice.
    int Changes() {
        int count = 0;
        for (const std::string& line : recorder.log)
            count += line == "bar change";
        recorder.log.clear();
        return count;
    }

    RecordingDisplay display;
    std::unique_ptr<VCContainer> container;
    EventRecorder recorder;
    std::unique_ptr<VCTrackBar> bar;
};

TEST_F(VCTrackBarTest, TickIsTheOnlyChildARaisedDraggablePanel) {
    ASSERT_EQ(bar->children.size(), 1u);
    // The tick member is a plain pointer to the child that the children list owns, so it is valid
    // only as long as the bar is.
    EXPECT_EQ(bar->children[0].get(), bar->tick);
    EXPECT_EQ(bar->tick->width, 16);
    EXPECT_EQ(bar->tick->height, 15);
    EXPECT_EQ(bar->tick->bevelStyle, BEVEL_RAISED);
    EXPECT_TRUE(bar->tick->draggable);
    EXPECT_EQ(bar->orientation, VCTrackBar::HORIZONTAL);
}

struct PlacementCase {
    const char* name;
    bool vertical;
    int32_t min;
    int32_t max;
    int32_t position;
    // The bar's start plus the value's distance along it, minus half the tick. Vertically that is
    // 50 + 100 - 7 = 143 for the middle. At the ends the centre lies on the bar's edge, so half
    // the tick sticks out: 100 + 200 - 8 = 292.
    int32_t tickStart;  // tick Left (horizontal) or Top (vertical)
};

// googletest prints a failing parameter through this operator; without it the struct would be
// shown as raw bytes.
std::ostream& operator<<(std::ostream& out, const PlacementCase& c) {
    return out << c.name;
}

class VCTrackBarPlacementTest : public VCTrackBarTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(VCTrackBarPlacementTest, TickCentreSitsAtTheValueAndStaysOnTheBar) {
    const PlacementCase& c = GetParam();
    if (c.vertical)
        MakeVertical();
    bar->min = c.min;
    bar->max = c.max;
    bar->position = c.position;
    Frame();
    if (c.vertical) {
        EXPECT_EQ(bar->tick->top, c.tickStart);
        EXPECT_EQ(bar->tick->left, 100);  // (15 - 16) / 2 rounds toward zero
    } else {
        EXPECT_EQ(bar->tick->left, c.tickStart);
        EXPECT_EQ(bar->tick->top, 50);
    }
    EXPECT_EQ(bar->position, c.position);  // the update never changes the value
}

// 5 x 200 / 10 + 100 - 8 = 192. Over the full int32 range, 0 is 2^31 x 200 / (2^32 - 1) = 100 along.
INSTANTIATE_TEST_SUITE_P(
    Ranges, VCTrackBarPlacementTest,
    ::testing::Values(PlacementCase{"Middle", false, 0, 10, 5, 192}, PlacementCase{"AtMin", false, 0, 10, 0, 92},
                      PlacementCase{"AtMax", false, 0, 10, 10, 292},
                      PlacementCase{"AboveMaxKeptAtTheEnd", false, 0, 10, 15, 292},
                      PlacementCase{"BelowMinKeptAtTheStart", false, 0, 10, -5, 92},
                      PlacementCase{"FarAboveMaxSaturates", false, 0, 10, INT_MAX, 292},
                      PlacementCase{"FullRangeLow", false, INT_MIN, INT_MAX, INT_MIN, 92},
                      PlacementCase{"FullRangeZero", false, INT_MIN, INT_MAX, 0, 192},
                      PlacementCase{"FullRangeHigh", false, INT_MIN, INT_MAX, INT_MAX, 292},
                      PlacementCase{"VerticalMiddle", true, 0, 10, 5, 143},
                      PlacementCase{"VerticalFullRangeHigh", true, INT_MIN, INT_MAX, INT_MAX, 243}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) { return std::string(info.param.name); });

TEST_F(VCTrackBarTest, EmptyRangeLeavesTheTickWhereItIs) {
    Frame();
    ASSERT_EQ(bar->tick->left, 192);
    // With min equal to max there is no range to divide by. The tick keeps its last place, and the
    // position of 5 is not pulled to 3.
    bar->min = 3;
    bar->max = 3;
    Frame();
    EXPECT_EQ(bar->tick->left, 192);
    // Dragging it changes nothing and reports nothing, not even the tick's own move.
    Grab();
    container->OnPointerMove(250, 57);
    // The drag itself does take place, so the unchanged position comes from the empty range and
    // not from a press that missed the tick.
    EXPECT_TRUE(bar->tick->dragging);
    EXPECT_EQ(bar->position, 5);
    EXPECT_EQ(Changes(), 0);
}

TEST_F(VCTrackBarTest, DraggingFollowsTheTickCentreAndTheUpdatePullsItBack) {
    Frame();
    Grab();                              // centre at 200
    container->OnPointerMove(150, 57);   // centre at 150: 10 x 50 / 200
    // 10 x 50 / 200 is 2.5, and the fraction is cut off. One pixel further gives 2.55 and the same
    // value, yet that move is reported too.
    EXPECT_EQ(bar->position, 2);
    EXPECT_EQ(Changes(), 1);
    container->OnPointerMove(151, 57);  // no snapping, and a report on every move
    EXPECT_EQ(bar->position, 2);
    EXPECT_EQ(Changes(), 1);
    container->OnPointerMove(500, 57);  // past the right end
    EXPECT_EQ(bar->position, 10);
    // A drag moves the tick freely: its centre follows the pointer to 500, so its left is 492,
    // although the value is held at 10. The next update brings it back to the bar.
    EXPECT_EQ(bar->tick->left, 492);
    Frame();
    EXPECT_EQ(bar->tick->left, 292);  // centre back at 300, though still dragged
    container->OnPointerMove(-500, 57);
    EXPECT_EQ(bar->position, 0);
    container->OnButtonUp(0, -500, 57);
    bar->position = 7;  // from code: no report, the tick moves at the next update
    Frame();
    EXPECT_EQ(bar->tick->left, 7 * 20 + 92);
    EXPECT_EQ(Changes(), 2);  // the two drag moves only
}

TEST_F(VCTrackBarTest, DraggingOverTheFullInt32RangeDoesNotOverflow) {
    bar->min = INT_MIN;
    bar->max = INT_MAX;
    bar->position = 0;
    Frame();
    Grab();
    // The distance between the bounds does not fit in 32 bits, so it has to be computed in a wider
    // type. The exact result is 1073741823.75, again cut down.
    container->OnPointerMove(150, 57);  // (2^32 - 1) x 50 / 200 = 1073741823 above INT_MIN
    EXPECT_EQ(bar->position, INT_MIN + 1073741823);
    container->OnPointerMove(900, 57);
    EXPECT_EQ(bar->position, INT_MAX);
    container->OnPointerMove(-900, 57);
    EXPECT_EQ(bar->position, INT_MIN);
}

TEST_F(VCTrackBarTest, VerticalDragUsesTheTickTop) {
    MakeVertical();
    bar->position = 0;
    Frame();
    // 50 + 0 - 7: at the minimum the tick's centre lies on the bar's top edge.
    ASSERT_EQ(bar->tick->top, 43);
    Grab();
    // The x coordinate stays at the tick's centre, so only the vertical movement can change the
    // value.
    container->OnPointerMove(bar->tick->left + 8, 150);  // centre 100 down the bar: 10 x 100 / 200
    EXPECT_EQ(bar->position, 5);
}

TEST_F(VCTrackBarTest, BarWithoutLengthKeepsThePositionWhileDragged) {
    bar->width = 0;
    Frame();
    Grab();
    container->OnPointerMove(140, 57);  // no division by the zero width
    EXPECT_TRUE(bar->tick->dragging);
    EXPECT_EQ(bar->position, 5);
    // The length turns negative in the middle of the drag, so it has to be checked at each move
    // and not just when the drag starts.
    bar->width = -40;
    container->OnPointerMove(160, 57);
    EXPECT_EQ(bar->position, 5);
}

TEST_F(VCTrackBarTest, ClicksBesideTheTickPageAndClamp) {
    // Traced with a page of 3: the first click goes from 5 to 2, the second would reach -1 and
    // stops at 0, the third goes to 3. A Frame after each of the first two puts the tick in its
    // new place before the next click.
    bar->pageSize = 3;
    Frame();
    Click(130, 57);  // left of the tick at 192
    EXPECT_EQ(bar->position, 2);
    Frame();  // the tick moves to 132
    Click(110, 57);
    EXPECT_EQ(bar->position, 0);
    Frame();
    Click(250, 57);
    EXPECT_EQ(bar->position, 3);
    EXPECT_EQ(Changes(), 3);
    container->OnButtonDown(1, 250, 57);  // other buttons reach the listener but do not page
    container->OnButtonUp(1, 250, 57);
    EXPECT_EQ(bar->position, 3);
    // Changes() emptied the log just before, so these two entries are all that the other button
    // caused, with no change report among them.
    EXPECT_EQ(recorder.log, (Log{"bar down 1 150 7", "bar up 1 150 7"}));
}

TEST_F(VCTrackBarTest, ClickOnAnEmptyRangeKeepsThePositionAtTheBound) {
    bar->min = 4;
    bar->max = 4;
    // Adding this page to a position of 5 would exceed int32, so the sum has to be limited before
    // it is stored.
    bar->pageSize = INT_MAX;  // and no overflow on the way
    Click(280, 57);
    EXPECT_EQ(bar->position, 4);
    bar->min = 9;
    // With the bounds the wrong way round no value satisfies both, and the lower bound has the
    // last word: the result is 9, not 2.
    bar->max = 2;  // inverted: settles on min
    Click(280, 57);
    EXPECT_EQ(bar->position, 9);
}

TEST_F(VCTrackBarTest, DrawsTheBarThenTheTick) {
    bar->color = VCColor(0.0f, 0.0f, 1.0f, 1.0f);
    bar->tick->color = VCColor(1.0f, 0.0f, 0.0f, 1.0f);
    // Drops what was recorded during setup, so only the calls of this one frame are compared.
    display.ClearCalls();
    Frame();
    std::vector<std::string> fills;
    for (const auto& call : display.CallsNamed("FillRect")) {
        char line[64];
        // Blue appears as ffff0000 and red as ff0000ff: the packed colour has alpha in the top
        // byte and red in the lowest. The order of the entries is the painting order, so the tick
        // covers the bar. Its 192 also shows that the tick is placed before it is drawn within the
        // same frame.
        std::snprintf(line, sizeof(line), "%d %d %d %d #%08x", call.args[0], call.args[1], call.args[2],
                      call.args[3], call.color);
        fills.push_back(line);
    }
    EXPECT_EQ(fills, (Log{"100 50 200 15 #ffff0000", "192 50 16 15 #ff0000ff"}));
}

TEST_F(VCTrackBarTest, PropertiesFollowTheBitPanelThenTheTickWithItsPrefix) {
    bar->min = -4;
    bar->max = 44;
    bar->position = 6;
    bar->pageSize = 2;
    bar->orientation = VCTrackBar::VERTICAL;
    bar->tick->width = 9;
    VCPropertyTable table(nullptr, bar.get(), kClassTrackBar, "slider");
    const int32_t glyph = table.FindProperty("Glyph");
    // Has to stop the test on failure, because the index is the base for reading the six entries
    // after it.
    ASSERT_GE(glyph, 0);
    std::vector<std::string> own;
    for (int32_t i = glyph + 1; i < glyph + 7; ++i)
        own.push_back(table.properties[static_cast<size_t>(i)].name);
    EXPECT_EQ(own, (Log{"Position", "Max", "Min", "PageSize", "Orientation", "Tick.Left"}));
    EXPECT_EQ(table.GetProperty(table.FindProperty("Orientation"))->text, "VERTICAL");
    // The tick's properties come last and carry a prefix, which keeps its Glyph apart from the
    // bar's own when searching by name.
    EXPECT_EQ(table.properties.back().name, "Tick.Glyph");

    VCTrackBar copy;
    // Loads into a fresh bar whose range, orientation and tick width differ from the saved ones,
    // so the checks fail if loading skips them. The tick width shows that the prefixed entries
    // reach the child as well.
    copy.LoadProperties(table, "");
    EXPECT_EQ(copy.min, -4);
    EXPECT_EQ(copy.max, 44);
    EXPECT_EQ(copy.position, 6);
    EXPECT_EQ(copy.pageSize, 2);
    EXPECT_EQ(copy.orientation, VCTrackBar::VERTICAL);
    EXPECT_EQ(copy.tick->width, 9);
}

TEST_F(VCTrackBarTest, ChangeHandlerMayDeleteTheBar) {
    // Destroys the bar from inside its own change report. After raising the event, the bar's code
    // must not touch its members, and the container must not use the bar it was dispatching to.
    recorder.onCall = [this](int slot, VisualComponent*, const VCEventArgs&) {
        if (slot == kHandlerChange)
            bar.reset();
    };
    Frame();
    Click(130, 57);
    EXPECT_EQ(bar, nullptr);

    // The second round takes the drag path, where the tick goes down with the bar while its own
    // move is still being handled. The deleting callback stays in place, since MakeBar sets only
    // the name function and the listener.
    bar = MakeBar();
    Frame();
    Grab();
    container->OnPointerMove(150, 57);
    EXPECT_EQ(bar, nullptr);
    // The button is released after the dragged tick is gone, and a frame follows. The container
    // must have dropped its references to both objects by then.
    container->OnButtonUp(0, 150, 57);
    Frame();
}

}  // namespace
