// The long/short pick grid: entries of a long side and a short side drawn as check cells on a frame's panel
// with hidden template buttons, ticked by a tap, scrolled by a scroll bar. The frame owns the controls and
// binds their handlers; the grid positions, paints and hit-tests the cells.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class UI;
class VCButton;
class VCScrollBar;
class VisualComponent;

// One entry of the grid. The rectangle is relative to the grid's origin (the templates' layout place when
// painting, the panel's top left plus the top offset when hit-testing).
struct PickCell {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t side = 0;  // 0 long, 1 short
    int32_t id = 0;    // the entry's text id
    std::string caption;
    bool ticked = false;
};

// The layout's controls the grid draws with and reads; any may be missing (the grid then does nothing
// that needs it). The frame binds the handlers of the panel, the FuncButtons and the OkButton itself.
struct PickGridControls {
    VisualComponent* panel = nullptr;     // "BrokerListPanel": the grid's area
    VCButton* longButton = nullptr;       // "LongButton": template of the long side's cells
    VCButton* shortButton = nullptr;      // "ShortButton": template of the short side's cells
    VCButton* funcButtons[2] = {};        // "FuncButton0" (long), "FuncButton1" (short)
    VCButton* okButton = nullptr;         // "OkButton"
    VisualComponent* topLabel = nullptr;  // "TopLabel"
    VCScrollBar* scrollBar = nullptr;     // "ScrollBar3"
};

// How a frame's grid is measured and touched.
struct PickGridRules {
    int32_t columns = 2;
    // Both sides' cells are held (painting and hit tests skip the other side's), else the current side's
    // only.
    bool holdsBothSides = false;
    // Rows start at LongButton's top inside the panel and their height is measured from FuncButton0's bottom
    // to LongButton's bottom; hits use LongButton's size. Else rows start at the panel's top, their height is
    // measured from there and hits use each cell's size.
    bool rowsFromTemplate = false;
    // ScrollBar3's page size becomes a tenth of the row height and its position is kept at layout; else the
    // page size stays as laid out and the position returns to 0.
    bool pageSizeFromRow = false;
    // A press is remembered only while the OkButton is shown.
    bool pressNeedsOkButton = false;
};

// The robot-pick page: two columns of the current side.
inline constexpr PickGridRules kRobotPickRules{2, false, false, false, false};
// The combined-strategy page's conditions: three columns, both sides held.
inline constexpr PickGridRules kConditionPickRules{3, true, true, true, true};

class PickGrid {
public:
    static constexpr int32_t kNoCell = -1;

    explicit PickGrid(const PickGridRules& rules = kRobotPickRules) : rules_(rules) {}

    // Finds the grid's controls by name in the screen's layout; the templates are hidden at once and, with
    // the TopLabel, get the screen as their listener (their handler blocks are kept).
    static PickGridControls FindControls(UI* screen);
    void SetControls(const PickGridControls& controls) { controls_ = controls; }
    const PickGridControls& GetControls() const { return controls_; }
    const PickGridRules& GetRules() const { return rules_; }

    // ---- Cells ----
    // The frame fills the cells and then lays them out; replacing or clearing them forgets the pressed cell.
    std::vector<PickCell>& Cells() { return cells_; }
    const std::vector<PickCell>& Cells() const { return cells_; }
    void SetCells(std::vector<PickCell> cells);
    void ClearCells() { SetCells({}); }
    // The index of the cell of `side` with that id, or kNoCell.
    int32_t FindCell(int32_t side, int32_t id) const;

    // ---- Side ----
    int32_t GetSide() const { return side_; }
    // Presses the side's FuncButton, releases the other and makes it the current side.
    void SetSide(int32_t side);
    // The side switch: each FuncButton's pressed state becomes whether it is `clicked`; the clicked one's
    // index becomes the current side and is returned, or -1 (nothing changed) when it is neither.
    int32_t SwitchSide(const VisualComponent* clicked);

    // ---- Layout and paint ----
    // Positions the current side's cells (the k-th at column k mod C, row k div C) and sets ScrollBar3's
    // range, page size and position as the rules say. Needs the panel and LongButton.
    void LayoutCells();
    // The BrokerListPanel paint handler's body: each cell of the current side within the panel, drawn with
    // its side's template in its tick state, cut at the panel below the top offset.
    void PaintCells();

    // ---- Touches (panel coordinates) ----
    // The first cell of the current side that holds the point (edges excluded), or kNoCell.
    int32_t HitTest(int32_t px, int32_t py) const;
    // Remembers the cell under the point (kNoCell when none or when the press is not honoured).
    void TouchDown(int32_t px, int32_t py);
    // Inverts the tick of the cell under the point when it is the pressed cell and returns its index (the
    // frame then runs its own reaction); kNoCell when nothing toggled. The pressed cell is forgotten.
    int32_t TouchUp(int32_t px, int32_t py);
    int32_t GetPressed() const { return pressed_; }

    // ---- Geometry (as of the last LayoutCells) ----
    int32_t GetPitch() const { return pitch_; }
    int32_t GetRowHeight() const { return rowHeight_; }
    int32_t GetTopOffset() const { return top_; }
    int32_t GetHitWidth(const PickCell& cell) const;
    int32_t GetHitHeight(const PickCell& cell) const;
    // Row height times the rows of the side's cells, a partly filled last row included.
    int32_t ContentHeight(int32_t side) const;
    // ScrollBar3's position, 0 without the bar.
    int32_t GetScrollPosition() const;

private:
    bool OnCurrentSide(const PickCell& cell) const { return cell.side == side_; }

    PickGridRules rules_;
    PickGridControls controls_;
    std::vector<PickCell> cells_;
    int32_t side_ = 0;
    int32_t pressed_ = kNoCell;
    int32_t pitch_ = 0;
    int32_t rowHeight_ = 0;
    int32_t top_ = 0;
};
