// The long/short pick grid on bare controls: cell layout and scroll range under both frames' rules, which
// cells a paint draws (edges exactly touching the panel are left out), hit tests with their strict edges,
// presses and releases that toggle or not, and the side switch.
#include "screens/strategy/PickGrid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/VCButton.h"
#include "controls/VCScrollBar.h"

namespace {

// A template that records where and how it is drawn instead of drawing.
class RecordingCellButton : public VCButton {
public:
    struct Drawn {
        int32_t left;
        int32_t top;
        std::string caption;
        bool down;
    };
    void Draw() override { drawn.push_back({left, top, caption, down}); }
    std::vector<Drawn> drawn;
};

void Place(VisualComponent& control, int32_t left, int32_t top, int32_t width, int32_t height) {
    control.left = left;
    control.top = top;
    control.width = width;
    control.height = height;
}

// A panel at (100, 200); the templates sit at its top left, 4 px in, so the pitch is 124 and a row 44 high.
struct GridControls {
    GridControls() {
        Place(panel, 100, 200, 248, 44);
        Place(longButton, 104, 204, 120, 40);
        Place(shortButton, 104, 204, 120, 40);
        Place(funcButtons[0], 100, 150, 100, 30);
        Place(funcButtons[1], 200, 150, 100, 30);
        scrollBar.max = 0;
        scrollBar.pageSize = 7;
    }
    PickGridControls Controls() {
        PickGridControls controls;
        controls.panel = &panel;
        controls.longButton = &longButton;
        controls.shortButton = &shortButton;
        controls.funcButtons[0] = &funcButtons[0];
        controls.funcButtons[1] = &funcButtons[1];
        controls.okButton = &okButton;
        controls.scrollBar = &scrollBar;
        return controls;
    }
    VisualComponent panel;
    RecordingCellButton longButton;
    RecordingCellButton shortButton;
    VCButton funcButtons[2];
    VCButton okButton;
    VCScrollBar scrollBar;
};

std::vector<PickCell> Cells(int32_t side, int32_t count) {
    std::vector<PickCell> cells;
    for (int32_t i = 0; i < count; ++i) {
        PickCell cell;
        cell.side = side;
        cell.id = 2501 + i;
        cell.caption = "S" + std::to_string(i);
        cells.push_back(cell);
    }
    return cells;
}

TEST(PickGridTest, ThreeCellsInTwoColumnsMakeTwoRowsAndTheRangeCountsBoth) {
    GridControls controls;
    PickGrid grid(kRobotPickRules);
    grid.SetControls(controls.Controls());
    grid.SetCells(Cells(0, 3));
    controls.scrollBar.position = 30;
    grid.LayoutCells();
    EXPECT_EQ(grid.GetPitch(), 124);
    EXPECT_EQ(grid.GetRowHeight(), 44);
    const int32_t expected[3][2] = {{0, 0}, {124, 0}, {0, 44}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(grid.Cells()[i].x, expected[i][0]) << i;
        EXPECT_EQ(grid.Cells()[i].y, expected[i][1]) << i;
        EXPECT_EQ(grid.Cells()[i].width, 124);
        EXPECT_EQ(grid.Cells()[i].height, 44);
    }
    EXPECT_EQ(grid.ContentHeight(0), 88);
    // The panel is one row high: the second row scrolls fully into view.
    EXPECT_EQ(controls.scrollBar.max, 44);
    EXPECT_EQ(controls.scrollBar.position, 0);
    EXPECT_EQ(controls.scrollBar.pageSize, 7);
    controls.scrollBar.position = 44;
    EXPECT_EQ(grid.HitTest(10, 10), 2);
}

TEST(PickGridTest, TheConditionRulesMeasureFromTheSideButtonsAndKeepTheSidesApart) {
    GridControls controls;
    PickGrid grid(kConditionPickRules);
    grid.SetControls(controls.Controls());
    std::vector<PickCell> cells = Cells(0, 4);
    for (PickCell& cell : Cells(1, 2))
        cells.push_back(cell);
    grid.SetCells(cells);
    controls.scrollBar.position = 5;
    grid.LayoutCells();
    // Row height from FuncButton0's bottom (180) to LongButton's (244); the first row 4 px into the panel.
    EXPECT_EQ(grid.GetRowHeight(), 64);
    EXPECT_EQ(grid.GetTopOffset(), 4);
    EXPECT_EQ(controls.scrollBar.pageSize, 6);
    EXPECT_EQ(controls.scrollBar.position, 5);
    // Each side counts its own cells: the short side starts again at the top left.
    EXPECT_EQ(grid.Cells()[3].x, 0);
    EXPECT_EQ(grid.Cells()[3].y, 64);
    EXPECT_EQ(grid.Cells()[4].x, 0);
    EXPECT_EQ(grid.Cells()[4].y, 0);
    EXPECT_EQ(grid.Cells()[5].x, 124);
    // Two long rows: 4 + 128 - 44.
    EXPECT_EQ(controls.scrollBar.max, 88);
    // Hits take the template's size, not the pitch: the 4 px between cells belong to none.
    controls.scrollBar.position = 0;
    EXPECT_EQ(grid.HitTest(119, 20), 0);
    EXPECT_EQ(grid.HitTest(121, 20), PickGrid::kNoCell);
    EXPECT_EQ(grid.HitTest(130, 20), 1);
    // Short cells are not hit while the long side is current.
    grid.SetSide(1);
    EXPECT_EQ(grid.HitTest(130, 20), 5);
}

TEST(PickGridTest, APaintDrawsOnlyTheCellsOverlappingThePanel) {
    const struct {
        const char* what;
        int32_t panelHeight;
        int32_t position;
        std::vector<int32_t> drawnTops;  // window tops of the cells drawn, in list order
    } cases[] = {
        // Row two's top lies exactly at the panel's bottom edge; one pixel more and it shows.
        {"the next row touches the bottom", 44, 0, {204, 204}},
        {"the next row one pixel in", 45, 0, {204, 204, 248}},
        {"scrolled one row: row one's bottom exactly at the top", 44, 44, {204}},
        {"scrolled half a row", 44, 22, {182, 182, 226}},
        {"tall panel", 200, 0, {204, 204, 248}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GridControls controls;
        controls.panel.height = c.panelHeight;
        PickGrid grid(kRobotPickRules);
        grid.SetControls(controls.Controls());
        std::vector<PickCell> cells = Cells(0, 3);
        cells[1].ticked = true;
        grid.SetCells(cells);
        grid.LayoutCells();
        controls.scrollBar.position = c.position;
        grid.PaintCells();
        std::vector<int32_t> tops;
        for (const auto& drawn : controls.longButton.drawn)
            tops.push_back(drawn.top);
        EXPECT_EQ(tops, c.drawnTops);
        EXPECT_TRUE(controls.shortButton.drawn.empty());
        // The template is put back as it was laid out.
        EXPECT_EQ(controls.longButton.left, 104);
        EXPECT_EQ(controls.longButton.top, 204);
        EXPECT_FALSE(controls.longButton.down);
        EXPECT_EQ(controls.longButton.caption, "");
    }
    // Each cell is drawn with its caption, column and tick; the short side with its own template.
    GridControls controls;
    PickGrid grid(kRobotPickRules);
    grid.SetControls(controls.Controls());
    std::vector<PickCell> cells = Cells(1, 2);
    cells[1].ticked = true;
    grid.SetCells(cells);
    grid.SetSide(1);
    grid.LayoutCells();
    grid.PaintCells();
    ASSERT_EQ(controls.shortButton.drawn.size(), 2u);
    EXPECT_EQ(controls.shortButton.drawn[1].left, 228);
    EXPECT_EQ(controls.shortButton.drawn[1].caption, "S1");
    EXPECT_TRUE(controls.shortButton.drawn[1].down);
    EXPECT_FALSE(controls.shortButton.drawn[0].down);
    EXPECT_TRUE(controls.longButton.drawn.empty());
}

TEST(PickGridTest, OnlyAReleaseOverThePressedCellTogglesIt) {
    // Panel points: cell 0 spans x 0..124 and y 0..44, cell 1 x 124..248; (124, 20) is the edge both share.
    const struct {
        const char* what;
        int32_t downX, downY, upX, upY;
        bool okShown;
        PickGridRules rules;
        int32_t toggled;
    } cases[] = {
        {"press and release one cell", 20, 20, 30, 30, true, kRobotPickRules, 0},
        {"press one, release over another", 20, 20, 150, 20, true, kRobotPickRules, PickGrid::kNoCell},
        {"press outside, release over a cell", 20, 60, 20, 20, true, kRobotPickRules, PickGrid::kNoCell},
        {"press on the shared edge", 124, 20, 124, 20, true, kRobotPickRules, PickGrid::kNoCell},
        {"press on the top edge", 20, 0, 20, 0, true, kRobotPickRules, PickGrid::kNoCell},
        {"the robot page takes presses with OkButton hidden", 150, 20, 150, 20, false, kRobotPickRules, 1},
        {"the condition grid ignores them", 20, 20, 20, 20, false, kConditionPickRules, PickGrid::kNoCell},
        {"and takes them with OkButton shown", 20, 20, 20, 20, true, kConditionPickRules, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GridControls controls;
        controls.okButton.visible = c.okShown;
        // The condition rules start the first row at LongButton's top: the points are shifted by that offset
        // so they mean the same under both rules.
        PickGrid grid(c.rules);
        grid.SetControls(controls.Controls());
        grid.SetCells(Cells(0, 2));
        grid.LayoutCells();
        const int32_t shift = grid.GetTopOffset();
        grid.TouchDown(c.downX, c.downY + shift);
        EXPECT_EQ(grid.TouchUp(c.upX, c.upY + shift), c.toggled);
        for (int32_t i = 0; i < 2; ++i)
            EXPECT_EQ(grid.Cells()[static_cast<size_t>(i)].ticked, i == c.toggled) << i;
        EXPECT_EQ(grid.GetPressed(), PickGrid::kNoCell);
    }
}

TEST(PickGridTest, TheSideSwitchPressesTheClickedButtonOnly) {
    GridControls controls;
    PickGrid grid(kRobotPickRules);
    grid.SetControls(controls.Controls());
    grid.SetSide(0);
    EXPECT_TRUE(controls.funcButtons[0].down);
    EXPECT_FALSE(controls.funcButtons[1].down);
    EXPECT_EQ(grid.SwitchSide(&controls.funcButtons[1]), 1);
    EXPECT_EQ(grid.GetSide(), 1);
    EXPECT_FALSE(controls.funcButtons[0].down);
    EXPECT_TRUE(controls.funcButtons[1].down);
    // Another control releases both and leaves the side as it was.
    EXPECT_EQ(grid.SwitchSide(&controls.okButton), -1);
    EXPECT_EQ(grid.GetSide(), 1);
    EXPECT_FALSE(controls.funcButtons[1].down);
}

TEST(PickGridTest, AGridWithoutItsControlsDoesNothing) {
    PickGrid grid;
    grid.SetCells(Cells(0, 3));
    grid.LayoutCells();
    grid.PaintCells();
    grid.TouchDown(1, 1);
    EXPECT_EQ(grid.TouchUp(1, 1), PickGrid::kNoCell);
    EXPECT_EQ(grid.SwitchSide(nullptr), -1);
}

}  // namespace
