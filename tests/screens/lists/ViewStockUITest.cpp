// The stock list panel on the program's own layout: required controls, row layout, filter strip, sort
// headers, touch selection, the kept sets of the sell/buy batch and of the Tarvik match chain, message
// handling and the row builders on small fixtures.
#include "screens/lists/ViewStockUI.h"

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "foundation/RefMutex.h"
#include "foundation/StockPreset.h"
#include "foundation/StringPreset.h"
#include "net/FinancialDrexoStomp.h"
#include "net/HTTPConnection.h"
#include "net/HTTPRequest.h"
#include "net/LumeriStock.h"
#include "net/LumeriStockRegistry.h"
#include "net/LumeriStockStomp.h"
#include "screens/ScreenHostFixture.h"
#include "screens/lists/ViewPageframeUI.h"
#include "support/TestSupport.h"
#include "ui/UIManager.h"
#include "ui/UIMessage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// The frame as the panel sees it: the stocks it was told to select.
class RecordingFrame : public ViewPageframeUI {
public:
    void SelectStock(const std::string& stockNo, const std::string& extra) override {
        picks.push_back(stockNo + "|" + extra);
    }
    std::vector<std::string> picks;
};

// The page host, also recording the pages a row opens.
class RowPageHost : public screenhost::RecordingPageHost {
public:
    bool OpenStockIndustryPage(const std::string& stockNo) override {
        calls.push_back("industry " + stockNo);
        return true;
    }
    void OpenWarningPage(const std::vector<std::string>& lines) override {
        calls.push_back("warning " + std::to_string(lines.size()));
    }
};

// Keeps every request the data centre hands it (queued, never transferred), so a test sees what was asked and
// answers it as its reader would close it.
class PanelConnection : public HTTPConnection {
public:
    bool Send(HTTPRequest* request) override {
        if (request)
            sent.push_back(request);
        return HTTPConnection::Send(request);
    }
    // The requests whose URL holds `part`, oldest first.
    std::vector<HTTPRequest*> Sent(const std::string& part) const {
        std::vector<HTTPRequest*> out;
        for (HTTPRequest* request : sent)
            if (request->url.find(part) != std::string::npos)
                out.push_back(request);
        return out;
    }
    // The reply of the newest request whose URL holds `part`: its message, then the kept sets told.
    void Answer(const std::string& part, int32_t id, int32_t status) const {
        const std::vector<HTTPRequest*> requests = Sent(part);
        ASSERT_FALSE(requests.empty()) << part;
        GameCenter::PostReply(requests.back(), id, status);
    }
    std::vector<HTTPRequest*> sent;  // queued until the connection goes
};

// The panel with its rows in reach, so a test can set a row's fields the feeds would set.
class PanelProbe : public ViewStockUI {
public:
    using ViewStockUI::ViewStockUI;
    std::vector<MyStockInfo*>& Rows() { return rows_; }
    MyStockInfo* Push(const std::string& stockNo) {
        auto* row = new MyStockInfo();
        row->stockNo = stockNo;
        row->rowKey = stockNo;
        row->sortIndex = static_cast<int32_t>(rows_.size());
        rows_.push_back(row);
        return row;
    }
    const Controls& C() const { return GetControlSet(); }
};

class ViewStockUITest : public ::testing::Test {
protected:
    // Restored on the way out: the suites after this one read the texts in the language they found.
    int32_t language_ = GetTextLanguage();
    ViewStockUITest() {
        center.dataToken = "data-token";
        center.tarvikToken = "tarvik-token";
        SetPageHost(&host);
        StockPreset::Table().RegisterPrototype(new StockPreset());
        StockPreset::Table().Clear();
        SetTextLanguage(0);
        {
            testsupport::FolderFileSystem media{testsupport::SourcePath("media")};
            testsupport::ScopedFileSystem useMedia{&media};
            StringPreset::LoadDefault();
        }
        layout = testsupport::ReadFileBytes(testsupport::SourcePath("media/ui/viewstockui.xml"));
        screens.WriteLayout("viewstockui.xml", layout);
        // A small stock table in the program's format, found by stock number as the shell finds it.
        std::string table = testsupport::ReadFileBytes(testsupport::SourcePath("media/stock.txt"));
        table = table.substr(0, table.find('\n') + 1);
        int32_t id = 1;
        for (const char* number :
             {"2330", "2303", "2454", "2317", "1101", "1216", "2882", "2891", "3008", "2412"})
            table += TableRow(id++, number, 1);
        table += TableRow(id++, "9999", 0);  // not listed
        screens.WriteLayout("stock.txt", table);
        StockPreset::Table().SetNameColumn(2);
        StockPreset::LoadFile("stock.txt");
    }
    ~ViewStockUITest() override {
        SetTextLanguage(language_);
        SetPageHost(nullptr);
        StockPreset::Table().Clear();
    }

    // id, type, StockNo, Name, Class ... IsListed (column 14) ... YIELD: 29 columns.
    static std::string TableRow(int32_t id, const std::string& number, int32_t listed) {
        std::vector<std::string> cells(29);
        cells[0] = std::to_string(id);
        cells[1] = "2";
        cells[2] = number;
        cells[3] = "N" + number;
        cells[4] = "TWSE";
        cells[14] = std::to_string(listed);
        std::string line;
        for (size_t i = 0; i < cells.size(); ++i)
            line += (i ? "\t" : "") + cells[i];
        return line + "\n";
    }

    // A panel opened on the program's layout at its design size and shown; the manager owns it.
    PanelProbe* OpenPanel() {
        auto made = std::make_unique<PanelProbe>(&frame);
        made->RequestResize(480, 880);
        if (!made->Open(false))
            return nullptr;
        PanelProbe* panel = made.release();
        panel->SetVisible(true);
        return panel;
    }

    static void Send(ViewStockUI& panel, int32_t id, uint64_t p1, const std::string& text = "") {
        UIMessage message;
        message.id = id;
        message.p1 = p1;
        if (!text.empty())
            message.text = std::make_shared<const std::string>(text);
        bool handled = false;
        panel.OnMessage(message, &handled);
    }

    static std::vector<std::string> Numbers(const ViewStockUI& panel) {
        std::vector<std::string> out;
        panel.CollectStockNumbers(out);
        return out;
    }

    screenhost::ScreenHostFixture screens;
    RowPageHost host;
    RecordingFrame frame;
    PanelConnection connection;
    GameCenter center{&connection};
    std::string layout;
};

TEST_F(ViewStockUITest, OpenFailsNamingARequiredControlTheLayoutLacks) {
    for (const char* name : {"StockListPanel", "FilterButton7", "ArrawButton5", "HistPriceLabel"}) {
        SCOPED_TRACE(name);
        std::string lacking = layout;
        const size_t at = lacking.find(std::string("<Name>") + name + "</Name>");
        ASSERT_NE(at, std::string::npos);
        const size_t start = lacking.rfind("<Object>", at);
        const size_t end = lacking.find("</Object>", at) + 9;
        lacking.erase(start, end - start);
        screens.WriteLayout("viewstockui.xml", lacking);
        testing::internal::CaptureStderr();
        EXPECT_EQ(OpenPanel(), nullptr);
        EXPECT_NE(testing::internal::GetCapturedStderr().find(name), std::string::npos);
    }
    // An optional control may be missing: the panel opens without a drawing-only label.
    std::string optional = layout;
    const size_t at = optional.find("<Name>VolLabel</Name>");
    const size_t start = optional.rfind("<Object>", at);
    optional.erase(start, optional.find("</Object>", at) + 9 - start);
    screens.WriteLayout("viewstockui.xml", optional);
    EXPECT_NE(OpenPanel(), nullptr);
}

// At design size: H0 = 36, M0 = 38, frame F = 12, strip T = 24, date line D = 24, detail line L = 24.
TEST_F(ViewStockUITest, RowHeightsCountTheirTopicStripAndDetailLines) {
    PanelProbe* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    struct Case {
        const char* name;
        bool topic;
        int32_t signalDates;  // signals, each starting a date
        int32_t typeGroup;
        int32_t columns;
        int32_t bonds;
        int32_t height;
        int32_t main;
    };
    const Case cases[] = {
        {"plain", false, 0, 0, 0, 0, 36, 38},
        {"one signal", false, 1, 0, 0, 0, 36 + 24 + 24 + 12, 38},
        {"one signal with topic", true, 1, 0, 0, 0, 36 + 24 + 24 + 24 + 12, 38 + 24},
        {"scout signal", false, 1, 1, 0, 0, 36 + 24 + 24 + 24 + 12, 38},
        {"signals and bonds", false, 1, 0, 0, 2, 36 + 48 + 48 + 12, 38},
        {"columns and bonds count columns only", false, 0, 0, 2, 1, 36 + 48 + 12, 38},
        {"bonds", false, 0, 0, 0, 1, 36 + 24 + 12, 38},
    };
    int32_t top = 0;
    for (const Case& c : cases) {
        MyStockInfo* row = panel->Push("2330");
        if (c.topic)
            row->signalTopic = "/topic/cowbear.2330";
        for (int32_t i = 0; i < c.signalDates; ++i)
            row->signals.push_back({"09:30", "2024/01/05", 1, 1, 1, true, {}, {}});
        row->typeGroup = c.typeGroup;
        for (int32_t i = 0; i < c.columns; ++i)
            row->columnTextIds.push_back(2553);
        row->bonds.resize(static_cast<size_t>(c.bonds));
    }
    MyStockInfo* hidden = panel->Push("2303");
    hidden->shown = false;
    hidden->rowTop = -7;
    panel->LayoutRows();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(panel->Rows()[i]->rowTop, top);
        EXPECT_EQ(panel->Rows()[i]->rowHeight, cases[i].height);
        EXPECT_EQ(panel->Rows()[i]->mainHeight, cases[i].main);
        top += cases[i].height;
    }
    EXPECT_EQ(hidden->rowTop, -7);  // a hidden row keeps its values and takes no room
    const VCScrollBar& bar = *panel->C().scrollBar;
    EXPECT_EQ(bar.pageSize, 3);
    EXPECT_EQ(bar.max, std::max(0, top - panel->C().listPanel->height));
}

TEST_F(ViewStockUITest, ScrollRangeIsZeroAndClampsWhenRowsFitOrAreHidden) {
    PanelProbe* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    for (bool shown : {false, true}) {
        SCOPED_TRACE(shown);
        for (int32_t i = 0; i < 5; ++i)
            panel->Push("2330")->shown = shown;
        panel->SetScrollPosition(500);
        panel->LayoutRows();
        EXPECT_EQ(panel->C().scrollBar->max, 0);
        EXPECT_EQ(panel->GetScrollPosition(), 0);
        panel->ClearRows();
    }
}

TEST_F(ViewStockUITest, RangeFilterKeepsTheUpperBoundAndRowsWithoutPrice) {
    PanelProbe* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    const double prices[] = {100.0, 200.0, 0.0, 150.0, 200.5};
    const bool expected[] = {false, true, true, true, false};
    for (double price : prices)
        panel->Push("2330")->lastPrice = price;
    panel->LayoutHeader();
    VCButton* range = panel->C().filterButtons[2];
    range->hint = "100 200";
    panel->OnHeaderButton(range);
    EXPECT_EQ(panel->GetFilterIndex(), 2);
    EXPECT_TRUE(range->down);
    EXPECT_FALSE(panel->C().filterButtons[0]->down);
    for (size_t i = 0; i < std::size(prices); ++i)
        EXPECT_EQ(panel->Rows()[i]->shown, expected[i]) << prices[i];
}

TEST_F(ViewStockUITest, DimmedRowsHideWhileTheToggleIsReleased) {
    PanelProbe* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    MyStockInfo* dimmedInRange = panel->Push("2330");
    dimmedInRange->lastPrice = 5;
    dimmedInRange->dimmed = true;
    MyStockInfo* dimmedOutOfRange = panel->Push("2303");
    dimmedOutOfRange->lastPrice = 50;
    dimmedOutOfRange->dimmed = true;
    MyStockInfo* plain = panel->Push("2454");
    plain->lastPrice = 5;
    VCButton* toggle = panel->C().filterButtons[5];
    toggle->Show();
    panel->C().filterButtons[0]->Show();
    panel->C().filterButtons[0]->hint = "0 10";
    const struct {
        bool pressed;
        bool inRange, outOfRange, plainShown;
    } cases[] = {{false, false, false, true}, {true, true, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pressed);
        toggle->down = c.pressed;
        panel->OnHeaderButton(panel->C().filterButtons[0]);
        EXPECT_EQ(dimmedInRange->shown, c.inRange);
        EXPECT_EQ(dimmedOutOfRange->shown, c.outOfRange);
        EXPECT_EQ(plain->shown, c.plainShown);
    }
}

TEST_F(ViewStockUITest, ModeTabsFilterByTheFirstCharacterOfTheirHint) {
    PanelProbe* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    struct Row {
        int32_t typeCode;
        float v1, v2;
    };
    const Row rows[] = {{1, 9, 7}, {1, 8, 7}, {2, 9, 7}, {2, 10, 7}, {3, 9, 7}};
    for (const Row& r : rows) {
        MyStockInfo* row = panel->Push("2330");
        row->typeCode = r.typeCode;
        row->extraValue1 = r.v1;
        row->extraValue2 = r.v2;
    }
    panel->FillFromTreasure(0);  // clears and opens the three tabs
    EXPECT_EQ(panel->GetFilterIndex(), 6);
    EXPECT_TRUE(panel->C().filterButtons[6]->down);
    for (const Row& r : rows) {
        MyStockInfo* row = panel->Push("2330");
        row->typeCode = r.typeCode;
        row->extraValue1 = r.v1;
        row->extraValue2 = r.v2;
    }
    const struct {
        const char* hint;
        std::vector<bool> shown;
    } cases[] = {
        {"", {true, true, true, true, true}},
        {"&", {true, false, true, false, false}},
        {"!x", {false, true, false, true, false}},
        {"?", {false, false, false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hint);
        panel->C().filterButtons[7]->hint = c.hint;
        panel->OnHeaderButton(panel->C().filterButtons[7]);
        std::vector<bool> shown;
        for (const MyStockInfo* row : panel->Rows())
            shown.push_back(row->shown);
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(ViewStockUITest, HeaderClicksCycleTheSortStateAndShowTheArrow) {
    PanelProbe* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    const auto& c = panel->C();
    struct Step {
        int32_t header;
        int32_t column, state;
        bool arrowShown, arrowDown;
    };
    const Step steps[] = {
        {2, 2, 1, true, true}, {2, 2, 2, true, false}, {2, 2, 0, false, false},
        {2, 2, 1, true, true}, {4, 4, 1, true, true},
    };
    for (const Step& step : steps) {
        panel->OnHeaderClick(c.rankButtons[step.header]);
        EXPECT_EQ(panel->GetSortColumn(), step.column);
        EXPECT_EQ(panel->GetSortState(), step.state);
        EXPECT_EQ(c.arrowButtons[step.column]->visible, step.arrowShown);
        if (step.arrowShown)
            EXPECT_EQ(c.arrowButtons[step.column]->down, step.arrowDown);
        EXPECT_FLOAT_EQ(panel->GetCountdowns().sort, 0.5f);
        int32_t shownArrows = 0;
        for (VCButton* arrow : c.arrowButtons)
            shownArrows += arrow->visible ? 1 : 0;
        EXPECT_EQ(shownArrows, step.arrowShown ? 1 : 0);
    }
    // A click that is no header clears the arrows and starts no column's state.
    panel->OnHeaderClick(nullptr);
    EXPECT_EQ(panel->GetSortColumn(), -1);
    for (VCButton* arrow : c.arrowButtons)
        EXPECT_FALSE(arrow->visible);
}

TEST_F(ViewStockUITest, ThirdClickReturnsToTheSourceOrderAfterTheDelay) {
    PanelProbe* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    for (int32_t index : {2, 0, 1}) {
        MyStockInfo* row = panel->Push("23" + std::to_string(index));
        row->sortIndex = index;
        row->quoteSubscriptionId = "held";  // no subscription attempts in this test
    }
    for (int32_t i = 0; i < 3; ++i)
        panel->OnHeaderClick(panel->C().rankButtons[1]);
    panel->Update(0.3f);
    EXPECT_EQ(panel->Rows()[0]->sortIndex, 2);
    panel->Update(0.3f);
    std::vector<int32_t> order;
    for (const MyStockInfo* row : panel->Rows())
        order.push_back(row->sortIndex);
    EXPECT_EQ(order, (std::vector<int32_t>{0, 1, 2}));
}

TEST_F(ViewStockUITest, FindAndScrollToMatchesOnlyTheSelectedRow) {
    PanelProbe* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    panel->SetStockList({"2330", "2303", "2454", "2317", "1101", "1216", "2882", "2891", "3008", "2412"});
    for (int32_t i = 0; i < 40; ++i)
        panel->AddStock("2330", 10 + i, false);
    panel->LayoutRows();
    ASSERT_GT(panel->C().scrollBar->max, 0);
    panel->SetScrollPosition(100);
    EXPECT_FALSE(panel->FindAndScrollTo("2412"));  // listed, not selected
    EXPECT_EQ(panel->GetScrollPosition(), 0);
    EXPECT_FALSE(panel->FindAndScrollTo(""));

    // Every row of the key is selected and the last one goes to the frame and is scrolled into view.
    panel->SelectStock("2330");
    EXPECT_EQ(frame.picks.back(), "2330|");
    EXPECT_TRUE(panel->FindAndScrollTo("2330"));
    EXPECT_EQ(panel->GetScrollRowIndex(), 49);
    const MyStockInfo& row = *panel->Rows()[49];
    EXPECT_EQ(panel->GetScrollPosition(), row.rowTop + row.rowHeight - panel->C().listPanel->height);
    EXPECT_EQ(panel->GetScrollPosition(), panel->C().scrollBar->max);
    // A visible selected row leaves the list where it is.
    panel->SelectStock("2412");
    panel->SetScrollPosition(0);
    EXPECT_TRUE(panel->FindAndScrollTo("2412"));
    EXPECT_EQ(panel->GetScrollPosition(), 0);
}

TEST_F(ViewStockUITest, TapSelectsOnlyWhenPressAndReleaseHitTheSameRow) {
    PanelProbe* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    panel->SetStockList({"2330", "2303", "2454"});
    frame.picks.clear();
    for (MyStockInfo* row : panel->Rows())
        row->selected = false;
    VisualComponent* list = panel->C().listPanel;
    const int32_t rowHeight = panel->Rows()[0]->rowHeight;

    // Press on the first row, release on the second: nothing is selected.
    panel->OnTouchDown(list, 0, 100, rowHeight / 2);
    EXPECT_EQ(panel->GetTouchedRow(), panel->Rows()[0]);
    panel->OnTouchUp(list, 0, 100, rowHeight + rowHeight / 2);
    EXPECT_EQ(panel->GetTouchedRow(), nullptr);
    EXPECT_EQ(panel->FindSelectedRow(), nullptr);
    EXPECT_TRUE(frame.picks.empty());

    // Press and release on the second row.
    panel->OnTouchDown(list, 0, 100, rowHeight + 4);
    panel->OnTouchUp(list, 0, 102, rowHeight + 6);
    EXPECT_EQ(panel->FindSelectedRow(), panel->Rows()[1]);
    EXPECT_EQ(frame.picks, (std::vector<std::string>{"2303|"}));

    // A tap on the industry label of the pressed row opens the industry page and keeps the selection.
    VisualComponent* industry = panel->C().industryLabel;
    industry->left = list->left + 200;
    industry->width = 60;
    industry->top = list->top + 4;
    industry->height = 20;
    const int32_t y = 2 * rowHeight + 10;
    panel->OnTouchDown(list, 0, 220, y);
    panel->OnTouchUp(list, 0, 220, y);
    EXPECT_EQ(host.calls.back(), "industry 2454");
    EXPECT_EQ(panel->FindSelectedRow(), panel->Rows()[1]);

    // A rebuild between press and release leaves no touched row behind.
    panel->OnTouchDown(list, 0, 100, 4);
    panel->SetStockList({"2330"});
    EXPECT_EQ(panel->GetTouchedRow(), nullptr);
    panel->OnTouchUp(list, 0, 100, 4);
}

TEST_F(ViewStockUITest, TheRowsHighLowMarksAreKeptWhileShownAndAFailureIsAskedAgain) {
    center.marrowinToken = "marrowin-token";
    PanelProbe* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    panel->Push("2330");
    panel->Push("2317");
    const std::string path = "api/logic/highLow/match";
    panel->RequestRowQuotes();
    ASSERT_EQ(connection.Sent(path).size(), 1u);
    EXPECT_NE(connection.Sent(path).front()->body.find("2317"), std::string::npos);
    // A failure is asked for again after the retry delay, not before.
    connection.Answer(path, GameCenter::kMsgMarrowinHighLowMatch, 500);
    center.UpdateKeptSets(4.9f);
    EXPECT_EQ(connection.Sent(path).size(), 1u);
    center.UpdateKeptSets(0.2f);
    EXPECT_EQ(connection.Sent(path).size(), 2u);
    connection.Answer(path, GameCenter::kMsgMarrowinHighLowMatch, 0);
    // Hidden, the panel keeps nothing and asks nothing.
    panel->SetVisible(false);
    panel->RequestRowQuotes();
    center.UpdateKeptSets(10.0f);
    EXPECT_EQ(connection.Sent(path).size(), 2u);
}

TEST_F(ViewStockUITest, TwentiethSellBuyNumberSendsTheBatchInTheSameFrame) {
    PanelProbe* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    for (int32_t i = 0; i < 25; ++i) {
        MyStockInfo* row = panel->Push(std::to_string(1000 + i));
        row->quoteSubscriptionId = "sub-" + row->stockNo;
        row->exchange = "TWSE";
        row->listSellBuyCountdown = 0.05f;
        row->barsCountdown = 30.0f;
    }
    panel->Update(0.1f);
    // The batch went out (and was emptied) in this frame; the five rows after the 20th waited.
    EXPECT_TRUE(panel->GetSellBuySymbols().empty());
    ASSERT_EQ(connection.Sent("api/stock/sellBuy").size(), 1u);
    const std::string& body = connection.Sent("api/stock/sellBuy").front()->body;
    EXPECT_NE(body.find("1019"), std::string::npos) << body;
    EXPECT_EQ(body.find("1020"), std::string::npos) << body;
    EXPECT_FLOAT_EQ(panel->Rows()[20]->listSellBuyCountdown, 0.05f);
    panel->Update(0.1f);
    const std::set<std::string> rest = {"1020", "1021", "1022", "1023", "1024"};
    EXPECT_EQ(panel->GetSellBuySymbols(), rest);

    // The rest goes with the next ask: a period after the batch's reply, not while it is awaited.
    center.UpdateKeptSets(5.0f);
    EXPECT_EQ(connection.Sent("api/stock/sellBuy").size(), 1u);
    connection.Answer("api/stock/sellBuy", GameCenter::kMsgSellBuyList, 0);
    center.UpdateKeptSets(0.9f);
    EXPECT_EQ(connection.Sent("api/stock/sellBuy").size(), 1u);
    center.UpdateKeptSets(0.2f);
    ASSERT_EQ(connection.Sent("api/stock/sellBuy").size(), 2u);
    EXPECT_TRUE(panel->GetSellBuySymbols().empty());
    // A failed batch is asked for again after 5 s, with what was queued meanwhile.
    connection.Answer("api/stock/sellBuy", GameCenter::kMsgSellBuyList, 500);
    panel->Push("1100")->quoteSubscriptionId = "sub-1100";
    panel->Rows().back()->exchange = "TWSE";
    panel->Rows().back()->listSellBuyCountdown = 0.05f;
    panel->Update(0.1f);
    center.UpdateKeptSets(5.1f);
    ASSERT_EQ(connection.Sent("api/stock/sellBuy").size(), 3u);
    const std::string& retried = connection.Sent("api/stock/sellBuy").back()->body;
    for (const char* number : {"1020", "1024", "1100"})
        EXPECT_NE(retried.find(number), std::string::npos) << number << " in " << retried;
}

// A page's rows get their quotes over a few frames. The first number queued into an idle batch waits a moment
// for the others, so the rows shown go in one ask, not the first alone and the rest a whole period later.
TEST_F(ViewStockUITest, NumbersQueuedOverAFewFramesIntoAnIdleBatchGoInOneAsk) {
    struct Case {
        const char* what;
        const char* path;
        float MyStockInfo::*countdown;  // the row's countdown to this batch; the other batch's is held back
        float MyStockInfo::*heldBack;
        float firstDelay;  // the batch's wait after the show
    };
    const Case cases[] = {
        {"sell/buy", "api/stock/sellBuy", &MyStockInfo::listSellBuyCountdown, &MyStockInfo::barsCountdown,
         0.5f},
        {"minute bars", "api/stock/mks", &MyStockInfo::barsCountdown, &MyStockInfo::listSellBuyCountdown,
         1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PanelProbe* panel = OpenPanel();
        ASSERT_NE(panel, nullptr);
        const size_t before = connection.Sent(c.path).size();
        // The show's wait runs out before any row has its quote.
        center.UpdateKeptSets(c.firstDelay + 0.1f);
        // Three rows get their quotes 0, 0.1 and 0.2 s after the first: frames of 0.05 s.
        const char* const numbers[] = {"1101", "1216", "2882"};
        for (const char* number : numbers) {
            MyStockInfo* row = panel->Push(number);
            row->quoteSubscriptionId = std::string("sub-") + number;
            row->*c.countdown = 0.01f;
            row->*c.heldBack = 30.0f;
        }
        for (int32_t frame = 0; frame < 8; ++frame) {
            if (frame % 2 == 0 && frame / 2 < 3)
                panel->Rows()[frame / 2]->exchange = "TWSE";
            panel->Update(0.05f);
            center.UpdateKeptSets(0.05f);
        }
        // Asked within the gathering wait (0.3 s) of the first, and with all three.
        const std::vector<HTTPRequest*> asked = connection.Sent(c.path);
        ASSERT_EQ(asked.size(), before + 1);
        for (const char* number : numbers)
            EXPECT_NE(asked.back()->body.find(number), std::string::npos)
                << number << " in " << asked.back()->body;
        panel->SetVisible(false);
    }
}

// Hidden, the panel keeps no set: nothing is asked for until it is shown again.
TEST_F(ViewStockUITest, AHiddenPanelAsksNothing) {
    PanelProbe* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_NE(panel->GetKeptRequests().sellBuy, KeepId::kNone);
    MyStockInfo* row = panel->Push("2330");
    row->quoteSubscriptionId = "sub-2330";
    row->exchange = "TWSE";
    row->listSellBuyCountdown = 0.05f;
    panel->Update(0.1f);
    panel->SetVisible(false);
    EXPECT_EQ(panel->GetKeptRequests().sellBuy, KeepId::kNone);
    EXPECT_EQ(center.Keeper().Count(), 0u);
    center.UpdateKeptSets(10.0f);
    EXPECT_TRUE(connection.Sent("api/stock/sellBuy").empty());
    panel->SetVisible(true);
    center.UpdateKeptSets(0.6f);
    EXPECT_EQ(connection.Sent("api/stock/sellBuy").size(), 1u);
}

TEST_F(ViewStockUITest, ARowWithoutLiveQuoteQueuesNothing) {
    PanelProbe* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    MyStockInfo* row = panel->Push("2330");
    row->quoteSubscriptionId = "sub-2330";
    row->listSellBuyCountdown = 0.05f;
    row->barsCountdown = 0.05f;
    row->signalTopic = "/topic/cowbear.2330";
    panel->Update(0.1f);
    EXPECT_TRUE(panel->GetSellBuySymbols().empty());
    EXPECT_TRUE(panel->GetMinuteBarSymbols().empty());
    EXPECT_TRUE(row->signalSubscriptionId.empty());
    // A subscription that brings no quote within 10 s is dropped, so the next frame subscribes again.
    for (int32_t i = 0; i < 110; ++i)
        panel->Update(0.1f);
    EXPECT_TRUE(row->quoteSubscriptionId.empty() || row->quoteSubscriptionId != "sub-2330");
}

TEST_F(ViewStockUITest, HiddenPanelIgnoresEveryMessage) {
    PanelProbe* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    MyStockInfo* row = panel->Push("2330");
    row->quoteSubscriptionId = "sub-2330";
    row->signalTopic = "/topic/cowbear.2330";
    row->signalSubscriptionId = "sub-7";
    panel->SetVisible(false);
    const int32_t ids[] = {kMsgDayReset,
                           LumeriStockRegistry::kMsgQuote,
                           LumeriStockStomp::kMsgError,
                           FinancialDrexoStomp::kMsgError,
                           GameCenter::kMsgTarvikToken,
                           GameCenter::kMsgTarvikMatch0905};
    for (int32_t id : ids) {
        SCOPED_TRACE(id);
        UIMessage message;
        message.id = id;
        message.text = std::make_shared<const std::string>("sub-2330");
        bool handled = false;
        panel->OnMessage(message, &handled);
        EXPECT_FALSE(handled);
        EXPECT_EQ(row->quoteSubscriptionId, "sub-2330");
        EXPECT_EQ(row->signalSubscriptionId, "sub-7");
        EXPECT_FALSE(panel->GetPendingAsks().tarvikMatches);
        EXPECT_FLOAT_EQ(panel->GetCountdowns().filter, 0.0f);
    }
    // Shown, the daily reset does reach it.
    panel->SetVisible(true);
    Send(*panel, kMsgDayReset, 0);
    EXPECT_TRUE(row->signalSubscriptionId.empty());
}

// A quote reaches the rows that watch its symbol and hold its subscription, and no other row.
TEST_F(ViewStockUITest, AQuoteReachesOnlyTheRowsWatchingItsSymbol) {
    PanelProbe* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    LumeriStockRegistry& registry = LumeriStockRegistry::Instance();
    auto watching = [&](const char* stockNo, bool subscribed) {
        MyStockInfo* row = panel->Push(stockNo);
        if (subscribed)
            row->quoteSubscriptionId = std::string("sub-") + stockNo;
        row->quoteWatch.Watch(stockNo);
        row->listSellBuyCountdown = 7.0f;
        return row;
    };
    MyStockInfo* tsmc = watching("2330", true);
    MyStockInfo* other = watching("2317", true);
    MyStockInfo* unsubscribed = watching("2303", false);
    registry.HandleMessage("sub-9999", "/topic/quote.9999", "{}");
    panel->Update(0.0f);
    EXPECT_FLOAT_EQ(panel->GetCountdowns().filter, 0.0f);
    registry.HandleMessage("sub-2330", "/topic/quote.2330", "{}");
    registry.HandleMessage("sub-2303", "/topic/quote.2303", "{}");
    panel->Update(0.0f);
    EXPECT_FLOAT_EQ(panel->GetCountdowns().filter, 0.5f);
    EXPECT_FLOAT_EQ(tsmc->listSellBuyCountdown, 0.1f);
    EXPECT_TRUE(tsmc->quotePending || tsmc->quoteUpdated);
    EXPECT_FLOAT_EQ(other->listSellBuyCountdown, 7.0f);
    EXPECT_FALSE(other->quotePending || other->quoteUpdated);
    EXPECT_FLOAT_EQ(unsubscribed->listSellBuyCountdown, 7.0f);
    EXPECT_FALSE(unsubscribed->quotePending || unsubscribed->quoteUpdated);
    // Each quote is taken once.
    tsmc->listSellBuyCountdown = 7.0f;
    panel->Update(0.0f);
    EXPECT_FLOAT_EQ(tsmc->listSellBuyCountdown, 7.0f);
    LumeriStockRegistry::Instance().Clear();
}

// A row that leaves the list takes its watch along: the registry keeps no handle of it, and a later quote
// of its stock reaches nothing (the sanitizer sees any use of the gone row).
TEST_F(ViewStockUITest, ARowThatGoesLeavesNoWatchBehind) {
    PanelProbe* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    LumeriStockRegistry& registry = LumeriStockRegistry::Instance();
    panel->SetStockList({"2330", "2303"});
    panel->Update(0.0f);
    EXPECT_EQ(registry.WatchCount("2330"), 1u);
    EXPECT_EQ(registry.WatchCount("2303"), 1u);
    panel->SetStockList({"2317"});
    panel->Update(0.0f);
    EXPECT_EQ(registry.WatchCount("2330"), 0u);
    EXPECT_EQ(registry.WatchCount("2303"), 0u);
    EXPECT_EQ(registry.WatchCount("2317"), 1u);
    registry.HandleMessage("sub-2330", "/topic/quote.2330", "{}");
    panel->Update(0.0f);
    EXPECT_FLOAT_EQ(panel->GetCountdowns().filter, 0.0f);
    panel->Close();
    screens.manager->Update(0.0f);
    EXPECT_EQ(registry.WatchCount("2317"), 0u);
    registry.Clear();
}

// Quotes arrive many times a second per row. The window shows them on its live beat only: a burst of quotes
// within a tenth of a second is drawn once, from the last values, and a page without quotes draws nothing.
TEST_F(ViewStockUITest, QuotesWithinOneLiveBeatAreDrawnOnceFromTheLastValues) {
    PanelProbe* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    const std::vector<std::string> stocks = {"2330", "2303", "2454"};
    const auto setPrice = [](const std::string& stockNo, int price) {
        RefPtr<LumeriStock> live = LumeriStockRegistry::Instance().GetOrCreate(stockNo);
        RefMutexLock lock(LumeriStockRegistry::Instance().Mutex());
        live->match = std::to_string(price) + ".00,1,100," + std::to_string(price) + ".00,20261130103000,0,0";
        live->bullBearRefPx = "200,50,100";
        live->exchange = "TWSE";
    };
    for (const std::string& stockNo : stocks) {
        MyStockInfo* row = panel->Push(stockNo);
        row->quoteSubscriptionId = "sub-" + stockNo;
        row->quoteWatch.Watch(stockNo);
        setPrice(stockNo, 100);
        row->RefreshQuote();
    }
    panel->LayoutRows();
    UIManager& manager = *screens.manager;
    constexpr float kFrame = 1.0f / 60.0f;
    const auto frame = [&manager] {
        manager.Update(kFrame);
        return manager.FrameDue(kFrame);
    };
    const auto quote = [](const std::string& stockNo) {
        LumeriStockRegistry::Instance().HandleMessage("sub-" + stockNo, "/topic/quote." + stockNo, "{}");
    };
    // Frames until a second has passed without one drawn: the page stands still.
    const auto settle = [&frame] { return testsupport::FramesUntilRest(frame); };
    ASSERT_GE(settle(), 1) << "the rows were drawn first";
    EXPECT_EQ(settle(), 0) << "a quiet page draws nothing";

    for (int burst = 0; burst < 3; ++burst) {
        SCOPED_TRACE(burst);
        // Right after a beat: four frames of quotes for every row, all within a tenth of a second.
        for (int i = 0; i < 12 && !manager.IsLiveBeat(); ++i)
            ASSERT_FALSE(frame());
        ASSERT_TRUE(manager.IsLiveBeat());
        const int first = 101 + burst * 10;
        for (int step = 0; step < 4; ++step) {
            for (const std::string& stockNo : stocks) {
                setPrice(stockNo, first + step);
                quote(stockNo);
            }
            EXPECT_FALSE(frame()) << "step " << step << ": the quotes wait for the beat";
        }
        EXPECT_EQ(settle(), 1) << "one redraw for the burst";
        screens.display.ClearCalls();
        manager.Draw();
        const std::vector<std::string> texts = screens.display.DrawnTexts();
        for (int price = first; price < first + 4; ++price) {
            const std::string shown = std::to_string(price) + ".00";
            const auto count = std::count_if(texts.begin(), texts.end(), [&shown](const std::string& t) {
                return t.rfind(shown, 0) == 0;
            });
            EXPECT_EQ(count, price == first + 3 ? 3 : 0) << shown;
        }
    }
    LumeriStockRegistry::Instance().Clear();
}

// The match chain: each step asked by the reply of the one before, a failed step asked again after 5 s, the
// same reply of another screen moving nothing, and the daily reset running the chain again.
TEST_F(ViewStockUITest, TheTarvikMatchChainAsksEachStepAfterTheOneBefore) {
    PanelProbe* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    panel->SetStockList({"2330", "2303"});
    panel->SubscribeRowTopics();
    panel->Update(0.0f);
    const char* const first = "strategy0905Match";
    const char* const second = "strategyLongShortSymbolMatch";
    const char* const third = "joker/match";
    auto counts = [&] {
        return std::vector<size_t>{connection.Sent(first).size(), connection.Sent(second).size(),
                                   connection.Sent(third).size()};
    };
    EXPECT_EQ(counts(), (std::vector<size_t>{1, 0, 0}));
    EXPECT_FALSE(panel->GetPendingAsks().tarvikMatches);

    struct Step {
        const char* asked;  // the request the step answers
        int32_t message;
        int32_t status;
        float wait;  // seconds of the kept sets' time after the reply
        std::vector<size_t> counts;
    };
    const Step steps[] = {
        {first, GameCenter::kMsgTarvikMatch0905, 0, 0.0f, {1, 1, 0}},
        {second, GameCenter::kMsgTarvikLongShortSymbolMatch, 500, 4.9f, {1, 1, 0}},
        {second, 0, 0, 0.2f, {1, 2, 0}},  // the retry delay ran out
        {second, GameCenter::kMsgTarvikLongShortSymbolMatch, 0, 0.0f, {1, 2, 1}},
        {third, GameCenter::kMsgTarvikJokerMatch, 0, 120.0f, {1, 2, 1}},  // out of the session: no refresh
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.asked) + " " + std::to_string(step.status));
        if (step.message != 0)
            connection.Answer(step.asked, step.message, step.status);
        center.UpdateKeptSets(step.wait);
        EXPECT_EQ(counts(), step.counts);
    }

    // Another screen's reply to the same request does not move the chain.
    Send(*panel, kMsgDayReset, 0);
    ASSERT_EQ(counts(), (std::vector<size_t>{2, 2, 1}));
    RefPtr<HTTPRequest> other =
        GameCenter::NewRequest("https://127.0.0.1/tarvik", HTTPRequest::kMethodPost, "OtherScreen");
    GameCenter::PostReply(other.Get(), GameCenter::kMsgTarvikMatch0905, 0);
    EXPECT_EQ(counts(), (std::vector<size_t>{2, 2, 1}));
    EXPECT_TRUE(center.Keeper().AwaitsReply(panel->GetKeptRequests().tarvik0905));
    connection.Answer(first, GameCenter::kMsgTarvikMatch0905, 0);
    EXPECT_EQ(counts(), (std::vector<size_t>{2, 3, 1}));
}

TEST_F(ViewStockUITest, ReplyOperationsApplyTheDataCentreRecords) {
    PanelProbe* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    MyStockInfo* row = panel->Push("2330");
    row->signalReceived = true;
    MyStockInfo* other = panel->Push("2303");
    auto mark = MakeRef<GameCenter::HighLow>();
    mark->key = "2330";
    mark->high = 600;
    mark->low = 500;
    center.marrowinHighLowMatchList.Add(mark);
    center.jokerMatchQueue = {{"2330", 907, false}, {"2330", 909, true}, {"2303", 911, true}};
    center.match0905Queue = {{"2330", 902, true}, {"2303", 901, true}};
    center.longShortSymbolMatchQueue = {{"2303", "101,904,905"}};
    panel->ApplyHighLowMatches();
    panel->ApplyTarvikJokerMatches();
    panel->ApplyTarvik0905Matches();
    panel->ApplyTarvikLongShortMatches();
    EXPECT_FLOAT_EQ(row->highMark, 600);
    EXPECT_FLOAT_EQ(row->lowMark, 500);
    EXPECT_FLOAT_EQ(other->highMark, 9999);
    EXPECT_EQ(row->signal907Kind, 3);
    EXPECT_EQ(other->signal907Kind, 0);
    EXPECT_EQ(row->signal901Side, 2);
    EXPECT_EQ(other->signal901Side, 0);  // no signal received yet
    EXPECT_EQ(other->signal903Side, 2);  // 904 decides in the first pass
}

// ---- Builders ----

TEST_F(ViewStockUITest, AddStockGivesListedStocksOnlyAndReusesTheUniqueRow) {
    PanelProbe* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    MyStockInfo* first = panel->AddStock("2330", 4, true);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->stockName, "N2330");
    EXPECT_EQ(first->rowKey, "2330");
    EXPECT_EQ(panel->AddStock("2330", 9, true), first);
    EXPECT_EQ(first->sortIndex, 4);
    EXPECT_NE(panel->AddStock("2330", 9, false), first);
    EXPECT_EQ(panel->AddStock("9999", 0, true), nullptr);  // in the table, not listed
    EXPECT_EQ(panel->AddStock("0000", 0, true), nullptr);  // not in the table
    EXPECT_EQ(panel->Rows().size(), 2u);
}

TEST_F(ViewStockUITest, RefreshedTableFiguresReachTheRowsBuiltBeforeThem) {
    PanelProbe* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    auto* stock = dynamic_cast<StockPreset*>(StockPreset::Table().FindByName("2317"));
    ASSERT_NE(stock, nullptr);
    stock->EPS = 11.0f;
    stock->PER = 16.4f;
    MyStockInfo* row = panel->AddStock("2317", 0, true);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->epsText.rfind("EPS 11.0", 0), 0u) << row->epsText;

    // The service's valuations replace the packaged table's; a figure it no longer gives goes from the row.
    stock->EPS = 18.2f;
    stock->PER = 0.0f;
    Send(*panel, PageHost::kMsgTablesSaved, 0);
    EXPECT_FLOAT_EQ(row->eps, 18.2f);
    EXPECT_EQ(row->epsText.rfind("EPS 18.2", 0), 0u) << row->epsText;
    EXPECT_FLOAT_EQ(row->per, 0.0f);
    EXPECT_TRUE(row->perText.empty());
}

TEST_F(ViewStockUITest, WatchListSelectsTheFirstRowOrShowsTheNotice) {
    PanelProbe* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    panel->SetStockList({"9999", "2303", "2330", "2303"});
    EXPECT_EQ(Numbers(*panel), (std::vector<std::string>{"2303", "2330"}));
    EXPECT_EQ(frame.picks.back(), "2303|");
    EXPECT_FALSE(panel->C().noDataLabel->visible);
    EXPECT_FALSE(panel->C().filterPanel->visible);
    panel->SetStockList({});
    EXPECT_EQ(frame.picks.back(), "|");
    EXPECT_TRUE(panel->C().noDataLabel->visible);
    EXPECT_EQ(panel->C().noDataLabel->caption, panel->C().noDataLabel->hint);
}

TEST_F(ViewStockUITest, StocksReplyGivesOneSignalRowPerListedStockNewestFirst) {
    PanelProbe* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    const int32_t listTop = panel->C().listPanel->top;
    panel->FillFromDrexoStocksJson(
        R"({"stocks":[{"stockNo":"2330","time":"2024/01/05 09:30","price":"600","pxSpread":"5","pxSpreadRate":"0.84"},)"
        R"({"stockNo":"9999","time":"2024/01/06 09:00"},{"time":"2024/01/06 09:00"}],)"
        R"("data":[{"stockNo":"2303","time":"2024/01/06 10:15","price":"50"}]})");
    EXPECT_EQ(Numbers(*panel), (std::vector<std::string>{"2303", "2330"}));
    const MyStockInfo& row = *panel->Rows()[1];
    EXPECT_EQ(row.signalDate, "2024/01/05");
    EXPECT_EQ(row.signalTime, "09:30");
    EXPECT_FLOAT_EQ(row.signalPrice, 600);
    EXPECT_FLOAT_EQ(row.signalChange, 5);
    EXPECT_FLOAT_EQ(row.signalChangeRate, 0.84f);
    ASSERT_EQ(row.signals.size(), 1u);
    EXPECT_TRUE(row.signals[0].startsDate);
    EXPECT_EQ(panel->Rows()[0]->sortIndex, 0);
    // The list runs over the hidden strip.
    EXPECT_EQ(panel->C().listPanel->height,
              panel->C().filterPanel->top + panel->C().filterPanel->height - listTop);
    EXPECT_FALSE(panel->C().filterPanel->visible);

    panel->FillFromDrexoStocksJson("not json");
    EXPECT_TRUE(panel->Rows().empty());
    EXPECT_TRUE(panel->C().noDataPanel->visible);
}

TEST_F(ViewStockUITest, ScoutTypesGiveTheirCodeGroupAndPeriodText) {
    PanelProbe* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    panel->FillFromScoutJson(R"({"stocks":[{"stockNo":"2330","time":"2024/01/05 09:30","type":"long30"},)"
                             R"({"stockNo":"2330","time":"2024/01/05 10:30","type":"short120"},)"
                             R"({"stockNo":"2303","time":"2024/01/05 11:00","type":"long"},)"
                             R"({"stockNo":"2454","time":"2024/01/05 11:00","type":"x9"},)"
                             R"({"stockNo":"2317","time":"2024/01/04 11:00","type":""}]})");
    std::map<std::string, const MyStockInfo*> byNumber;
    for (const MyStockInfo* row : panel->Rows())
        byNumber[row->stockNo] = row;
    ASSERT_EQ(byNumber.size(), 4u);
    const MyStockInfo& twice = *byNumber["2330"];
    EXPECT_EQ(twice.typeGroup, 2);
    EXPECT_EQ(twice.typeCode, 32);
    ASSERT_EQ(twice.signals.size(), 2u);
    EXPECT_EQ(twice.signals[0].text2, "ss");  // the newer entry goes to the front
    EXPECT_EQ(twice.signals[0].text1, "Short 120m");
    EXPECT_EQ(twice.signals[1].text1, "Long 30m");
    EXPECT_TRUE(twice.signals[0].startsDate);
    EXPECT_FALSE(twice.signals[1].startsDate);
    EXPECT_EQ(byNumber["2303"]->typeCode, 16);
    EXPECT_EQ(byNumber["2303"]->signals[0].text1, "");
    EXPECT_EQ(byNumber["2454"]->typeCode, 0);
    EXPECT_EQ(byNumber["2317"]->signals[0].text2, "");

    // The scout key: bit (group - 1) plus the type code; groups outside 1-31 have none.
    panel->Rows()[0]->typeGroup = 32;
    const int32_t key = (1 << (twice.typeGroup - 1)) + twice.typeCode;
    panel->FlagRowsInSet({key, 1 + 16});
    for (const MyStockInfo* row : panel->Rows()) {
        const bool wanted =
            (row->typeGroup == 2 && row->typeCode == 32) || (row->typeGroup == 1 && row->typeCode == 16);
        EXPECT_EQ(row->shown, wanted) << row->stockNo;
    }
}

TEST_F(ViewStockUITest, PowerAndBrokerRowsGetTheirColumnsAndTexts) {
    PanelProbe* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    panel->FillFromPowerJson(R"({"stocks":[{"stockNo":"2330","power":"3"},{"stockNo":"2303","power":"1"},)"
                             R"({"stockNo":"2454","power":"5"},{"stockNo":"2317"}]})");
    const std::vector<std::vector<int32_t>> columns = {{2551, 2553}, {2553}, {2552, 2553}, {2553}};
    ASSERT_EQ(panel->Rows().size(), columns.size());
    for (size_t i = 0; i < columns.size(); ++i) {
        EXPECT_EQ(panel->Rows()[i]->columnTextIds, columns[i]) << i;
        EXPECT_EQ(panel->Rows()[i]->columnTexts.size(), columns[i].size());
        EXPECT_EQ(panel->Rows()[i]->typeCode, 2);
    }

    panel->FillFromBrokerStocks({{"2330", 999}, {"2303", -1500}, {"2454", 0}, {"9999", 5000}});
    ASSERT_EQ(panel->Rows().size(), 3u);
    EXPECT_EQ(panel->Rows()[0]->brokerColour, StockInfo::kRising);
    EXPECT_EQ(panel->Rows()[0]->brokerText, "Net buy 0 lots");
    EXPECT_EQ(panel->Rows()[1]->brokerColour, StockInfo::kFalling);
    EXPECT_EQ(panel->Rows()[1]->brokerText, "Net sell 1 lots");
    EXPECT_TRUE(panel->Rows()[2]->brokerText.empty());
    // The EPS and PER headers stand over the net the broker's rows write there, and sort nothing under it.
    VCButton* const* headers = panel->GetControlSet().rankButtons;
    EXPECT_EQ(headers[4]->caption, "Net ");
    EXPECT_EQ(headers[5]->caption, "");
    EXPECT_FALSE(headers[4]->pickable);
    EXPECT_FALSE(headers[5]->pickable);

    // The header of the rows' net amount (buy minus sell) names it as the rows do, not as turnover.
    const int32_t language = GetTextLanguage();
    SetTextLanguage(1);
    std::string net;
    GetText(net, 60);
    SetTextLanguage(language);
    EXPECT_EQ(headers[2]->caption, net);

    panel->SetStockList({"2330"});
    EXPECT_EQ(headers[4]->caption, "EPS");
    EXPECT_NE(headers[5]->caption, "");
    EXPECT_TRUE(headers[4]->pickable);
    EXPECT_TRUE(headers[5]->pickable);
}

TEST_F(ViewStockUITest, StrategySignalsGroupByStockAndDropTheCloseStamp) {
    PanelProbe* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    const struct {
        const char* key;
        const char* symbol;
        float price;
    } records[] = {
        {"202401051400002330", "", 600},
        {"202401050930002330", "", 590},
        {"202401041000002330", "", 580},
        {"20240105101500CB23031", "2303", 50},  // a bond key: the record's symbol names the stock
        {"2024010514009999", "", 1},
        {"short", "", 1},
    };
    for (const auto& r : records) {
        auto record = MakeRef<GameCenter::StrategyHistory>();
        record->key = r.key;
        record->symbol = r.symbol;
        record->closePrice = r.price;
        center.strategyHistoryList2.Add(record);
    }
    panel->FillFromStrategyStocks(false, true, 0, -1);
    // The newest signal first: 2303's of the 5th before 2330's of the 4th.
    ASSERT_EQ(Numbers(*panel), (std::vector<std::string>{"2303", "2330"}));
    const MyStockInfo& grouped = *panel->Rows()[1];
    // The walk runs from the newest record; the first one of a stock gives the row its signal.
    EXPECT_EQ(grouped.signalDate, "2024/01/04");
    EXPECT_EQ(grouped.signalTime, "10:00 signal");
    ASSERT_EQ(grouped.signals.size(), 3u);
    EXPECT_EQ(grouped.signals[2].time, "");  // 14:00 is the close, shown without a time
    EXPECT_TRUE(grouped.signals[1].startsDate);
    EXPECT_FALSE(grouped.signals[2].startsDate);
    EXPECT_TRUE(panel->C().filterButtons[4]->visible);
    EXPECT_FALSE(panel->C().filterButtons[5]->visible);

    // Today only, with no strategy stock and no trading day: no day, so an empty list and the notice.
    panel->FillFromStrategyStocks(true, false, 0, -1);
    EXPECT_TRUE(panel->Rows().empty());
    EXPECT_TRUE(panel->C().noDataLabel->visible);
    EXPECT_TRUE(panel->C().filterButtons[5]->visible);
    EXPECT_EQ(panel->C().filterButtons[5]->width, 2 * panel->C().filterButtons[0]->width);
}

TEST_F(ViewStockUITest, TreasureListsMergeOneStocksEntriesByDate) {
    PanelProbe* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    auto add = [](GuardedList<GameCenter::TreasureStock>& list, const char* number, const char* time) {
        auto record = MakeRef<GameCenter::TreasureStock>();
        record->stockNo = number;
        record->time = time;
        record->value3 = 9;
        record->value4 = 7;
        list.Add(record);
    };
    add(center.treasureList120, "2330", "2024/01/05 09:30");
    add(center.treasureList121, "2303", "2024/01/05 10:00");
    add(center.symbolTreasureList, "2330", "2024/01/04 09:00");  // another date: joins the row
    add(center.symbolTreasureList, "2330", "2024/01/05 11:00");  // the row's date: set on the row itself
    add(center.symbolTreasureList, "2454", "2024/01/03 09:00");  // no row yet: a new one
    panel->FillFromTreasure(7);
    ASSERT_EQ(Numbers(*panel), (std::vector<std::string>{"2330", "2303", "2454"}));
    const MyStockInfo& row = *panel->Rows()[0];
    EXPECT_EQ(row.typeCode, 1);
    EXPECT_EQ(row.signals.size(), 3u);
    EXPECT_EQ(row.signalTime, "11:00");
    EXPECT_EQ(panel->Rows()[1]->typeCode, 2);
    EXPECT_FALSE(panel->C().filterPanel->visible);  // more than two kinds: the list runs over the strip
    EXPECT_EQ(panel->GetScrollPosition(), 0);
}

TEST_F(ViewStockUITest, AIReplyAddsColumnsToExistingRowsWithoutClearing) {
    PanelProbe* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    panel->SetStockList({"2330"});
    panel->FillFromAIReply(5, 2553, {"2330", "2303", "9999"});
    panel->FillFromAIReply(6, 2551, {});
    ASSERT_EQ(Numbers(*panel), (std::vector<std::string>{"2330", "2303"}));
    EXPECT_EQ(panel->Rows()[0]->typeCode, 0);
    EXPECT_EQ(panel->Rows()[1]->typeCode, 5);
    EXPECT_EQ(panel->Rows()[1]->columnTexts, (std::vector<std::string>{"Open change"}));
}

}  // namespace
