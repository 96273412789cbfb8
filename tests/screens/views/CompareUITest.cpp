// The comparison page on the program's layout: the search and its keys, adding (Return, picking, the limit of
// ten), dragging rows into place, the delete column and opening a stock, the first and later comparison
// requests, the replies (the asked list saved, failures shown, foreign replies ignored), the table's cells and
// its drag limits, the report link's opener, and a layout without the row template.
#include "screens/views/CompareUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "controls/VCEdit.h"
#include "controls/VCListBox.h"
#include "datacenter/GameCenter.h"
#include "datacenter/StrategyReplies.h"
#include "foundation/StockPreset.h"
#include "foundation/StringPreset.h"
#include "foundation/UserProfile.h"
#include "net/HTTPConnection.h"
#include "screens/ScreenHostFixture.h"

namespace {

// Keeps the URL and stock numbers of the requests it is handed; nothing is transferred.
class RecordingConnection : public HTTPConnection {
public:
    // Each entry is the URL, a space and the request's stockNo value. Stock lists are joined by
    // commas, so the text after the last space is the list that was asked for.
    bool Send(HTTPRequest* request) override {
        // A null request leaves no entry but still goes on to the base class, which decides the
        // result.
        if (request)
            sent.push_back(request->url + " " + datacenter::TripleValue(request, "stockNo"));
        return HTTPConnection::Send(request);
    }
    std::vector<std::string> sent;
};

// The page is driven by direct calls to its handlers. The message box is the exception: ShownError
// runs the manager to bring it up and to close it.
class CompareUITest : public ::testing::Test, public screenhost::ScreenHostFixture {
protected:
    // The texts are loaded once for the whole suite; the test of the limit looks up text 8231
    // among them.
    static void SetUpTestSuite() { ASSERT_TRUE(screenhost::LoadDefaultStrings()); }
    // All of this has to stand before OpenPage, since opening reads the layout and showing reads
    // the stock table and the profile's history.
    void SetUp() override {
        SetPageHost(&pageHost);
        WriteMediaLayouts({"compareui.xml", "messageboxui.xml"});
        // The order matters, because search results are expected in table order. Eleven of the
        // twelve rows can be found by a search, one more than the page holds, so the limit can be
        // reached without repeating a stock.
        ASSERT_TRUE(screenhost::LoadStockTable(documents, {{"2330", "台積電", 1},
                                                           {"2317", "鴻海", 1},
                                                           {"2303", "聯電", 1},
                                                           {"2454", "聯發科", 1},
                                                           {"3008", "大立光", 2},
                                                           {"2308", "台達電", 1},
                                                           {"2382", "廣達", 1},
                                                           {"2412", "中華電", 1},
                                                           {"2881", "富邦金", 1},
                                                           {"2882", "國泰金", 1},
                                                           {"2891", "中信金", 1},
                                                           {"2399", "映泰", 0}}));
        center.memberInfo.memberToken = "mt-test";
        // A successful comparison saves the profile, so its path points into the temporary folder,
        // where the test can also read it back.
        profile.profilePath = documents.File("profile.xml");
        profile.CompareHistory = {"2330", "9999", "2317"};  // 9999 is not in the table
    }
    // The stock table is shared by the whole process, so it is emptied before another test meets
    // these rows.
    void TearDown() override { StockPreset::Table().Clear(); }

    // Returns null when the layout is refused. Showing already loads profile.CompareHistory, so a
    // test sets its own history first; no update has run yet, so the first comparison request is
    // still to come.
    CompareUI* OpenPage() {
        auto* page = new CompareUI();  // its manager deletes it once it closes
        if (!page->Open(false))
            return nullptr;
        page->SetVisible(true);
        return page;
    }
    // The numbers come in row order with repeats kept, so one comparison checks content, order and
    // count.
    static std::vector<std::string> Numbers(const CompareUI& page) {
        std::vector<std::string> out;
        for (const CompareStockEntry& entry : page.GetEntries())
            out.push_back(entry.stockNo);
        return out;
    }
    template <class Control = VisualComponent>
    static Control* At(const UI* page, const std::string& name) {
        return kit::Find<Control>(page, name);
    }
    static void Type(CompareUI& page, const std::string& text) {
        At<VCEdit>(&page, "StockEdit")->SetText(text);  // the change handler runs the search
    }
    // The status travels in the unsigned p1. Widening it to 64 bits with its sign first keeps a
    // negative status intact: -1 becomes all ones instead of 4294967295.
    static UIMessage Reply(int32_t id, int32_t status) {
        UIMessage message;
        message.id = id;
        message.p1 = static_cast<uint64_t>(static_cast<int64_t>(status));
        return message;
    }
    // Hands the message straight to the page, past the manager's queue, and returns whether the
    // page claimed it.
    static bool Offer(UI* page, const UIMessage& message) {
        bool handled = false;
        page->OnMessage(message, &handled);
        return handled;
    }
    // The middle of a column template of the chosen list, in the list's coordinates, and a row's middle.
    static int32_t ColumnX(const CompareUI& page, const char* name) {
        // Both left edges are measured from the same origin, so their difference is the column's
        // place inside the list. A column at 300, 40 wide, in a list at 100 gives 300 - 100 + 20 =
        // 220.
        const VisualComponent* column = At(&page, name);
        return column->left - At(&page, "StockListPanel")->left + column->width / 2;
    }
    // Rows are stacked from the list's top without gaps, each as high as the StockLabel template:
    // with a height of 40, row 2 has its middle at 100. A row past the last gives a point below
    // the rows.
    static int32_t RowY(const CompareUI& page, int32_t row) {
        const int32_t height = At(&page, "StockLabel")->height;
        return row * height + height / 2;
    }
    // The page builds its columns from this list when the reply arrives, so records are added
    // before the reply is offered. The fixed figures reappear at known rows: EPS at 0 and the
    // inventory turnover at 20.
    void AddCompareRecord(const std::string& number, float peg, float capex) {
        auto record = MakeRef<GameCenter::PlexaCompareData>();
        record->stockNo = number;
        record->stockName = "N" + number;
        record->EPS = -1.5f;
        record->PEG = peg;
        record->capital_expenditures = capex;
        record->inventory_turnover = 7.125f;
        center.plexaCompareList.Add(record);
    }
    // Returns "title: text" of the message box, or an empty string when none is shown. It also
    // closes the box, so a second call reports only a newer message.
    std::string ShownError(CompareUI& page) {
        manager->Update(0.0f);
        UI* box = page.GetBindings().messageBox;
        if (!box || !box->IsVisible())
            return "";
        // The text is copied before the box is finished, because the update that follows may
        // delete it.
        const std::string text = box->ShownMessageBox().title + ": " + box->ShownMessageBox().text;
        kit::Finish(box, kResultOk);
        manager->Update(0.0f);
        return text;
    }

    screenhost::StockPageHost pageHost;
    // Members are destroyed in reverse order, so the folder and the connection outlive the profile
    // and the data centre that are built on them.
    testsupport::ScopedTempDir documents;
    RecordingConnection connection;
    GameCenter center{&connection};
    UserProfile profile{documents.Path()};
};

// Showing only fills the list; the request waits for the first update. The unknown 9999 is dropped
// both from the rows and from the numbers sent.
TEST_F(CompareUITest, ShowingLoadsTheProfilesKnownStocksAndTheFirstUpdateComparesThem) {
    CompareUI* page = OpenPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Numbers(*page), (std::vector<std::string>{"2330", "2317"}));
    EXPECT_EQ(page->GetEntries()[1].text, "2317 鴻海");
    // Row 1 starts one row height down, directly under row 0.
    EXPECT_EQ(page->GetEntries()[1].y, At(page, "StockLabel")->height);
    EXPECT_NE(std::find(pageHost.calls.begin(), pageHost.calls.end(), "bars 13"), pageHost.calls.end());
    page->Update(0.016f);
    page->Update(0.016f);  // only the first update asks
    ASSERT_EQ(connection.sent.size(), 1u);
    EXPECT_EQ(connection.sent[0].substr(connection.sent[0].rfind(' ') + 1), "2330,2317");

    // One stock asks for nothing.
    profile.CompareHistory = {"2330"};
    // Hiding and showing reads the history again, which now leaves a single row. Confirm then has
    // nothing to compare it with, and the count of requests stays at one.
    page->SetVisible(false);
    page->SetVisible(true);
    page->Confirm();
    EXPECT_EQ(connection.sent.size(), 1u);
}

// A number matches only from its start: "30" finds 3008 but not 2330, and "7" does not find 2317.
// A name matches anywhere, as "金" does at the end of 富邦金 and in the middle of 國泰金.
TEST_F(CompareUITest, SearchListsByNumberPrefixOrNamePartAndTheArrowsWrap) {
    CompareUI* page = OpenPage();
    ASSERT_NE(page, nullptr);
    auto* list = At<VCListBox>(page, "StockListBox");
    auto* edit = At<VCEdit>(page, "StockEdit");
    struct Case {
        const char* typed;
        std::vector<std::string> found;
    };
    const Case cases[] = {
        {"23", {"2330 台積電", "2317 鴻海", "2303 聯電", "2308 台達電", "2382 廣達"}},  // 2399 is not listed
        {"30", {"3008 大立光"}},
        {"金", {"2881 富邦金", "2882 國泰金", "2891 中信金"}},
        {"7", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Type(*page, c.typed);
        EXPECT_EQ(list->items, c.found);
        // The list stays up even for "7", which finds nothing; -1 means that no row is selected,
        // so each new search drops the earlier selection.
        EXPECT_TRUE(list->visible);
        EXPECT_EQ(list->rowIndex, -1);
    }
    // Down from none selects the first; past the last, the first again; Up from the first, the last.
    Type(*page, "金");
    const std::pair<int32_t, int32_t> keys[] = {{kit::kKeyDown, 0}, {kit::kKeyDown, 1}, {kit::kKeyDown, 2},
                                               {kit::kKeyDown, 0}, {kit::kKeyUp, 2},   {kit::kKeyUp, 1}};
    for (const auto& [key, row] : keys) {
        page->EditKey(key);
        EXPECT_EQ(list->rowIndex, row);
        // The arrow copies the row's text into the edit but must not start a new search: that
        // would replace the three results the following keys step through.
        EXPECT_EQ(edit->text, list->items[static_cast<size_t>(row)]);
    }
    // Arrows over an empty result do nothing.
    Type(*page, "7");
    page->EditKey(kit::kKeyDown);
    page->EditKey(kit::kKeyUp);
    EXPECT_EQ(list->rowIndex, -1);
    EXPECT_EQ(edit->text, "7");
}

// Return only marks the entry as pending and the next update adds it, so an update follows each
// key before the rows are checked.
TEST_F(CompareUITest, ReturnAddsTheSelectedOrFirstResultUpToTenStocks) {
    CompareUI* page = OpenPage();
    ASSERT_NE(page, nullptr);
    page->Update(0.016f);  // the first update's request
    Type(*page, "金");
    page->EditKey(kit::kKeyEnter);
    EXPECT_TRUE(page->IsSubmitPending());
    page->Update(0.016f);
    // No row was selected, so the first of the three results for "金" is taken.
    EXPECT_EQ(Numbers(*page), (std::vector<std::string>{"2330", "2317", "2881"}));
    EXPECT_EQ(page->GetEntries()[2].text, "2881 富邦金");
    EXPECT_EQ(At<VCEdit>(page, "StockEdit")->text, "");
    EXPECT_FALSE(At(page, "StockListBox")->visible);

    // A picked result is added; the same stock may come twice.
    Type(*page, "2330");
    // Stands in for a click on the list: the row is selected first, then the page is told to take
    // it.
    At<VCListBox>(page, "StockListBox")->rowIndex = 0;
    page->PickSearchEntry();
    page->Update(0.016f);
    // Nothing found, or Return on an empty edit: nothing added.
    Type(*page, "7");
    page->EditKey(kit::kKeyEnter);
    page->Update(0.016f);
    page->EditKey(kit::kKeyEnter);
    page->Update(0.016f);
    EXPECT_EQ(Numbers(*page), (std::vector<std::string>{"2330", "2317", "2881", "2330"}));

    // Six more on top of the four rows make exactly ten. Each full number finds its own stock, so
    // Return takes the right one without a selection.
    for (const char* number : {"2303", "2454", "3008", "2308", "2382", "2412"}) {
        Type(*page, number);
        page->EditKey(kit::kKeyEnter);
        page->Update(0.016f);
    }
    ASSERT_EQ(page->GetEntries().size(), CompareUI::kMaxEntries);
    // The tenth stock is still accepted without a message; only the eleventh is refused.
    EXPECT_EQ(ShownError(*page), "");
    Type(*page, "2882");
    page->EditKey(kit::kKeyEnter);
    page->Update(0.016f);
    EXPECT_EQ(page->GetEntries().size(), CompareUI::kMaxEntries);
    std::string limit;
    // GetText writes text 8231 into the buffer and returns it. The refusal leaves the ten rows
    // alone but hides the search list all the same.
    EXPECT_EQ(ShownError(*page), "err: " + GetText(limit, 8231));
    EXPECT_FALSE(At(page, "StockListBox")->visible);
}

// The dragged row is taken out and put in at the index of the row it is dropped on. Moving 3 to 1
// lifts out 2454 and places it before 2317; moving 0 to 3 puts 2330 behind the three that are
// left. A drop at row 9 counts as the last place.
TEST_F(CompareUITest, DraggingByTheMoveColumnPutsTheRowWhereItIsDropped) {
    profile.CompareHistory = {"2330", "2317", "2303", "2454"};
    CompareUI* page = OpenPage();
    ASSERT_NE(page, nullptr);
    struct Case {
        const char* name;
        int32_t from, to;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        {"first onto second swaps them", 0, 1, {"2317", "2330", "2303", "2454"}},
        {"fourth onto second puts it second", 3, 1, {"2330", "2454", "2317", "2303"}},
        {"first onto fourth puts it last", 0, 3, {"2317", "2303", "2454", "2330"}},
        {"dropped onto itself", 2, 2, {"2330", "2317", "2303", "2454"}},
        {"dropped below the rows: last", 1, 9, {"2330", "2303", "2454", "2317"}},
    };
    const int32_t move = ColumnX(*page, "MovePanel");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Dragging does not touch the profile, so showing the page again restores the original
        // order and the cases do not build on each other.
        page->SetVisible(false);
        page->SetVisible(true);
        page->ListDown(move, RowY(*page, c.from));
        // A press in the move column starts the drag at once, before any movement; -1 stands for
        // no drag.
        EXPECT_EQ(page->GetDraggedEntry(), c.from);
        page->ListMove(move + 5, RowY(*page, c.to));
        page->ListUp(move + 5, RowY(*page, c.to));
        EXPECT_EQ(Numbers(*page), c.order);
        EXPECT_EQ(page->GetDraggedEntry(), -1);
        // After a drop the rows are packed again from the top, so the moved row does not stay at
        // the height where it was released.
        for (size_t i = 0; i < page->GetEntries().size(); ++i)
            EXPECT_EQ(page->GetEntries()[i].y, static_cast<int32_t>(i) * At(page, "StockLabel")->height);
    }
    // No drop counts as a tap, not even the one on the row's own place, so no stock may have been
    // opened.
    EXPECT_TRUE(pageHost.calls.end() ==
                std::find_if(pageHost.calls.begin(), pageHost.calls.end(),
                             [](const std::string& call) { return call.rfind("stock ", 0) == 0; }));
}

// A tap is a press and a release on the same row. The action comes with the release, and the
// column under the pointer chooses between deleting and opening.
TEST_F(CompareUITest, ATapOnTheDeleteColumnRemovesTheRowAndElsewhereOpensTheStock) {
    profile.CompareHistory = {"2330", "2317", "2303"};
    CompareUI* page = OpenPage();
    ASSERT_NE(page, nullptr);
    const int32_t del = ColumnX(*page, "DelPanel");
    page->ListDown(del, RowY(*page, 1));
    EXPECT_EQ(page->GetPressedEntry(), 1);
    page->ListUp(del, RowY(*page, 1));
    EXPECT_EQ(Numbers(*page), (std::vector<std::string>{"2330", "2303"}));
    EXPECT_EQ(page->GetPressedEntry(), -1);
    EXPECT_EQ(profile.CompareHistory, (std::vector<std::string>{"2330", "2317", "2303"}));  // until a comparison

    // A press released on another row does nothing; a tap on the text opens the stock.
    page->ListDown(10, RowY(*page, 0));
    page->ListUp(10, RowY(*page, 1));
    EXPECT_EQ(Numbers(*page), (std::vector<std::string>{"2330", "2303"}));
    page->ListDown(10, RowY(*page, 1));
    page->ListUp(10, RowY(*page, 1));
    // After the deletion 2303 has moved up to row 1, so the tap opens it and not the removed 2317.
    EXPECT_EQ(pageHost.calls.back(), "stock 2303");
    // A release without a press (the search list was hidden under the pointer) opens nothing.
    const size_t calls = pageHost.calls.size();
    page->ListUp(10, RowY(*page, 0));
    EXPECT_EQ(pageHost.calls.size(), calls);
}

TEST_F(CompareUITest, TheReplySavesTheAskedStocksAndFillsTheTable) {
    profile.CompareHistory = {"2330", "2317"};
    CompareUI* page = OpenPage();
    ASSERT_NE(page, nullptr);
    // Not asked yet: another screen's reply is not ours.
    EXPECT_FALSE(Offer(page, Reply(GameCenter::kMsgSkelvarCompareData, 0)));
    // This sends the comparison of 2330 and 2317; from here on the page waits for a reply and will
    // claim one.
    page->Update(0.016f);
    // The list changes before the reply arrives: the reply is of the stocks asked for.
    Type(*page, "2303");
    page->EditKey(kit::kKeyEnter);
    page->Update(0.016f);
    AddCompareRecord("2330", -0.5f, -120.0f);
    AddCompareRecord("2317", 1.25f, 30.0f);
    EXPECT_TRUE(Offer(page, Reply(GameCenter::kMsgSkelvarCompareData, 0)));
    // 2303 is in the list by now but was not part of the request, so it must not reach the saved
    // history.
    EXPECT_EQ(profile.CompareHistory, (std::vector<std::string>{"2330", "2317"}));
    // A second profile object reads the file, which proves that the list was written to disk and
    // not only changed in memory.
    UserProfile reread{documents.Path()};
    ASSERT_TRUE(reread.Load(profile.profilePath.c_str()));
    EXPECT_EQ(reread.CompareHistory, (std::vector<std::string>{"2330", "2317"}));

    const std::vector<CompareColumn>& columns = page->GetColumns();
    ASSERT_EQ(columns.size(), 2u);
    // Two columns would have more room than they need, so each is held at the title's width and
    // the second starts exactly one width along.
    const int32_t cell = At(page, "TitleLabel")->width;
    EXPECT_EQ(columns[1].x, cell);
    EXPECT_EQ(columns[1].width, cell);
    EXPECT_EQ(columns[0].name, "N2330");
    EXPECT_FLOAT_EQ(columns[0].figures[0], -1.5f);
    // The sign of the capital expenditure is turned for display: the record's -120 becomes 120,
    // and its 30 becomes -30.
    EXPECT_FLOAT_EQ(columns[0].figures[17], 120.0f);  // capital expenditure shown as spent
    EXPECT_FLOAT_EQ(columns[1].figures[17], -30.0f);
    EXPECT_FLOAT_EQ(columns[0].figures[20], 7.125f);
    // A negative PEG shows "-", every other negative figure its sign.
    EXPECT_EQ(CompareUI::CellText(CompareUI::kPegRow, columns[0].figures[CompareUI::kPegRow]), "-");
    EXPECT_EQ(CompareUI::CellText(CompareUI::kPegRow, columns[1].figures[CompareUI::kPegRow]), "1.25");
    EXPECT_EQ(CompareUI::CellText(0, columns[0].figures[0]), "-1.50");
    // 7.125 is exact in binary and lies halfway between two results; the tie goes to the even
    // digit, giving 7.12 and not 7.13.
    EXPECT_EQ(CompareUI::CellText(20, 7.125f), "7.12");
    EXPECT_EQ(CompareUI::CellText(17, -0.0f), "0.00");
    // The value rounds to zero at two decimals, and a zero is written without a minus sign.
    EXPECT_EQ(CompareUI::CellText(17, -0.004f), "0.00");

    // A failed comparison is shown and leaves list, profile and table.
    page->Confirm();
    center.plexaCompareList.Clear();
    // The failed reply is still claimed, since the page asked for it. The record list is empty at
    // this point, so a table rebuilt from it would have lost its two columns.
    EXPECT_TRUE(Offer(page, Reply(GameCenter::kMsgSkelvarCompareData, 500)));
    EXPECT_EQ(profile.CompareHistory, (std::vector<std::string>{"2330", "2317"}));
    EXPECT_EQ(page->GetColumns().size(), 2u);
    EXPECT_NE(ShownError(*page), "");
    // The edited list keeps 2303, which was added after the first request, so the user can try
    // again with the same rows.
    EXPECT_EQ(Numbers(*page), (std::vector<std::string>{"2330", "2317", "2303"}));

    // A hidden page takes no reply.
    page->Confirm();
    // The page has just asked again, so being hidden is the only reason for it to turn this reply
    // down.
    page->SetVisible(false);
    EXPECT_FALSE(Offer(page, Reply(GameCenter::kMsgSkelvarCompareData, 0)));
}

TEST_F(CompareUITest, TheTableDragsWithinItsEdgesAndANarrowTableDoesNotMoveSideways) {
    profile.CompareHistory = {"2330", "2317"};
    CompareUI* page = OpenPage();
    ASSERT_NE(page, nullptr);
    page->Update(0.016f);
    const VisualComponent* panel = At(page, "ItemListPanel");
    const VisualComponent* title = At(page, "TitleLabel");
    // The same page is filled twice. The columns follow the records in the reply rather than the
    // two stocks asked for, so the request need not name ten.
    for (int32_t count : {2, 10}) {
        SCOPED_TRACE(count);
        center.plexaCompareList.Clear();
        for (int32_t i = 0; i < count; ++i)
            AddCompareRecord(std::to_string(1000 + i), 1, 1);
        // A reply is claimed only after a request, so each round asks anew.
        page->Confirm();
        ASSERT_TRUE(Offer(page, Reply(GameCenter::kMsgSkelvarCompareData, 0)));
        // The columns share the panel beside the titles, down to two fifths of a title's width.
        const int32_t column =
            std::clamp((panel->width - title->width) / count, title->width * 2 / 5, title->width);
        // With a panel of 900 and a title of 200, two stocks get 350 each, cut to 200: the table
        // is 600 wide and cannot move. Ten would get 70, raised to 80: the table is 1000 wide and
        // scrolls to -100.
        const int32_t tableWidth = title->width + count * column;
        EXPECT_EQ(page->GetColumns().back().width, column);
        // The height is the same for both counts; only the width depends on the number of stocks.
        const int32_t tableHeight = 22 * title->height;
        page->TableDown(500, 400);
        // Both drags go far past the table's size, so the results are the limits themselves. The
        // scroll runs from zero down to the panel's size less the table's, and is never positive.
        page->TableMove(-100000, -100000);
        EXPECT_EQ(page->GetScrollX(), tableWidth > panel->width ? panel->width - tableWidth : 0);
        EXPECT_EQ(page->GetScrollY(), tableHeight > panel->height ? panel->height - tableHeight : 0);
        page->TableMove(100000, 100000);
        EXPECT_EQ(page->GetScrollX(), 0);
        EXPECT_EQ(page->GetScrollY(), 0);
        page->TableUp();
        page->TableMove(-100000, -100000);  // released: no more dragging
        EXPECT_EQ(page->GetScrollX(), 0);
    }
}

TEST_F(CompareUITest, ExportOpensOnlyWebAddressesOfTheLastComparedList) {
    profile.CompareHistory = {"2330", "2317"};
    CompareUI* page = OpenPage();
    ASSERT_NE(page, nullptr);
    // The list being edited is not the one reported.
    Type(*page, "2303");
    page->EditKey(kit::kKeyEnter);
    page->Update(0.016f);
    // Drops the comparison that the update above has sent, so the entries counted below are report
    // requests only.
    connection.sent.clear();
    const std::pair<std::string, bool> links[] = {
        {"https://reports.example.com/KSV_O_93/2330.pdf", true},
        {"http://reports.example.com/r", true},
        {"javascript:alert(document.cookie)", false},
        {"-https://reports.example.com/r", false},
        {"", false},
    };
    for (const auto& [link, opened] : links) {
        SCOPED_TRACE(link);
        shell.browsed.clear();
        // Each reply ends the wait for its request, so every link needs an export of its own.
        page->Export();
        center.serverMessage = link;
        // The reply is claimed even when its link is refused; only the opening is left out.
        EXPECT_TRUE(Offer(page, Reply(GameCenter::kMsgSkelvarReportUrl, 0)));
        EXPECT_EQ(shell.browsed, opened ? std::vector<std::string>{link} : std::vector<std::string>{});
    }
    ASSERT_EQ(connection.sent.size(), std::size(links));
    // 2303 was added to the rows but never compared, so the report is asked for the two stocks of
    // the comparison.
    EXPECT_EQ(connection.sent[0].substr(connection.sent[0].rfind(' ') + 1), "2330,2317");
    // A failure is shown, nothing opened; a reply nobody here asked for is left alone.
    shell.browsed.clear();
    page->Export();
    center.serverMessage = "https://reports.example.com/x";
    EXPECT_TRUE(Offer(page, Reply(GameCenter::kMsgSkelvarReportUrl, 401)));
    // The failed reply has used up the request, so a later success with a valid link finds nobody
    // waiting and opens nothing.
    EXPECT_FALSE(Offer(page, Reply(GameCenter::kMsgSkelvarReportUrl, 0)));
    EXPECT_TRUE(shell.browsed.empty());
}

TEST_F(CompareUITest, ALayoutWithoutTheRowTemplateDoesNotOpen) {
    std::string xml = testsupport::ReadFileBytes(testsupport::SourcePath("media/ui/compareui.xml"));
    const size_t at = xml.find("<Name>StockLabel</Name>");
    ASSERT_NE(at, std::string::npos);
    // 23 is the length of the text being replaced: 6 for the opening tag, 10 for StockLabel and 7
    // for the closing tag. The control stays in the layout under another name, so only the lookup
    // by name can fail.
    xml.replace(at, 23, "<Name>OtherLabel</Name>");
    WriteLayout("compareui.xml", xml);
    // The capture has to begin before Open, which reports the missing control on the error stream;
    // reading the text further down ends it.
    testing::internal::CaptureStderr();
    auto* page = new CompareUI();
    EXPECT_FALSE(page->Open(false));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("StockLabel"), std::string::npos);
    manager->Update(0.0f);
}

}  // namespace
