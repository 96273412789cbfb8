// The director holdings panel: the five categories and their sectors, the related-stock links, the pressed
// stock, and the screen's pie list, basic-data entries and presses on its real layout.
#include "screens/analysis/AnalyseSupervisorUI.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "controls/html/HTMLDocument.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/FinancialRecords.h"
#include "foundation/StringPreset.h"
#include "screens/analysis/AnalysisPanelFixture.h"
#include "screens/analysis/SelectedStockProbe.h"

namespace analysesupervisoruitest {

namespace {

template <class... Args>
std::string TextOf(int32_t id, const Args&... args) {
    std::string out;
    return GetText(out, id, args...);
}

RefPtr<datacenter::SupervisorData> Holdings(int64_t first, int64_t second, int64_t third, int64_t fourth,
                                            int64_t total) {
    RefPtr<datacenter::SupervisorData> record = MakeRef<datacenter::SupervisorData>();
    record->date = "20261201";
    record->figure1 = first;
    record->figure2 = second;
    record->figure3 = third;
    record->figure4 = fourth;
    record->figure5 = total;
    return record;
}

bool IsValidUtf8(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > text.size())
            return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 2)
                return false;
        i += n;
    }
    return true;
}

const std::string kLongName = [] {
    std::string name;
    for (int i = 0; i < 60; ++i)
        name += "長";
    return name;
}();

class AnalyseSupervisorUITest : public paneltest::PanelFixture<AnalyseSupervisorUI, paneltest::StockProbe> {
protected:
    void SetUp() override {
        WriteLayouts({"analysesupervisorui.xml", "messageboxui.xml"});
        owner.SetStock("2330");
        SetPageHost(&stockHost);
        ASSERT_TRUE(screenhost::LoadStockTable(layouts, {{"2330", "台積電", 1},
                                                         {"2317", "鴻海 <A&B>", 1},
                                                         {"2454", "聯發科", 1},
                                                         {"3008", kLongName, 1}}));
    }
    void TearDown() override {
        PanelFixture::TearDown();
        SetPageHost(&host);
        StockPreset::Table().Clear();
    }
    void FillHoldings(const RefPtr<datacenter::SupervisorData>& row, const std::string& symbol = "2330") {
        GuardedListLock lock(center.supervisorList);
        center.supervisorList.Clear();
        center.supervisorList.Add(row);
        center.supervisorList.name = symbol;
    }
    void FillBasic(const RefPtr<datacenter::BasicData>& row, const std::string& symbol = "2330") {
        GuardedListLock lock(center.basicDataList);
        center.basicDataList.Clear();
        center.basicDataList.Add(row);
        center.basicDataList.name = symbol;
    }
    // A record whose texts are its column numbers, with markup in the company name and stock links.
    static RefPtr<datacenter::BasicData> Basic() {
        RefPtr<datacenter::BasicData> record = MakeRef<datacenter::BasicData>();
        datacenter::BasicData& row = *record;
        row.text1 = "2026";
        row.text2 = "<b>台積</b> & Co";
        row.text3 = "c5";
        row.figure1 = 259327330.0;
        row.text4 = "c7";
        row.text5 = "";
        row.text6 = "c9";
        row.text7 = "c11";
        row.text8 = "c12";
        row.text9 = "2454 IC設計";
        row.text10 = "";
        row.text11 = "c17";
        row.text12 = "2330";
        row.text13 = "2317";
        row.text14 = "2454";
        row.text15 = "c22";
        row.figure3 = 73090;
        row.text17 = "";
        return record;
    }
    screenhost::StockPageHost stockHost;  // the main frame, for the stocks a press opens

    std::string Paragraphs(const ContentItem& item) {
        std::vector<std::string> out;
        item.document->CollectParagraphs(out);
        std::string joined;
        for (const std::string& text : out)
            joined += text;
        return joined;
    }
    // Presses the middle of the first laid-out item of an entry, as the pointer would at the current scroll.
    void PressEntry(size_t entry) {
        const ContentItem& item = *panel->GetContentItems()[entry];
        const std::vector<HTMLItem*> laid = item.document->CollectItems();
        ASSERT_FALSE(laid.empty());
        const HTMLItem& first = *laid.front();
        const VCHTMLViewer* viewer = panel->GetContentViewer();
        const VisualComponent* list = panel->GetDataListPanel();
        const int32_t x = viewer->left + first.x + first.width / 2;
        const int32_t y =
            viewer->top + item.top - panel->GetScrollBar()->position + first.y + first.height / 2;
        VCEventArgs args;
        args.x = x - list->left;
        args.y = y - list->top;
        panel->OnContentPress(panel->GetDataListPanel(), args);
    }
};

}  // namespace

// One share in three is handed to the percentage text as the single-precision quotient; the first category is
// listed but has no sector; counts beyond the total (up to the int64 limit, summed without overflow) leave a
// remainder of 0 and no sector for it; a total of 0 gives nothing.
TEST_F(AnalyseSupervisorUITest, SlicesFromAHoldingsRecord) {
    struct Case {
        const char* name;
        RefPtr<datacenter::SupervisorData> record;
        std::vector<int64_t> shares;
        std::vector<const char*> percents;  // "%.6f"
        std::vector<bool> sector;
    };
    const Case cases[] = {
        {"thirds",
         Holdings(1, 1, 1, 0, 3),
         {1, 1, 1, 0, 1},
         {"33.333332", "33.333332", "33.333332", "0.000000", "33.333332"},
         {false, true, true, false, true}},
        {"beyond the total",
         Holdings(5, 80, 30, 10, 100),
         {5, 80, 30, 10, 0},
         {"5.000000", "80.000000", "30.000000", "10.000000", "0.000000"},
         {false, true, true, true, false}},
        {"counts near the int64 limit",
         Holdings(0, INT64_MAX, INT64_MAX, 0, 100),
         {0, INT64_MAX, INT64_MAX, 0, 0},
         {"0.000000", "9223372036854775808.000000", "9223372036854775808.000000", "0.000000", "0.000000"},
         {false, true, true, false, false}},
        {"no total", Holdings(1, 1, 1, 1, 0), {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<PieSlice> slices = BuildSupervisorSlices(*c.record);
        ASSERT_EQ(slices.size(), c.shares.size());
        for (size_t i = 0; i < slices.size(); ++i) {
            EXPECT_EQ(slices[i].shares, c.shares[i]) << i;
            char text[32];
            std::snprintf(text, sizeof text, "%.6f", static_cast<double>(slices[i].percent));
            EXPECT_STREQ(text, c.percents[i]) << i;
            EXPECT_EQ(!slices[i].fan.empty(), c.sector[i]) << i;
        }
    }
    // The second category's sector starts at the top of the disc, from the centre.
    const std::vector<PieSlice> thirds = BuildSupervisorSlices(*Holdings(1, 1, 1, 0, 3));
    ASSERT_GE(thirds[1].fan.size(), 4u);
    EXPECT_FLOAT_EQ(thirds[1].fan[0], 0.5f);
    EXPECT_FLOAT_EQ(thirds[1].fan[1], 0.5f);
    EXPECT_FLOAT_EQ(thirds[1].fan[2], 0.5f);
    EXPECT_FLOAT_EQ(thirds[1].fan[3], 0.0f);
    EXPECT_EQ(thirds[0].name, TextOf(191));
    EXPECT_EQ(thirds[4].name, TextOf(195));
}

// Numbers of the stock table become links with the stock's escaped name; an unknown one adds nothing but its
// separator stays; a long name is cut whole characters short of the link's limit.
TEST_F(AnalyseSupervisorUITest, LinksOfAColumn) {
    const struct {
        const char* column;
        std::string links;
    } cases[] = {
        {"2330,9999,2317",
         "<a href=\"2330\">2330 台積電</a> ,  , <a href=\"2317\">2317 鴻海 &lt;A&amp;B&gt;</a>"},
        {",,2454,", "<a href=\"2454\">2454 聯發科</a>"},
        {"9999", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SupervisorLinks(c.column), c.links) << c.column;

    const std::string cut = SupervisorLinks("3008");
    EXPECT_LE(cut.size(), 126u);
    EXPECT_TRUE(IsValidUtf8(cut));
    EXPECT_EQ(cut.rfind("<a href=\"3008\">3008 長", 0), 0u) << cut;
    EXPECT_EQ(cut.substr(cut.size() - 4), "</a>");
}

TEST_F(AnalyseSupervisorUITest, APressedTextOpensOnlyAStockOfTheTable) {
    const struct {
        const char* text;
        const char* stock;
    } cases[] = {
        {"2330 台積電", "2330"}, {"2317", "2317"}, {"9999 無此股", ""},
        {"台積電 2330", ""},     {"", ""},         {" , ", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SupervisorPressedStock(c.text), c.stock) << c.text;
}

// The list holds three cells a category; the total is grouped; a list filed for another stock, or a total of
// 0, hides the share labels and lists nothing.
TEST_F(AnalyseSupervisorUITest, TheHoldingsListAndTotal) {
    OpenPanel();
    FillHoldings(Holdings(100, 200, 300, 400, 1000));
    panel->BuildHoldingPie();
    const std::vector<std::string>& items = panel->GetDistribList()->items;
    ASSERT_EQ(items.size(), 15u);
    EXPECT_EQ(items[0], TextOf(191));
    EXPECT_EQ(items[1], "100");
    EXPECT_EQ(items[2], "10.0");
    EXPECT_EQ(items[13], "100");  // the others: 1000 - (200 + 300 + 400)
    EXPECT_EQ(panel->GetSharesLabel()->caption, "1,000");
    EXPECT_TRUE(panel->GetSharesLabel()->visible);

    const std::pair<RefPtr<datacenter::SupervisorData>, std::string> hidden[] = {
        {Holdings(1, 1, 1, 1, 1000), "2317"}, {Holdings(1, 1, 1, 1, 0), "2330"}};
    for (const auto& [row, symbol] : hidden) {
        FillHoldings(row, symbol);
        panel->BuildHoldingPie();
        EXPECT_TRUE(panel->GetDistribList()->items.empty()) << symbol;
        EXPECT_TRUE(panel->GetSlices().empty());
        EXPECT_FALSE(panel->GetSharesLabel()->visible);
        EXPECT_FALSE(panel->GetSharesTitleLabel()->visible);
    }
}

// A large cap's 25,930,380,458 shares: every category and the others' remainder are whole in the list and the
// total is grouped in full; the shares of a 50 % category show 50.0.
TEST_F(AnalyseSupervisorUITest, ALargeCapKeepsEveryShare) {
    OpenPanel();
    FillHoldings(Holdings(3000000001, 12965190229, 2593038046, 2147483648, 25930380458));
    panel->BuildHoldingPie();
    const std::vector<std::string>& items = panel->GetDistribList()->items;
    ASSERT_EQ(items.size(), 15u);
    const char* shares[5] = {"3000000001", "12965190229", "2593038046", "2147483648", "8224668535"};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(items[3 * i + 1], shares[i]) << i;
    EXPECT_EQ(items[5], "50.0");
    EXPECT_EQ(items[8], "10.0");
    EXPECT_EQ(panel->GetSharesLabel()->caption, "25,930,380,458");
    const std::vector<PieSlice> slices = BuildSupervisorSlices(*Holdings(0, 12965190229, 0, 0, 25930380458));
    ASSERT_EQ(slices.size(), 5u);
    EXPECT_EQ(slices[4].shares, int64_t{12965190229});
}

// Sixteen entries in their order, the company name escaped between the bold tags (shown as its own text),
// the capital in grouped units, and the entries laid one under the other; no record gives no entry and the
// no-data flag.
TEST_F(AnalyseSupervisorUITest, TheBasicDataEntries) {
    OpenPanel();
    FillBasic(Basic());
    panel->BuildContentList();
    const auto& items = panel->GetContentItems();
    ASSERT_EQ(items.size(), static_cast<size_t>(AnalyseSupervisorUI::kEntryCount));
    EXPECT_EQ(items[0]->title, TextOf(1101));
    EXPECT_EQ(Paragraphs(*items[0]), "<b>台積</b> & Co");
    EXPECT_EQ(Paragraphs(*items[2]), "259,327,330,000");
    EXPECT_EQ(Paragraphs(*items[5]), "c9");  // column 8 empty: column 9
    EXPECT_EQ(items[8]->title, TextOf(1116));
    EXPECT_EQ(Paragraphs(*items[13]), "2330 台積電");
    int32_t top = 0;
    for (const auto& item : items) {
        EXPECT_EQ(item->top, top);
        EXPECT_GT(item->height, 0);
        top += item->height;
    }
    EXPECT_FALSE(panel->IsContentNoData());

    FillBasic(Basic(), "2317");
    panel->BuildContentList();
    EXPECT_TRUE(panel->GetContentItems().empty());
    EXPECT_TRUE(panel->IsContentNoData());
}

// A press on a link, or on the thirteenth entry's text, opens the stock its first word names; one on an
// earlier entry does nothing. After scrolling, the entry under the pointer is the one taken.
TEST_F(AnalyseSupervisorUITest, PressesOpenTheStockUnderThePointer) {
    OpenPanel();
    FillBasic(Basic());
    panel->BuildContentList();
    ASSERT_EQ(panel->GetContentItems().size(), 16u);
    PressEntry(0);
    PressEntry(11);
    EXPECT_TRUE(stockHost.calls.empty());
    PressEntry(12);
    PressEntry(13);
    EXPECT_EQ(stockHost.calls, (std::vector<std::string>{"stock 2454", "stock 2330"}));

    // Scrolled by one entry: the same pointer place now lies over the next entry, and that entry is taken.
    stockHost.calls.clear();
    panel->GetScrollBar()->position = panel->GetContentItems()[14]->top - panel->GetContentItems()[13]->top;
    PressEntry(14);
    EXPECT_EQ(stockHost.calls, (std::vector<std::string>{"stock 2317"}));
}

// Shown for a stock with held lists, the panel builds from them at its next update without asking.
TEST_F(AnalyseSupervisorUITest, ShownWithHeldListsItBuildsAtOnce) {
    FillHoldings(Holdings(1, 1, 1, 0, 3));
    FillBasic(Basic());
    OpenPanel();
    panel->Update(0.016f);
    EXPECT_EQ(panel->GetSlices().size(), 5u);
    EXPECT_EQ(panel->GetContentItems().size(), 16u);
    // A stock change empties both until the new stock's lists come.
    owner.SetStock("2317");
    owner.Notify(SelectedStock::Change::kStock);
    EXPECT_TRUE(panel->GetSlices().empty());
    EXPECT_TRUE(panel->GetContentItems().empty());
    EXPECT_EQ(panel->GetNoDataLabel()->caption, TextOf(87));
}

}  // namespace analysesupervisoruitest
