// The overview's smaller panels: the market's institutional figures (signs, units, the date), the
// stock-futures rows from the ranking entries with their live prices, order and colours, and the contribution
// lists of the chosen market with their clicks.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "controls/CaptionWatch.h"
#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/html/VCHTMLViewer.h"
#include "foundation/DataNode.h"
#include "foundation/FuturePreset.h"
#include "foundation/JsonDoc.h"
#include "foundation/StringPreset.h"
#include "globalfunc/NumberFormat.h"
#include "net/LumeriFutureStomp.h"
#include "screens/market/OverviewPanelsFixture.h"
#include "screens/stock/FeedSlots.h"
#include "ui/ScreenKit.h"
#include "ui/TextIds.h"
#include "ui/UIMessage.h"

namespace {

constexpr const char* kOverviewFuturesTable =
    "id\ttype\tCode\tName\tStockNo\tStockName\n"
    "1\t4\tCDF\tTSMC futures\t2330\tTSMC\n"
    "2\t4\tDHF\tHonHai futures\t2317\tHonHai\n"
    "3\t4\tQQF\t\t9999\tUnnamed\n";

// The daily record's row: 51 columns, the net figure in 26, margin in 32, financing in 33.
RefPtr<datacenter::CorporateData> DailyRecord(const std::string& date, int net, int margin,
                                              double financing) {
    std::vector<std::string> cells(51, "0");
    cells[0] = date;
    cells[26] = std::to_string(net);
    cells[32] = std::to_string(margin);
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", financing);
    cells[33] = text;
    std::string json = "[";
    for (size_t i = 0; i < cells.size(); ++i)
        json += (i ? ",\"" : "\"") + cells[i] + "\"";
    json += "]";
    DataNode row;
    JsonDoc(&row).Parse(json);
    RefPtr<datacenter::CorporateData> record = MakeRef<datacenter::CorporateData>();
    record->Read(row);
    return record;
}

RefPtr<datacenter::MarketCorporateData> Category(const std::string& code, double value) {
    RefPtr<datacenter::MarketCorporateData> record = MakeRef<datacenter::MarketCorporateData>();
    record->code = code;
    record->figure3 = value;
    return record;
}

class MarketUIFiguresTest : public overviewtest::OverviewPanelsFixture {
protected:
    void SetUp() override {
        WriteLayout("future.txt", kOverviewFuturesTable);
        FuturePreset::Table().SetNameColumn(2);
        ASSERT_TRUE(FuturePreset::LoadFile("future.txt"));
        OverviewPanelsFixture::SetUp();
    }
    void TearDown() override {
        OverviewPanelsFixture::TearDown();
        FuturePreset::Table().Clear();
    }
    static uint32_t ColourOf(const VCLabel* label) { return PackColor(label->font.textColor); }
};

TEST_F(MarketUIFiguresTest, TheMarketFiguresShowTheirSignsUnitsAndDate) {
    center.corporateList2.Add(DailyRecord("20261211", -4321, 0, 12345678));
    center.marketCorporateList.Add(Category("Y9999", -1.5));
    center.marketCorporateList.Add(Category("X9999", 3.0));
    center.marketCorporateList.Add(Category("Z9999", 0.0));
    overview->FillInstitutionalFigures();
    // Net sales keep their minus sign beside their colour.
    EXPECT_EQ(overview->GetCorporateLabel()->caption, "-4321");
    EXPECT_EQ(ColourOf(overview->GetCorporateLabel()), overviewtest::Packed(palette::kFall));
    EXPECT_EQ(overview->GetMarginLabel()->caption, "-");
    EXPECT_EQ(overview->GetFinancingLabel()->caption, "123.46");
    EXPECT_EQ(overview->GetUpdateLabel()->caption, "1211" + overview->GetUpdateLabel()->hint);
    std::string text;
    EXPECT_EQ(overview->GetForeignLabel()->caption, "-" + FormatLargeNumber(text, 2, false, 1500000.0));
    EXPECT_EQ(ColourOf(overview->GetForeignLabel()), overviewtest::Packed(palette::kFall));
    EXPECT_EQ(ColourOf(overview->GetTrustLabel()), overviewtest::Packed(palette::kRise));
    EXPECT_EQ(ColourOf(overview->GetSelfLabel()),
              overviewtest::Packed(palette::kFall));  // 0 counts with the falls
    EXPECT_EQ(overview->GetSumLabel()->caption, FormatLargeNumber(text, 2, false, 1500000.0));
    EXPECT_EQ(ColourOf(overview->GetSumLabel()), overviewtest::Packed(palette::kRise));

    // The market's code of text 3002 is filed with the one-symbol figures under its name; another symbol
    // there is not the market's.
    center.corporateList2.Clear();
    std::string market;
    GetText(market, 3002);
    center.corporateList1.Add(DailyRecord("20261212", 800, 55, 0));
    center.corporateList1.name = "2330";
    overview->FillInstitutionalFigures();
    EXPECT_EQ(overview->GetCorporateLabel()->caption, "-4321");
    center.corporateList1.name = market;
    overview->FillInstitutionalFigures();
    EXPECT_EQ(overview->GetCorporateLabel()->caption, "800");
    EXPECT_EQ(ColourOf(overview->GetCorporateLabel()), overviewtest::Packed(palette::kRise));
    EXPECT_EQ(overview->GetMarginLabel()->caption, "55");
    EXPECT_EQ(overview->GetFinancingLabel()->caption, "-");
    EXPECT_EQ(overview->GetUpdateLabel()->caption, "1212" + overview->GetUpdateLabel()->hint);
}

// Each future's live record in place of the feed.
RefPtr<SubscribedFuture> g_cdf, g_dhf;
RefPtr<SubscribedFuture> FindOverviewFuture(const std::string& topic) {
    if (topic.find("CDF") != std::string::npos)
        return g_cdf;
    if (topic.find("DHF") != std::string::npos)
        return g_dhf;
    return markettest::g_future;
}
RefPtr<SubscribedFuture> FutureRecord(double reference, double price, int volume) {
    RefPtr<SubscribedFuture> record = MakeRef<SubscribedFuture>();
    char text[128];
    std::snprintf(text, sizeof text, "0,0,%.2f", reference);
    record->bullBearRefPx = text;
    std::snprintf(text, sizeof text, "%.2f,%d,0,0,20261130100000,0,0,0,0", price, volume);
    record->match = text;
    return record;
}

TEST_F(MarketUIFiguresTest, FuturesRowsFollowTheRankingAndTheirLiveRecords) {
    kit::IndexSubscribeSlot::Set(&markettest::Subscribe);
    kit::IndexFindSlot::Set(&markettest::FindIndex);
    kit::FutureSubscribeSlot::Set(&markettest::Subscribe);
    kit::FutureFindSlot::Set(&FindOverviewFuture);
    g_cdf = FutureRecord(1000, 1010, 300);
    g_dhf = FutureRecord(200, 190, 900);
    // Entries without a comma or without a preset for the symbol's first three letters give no row; a preset
    // without a name still does.
    center.stockFuturesVolumeRanking = {"2330,CDFL6", "2317", "2454,ZZZL6", "2317,DHFL6", "9999,QQFL6"};
    overview->BuildFuturesRows();
    ASSERT_EQ(overview->GetFuturesRows().size(), 3u);
    EXPECT_EQ(overview->GetFuturesRows()[0].name, "TSMC futures");
    EXPECT_EQ(overview->GetFuturesRows()[0].stockId, "2330");
    EXPECT_EQ(overview->GetFuturesRows()[0].code, "CDF");
    std::string prefix;
    GetText(prefix, 3111);
    EXPECT_EQ(overview->GetFuturesRows()[1].futuresSymbol, prefix + "DHF");
    EXPECT_EQ(overview->GetFuturesRows()[2].stockName, "Unnamed");

    // The frame subscribes the rows and reads their quotes; the rows' first quotes order them at once, the
    // largest volume first, without waiting for the second's ordering.
    overview->Update(0.01f);
    ASSERT_EQ(overview->GetFuturesRows()[0].code, "DHF");
    EXPECT_EQ(overview->GetFuturesRows()[0].volume, 900);
    EXPECT_EQ(overview->GetFuturesRows()[1].subscriptionId, "sub " + prefix + "CDF");
    EXPECT_DOUBLE_EQ(overview->GetFuturesRows()[1].referencePrice, 1000.0);
    EXPECT_FLOAT_EQ(overview->GetFuturesRows()[1].changePercent, 1.0f);
    // Without a record the row is not quoted: its figures are not known.
    EXPECT_EQ(overview->GetFuturesRows()[2].volume, 0);
    EXPECT_FALSE(overview->GetFuturesRows()[2].quoted);

    // The second's ordering keeps the largest volume first and refills the list, four items a row.
    overview->Update(1.0f);
    EXPECT_EQ(overview->GetFuturesRows()[0].code, "DHF");
    VCListBox* list = overview->GetFutureListBox();
    ASSERT_EQ(list->items.size(), 12u);
    EXPECT_EQ(list->items[0], "HonHai futures");
    EXPECT_EQ(list->items[1], "900");
    EXPECT_EQ(list->items[2], "190.0");
    EXPECT_EQ(list->items[3], "-10.0(-5.0%)");
    EXPECT_EQ(list->items[7], "10.0(1.0%)");
    EXPECT_EQ(list->GetColumnCount(), 4);
    // The row not quoted shows blank figures and the loading text, drawn as a label the frame's loading
    // watch sees, where zeros would pass for its price.
    const std::string loading = texts::Of(texts::kLoading);
    EXPECT_EQ(std::vector<std::string>(list->items.begin() + 9, list->items.end()),
              (std::vector<std::string>{"", "", loading}));
    CaptionWatch watch;
    watch.Begin(loading);
    CaptionWatch::SetCurrent(&watch);
    list->Draw();
    CaptionWatch::SetCurrent(nullptr);
    EXPECT_FALSE(watch.GetDrawn().empty());

    // A live change of one row's id reaches that row only, and the list is redrawn 0.1 s later.
    g_cdf = FutureRecord(1000, 1050, 1500);
    UIMessage quote;
    quote.id = LumeriFutureStomp::kMsgQuote;
    quote.text = std::make_shared<const std::string>(overview->GetFuturesRows()[1].subscriptionId);
    bool handled = false;
    overview->OnMessage(quote, &handled);
    EXPECT_EQ(overview->GetFuturesRows()[1].volume, 1500);
    EXPECT_EQ(overview->GetFuturesRows()[0].volume, 900);
    EXPECT_FLOAT_EQ(overview->GetFuturesRedrawCountdown(), 0.1f);

    // The futures feed's error empties every row's id; the next frame subscribes again.
    UIMessage error;
    error.id = LumeriFutureStomp::kMsgError;
    overview->OnMessage(error, &handled);
    for (const FuturesRow& row : overview->GetFuturesRows())
        EXPECT_TRUE(row.subscriptionId.empty());
    overview->Update(0.01f);
    EXPECT_FALSE(overview->GetFuturesRows()[2].subscriptionId.empty());
    g_cdf = g_dhf = RefPtr<SubscribedFuture>();
}

TEST_F(MarketUIFiguresTest, QuotesStreamingFasterThanTheRedrawStillRefillTheListWithinItsDelay) {
    kit::IndexSubscribeSlot::Set(&markettest::Subscribe);
    kit::IndexFindSlot::Set(&markettest::FindIndex);
    kit::FutureSubscribeSlot::Set(&markettest::Subscribe);
    kit::FutureFindSlot::Set(&FindOverviewFuture);
    g_cdf = FutureRecord(1000, 1000, 100);
    center.stockFuturesVolumeRanking = {"2330,CDFL6"};
    overview->BuildFuturesRows();
    overview->Update(0.01f);  // subscribes the row
    ASSERT_FALSE(overview->GetFuturesRows()[0].subscriptionId.empty());
    overview->Update(0.2f);  // the first ordering fills the list; the next is a second away
    ASSERT_EQ(overview->GetFutureListBox()->items.at(2), "1000.0");
    // A quote every 0.06 s, each a new price: the first arms the refill and the others do not put it off, so
    // the list shows a live price 0.1 s after the first.
    UIMessage quote;
    quote.id = LumeriFutureStomp::kMsgQuote;
    quote.text = std::make_shared<const std::string>(overview->GetFuturesRows()[0].subscriptionId);
    bool handled = false;
    for (int32_t price : {1010, 1020, 1030}) {
        g_cdf = FutureRecord(1000, price, 100);
        overview->OnMessage(quote, &handled);
        overview->Update(0.06f);
    }
    VCListBox* list = overview->GetFutureListBox();
    ASSERT_EQ(list->items.size(), 4u);
    EXPECT_EQ(list->items[2], "1020.0");  // refilled at 0.12 s, from the second quote
    g_cdf = RefPtr<SubscribedFuture>();
}

TEST_F(MarketUIFiguresTest, TheChangeColourComesFromTheChangeText) {
    struct Case {
        const char* text;
        const palette::Colour* colour;
    };
    for (const Case& c : {Case{"0.00(0.00%)", &palette::kFlat}, Case{"0.0(0.0%)", &palette::kFlat},
                          Case{"-1.5(-0.3%)", &palette::kFall}, Case{"2.0(0.1%)", &palette::kRise},
                          Case{"0.05(0.01%)", &palette::kRise}, Case{"", &palette::kFlat}}) {
        SCOPED_TRACE(c.text);
        const float* colour = MarketUI::ChangeTextColour(c.text);
        for (int k = 0; k < 4; ++k)
            EXPECT_FLOAT_EQ(colour[k], c.colour->rgba[k]);
    }
}

TEST_F(MarketUIFiguresTest, TheContributionListsOfTheChosenMarketAreDrawnAndClicked) {
    overview->SetContributionLists(
        IndexChartScreen::kTse,
        {{"2330", "TSMC", "+12.5"}, {"2317", "HonHai", "+3.1"}, {"2454", "MediaTek", "+1.0"}},
        {{"2303", "UMC", "-2.0"}});
    overview->SetContributionLists(IndexChartScreen::kTwo, {{"6488", "GlobalWafers", "+0.8"}}, {});
    // The listed market is chosen at first.
    EXPECT_TRUE(overview->GetContribButton(0)->down);
    VisualComponent* panel = overview->GetItemListPanel();
    Paint(panel);
    for (const char* text : {"TSMC 2330", "+12.5", "3", "UMC 2303", "-2.0"})
        EXPECT_TRUE(Drew(text)) << text;
    EXPECT_FALSE(Drew("4"));
    EXPECT_FALSE(Drew("GlobalWafers 6488"));

    const int32_t h = panel->height / MarketUI::kContributionRows;
    const int32_t right = panel->width / 2 + 5;
    struct Case {
        int32_t x, y;
        const char* stock;
    };
    const Case cases[] = {
        {5, 2, "2330"},     {5, 2 * h + 2, "2454"},  {5, 3 * h + 2, nullptr},  // no fourth
        {right, 2, "2303"}, {right, h + 2, nullptr}, {panel->width + 1, 2, nullptr}, {5, 5 * h + 1, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        panelHost.calls.clear();
        Press(panel, c.x, c.y);
        if (c.stock)
            EXPECT_EQ(panelHost.calls, std::vector<std::string>{std::string("stock ") + c.stock});
        else
            EXPECT_TRUE(panelHost.calls.empty());
    }

    // The other market: its lists, the button down and the first up.
    overview->GetContribButton(1)->CallHandler(kHandlerClick, VCEventArgs{});
    EXPECT_TRUE(overview->GetContribButton(1)->down);
    EXPECT_FALSE(overview->GetContribButton(0)->down);
    // The choice stays when the focus goes elsewhere, as to the contribution pop-up's buttons.
    overview->GetContribButton(1)->OnLostFocus();
    overview->GetContribButton(1)->OnDetach();
    EXPECT_TRUE(overview->GetContribButton(1)->down);
    Paint(panel);
    EXPECT_TRUE(Drew("GlobalWafers 6488"));
    EXPECT_FALSE(Drew("TSMC 2330"));
    panelHost.calls.clear();
    Press(panel, 5, 2);
    EXPECT_EQ(panelHost.calls, std::vector<std::string>{"stock 6488"});
}

// The futures chart's quote line keeps its volume apart from the change, as the index lines keep their
// turnover: "+85.00(+0.37%)" and "成交量 11214" never run together.
TEST_F(MarketUIFiguresTest, TheFuturesQuoteLineSetsItsVolumeApartFromTheChange) {
    kit::IndexSubscribeSlot::Set(&markettest::Subscribe);
    kit::IndexFindSlot::Set(&markettest::FindIndex);
    kit::FutureSubscribeSlot::Set(&markettest::Subscribe);
    kit::FutureFindSlot::Set(&FindOverviewFuture);
    markettest::g_future = FutureRecord(22850, 22935, 11214);
    ASSERT_TRUE(overview->UpdateFutureQuote());
    auto* viewer = kit::Find<VCHTMLViewer>(overview, "TXFViewer");
    ASSERT_NE(viewer, nullptr);
    ASSERT_EQ(viewer->source.size(), 3u);
    std::string volume;
    GetText(volume, texts::kVolume, 0);  // the record's day volume, its third field
    const std::string& line = viewer->source[1];
    const size_t at = line.find(volume);
    ASSERT_NE(at, std::string::npos) << line;
    ASSERT_GT(at, 0u);
    EXPECT_EQ(line[at - 1], ' ') << line;
    markettest::g_future = RefPtr<SubscribedFuture>();
}

}  // namespace
