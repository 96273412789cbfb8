// The ETF page headless, on a data centre whose requests are queued and answered by the test: the first show
// asks for the ETF list and then the first hot ETF's holdings and compositions, page switches reuse what is
// loaded, a cell clicked again asks afresh, the holdings fold into the pie and tables and take clicks, the
// composition changes, the fund list, replies of status 401 and others, a hidden page and a layout lacking a
// control.
#include "screens/views/EtfPageframeUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "../ScreenHostFixture.h"
#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCObjectList.h"
#include "controls/VCPropertyTable.h"
#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "foundation/EtfPreset.h"
#include "foundation/StockPreset.h"
#include "foundation/StringPreset.h"
#include "net/HTTPConnection.h"
#include "net/HTTPRequest.h"
#include "screens/Screens.h"
#include "screens/lists/ViewStockUI.h"
#include "ui/ScreenKit.h"
#include "ui/TextIds.h"
#include "ui/UIManager.h"

namespace {

constexpr const char* kEtfStockTable =
    "id\ttype\tStockNo\tName\tClass\tClassifyCode\tClassification\tNumberOfShares\tIsListed\n"
    "1\t2\t2330\tTSMC\tTWSE\t2401\tFoundry\t100\t1\n"
    "2\t2\t2317\tHonHai\tTWSE\t2401\tFoundry\t100\t1\n"
    "3\t2\t2454\tMediaTek\tTWSE\t2401\tFoundry\t100\t1\n";

// Keeps every request it is handed; the test answers them as their readers would.
class EtfConnection : public HTTPConnection {
public:
    bool Send(HTTPRequest* request) override {
        if (request)
            sent.push_back(request);
        return HTTPConnection::Send(request);
    }
    int Count(const std::string& fragment) const {
        int n = 0;
        for (const HTTPRequest* request : sent)
            n += request->url.find(fragment) != std::string::npos ? 1 : 0;
        return n;
    }
    HTTPRequest* Last(const std::string& fragment) const {
        for (auto it = sent.rbegin(); it != sent.rend(); ++it)
            if ((*it)->url.find(fragment) != std::string::npos)
                return *it;
        return nullptr;
    }
    std::vector<HTTPRequest*> sent;
};

// The main frame recording the stocks a page opens.
class OpeningHost : public screenhost::RecordingPageHost {
public:
    bool ShowStockInPageframe(const std::string& stockNo) override {
        opened.push_back(stockNo);
        return true;
    }
    std::vector<std::string> opened;
};

class EtfPageframeUITest : public ::testing::Test, public screenhost::ScreenHostFixture {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(screenhost::LoadDefaultStrings()); }
    EtfPageframeUITest() {
        SetPageHost(&openingHost);
        WriteMediaLayouts(
            {"etfpageframeui.xml", "viewstockui.xml", "analyserealtimechartui.xml", "messageboxui.xml"});
        RegisterScreens();
        WriteLayout("stock.txt", kEtfStockTable);
        StockPreset::Table().SetNameColumn(2);
        EXPECT_TRUE(StockPreset::LoadFile("stock.txt"));
        center.dataToken = "data-token";
    }
    ~EtfPageframeUITest() override {
        StockPreset::Table().Clear();
        SetPageHost(&host);
    }

    EtfPageframeUI* Open() {
        auto* frame = new EtfPageframeUI();  // its manager deletes it once it closes
        if (!frame->Open(false))
            return nullptr;
        frame->SetVisible(true);
        manager->Update(0.0f);
        return frame;
    }
    // Whether the page's error box shows (or waits to show).
    static bool ErrorShown(EtfPageframeUI& frame) {
        UI* box = frame.GetBindings().messageBox;
        return (box && box->IsVisible()) || !frame.GetPendingMessageBoxes().empty();
    }
    void Frame(float dt) {
        manager->Update(dt);
        center.UpdateKeptSets(dt);
    }
    // Answers the last request whose address holds `fragment` with `status`, after `fill` put the data in place.
    void Answer(const std::string& fragment, int32_t message, int32_t status = 0, const std::function<void()>& fill = {}) {
        HTTPRequest* request = connection.Last(fragment);
        ASSERT_NE(request, nullptr) << fragment;
        if (fill)
            fill();
        GameCenter::PostReply(request, message, status);
        manager->Update(0.0f);
    }
    void FillEtfList() {
        const struct {
            const char* id;
            const char* name;
            bool hot, captain;
        } etfs[] = {{"0050", "Taiwan50", true, false}, {"00632R", "Inverse", false, true}, {"0056", "Dividend", true, false}};
        center.etfList.Clear();
        for (const auto& e : etfs) {
            auto record = MakeRef<GameCenter::EtfStock>();
            record->etf_id = e.id;
            record->etf_name = e.name;
            record->is_hot = e.hot;
            record->is_captain_choose = e.captain;
            center.etfList.Add(record);
        }
    }
    // The holdings of (industry, weight): A 30, B 20, A 10, none 40, under the ETF's name.
    void FillHoldings(const std::string& code) {
        center.etfShareHoldingList.Clear();
        const struct {
            const char* stock;
            const char* industry;
            float weight;
        } rows[] = {{"2330", "A", 30}, {"2317", "B", 20}, {"2454", "A", 10}, {"2881", "", 40}};
        for (const auto& r : rows) {
            auto row = MakeRef<GameCenter::ETF_ShareHolding>();
            row->text3 = r.stock;
            row->text4 = std::string("name ") + r.stock;
            row->text5 = r.industry;
            row->figure1 = r.weight * 2;
            row->figure2 = r.weight;
            center.etfShareHoldingList.Add(row);
        }
        center.etfShareHoldingList.name = code;
    }
    void FillEquity(const std::vector<std::pair<std::string, std::vector<std::string>>>& records,
                    const std::string& code = "0050") {
        center.etfEquityList.Clear();
        center.etfEquityList.name = code;
        for (const auto& [sort, stocks] : records) {
            auto record = MakeRef<GameCenter::EtfEquity>();
            record->sort = sort;
            for (const std::string& no : stocks) {
                auto stock = MakeRef<GameCenter::Stock>();
                stock->stockNo = no;
                record->stocks.Add(stock);
            }
            center.etfEquityList.Add(record);
        }
    }
    // A press and a release in the middle of cell `index` of the page's grid.
    static void ClickCell(EtfPageframeUI& frame, VisualComponent* panel, size_t down, size_t up) {
        VCButton* cell = frame.GetCellTemplate();
        auto at = [&](size_t index) {
            VCEventArgs args;
            args.x = cell->left - panel->left + static_cast<int32_t>(index % 3) * cell->width + cell->width / 2;
            args.y = static_cast<int32_t>(index / 3) * cell->height + cell->height / 2;
            return args;
        };
        frame.OnEtfCellDown(panel, at(down));
        frame.OnEtfCellUp(panel, at(up));
    }
    static void Press(EtfPageframeUI& frame, VCButton* button) { frame.OnFuncButton(button, VCEventArgs{}); }

    OpeningHost openingHost;
    EtfConnection connection;
    GameCenter center{&connection};
};

TEST_F(EtfPageframeUITest, FirstShowAsksTheListThenTheFirstHotEtfsHoldingsAndCompositions) {
    EtfPageframeUI* frame = Open();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetPage(), EtfPageframeUI::kHotPage);
    EXPECT_EQ(connection.Count("api/sc/etf"), 1);
    EXPECT_TRUE(frame->GetCells().empty());

    Answer("api/sc/etf", GameCenter::kMsgEtfList, 0, [&] { FillEtfList(); });
    ASSERT_EQ(frame->GetCells().size(), 2u);  // the hot ones, in list order
    EXPECT_EQ(frame->GetCells()[0].code, "0050");
    EXPECT_EQ(frame->GetCells()[1].code, "0056");
    EXPECT_TRUE(frame->GetCells()[0].selected);
    EXPECT_EQ(frame->GetCurrentCode(), "0050");
    EXPECT_EQ(frame->GetTopLabel()->caption, "0050 Taiwan50");
    EXPECT_FALSE(frame->GetNoDataLabel()->visible);

    // The holdings and the compositions go out 0.01 s later, not at once.
    Frame(0.005f);
    EXPECT_EQ(connection.Count("BU1-10010a/0050/1"), 0);
    Frame(0.006f);
    EXPECT_EQ(connection.Count("BU1-10010a/0050/1"), 1);
    EXPECT_EQ(connection.Count("api/sc/etf/equity/0050"), 1);
    for (int i = 0; i < 10; ++i)
        Frame(0.1f);
    EXPECT_EQ(connection.Count("BU1-10010a/0050/1"), 1);  // a countdown that ran out is not armed again

    // Page 3 builds from the loaded list without asking and asks for its first ETF's data afresh.
    Press(*frame, frame->GetFuncButton(3));
    EXPECT_EQ(connection.Count("api/sc/etf") - connection.Count("api/sc/etf/equity"), 1);
    ASSERT_EQ(frame->GetCells().size(), 1u);
    EXPECT_EQ(frame->GetCurrentCode(), "00632R");
    EXPECT_TRUE(frame->GetFuncButton(3)->down);
    EXPECT_FALSE(frame->GetFuncButton(0)->down);
    Frame(0.02f);
    EXPECT_EQ(connection.Count("BU1-10010a/00632R/1"), 1);
    EXPECT_EQ(connection.Count("equity/00632R"), 1);

    // Clicking the selected cell again drops what is loaded, so both are asked again.
    Answer("BU1-10010a/00632R", GameCenter::kMsgEtfShareHolding, 0, [&] { FillHoldings("00632R"); });
    EXPECT_EQ(frame->GetRows().size(), 4u);
    ClickCell(*frame, frame->GetCellPanel(), 0, 0);
    EXPECT_EQ(center.etfShareHoldingList.Size(), 0u);
    Frame(0.02f);
    EXPECT_EQ(connection.Count("BU1-10010a/00632R/1"), 2);
    EXPECT_EQ(connection.Count("equity/00632R"), 2);
}

// The strategy page's list area is an opaque plate over the holdings column; the cell pages after it show
// their holdings, title and view buttons uncovered.
TEST_F(EtfPageframeUITest, TheCellPagesAfterTheStrategyPageShowTheirHoldingsColumnUncovered) {
    EtfPageframeUI* frame = Open();
    ASSERT_NE(frame, nullptr);
    Answer("api/sc/etf", GameCenter::kMsgEtfList, 0, [&] { FillEtfList(); });
    const VisualComponent* plate = kit::Find(frame, "StockListPanel1");
    ASSERT_NE(plate, nullptr);
    for (const int32_t page : {EtfPageframeUI::kCaptainPage, EtfPageframeUI::kHotPage}) {
        Press(*frame, frame->GetFuncButton(EtfPageframeUI::kStrategyPage));
        EXPECT_TRUE(plate->visible);
        Press(*frame, frame->GetFuncButton(page));
        EXPECT_FALSE(plate->visible) << page;
        for (const char* name : {"EtfPanel", "TitleLabel", "ElementButton0", "ElementButton1"}) {
            const VisualComponent* control = kit::Find(frame, name);
            ASSERT_NE(control, nullptr) << name;
            EXPECT_TRUE(control->visible) << page << " " << name;
        }
    }
}

// The fund-holding page gives the shared stock list at least the width its own layout is drawn for: scaled
// below it the rows' fixed-size texts crowded into each other. The ETFs' table beside it ends where it did.
TEST_F(EtfPageframeUITest, TheFundHoldingPageGivesTheStockListItsDesignWidth) {
    EtfPageframeUI* frame = Open();
    ASSERT_NE(frame, nullptr);
    Press(*frame, frame->GetFuncButton(EtfPageframeUI::kFundHoldingPage));
    Frame(0.02f);
    ViewStockUI* list = frame->GetStockPanel();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->IsVisible());
    const VisualComponent* area = kit::Find(frame, "StockListPanel");
    const VisualComponent* funds = frame->GetFundsListBox();
    const VisualComponent* bg = kit::Find(frame, "BgPanel");
    ASSERT_TRUE(area && funds && bg);
    // The list layout's design width (its BgPanel's hint), at the page's scale of the 1920-wide design.
    const VisualComponent* listBg = kit::Find(list, "BgPanel");
    ASSERT_NE(listBg, nullptr);
    const int32_t designWidth = std::atoi(listBg->hint.c_str());
    ASSERT_GT(designWidth, 0);
    EXPECT_GE(int64_t{area->width} * 1920, int64_t{designWidth} * bg->width) << area->width;
    EXPECT_LE(area->left + area->width, funds->left);
    EXPECT_LE(funds->left + funds->width, kit::Find(frame, "BgBasePanel")->left);
}

TEST_F(EtfPageframeUITest, TheShownAnalysisPanelEndsAtTheBasePanelsRightEdge) {
    // The panel's layout is drawn for the watch-list page's wider base panel; it shrinks as a whole here
    // rather than running past the window's right edge.
    EtfPageframeUI* frame = Open();
    ASSERT_NE(frame, nullptr);
    Answer("api/sc/etf", GameCenter::kMsgEtfList, 0, [&] { FillEtfList(); });
    Frame(0.02f);
    frame->FitToMainFrame();
    ASSERT_EQ(frame->GetShownPanelClass(), "AnalyseRealtimeChartUI");
    CustomUI* panel = frame->FindAnalysisPanel("AnalyseRealtimeChartUI");
    ASSERT_NE(panel, nullptr);
    const VisualComponent* base = kit::Find(frame, "BgBasePanel");
    ASSERT_NE(base, nullptr);
    int32_t x = 0, y = 0;
    panel->GetHomePosition(x, y);
    EXPECT_EQ(x, base->left);
    int32_t widest = 0;
    VCObjectList* controls = panel->GetControls();
    for (int32_t k = 0; k < controls->GetObjectCount(); ++k) {
        const VisualComponent* control = controls->GetObject(k)->GetComponent();
        if (control && control->visible)
            widest = std::max(widest, control->left + control->width);
    }
    // The controls stand where the panel is placed.
    EXPECT_GT(widest, x + base->width * 9 / 10);
    EXPECT_LE(widest, x + base->width + 1);
}

TEST_F(EtfPageframeUITest, CellsAreChosenOnlyByAPressAndReleaseOnTheSameCell) {
    FillEtfList();
    EtfPageframeUI* frame = Open();
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->GetCells().size(), 2u);
    EXPECT_EQ(connection.Count("api/sc/etf"), 0);  // the list was loaded already
    ClickCell(*frame, frame->GetCellPanel(), 0, 1);
    EXPECT_EQ(frame->GetCurrentCode(), "0050");
    ClickCell(*frame, frame->GetCellPanel(), 1, 1);
    EXPECT_EQ(frame->GetCurrentCode(), "0056");
    EXPECT_FALSE(frame->GetCells()[0].selected);
    EXPECT_TRUE(frame->GetCells()[1].selected);
    EXPECT_EQ(frame->GetTopLabel()->caption, "0056 Dividend");

    // The grid's range: rows of cells past the panel.
    const int32_t h = frame->GetCellTemplate()->height;
    const int32_t panel = frame->GetCellPanel()->height;
    EXPECT_EQ(frame->GetGridScrollBar()->max, std::max(0, h - panel));
}

TEST_F(EtfPageframeUITest, HoldingsFoldIntoThePieAndTheTablesAndTakeClicks) {
    FillEtfList();
    EtfPageframeUI* frame = Open();
    ASSERT_NE(frame, nullptr);
    Press(*frame, frame->GetFuncButton(3));
    Frame(0.02f);
    Answer("BU1-10010a/00632R", GameCenter::kMsgEtfShareHolding, 0, [&] { FillHoldings("00632R"); });
    ASSERT_EQ(frame->GetSlices().size(), 2u);
    EXPECT_EQ(frame->GetSlices()[0].name, "A");
    EXPECT_FLOAT_EQ(frame->GetSlices()[0].share, 0.4f);
    EXPECT_EQ(frame->GetSlices()[1].name, "B");
    ASSERT_EQ(frame->GetRows().size(), 4u);
    EXPECT_FALSE(frame->GetNoIndustryLabel()->visible);
    // Another ETF's holdings (another screen's request refilled the list) change nothing.
    FillHoldings("0050");
    frame->RebuildHoldings();
    EXPECT_EQ(frame->GetRows().size(), 4u);
    EXPECT_EQ(frame->GetSlices().size(), 2u);
    // Weight, largest first.
    EXPECT_EQ(frame->GetRows()[0].code, "2881");
    EXPECT_EQ(frame->GetHoldingsScrollBar()->max, frame->GetHoldingsRange());
    EXPECT_EQ(frame->GetHoldingsScrollBar()->position, 0);

    const etf::HoldingsLayout layout = frame->GetHoldingsLayout();
    EXPECT_EQ(layout.slices, 2);
    EXPECT_GT(layout.rowHeight, 0);
    VCEventArgs click;
    click.y = static_cast<int32_t>(layout.CompanyHeaderTop() + layout.companyHeaderHeight) + layout.rowHeight * 5 / 2;
    frame->OnHoldingsPanelDown(frame->GetHoldingsPanel(), click);
    ASSERT_EQ(openingHost.opened.size(), 1u);
    EXPECT_EQ(openingHost.opened[0], frame->GetRows()[2].code);
    // On the line between two rows nothing opens.
    click.y = static_cast<int32_t>(layout.CompanyHeaderTop() + layout.companyHeaderHeight) + layout.rowHeight;
    frame->OnHoldingsPanelDown(frame->GetHoldingsPanel(), click);
    EXPECT_EQ(openingHost.opened.size(), 1u);

    // Header clicks: the weight column again flips the order, the value column starts descending, the name
    // column changes nothing.
    const std::vector<int32_t>& widths = frame->GetCompanyHeader()->columnWidths;
    ASSERT_GE(widths.size(), 4u);
    auto header = [&](int32_t column) {
        VCEventArgs args;
        args.y = static_cast<int32_t>(layout.CompanyHeaderTop()) + 1;
        args.x = 0;
        for (int32_t k = 0; k < column; ++k)
            args.x += widths[static_cast<size_t>(k)];
        args.x += widths[static_cast<size_t>(column)] / 2;
        frame->OnHoldingsPanelDown(frame->GetHoldingsPanel(), args);
    };
    header(2);  // weight
    EXPECT_EQ(frame->GetSortColumn(), etf::kSortWeight);
    EXPECT_EQ(frame->GetSortDirection(), etf::kAscending);
    EXPECT_EQ(frame->GetRows()[0].code, "2454");
    header(1);  // value
    EXPECT_EQ(frame->GetSortColumn(), etf::kSortValue);
    EXPECT_EQ(frame->GetSortDirection(), etf::kDescending);
    header(0);  // name
    EXPECT_EQ(frame->GetSortColumn(), etf::kSortValue);
    EXPECT_EQ(frame->GetSortDirection(), etf::kDescending);
}

TEST_F(EtfPageframeUITest, CompositionChangesListTheStocksOnlyInOneOfTwoCompositions) {
    FillEtfList();
    EtfPageframeUI* frame = Open();
    ASSERT_NE(frame, nullptr);
    frame->OnElementButton(frame->GetElementButton(1), VCEventArgs{});
    EXPECT_TRUE(frame->GetChangeListBox()->visible);
    Frame(0.02f);
    ASSERT_EQ(connection.Count("equity/0050"), 1);

    // One composition: nothing changed, and the page says so.
    Answer("equity/0050", GameCenter::kMsgEtfEquity, 0, [&] { FillEquity({{"1", {"2330"}}}); });
    EXPECT_TRUE(frame->GetChangeListBox()->items.empty());
    EXPECT_TRUE(frame->GetNoChangeLabel()->visible);

    // Two, in either order: the later (by sort) adds 2454 and drops 2317; 9999 is not in the stock table.
    const std::string added = texts::Of(EtfPageframeUI::kTextAdded);
    const std::string removed = texts::Of(EtfPageframeUI::kTextRemoved);
    ASSERT_FALSE(added.empty());
    for (bool reversed : {false, true}) {
        std::vector<std::pair<std::string, std::vector<std::string>>> records = {
            {"1", {"2330", "2317"}}, {"2", {"2330", "2454", "9999"}}};
        if (reversed)
            std::swap(records[0], records[1]);
        FillEquity(records);
        frame->RebuildChangeList();
        EXPECT_EQ(frame->GetChangeListBox()->items,
                  (std::vector<std::string>{"MediaTek 2454", added, "HonHai 2317", removed}))
            << (reversed ? "reversed" : "in order");
        EXPECT_FALSE(frame->GetNoChangeLabel()->visible);
    }
    frame->GetChangeListBox()->rowIndex = 1;
    frame->OnChangeListDown(frame->GetChangeListBox(), VCEventArgs{});
    EXPECT_EQ(openingHost.opened, std::vector<std::string>{"2317"});
}

TEST_F(EtfPageframeUITest, ALateCompositionReplyForTheEtfShownBeforeIsNotTakenForTheCurrentOnes) {
    FillEtfList();
    EtfPageframeUI* frame = Open();
    ASSERT_NE(frame, nullptr);
    frame->OnElementButton(frame->GetElementButton(1), VCEventArgs{});
    Frame(0.02f);
    ASSERT_EQ(connection.Count("equity/0050"), 1);
    ClickCell(*frame, frame->GetCellPanel(), 1, 1);
    ASSERT_EQ(frame->GetCurrentCode(), "0056");

    // 0050's two compositions land after the page moved on: neither a change list nor "no change" for 0056.
    FillEquity({{"1", {"2330", "2317"}}, {"2", {"2330", "2454"}}}, "0050");
    frame->RebuildChangeList();
    EXPECT_TRUE(frame->GetChangeListBox()->items.empty());
    EXPECT_FALSE(frame->GetNoChangeLabel()->visible);
    Frame(0.02f);
    EXPECT_EQ(connection.Count("equity/0056"), 1);  // 0056's own are still asked for

    FillEquity({{"1", {"2330"}}}, "0056");
    frame->RebuildChangeList();
    EXPECT_TRUE(frame->GetNoChangeLabel()->visible);
}

TEST_F(EtfPageframeUITest, TheFundPageAsksForTheHoldersOfTheSelectedStockAndCountsTheKnownEtfs) {
    EtfPreset::Table().Clear();
    auto* known = new EtfPreset();
    known->StockNo = "0050";
    known->Name = "Taiwan50";
    known->Annual = 12.5f;
    EtfPreset::Table().Add(known);
    center.strategy10030bList.Clear();
    for (const char* no : {"2330", "2317"}) {
        auto stock = MakeRef<GameCenter::Stock>();
        stock->stockNo = no;
        center.strategy10030bList.Add(stock);
    }
    EtfPageframeUI* frame = Open();
    ASSERT_NE(frame, nullptr);
    Press(*frame, frame->GetFuncButton(1));
    EXPECT_EQ(connection.Count("NYRELS-10030b"), 0);
    EXPECT_TRUE(frame->GetFundsListBox()->visible);
    frame->SelectStock("2317", "");
    Frame(0.02f);
    ASSERT_EQ(connection.Count("BU1-10032a/2317/1"), 1);
    Answer("BU1-10032a/2317", GameCenter::kMsgStockFundHoldings, 0, [&] {
        center.stockFundHoldingsList.Clear();
        for (const char* name : {"Taiwan50", "NoSuchEtf"}) {
            auto row = MakeRef<GameCenter::StockFundHoldings>();
            row->text2 = name;
            row->figure1 = 1520;
            row->figure3 = 3.1f;
            center.stockFundHoldingsList.Add(row);
        }
        center.stockFundHoldingsList.name = "2317";
    });
    EXPECT_EQ(frame->GetFundsListBox()->items, (std::vector<std::string>{"Taiwan50", "1520", "3.1", "12.5"}));
    EXPECT_EQ(frame->GetTitleLabel()->caption, frame->GetFuncButton(1)->hint + "(1)");
    EtfPreset::Table().Clear();
}

TEST_F(EtfPageframeUITest, A401RenewsTheTokenWithoutAnErrorBoxAndOtherFailuresAreShown) {
    // 500 first: a 401 leaves the token renewing, and nothing is asked until it comes.
    for (const int32_t status : {500, 401}) {
        SCOPED_TRACE(status);
        EtfPageframeUI* frame = Open();
        ASSERT_NE(frame, nullptr);
        const int tokens = connection.Count("auth");
        Answer("api/sc/etf", GameCenter::kMsgEtfList, status);
        EXPECT_EQ(ErrorShown(*frame), status != 401);
        EXPECT_EQ(connection.Count("auth"), tokens + (status == 401 ? 1 : 0));
        EXPECT_TRUE(frame->GetCells().empty());
        frame->Close();
        manager->Update(0.0f);
    }
}

TEST_F(EtfPageframeUITest, AHiddenPageHandlesNoMessageAndDropsItsReplies) {
    EtfPageframeUI* frame = Open();
    ASSERT_NE(frame, nullptr);
    HTTPRequest* asked = connection.Last("api/sc/etf");
    ASSERT_NE(asked, nullptr);
    frame->SetVisible(false);
    FillEtfList();
    GameCenter::PostReply(asked, GameCenter::kMsgEtfList, 0);
    manager->Update(0.0f);
    EXPECT_TRUE(frame->GetCells().empty());
    bool handled = false;
    frame->OnMessage(UIMessage{GameCenter::kMsgEtfList, 0, 0, nullptr, nullptr}, &handled);
    EXPECT_FALSE(handled);
    // Shown again, it reopens its page from what is loaded.
    frame->SetVisible(true);
    EXPECT_EQ(frame->GetCells().size(), 2u);
}

TEST_F(EtfPageframeUITest, ALayoutLackingAControlTheHoldingsUseDoesNotOpen) {
    for (const char* name : {"EtfLabel", "ArrawButton", "FuncButton3"}) {
        std::string xml = testsupport::ReadFileBytes(testsupport::SourcePath("media/ui/etfpageframeui.xml"));
        const std::string tag = std::string("<Name>") + name + "</Name>";
        ASSERT_NE(xml.find(tag), std::string::npos) << name;
        xml.replace(xml.find(tag), tag.size(), "<Name>Renamed</Name>");
        WriteLayout("etfpageframeui.xml", xml);
        auto* frame = new EtfPageframeUI();
        EXPECT_FALSE(frame->Open(false)) << name;
        manager->Update(0.0f);
    }
}

}  // namespace
