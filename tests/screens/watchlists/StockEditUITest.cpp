// The group stock editor against the member service simulator: rows and their stock cells from the data
// centre, the taps of a row (delete, open, rename, remove a stock, add one through the search popup),
// dragging rows into a new order, and the one save of the whole set (what the service keeps, Ok with nothing
// to save, a refused save, Cancel after deletions, new groups' ids, stocks the table lacks).
#include "screens/watchlists/StockEditUI.h"

#include "WatchGroupSimulatorFixture.h"

#include <set>

#include "controls/VCButton.h"
#include "controls/VCEdit.h"
#include "controls/VCScrollBar.h"

namespace stockedituitest {
namespace {

using watchgrouptest::Group;
using watchgrouptest::GroupsOf;

// Three groups: A (2330, 2317), B (2454), C (none).
constexpr const char* kThreeGroups =
    R"([{"name":"A","stockList":[{"stock_no":"2330","sort":"1"},{"stock_no":"2317","sort":"2"}],"sort":"1"},)"
    R"({"name":"B","stockList":[{"stock_no":"2454","sort":"1"}],"sort":"2"},)"
    R"({"name":"C","stockList":[],"sort":"3"}])";

// The tests act on the editor as a finger would: helpers turn a row number and a part of the row
// into a point taken from the layout's controls, then press and release there. Row numbers count
// live rows only, so they shift after a deletion or a drag: once A is deleted, row 0 is B.
class StockEditUITest : public watchgrouptest::WatchGroupSimulatorFixture {
protected:
    void SetUp() override {
        WatchGroupSimulatorFixture::SetUp();
        WriteMediaLayouts({"stockeditui.xml", "searchui.xml", "addstockui.xml"});
    }

    // Gives null when the editor does not open, so each test asserts the pointer before using it.
    // A control missing from the layout is recorded as a failure but does not stop the test.
    StockEditUI* OpenEditor() {
        auto* editor = new StockEditUI();  // its manager deletes it once it closes
        if (!editor->Open(false))
            return nullptr;
        EXPECT_EQ(editor->GetMissingControl(), "");
        editor->ShowModal(true);
        manager->Update(0.0f);
        return editor;
    }
    // Hides and shows the same editor, which drops its unsaved edits, so a test can start again
    // from the loaded groups. A row reference taken before the call must be taken anew after it.
    void Reopen(StockEditUI& editor) {
        editor.SetVisible(false);
        editor.ShowModal(true);  // the rows are rebuilt from the data centre
        manager->Update(0.0f);
    }

    // A deleted row stays in GetRows with its flag set, so it has to be filtered out here. After
    // deleting A of A, B, C, GetRows still has three rows and this gives B, C.
    static std::vector<std::string> Names(const StockEditUI& editor) {
        std::vector<std::string> out;
        for (const StockEditUI::GroupRow& row : editor.GetRows())
            if (!row.deleted)
                out.push_back(row.name);
        return out;
    }
    // Finds the index-th row that is not deleted. The counter moves only on live rows because the
    // deleted test comes first and cuts the condition short. An index past the end records a
    // failure and falls back to the first row, so the editor must have at least one row.
    static const StockEditUI::GroupRow& Live(const StockEditUI& editor, size_t index) {
        size_t seen = 0;
        for (const StockEditUI::GroupRow& row : editor.GetRows())
            if (!row.deleted && seen++ == index)
                return row;
        ADD_FAILURE() << "no live row " << index;
        return editor.GetRows().front();
    }
    // The texts of a row's drawn cells, the add cell as "+".
    static std::vector<std::string> Cells(const StockEditUI::GroupRow& row) {
        // Cells that are not drawn are skipped, so the result can be shorter than row.cells and
        // its positions are not indexes into it.
        std::vector<std::string> out;
        for (const StockEditUI::StockCell& cell : row.cells)
            if (cell.Shown())
                out.push_back(cell.IsAddCell() ? "+" : cell.text);
        return out;
    }

    // Points relative to the group list.
    enum class Zone { kDelete, kArrow, kName, kHandle };
    // Works out where to touch from the controls of the layout, which give the offsets inside a
    // row, and from the row's own y. The point holds only for the present scroll position and row
    // order, so take it just before the touch.
    std::pair<int32_t, int32_t> PointIn(StockEditUI& editor, size_t index, Zone zone) {
        const VisualComponent* list = kit::Find(&editor, "GroupListPanel");
        const VisualComponent* del = kit::Find(&editor, "GroupDelPanel");
        const VisualComponent* name = kit::Find(&editor, "GroupNameLabel");
        const VisualComponent* arrow = kit::Find(&editor, "DetailButton");
        const VisualComponent* handle = kit::Find(&editor, "GroupMovePanel");
        const StockEditUI::GroupRow& row = Live(editor, index);
        // The layout offset is made relative to the list, moved down by the row's y and up by the
        // scroll. With the list's top at 100, the delete panel at 110 and 20 high, row.y 40 and a
        // scroll of 10, this gives 40 + 110 - 100 - 10 + 10 = 50.
        const int32_t bandY = row.y + del->top - list->top - editor.GetScroll() + del->height / 2;
        switch (zone) {
            case Zone::kDelete:
                return {del->left - list->left + del->width / 2, bandY};
            case Zone::kArrow:  // the middle of the drawn arrow, one arrow width after the name
                // The arrow moves with the length of the name, so its layout position is not used,
                // only its width: an arrow 20 wide has its middle 30 pixels after the end of the
                // name.
                return {name->left - list->left + row.nameWidth + arrow->width * 3 / 2, bandY};
            case Zone::kName:
                // Two pixels inside the left edge, so that even a one-letter name is hit and the
                // arrow after it is not.
                return {name->left - list->left + 2, bandY};
            case Zone::kHandle:
                // The handle has its own top and height, so its middle is worked out apart from
                // bandY.
                return {handle->left - list->left + handle->width / 2,
                        row.y + handle->top - list->top - editor.GetScroll() + handle->height / 2};
        }
        return {0, 0};
    }
    // Presses and releases at one point with no move between, which the editor takes as a tap. The
    // point is worked out before the press, while the row is still where it was.
    void Tap(StockEditUI& editor, size_t index, Zone zone) {
        const auto [x, y] = PointIn(editor, index, zone);
        editor.ListTouchDown(x, y);
        editor.ListTouchUp(x, y);
    }
    // Taps the drawn cell of a live row whose text is `text` ("+" for the add cell).
    void TapCell(StockEditUI& editor, size_t index, const std::string& text) {
        const VisualComponent* list = kit::Find(&editor, "GroupListPanel");
        const VisualComponent* base = kit::Find(&editor, "StockBasePanel");
        const VisualComponent* line = kit::Find(&editor, "GroupLinePanel");
        const StockEditUI::GroupRow& row = Live(editor, index);
        // Only drawn cells are compared, and the first match is taken when a group lists the same
        // stock twice. A loaded stock has to be named with its full text, such as "2317 鴻海", while
        // one added in this showing has its number alone.
        for (const StockEditUI::StockCell& cell : row.cells) {
            if (!cell.Shown() || (cell.IsAddCell() ? "+" : cell.text) != text)
                continue;
            // A cell's x counts from the left of the stock panel and its y from the top of the
            // line panel inside the row, so each takes its own offset before the list's corner and
            // the scroll are subtracted.
            const int32_t x = cell.x + base->left - list->left + cell.width / 2;
            const int32_t y = row.y + line->top + cell.y - list->top - editor.GetScroll() + cell.height / 2;
            editor.ListTouchDown(x, y);
            editor.ListTouchUp(x, y);
            // Leaves the loop at once: the tap can change the very cells it walks through, so
            // neither the row nor the cell may be read after the release.
            return;
        }
        ADD_FAILURE() << "no cell " << text;
    }
    // Holds the row's move handle and lets go at list y.
    void DragRow(StockEditUI& editor, size_t index, int32_t dropY) {
        const auto [x, y] = PointIn(editor, index, Zone::kHandle);
        editor.ListTouchDown(x, y);
        // The drag starts with the press on the handle, before any movement.
        EXPECT_TRUE(editor.IsDragging());
        // One move straight to the drop height is enough; x stays on the handle, as only the
        // height decides the new place.
        editor.ListTouchMove(x, dropY);
        editor.ListTouchUp(x, dropY);
    }
    // Adds a stock to a live row through the add cell and the search popup.
    void AddThroughSearch(StockEditUI& editor, size_t index, const std::string& typed) {
        TapCell(editor, index, "+");
        SearchUI* search = editor.GetSearchPopup();
        // A failed ASSERT ends only this helper and not the test that called it, so the caller's
        // own checks still run and fail after it.
        ASSERT_NE(search, nullptr);
        ASSERT_TRUE(search->IsVisible());
        search->GetEdit()->SetText(typed);
        search->Confirm();
        manager->Update(0.0f);
    }
    // Fills the name field and calls AddGroup directly. It makes no check of its own, because
    // refused names and the full list go through it too; the caller looks at the message and the
    // rows.
    void TypeName(StockEditUI& editor, const std::string& name) {
        kit::Find<VCEdit>(&editor, "NameEdit")->SetText(name);
        editor.AddGroup();
    }

    // The text of the message box the editor shows now, dismissed; empty when none.
    std::string TakeMessage(StockEditUI& editor) {
        // The update comes before the look at the box, so that a message raised by the last action
        // is already showing. An empty result therefore means that the action raised none.
        manager->Update(0.0f);
        UI* box = editor.GetBindings().messageBox;
        if (!box || !box->IsVisible())
            return "";
        // The text is copied before the box is finished, since the box may not be read once it has
        // closed.
        const std::string text = box->ShownMessageBox().text;
        kit::Finish(box, kResultOk);
        manager->Update(0.0f);
        return text;
    }
    // A value of 0 means that the text has no number to fill in, so a real zero cannot be passed.
    // Text(89) asks for the plain text and Text(91, 20) for the one with 20 put in.
    static std::string Text(int32_t id, int32_t value = 0) {
        std::string out;
        return value ? GetText(out, id, value) : GetText(out, id);
    }
    // Use it only when there is something to save and the service will take it. With nothing
    // changed the editor closes with kResultCancel and the last check fails; with a refused save
    // it stays open and the wait fails.
    void SaveAndWait(StockEditUI& editor) {
        editor.Confirm();
        ASSERT_TRUE(RunUntil([&] { return !editor.IsVisible(); }));
        EXPECT_EQ(editor.GetResult(), kResultOk);
    }
};

TEST_F(StockEditUITest, OpenedRowsShowTheirStocksAsCellsThatWrapWithinTheBoard) {
    // Twelve stocks in one group: more than one line of cells; 9999 is not in the stock table.
    std::string stocks;
    // Thirteen entries, of which 9999 is not drawn, leave twelve stock cells. The numbers that
    // occur twice each keep both cells, since loading a group does not merge them.
    const char* numbers[] = {"2330", "2317", "2454", "2303", "3008", "6488", "9999",
                             "2330", "2317", "2454", "2303", "3008", "6488"};
    for (size_t i = 0; i < std::size(numbers); ++i)
        stocks += std::string(i ? "," : "") + R"({"stock_no":")" + numbers[i] + R"(","sort":")" +
                  std::to_string(i + 1) + R"("})";
    StartWith(R"([{"name":"Many","stockList":[)" + stocks + R"(],"sort":"1"},)" +
              R"({"name":"Empty","stockList":[],"sort":"2"}])");
    StockEditUI* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    const int32_t h0 = editor->GetHeaderHeight(), pitch = editor->GetCellPitch();
    const int32_t gap = editor->GetCellGap(), width = editor->GetCellRowWidth();
    ASSERT_GT(h0, 0);
    ASSERT_GT(pitch, 0);
    ASSERT_GT(gap, 0);
    EXPECT_EQ(Live(*editor, 0).height, h0) << "rows start collapsed";
    // A collapsed row is only its header, so the second row starts one header height down.
    EXPECT_EQ(Live(*editor, 1).y, h0);

    Tap(*editor, 0, Zone::kArrow);
    Tap(*editor, 1, Zone::kArrow);
    const StockEditUI::GroupRow& many = Live(*editor, 0);
    ASSERT_TRUE(many.expanded);
    std::vector<std::string> expected;
    for (const char* number : numbers)
        if (std::string(number) != "9999")
            expected.push_back(std::string(number));
    std::vector<std::string> cells = Cells(many);
    // Twelve drawn stocks and the add cell make thirteen. Only the size of the expected list is
    // used here; the texts are checked at both ends.
    ASSERT_EQ(cells.size(), expected.size() + 1);
    EXPECT_EQ(cells.front(), "2330 台積電") << "loaded stocks show number and name";
    EXPECT_EQ(cells.back(), "+");

    // Lines fill from the left, a cell never reaches past the board unless it is alone on its line, and the
    // row is as tall as its header and its lines.
    int32_t lines = 1, lastY = 0;
    // Holds the last drawn cell, not the last one in the list, so a hidden cell between two drawn
    // ones leaves no hole in the checked positions.
    const StockEditUI::StockCell* previous = nullptr;
    for (const StockEditUI::StockCell& cell : many.cells) {
        if (!cell.Shown())
            continue;
        if (previous && cell.y != previous->y) {
            EXPECT_EQ(cell.y, previous->y + pitch);
            EXPECT_EQ(cell.x, 0);
            // A cell needs a gap before and after it, hence the two gaps. With a board 200 wide, a
            // gap of 4 and a previous cell ending at 120, a cell 80 wide needs 208 and must wrap,
            // while one 70 wide needs 198 and must stay.
            EXPECT_GT(previous->x + previous->width + 2 * gap + cell.width, width) << "it would have fitted";
            ++lines;
        } else if (previous) {
            EXPECT_EQ(cell.x, previous->x + previous->width + gap);
        }
        // The same rule from the other side: a cell that is not first on its line leaves a gap
        // free before the board's edge. A first cell is exempt, as a text too long for the board
        // has nowhere else to go.
        EXPECT_TRUE(cell.x == 0 || cell.x + cell.width + gap <= width) << cell.text;
        lastY = cell.y;
        previous = &cell;
    }
    EXPECT_GT(lines, 1);
    // The lines count from 0 below the header, so lastY is the top of the last line and one more
    // pitch reaches its bottom. With a pitch of 30 and three lines, lastY is 60 and the row is 90
    // higher than its header.
    EXPECT_EQ(many.height, h0 + lastY + pitch);
    // An empty group opened shows its add cell on one line.
    const StockEditUI::GroupRow& empty = Live(*editor, 1);
    EXPECT_EQ(Cells(empty), std::vector<std::string>{"+"});
    // Opening the first row pushed the second down by the whole height of its cells.
    EXPECT_EQ(empty.y, many.height);
    EXPECT_EQ(empty.height, h0 + pitch);
    // Collapsing again.
    Tap(*editor, 0, Zone::kArrow);
    EXPECT_EQ(Live(*editor, 0).height, h0);
    EXPECT_EQ(Live(*editor, 1).y, h0);
}

TEST_F(StockEditUITest, EditsOfEveryKindAreSavedInOneRequestAndReadBack) {
    StartWith(kThreeGroups);
    StockEditUI* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Names(*editor), (std::vector<std::string>{"A", "B", "C"}));
    // Rename A through the name popup.
    Tap(*editor, 0, Zone::kName);
    EditGroupUI* rename = editor->GetRenamePopup();
    ASSERT_NE(rename, nullptr);
    ASSERT_TRUE(rename->IsVisible());
    kit::Find<VCEdit>(rename, "CodeEdit")->SetText("甲A1");
    rename->OnConfirm();
    manager->Update(0.0f);
    EXPECT_EQ(Live(*editor, 0).name, "甲A1");
    // Open A, remove 2330 and add 2454 through the search popup: the added cell shows the number only.
    Tap(*editor, 0, Zone::kArrow);
    // A tap on a stock's cell removes the stock from the group.
    TapCell(*editor, 0, "2330 台積電");
    AddThroughSearch(*editor, 0, "2454");
    EXPECT_EQ(Cells(Live(*editor, 0)), (std::vector<std::string>{"2317 鴻海", "2454", "+"}));
    // Delete B, add D, and drag D first.
    Tap(*editor, 1, Zone::kDelete);
    // With B deleted, C is live row 1 and the new D is live row 2, the number the drag below uses.
    TypeName(*editor, "D");
    EXPECT_EQ(Names(*editor), (std::vector<std::string>{"甲A1", "C", "D"}));
    // A drop at y 1 lies in the upper half of the first row, so D goes before it.
    DragRow(*editor, 2, 1);
    EXPECT_EQ(Names(*editor), (std::vector<std::string>{"D", "甲A1", "C"}));

    // Counted just before Ok, so the comparison also shows that none of the edits above had sent a
    // request of its own by then or adds one later.
    const size_t sent = SavedTexts().size();
    SaveAndWait(*editor);
    ASSERT_EQ(SavedTexts().size(), sent + 1) << "one request for the whole set";
    // The groups stand in the order after the drag, B is gone, and A has lost 2330 and gained 2454
    // at its end.
    const std::vector<Group> expected{{"D", {}}, {"甲A1", {"2317", "2454"}}, {"C", {}}};
    // Two copies are compared: the pool text kept in the profile, read back through the data
    // centre's own loader, and the groups the simulator holds.
    ASSERT_TRUE(center.LoadGroupPool(profile.groupPoolJson));
    EXPECT_EQ(GroupsOf(center), expected);
    EXPECT_EQ(ServiceGroups(), expected);
}

TEST_F(StockEditUITest, AStockTheGroupShowsIsNotAddedTwiceAndARemovedOneComesBack) {
    StartWith(kThreeGroups);
    StockEditUI* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    Tap(*editor, 0, Zone::kArrow);
    struct Case {
        const char* what;
        const char* typed;
        const char* removeFirst;  // the cell removed before adding, or null
        std::string message;
        std::vector<std::string> cells;
    };
    // The cases build on each other and must keep their order, as the editor is not reopened
    // between them: the third needs the 3008 added by the second. In the last, 2317 comes back at
    // the end and not in its old place, with its number alone like any added stock.
    const Case cases[] = {
        {"already shown", "2330", nullptr, Text(89), {"2330 台積電", "2317 鴻海", "+"}},
        {"a new one", "3008", nullptr, "", {"2330 台積電", "2317 鴻海", "3008", "+"}},
        {"the new one again", "3008", nullptr, Text(89), {"2330 台積電", "2317 鴻海", "3008", "+"}},
        {"removed, then added again", "2317", "2317 鴻海", "", {"2330 台積電", "3008", "2317", "+"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.removeFirst)
            TapCell(*editor, 0, c.removeFirst);
        AddThroughSearch(*editor, 0, c.typed);
        EXPECT_EQ(TakeMessage(*editor), c.message);
        EXPECT_EQ(Cells(Live(*editor, 0)), c.cells);
    }
    // A search cancelled adds nothing and the add cell's label comes back.
    TapCell(*editor, 0, "+");
    // The add cell is marked while the search popup is open; both ways of closing the popup must
    // clear the mark.
    EXPECT_TRUE(Live(*editor, 0).cells.back().adding);
    kit::Finish(editor->GetSearchPopup(), kResultCancel);
    manager->Update(0.0f);
    EXPECT_FALSE(Live(*editor, 0).cells.back().adding);
    // Three stocks (2330, 3008, 2317) and the add cell.
    EXPECT_EQ(Cells(Live(*editor, 0)).size(), 4u);
    SaveAndWait(*editor);
    // The stocks are saved in the order of the cells, so the one removed and added again is now
    // last.
    EXPECT_EQ(ServiceGroups(),
              (std::vector<Group>{{"A", {"2330", "3008", "2317"}}, {"B", {"2454"}}, {"C", {}}}));
}

TEST_F(StockEditUITest, DraggedRowsLandWhereTheyAreDroppedAndKeepTheirNumbers) {
    struct Case {
        const char* what;
        size_t from;
        int32_t dropRow;  // the drop point in header heights from the list top (half a row into it)
        std::vector<std::string> order;
    };
    // The side on which a row lands depends on where it came from: A dropped on the middle of the
    // last row goes after it, while C dropped on the middle of B's row goes before B.
    const Case cases[] = {
        {"the last above the first goes first", 2, -1, {"C", "A", "B"}},
        {"the first onto the last row goes last", 0, 2, {"B", "C", "A"}},
        {"the last onto the middle row goes between", 2, 1, {"A", "C", "B"}},
        {"dropped on its own place keeps the order", 1, 1, {"A", "B", "C"}},
    };
    StartWith(kThreeGroups);
    StockEditUI* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    const int32_t h0 = editor->GetHeaderHeight();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Brings back the order A, B, C, so that each case's row number means the same group.
        Reopen(*editor);
        // A row of -1 stands for y 1, just inside the top of the list. Otherwise the drop is in
        // the middle of the row: with headers 40 high, row 2 gives 2 * 40 + 20 = 100.
        DragRow(*editor, c.from, c.dropRow < 0 ? 1 : c.dropRow * h0 + h0 / 2);
        EXPECT_FALSE(editor->IsDragging());
        EXPECT_EQ(Names(*editor), c.order);
        std::vector<int32_t> orders, tops;
        for (const StockEditUI::GroupRow& row : editor->GetRows()) {
            orders.push_back(row.order);
            tops.push_back(row.y);
        }
        // After a drop the rows are numbered again from 1 in their new order and stacked without
        // holes, so neither value travels with the dragged group.
        EXPECT_EQ(orders, (std::vector<int32_t>{1, 2, 3}));
        EXPECT_EQ(tops, (std::vector<int32_t>{0, h0, 2 * h0}));
    }
    // A drop on its own place changes nothing: Ok closes with result 2 and sends nothing.
    Reopen(*editor);
    DragRow(*editor, 1, h0 + h0 / 2);
    const size_t sent = SavedTexts().size();
    editor->Confirm();
    EXPECT_FALSE(editor->IsVisible());
    EXPECT_EQ(editor->GetResult(), kResultCancel);
    Settle();
    EXPECT_EQ(SavedTexts().size(), sent);
}

TEST_F(StockEditUITest, ARowHeldNearAnEdgeScrollsTheListWithinItsRange) {
    // Twenty groups: more rows than the list shows.
    std::string pool = "[";
    for (int i = 0; i < 20; ++i)
        pool += std::string(i ? "," : "") + R"({"name":"G)" + std::to_string(i) +
                R"(","stockList":[],"sort":")" + std::to_string(i + 1) + R"("})";
    StartWith(pool + "]");
    StockEditUI* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    auto* bar = kit::Find<VCScrollBar>(editor, "ScrollBar");
    const int32_t height = kit::Find(editor, "GroupListPanel")->height;
    // One step of scrolling is 10, so the range must be longer than two steps for the single-step
    // checks at both ends to mean anything.
    ASSERT_GT(bar->max, 20);
    const int32_t max = bar->max;

    const auto [x, y] = PointIn(*editor, 0, Zone::kHandle);
    editor->ListTouchDown(x, y);
    ASSERT_TRUE(editor->IsDragging());
    // Ten pixels above the lower edge is near enough to scroll. The finger then stays still: it is
    // each update that scrolls on by 10, not the move.
    editor->ListTouchMove(x, height - 10);
    manager->Update(0.0f);
    EXPECT_EQ(bar->position, 10);
    // The limit of 1000 updates ends the loop if the scrolling stalls short of the end; the check
    // after it then fails instead of the test hanging.
    for (int i = 0; i < 1000 && bar->position < max; ++i)
        manager->Update(0.0f);
    EXPECT_EQ(bar->position, max) << "never past the end";
    editor->ListTouchMove(x, height / 2);  // away from the edges: no scrolling
    manager->Update(0.0f);
    EXPECT_EQ(bar->position, max);
    editor->ListTouchMove(x, 10);
    manager->Update(0.0f);
    EXPECT_EQ(bar->position, max - 10);
    for (int i = 0; i < 1000 && bar->position > 0; ++i)
        manager->Update(0.0f);
    EXPECT_EQ(bar->position, 0) << "never before the start";
    // The list is back at its start and the finger is over the first row, G0's own place, so the
    // drop leaves it first.
    editor->ListTouchUp(x, 10);
    EXPECT_EQ(Names(*editor).front(), "G0");
}

TEST_F(StockEditUITest, OkSavesOnlyWhenSomethingChangedAndAPressDraggedFarIsNoTap) {
    StartWith(kThreeGroups);
    StockEditUI* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    // A press dragged more than 10 pixels before the release deletes nothing.
    const auto [x, y] = PointIn(*editor, 0, Zone::kDelete);
    editor->ListTouchDown(x, y);
    // 30 pixels is well past the limit of 10. The release stays at the moved point, so it is the
    // distance from the press that rules out the tap.
    editor->ListTouchMove(x, y + 30);
    editor->ListTouchUp(x, y + 30);
    EXPECT_EQ(Names(*editor), (std::vector<std::string>{"A", "B", "C"}));
    // Nothing changed: closed with result 2, no request.
    size_t sent = SavedTexts().size();
    editor->Confirm();
    EXPECT_FALSE(editor->IsVisible());
    EXPECT_EQ(editor->GetResult(), kResultCancel);
    Settle();
    EXPECT_EQ(SavedTexts().size(), sent);
    // A group added and deleted again here is nothing to save either.
    Reopen(*editor);
    TypeName(*editor, "New");
    // Row 3 is the group just added, after A, B and C.
    Tap(*editor, 3, Zone::kDelete);
    editor->Confirm();
    EXPECT_EQ(editor->GetResult(), kResultCancel);
    // Only a deletion: the remaining groups are sent.
    Reopen(*editor);
    Tap(*editor, 1, Zone::kDelete);
    SaveAndWait(*editor);
    EXPECT_EQ(SavedTexts().size(), sent + 1);
    EXPECT_EQ(ServiceGroups(), (std::vector<Group>{{"A", {"2330", "2317"}}, {"C", {}}}));
}

TEST_F(StockEditUITest, CancelTakesBackTheDeletionsItMarkedAndSendsNothing) {
    StartWith(kThreeGroups);
    // Set before the editor opens, because the editor reads the flag when it builds its rows.
    center.groupList.At(2)->markedForDeletion = true;  // another editor was deleting C
    StockEditUI* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Names(*editor), (std::vector<std::string>{"A", "B"}))
        << "a group flagged removed starts deleted";
    Tap(*editor, 0, Zone::kDelete);
    // The same number again: with A deleted, B has become live row 0.
    Tap(*editor, 0, Zone::kDelete);
    EXPECT_TRUE(Names(*editor).empty());
    // Deleting a row only marks the group in the data centre's list and does not take it out, so
    // A, B and C keep the indexes 0, 1 and 2 throughout.
    EXPECT_TRUE(center.groupList.At(0)->markedForDeletion && center.groupList.At(1)->markedForDeletion)
        << "the pages built from the list leave the deleted groups out meanwhile";
    const size_t sent = SavedTexts().size();
    struct Way {
        const char* what;
        std::function<void()> cancel;
    };
    const Way ways[] = {
        {"CancelButton", [&] { kit::Find<VCButton>(editor, "CancelButton")->OnClick(); }},
        {"the back request",
         [&] {
             bool handled = false;
             editor->OnMessage(UIMessage{kMsgBack}, &handled);
             EXPECT_TRUE(handled);
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        // The first way starts with A and B deleted above and closes the editor. The second needs
        // it open again with a fresh deletion, and there only B is marked, as row 1 of the live A
        // and B.
        if (!editor->IsVisible()) {
            Reopen(*editor);
            Tap(*editor, 1, Zone::kDelete);
            EXPECT_TRUE(center.groupList.At(1)->markedForDeletion);
        }
        way.cancel();
        EXPECT_FALSE(editor->IsVisible());
        EXPECT_EQ(editor->GetResult(), kResultCancel);
        EXPECT_FALSE(center.groupList.At(0)->markedForDeletion);
        EXPECT_FALSE(center.groupList.At(1)->markedForDeletion);
        EXPECT_TRUE(center.groupList.At(2)->markedForDeletion) << "a flag this editor did not set stays";
    }
    Settle();
    EXPECT_EQ(SavedTexts().size(), sent);
}

TEST_F(StockEditUITest, ARefusedSaveKeepsTheEditsAndOkSavesAgain) {
    StartWith(kThreeGroups);
    StockEditUI* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    TypeName(*editor, "D");
    Tap(*editor, 0, Zone::kDelete);
    // Makes the simulator refuse the save with this code, which the message has to show.
    SetSaveSwitch("9001");
    editor->Confirm();
    // The refusal arrives later than the call, and the box pointer is null until a message has
    // been shown, so both are tested while waiting.
    ASSERT_TRUE(RunUntil(
        [&] { return editor->GetBindings().messageBox && editor->GetBindings().messageBox->IsVisible(); }));
    EXPECT_NE(editor->GetBindings().messageBox->ShownMessageBox().text.find("9001"), std::string::npos);
    EXPECT_TRUE(editor->IsVisible());
    EXPECT_EQ(Names(*editor), (std::vector<std::string>{"B", "C", "D"}));
    EXPECT_EQ(profile.groupPoolJson, "") << "the profile keeps the last pool the service took";
    TakeMessage(*editor);

    SetSaveSwitch("0");
    // No edit is repeated here: the rows kept from the refused try are what the second Ok sends.
    SaveAndWait(*editor);
    EXPECT_EQ(ServiceGroups(), (std::vector<Group>{{"B", {"2454"}}, {"C", {}}, {"D", {}}}));
}

TEST_F(StockEditUITest, NewGroupsGetDistinctIdsAndTheTwentyRowLimitCountsDeletedRows) {
    StartWith(kThreeGroups);
    StockEditUI* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    // Ids are made from the time, so a clock that stands still would give them all the same one
    // unless the editor moves on by itself.
    editor->SetClock([] { return std::time_t{1700000000}; });  // every group made in the same second
    Tap(*editor, 0, Zone::kDelete);
    // G3 to G19 are 17 groups, which with A, B and C make 20 rows, 19 of them live.
    for (int i = 3; i < 20; ++i)
        TypeName(*editor, "G" + std::to_string(i));
    EXPECT_EQ(TakeMessage(*editor), "");
    EXPECT_EQ(editor->GetRows().size(), 20u);
    TypeName(*editor, "G20");
    EXPECT_EQ(TakeMessage(*editor), Text(91, 20));
    EXPECT_EQ(editor->GetRows().size(), 20u) << "the deleted A still counts";
    std::set<std::string> ids;
    for (const StockEditUI::GroupRow& row : editor->GetRows()) {
        EXPECT_FALSE(row.id.empty()) << row.name;
        ids.insert(row.id);
    }
    EXPECT_EQ(ids.size(), 20u);
    // B and C are live rows 0 and 1, so row 2 is the first new group. The clock's second is
    // 22:13:20 UTC on 14 November 2023, written in the id as 06:13:20 of the next day, eight hours
    // ahead. The next group takes the following free second.
    EXPECT_EQ(Live(*editor, 2).id, "20231115061320");
    EXPECT_EQ(Live(*editor, 3).id, "20231115061321");

    SaveAndWait(*editor);
    ASSERT_TRUE(center.LoadGroupPool(profile.groupPoolJson));
    std::set<std::string> loaded;
    // At gives null past the last group, which ends the loop.
    for (size_t i = 0; RefPtr<datacenter::StockGroup> group = center.groupList.At(i); ++i)
        loaded.insert(group->id);
    EXPECT_EQ(loaded.size(), 19u) << "every group of the stored pool has an id of its own";
    // The ids stay out of the text sent to the service.
    EXPECT_EQ(SavedTexts().back().find("\"id\""), std::string::npos);
}

TEST_F(StockEditUITest, RefusedNamesShowText257AndKeepTheText) {
    StartWith(kThreeGroups);
    StockEditUI* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    struct Case {
        const char* name;
        std::string message;
        std::vector<std::string> names;
    };
    // A space and an underscore are refused with a message, and an empty name is passed over
    // without one. The accepted name must come last, since it adds a row that stays for any later
    // case.
    const Case cases[] = {
        {"a b", Text(257), {"A", "B", "C"}},
        {"a_b", Text(257), {"A", "B", "C"}},
        {"", "", {"A", "B", "C"}},
        {"台灣50", "", {"A", "B", "C", "台灣50"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TypeName(*editor, c.name);
        EXPECT_EQ(TakeMessage(*editor), c.message);
        EXPECT_EQ(Names(*editor), c.names);
        // An accepted name empties the field for the next one, while a refused one stays there to
        // be corrected.
        EXPECT_EQ(kit::Find<VCEdit>(editor, "NameEdit")->text, c.message.empty() ? "" : c.name);
    }
}

TEST_F(StockEditUITest, StocksTheTableLacksAreNotShownButSavedBack) {
    StartWith(R"([{"name":"A","stockList":[{"stock_no":"2330","sort":"1"},{"stock_no":"9999","sort":"2"},)"
              R"({"stock_no":"2317","sort":"3"}],"sort":"1"}])");
    StockEditUI* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    Tap(*editor, 0, Zone::kArrow);
    EXPECT_EQ(Cells(Live(*editor, 0)), (std::vector<std::string>{"2330 台積電", "2317 鴻海", "+"}));
    // This removal is what gives Ok something to save; without a change nothing would be sent and
    // 9999 would not be put to the test.
    TapCell(*editor, 0, "2330 台積電");
    SaveAndWait(*editor);
    // The hidden 9999 also keeps its place before 2317.
    EXPECT_EQ(ServiceGroups(), (std::vector<Group>{{"A", {"9999", "2317"}}}));
}

}  // namespace
}  // namespace stockedituitest
