// The page frame: its page buttons by product role, the analysis panel each shows, the rank headers, the
// member's groups as pages and the selected stock, opened from the program's own layout (and from a layout
// that lacks most controls).
#include "screens/lists/ViewPageframeUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../ScreenHostFixture.h"
#include "controls/VCButton.h"
#include "controls/VCListBox.h"
#include "datacenter/GameCenter.h"
#include "foundation/StockPreset.h"
#include "screens/Screens.h"
#include "screens/stock/StockInfo.h"
#include "screens/lists/ViewStockUI.h"
#include "ui/ScreenKit.h"

namespace {

// A page frame of another kind on the same layout: it keeps its layout's buttons and shows the bond button.
class DerivedPageframeUI : public ViewPageframeUI {
public:
    const char* GetClassName() const override { return "DerivedPageframeUI"; }
    std::string GetLayoutName() const override { return "viewpageframeui.xml"; }
    bool IsWatchListPage() const override { return false; }
};

// The manual as the shell registers it: the frame makes it by its class name.
class ManualStandIn : public CustomUI {
public:
    const char* GetClassName() const override { return "ManualUI"; }
    std::unique_ptr<UI> New() const override { return std::make_unique<ManualStandIn>(); }
    std::string GetLayoutName() const override { return "manualstandin.xml"; }
};

// The main frame holding a stock for the next watch-list page shown.
class PendingHost : public screenhost::RecordingPageHost {
public:
    const std::string& GetPendingText() const override { return pending; }
    void ClearPendingText() override { pending.clear(); }
    std::string pending;
};

// Three stocks: a plain one, one with a convertible bond, one the table does not list.
constexpr const char* kFrameStockTable =
    "id\ttype\tStockNo\tName\tClass\tClassifyCode\tClassification\tNumberOfShares\tIsListed\tCommodityCode\t"
    "ConvertibleBonds\tCB_ReceiveDate\n"
    "1\t2\t2330\tTSMC\tTWSE\t2401\tFoundry\t100\t1\tCDF\t\t\n"
    "2\t2\t2449\tKYEC\tTWSE\t2403\tTesting\t100\t1\t\t24491\t2023/03/06\n"
    "3\t2\t9999\tGone\tTWSE\t2403\tTesting\t100\t0\t\t\t\n";

class ViewPageframeUITest : public ::testing::Test, public screenhost::ScreenHostFixture {
protected:
    ViewPageframeUITest() {
        SetPageHost(&pendingHost);
        for (const char* layout :
             {"viewpageframeui.xml", "analyserealtimechartui.xml", "analyseklineui.xml", "analysecalendarui.xml"})
            WriteLayout(layout, testsupport::ReadFileBytes(testsupport::SourcePath(std::string("media/ui/") + layout)));
        WriteLayout("manualstandin.xml", Layout({Object("BgPanel", 2, 0, 0, 400, 300)}));
        RegisterScreens();
        // The table is read through the file system, as the program reads its resource copy.
        WriteLayout("stock.txt", kFrameStockTable);
        StockPreset::Table().SetNameColumn(2);  // the stock number is the key, as the shell sets it
        EXPECT_TRUE(StockPreset::LoadFile("stock.txt"));
        EXPECT_EQ(StockPreset::Table().Count(), 3);
        center.serverRole = 0;
    }
    ~ViewPageframeUITest() override {
        StockPreset::Table().Clear();
        SetPageHost(&host);
    }

    // One layout object: name, control type, rectangle and further properties.
    static std::string Object(const std::string& name, int type, int l, int t, int w, int h,
                              const std::string& extra = "") {
        return "<Object><Name>" + name + "</Name><Type>" + std::to_string(type) + "</Type><Property><Left>" +
               std::to_string(l) + "</Left><Top>" + std::to_string(t) + "</Top><Width>" + std::to_string(w) +
               "</Width><Height>" + std::to_string(h) + "</Height><Visible>true</Visible>" + extra +
               "</Property></Object>";
    }
    static std::string Layout(const std::vector<std::string>& objects) {
        std::string xml = "<?xml version='1.0'?>\n<VCProject><Objects>";
        for (const std::string& object : objects)
            xml += object;
        return xml + "</Objects></VCProject>\n";
    }

    // Opens the frame, shows it and runs its first update (which loads the groups).
    template <class Frame = ViewPageframeUI>
    Frame* Open() {
        auto* frame = new Frame();  // its manager deletes it once it closes, opened or not
        if (!frame->Open(false))
            return nullptr;
        frame->SetVisible(true);
        manager->Update(0.0f);
        return frame;
    }
    void AddGroup(const std::string& id, const std::string& name, int32_t sort, std::vector<std::string> stocks) {
        RefPtr<datacenter::StockGroup> group = MakeRef<datacenter::StockGroup>();
        group->id = id;
        group->name = name;
        group->sort = sort;
        group->stockNos = std::move(stocks);
        center.groupList.Add(group);
    }
    // The indexes of the visible page buttons, left to right.
    static std::vector<int32_t> VisibleButtons(const ViewPageframeUI& frame) {
        std::vector<int32_t> shown;
        for (int32_t i = 0; i < ViewPageframeUI::kPageButtonCount; ++i) {
            if (frame.GetPageButton(i) && frame.GetPageButton(i)->visible)
                shown.push_back(i);
        }
        std::sort(shown.begin(), shown.end(), [&](int32_t a, int32_t b) {
            return frame.GetPageButton(a)->left < frame.GetPageButton(b)->left;
        });
        return shown;
    }
    static void Release(VCButton* button) { button->OnMouseUp(0, 1, 1, false); }
    static void Click(VCButton* button) { button->OnClick(); }

    PendingHost pendingHost;
    GameCenter center{nullptr};
};

TEST_F(ViewPageframeUITest, ALayoutWithoutMostControlsStillOpensAndEveryStepSkipsWhatIsMissing) {
    WriteLayout("viewpageframeui.xml",
                Layout({Object("BgPanel", 2, 0, 0, 1920, 864),
                        Object("PageButton3", 0, 100, 8, 80, 40, "<Hint>AnalyseLegalUI</Hint>"),
                        Object("RankButton1", 0, 200, 8, 80, 40)}));
    AddGroup("7", "Mine", 1, {"2330"});
    ViewPageframeUI* frame = Open();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetPageButtonEntries().size(), 1u);
    ASSERT_NE(frame->GetCurrentPage(), nullptr);  // the groups load without a group button or list
    for (int32_t role = -1; role <= 7; ++role)
        frame->ArrangeControls(role);
    frame->FitToMainFrame();
    Release(frame->GetPageButton(3));
    EXPECT_EQ(frame->GetShownPanelClass(), "AnalyseLegalUI");
    Click(kit::Find<VCButton>(frame, "RankButton1"));  // no arrow to show
    EXPECT_EQ(frame->GetRankIndex(), 1);
    frame->ShowStock("2449");
    EXPECT_EQ(frame->GetSelectedStockNo(), "2449");
    frame->SetVisible(false);
    EXPECT_EQ(frame->GetShownPanelClass(), "");
    frame->Close();
    manager->Update(0.02f);
}

TEST_F(ViewPageframeUITest, APageButtonShowsItsHintsPanelOnTheBasePanelAndOnlyThatOne) {
    WriteLayout("viewpageframeui.xml",
                Layout({Object("BgPanel", 2, 0, 0, 1920, 864),
                        Object("BgBasePanel", 2, 728, 64, 1184, 800),
                        Object("PageButton0", 0, 100, 8, 80, 40, "<Hint>AnalyseRealtimeChartUI</Hint>"),
                        Object("PageButton1", 0, 180, 8, 80, 40, "<Hint>AnalyseKlineUI</Hint>"),
                        Object("PageButton2", 0, 260, 8, 80, 40, "<Hint>NoSuchPanelUI</Hint>"),
                        Object("PageButton3", 0, 340, 8, 80, 40, "<Hint>AnalyseCalendarUI</Hint>")}));
    center.serverRole = -1;  // no role lays the buttons out: they stay where the layout puts them
    ViewPageframeUI* frame = Open();
    ASSERT_NE(frame, nullptr);
    const VisualComponent* base = kit::Find(frame, "BgBasePanel");
    // The panel stands on the base panel and fills it, whatever the window's shape, before its data has come
    // (the calendar asks for its events only once shown).
    for (const auto& [number, className] : {std::pair{3, "AnalyseCalendarUI"}, std::pair{1, "AnalyseKlineUI"}}) {
        SCOPED_TRACE(className);
        VCButton* button = frame->GetPageButton(number);
        Release(button);
        CustomUI* shown = frame->FindAnalysisPanel(className);
        ASSERT_NE(shown, nullptr);
        EXPECT_STREQ(shown->GetClassName(), className);
        EXPECT_TRUE(shown->IsVisible());
        EXPECT_TRUE(button->down);
        EXPECT_FALSE(frame->GetPageButton(0)->down);
        EXPECT_EQ(frame->GetSelectedPageButton(), number);
        int32_t x = 0, y = 0;
        shown->GetHomePosition(x, y);
        EXPECT_EQ(x, base->left);
        EXPECT_EQ(y, base->top);
        const VisualComponent* fill = kit::Find(shown, "BgPanel");
        ASSERT_NE(fill, nullptr);
        EXPECT_EQ(fill->width, base->width);
        EXPECT_EQ(fill->height, base->height);
    }
    VCButton* kline = frame->GetPageButton(1);
    CustomUI* panel = frame->FindAnalysisPanel("AnalyseKlineUI");

    // Its tab stays highlighted while the focus moves into the panel, and when it is pressed again.
    kline->OnLostFocus();
    EXPECT_TRUE(kline->down);
    kline->OnMouseDown(0, 1, 1);
    Release(kline);
    EXPECT_TRUE(kline->down);
    // Pressing it again changes nothing; the panels not chosen were never opened.
    EXPECT_EQ(frame->FindAnalysisPanel("AnalyseKlineUI"), panel);
    EXPECT_TRUE(panel->IsVisible());
    EXPECT_FALSE(frame->FindAnalysisPanel("AnalyseLegalUI")->IsLoaded());

    // Another button hides it and shows its own; a hint naming no panel only hides.
    Release(frame->GetPageButton(0));
    EXPECT_FALSE(panel->IsVisible());
    EXPECT_EQ(frame->GetShownPanelClass(), "AnalyseRealtimeChartUI");
    Release(frame->GetPageButton(2));
    EXPECT_EQ(frame->GetShownPanelClass(), "");
    EXPECT_FALSE(frame->FindAnalysisPanel("AnalyseRealtimeChartUI")->IsVisible());
    EXPECT_TRUE(frame->GetPageButton(2)->down);
    frame->Close();
    manager->Update(0.02f);
}

TEST_F(ViewPageframeUITest, ThePageButtonsAreCaptionedAfterThePanelsTheyOpen) {
    ViewPageframeUI* frame = Open();
    ASSERT_NE(frame, nullptr);
    // The valuation bands, their Quenda form, the stock's induction and the savings calculator: the
    // highlighted button names the panel on show.
    const struct {
        int32_t button;
        const char* panel;
        const char* caption;
    } cases[] = {{8, "AnalyseFluidUI", "河流圖"},
                 {11, "AnalyseInductionUI", "歸納"},
                 {23, "AnalyseQuendaFluidUI", "估值河流"},
                 {28, "AnalyseCalculateUI", "存股試算"}};
    for (const auto& c : cases) {
        const VCButton* button = frame->GetPageButton(c.button);
        ASSERT_NE(button, nullptr) << c.button;
        EXPECT_EQ(button->hint, c.panel);
        EXPECT_EQ(button->caption, c.caption) << c.panel;
    }
}

TEST_F(ViewPageframeUITest, EachRoleShowsItsButtonsInARowEndingAtTheLayoutsLastTwo) {
    const struct {
        int32_t role;
        const char* stock;  // selected stock: 2449 has a convertible bond
        std::vector<int32_t> buttons;
    } cases[] = {
        {0, "", {0, 12, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {0, "2449", {0, 12, 21, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {1, "2330", {13, 14, 15, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {1, "2449", {13, 14, 15, 21, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {2, "2449", {16, 17, 18, 21, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {3, "2449", {0, 19, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {4, "", {0, 20, 25, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {4, "2449", {0, 20, 25, 21, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {5, "2449", {0, 21, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {6, "", {0, 22, 28, 1, 2, 3, 4, 5, 6, 7, 26, 24, 23, 27, 10, 11}},
        {6, "2449", {0, 21, 22, 28, 1, 2, 3, 4, 5, 6, 7, 26, 24, 23, 27, 10, 11}},
        {7, "", {}},
        {-1, "", {}},
    };
    ViewPageframeUI* frame = Open();
    ASSERT_NE(frame, nullptr);
    const int32_t left10 = frame->GetPageButton(10)->left;
    const int32_t left11 = frame->GetPageButton(11)->left;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "role " << c.role << " stock " << c.stock);
        center.serverRole = c.role;
        frame->SelectStock(c.stock, "");
        frame->ArrangeControls(c.role);
        const std::vector<int32_t> shown = VisibleButtons(*frame);
        EXPECT_EQ(shown, c.buttons);
        if (shown.empty())
            continue;
        EXPECT_EQ(frame->GetPageButton(10)->left, left10);
        EXPECT_EQ(frame->GetPageButton(11)->left, left11);
        for (size_t i = 0; i + 1 < shown.size(); ++i) {
            const VCButton* button = frame->GetPageButton(shown[i]);
            EXPECT_EQ(button->left + button->width, frame->GetPageButton(shown[i + 1])->left) << shown[i];
        }
        const VCButton* plus = frame->GetPlusButton();
        EXPECT_EQ(plus->left, frame->GetPageButton(shown.front())->left - plus->width * 3 / 2);
        EXPECT_EQ(plus->visible, std::string(c.stock) != "");
        // The panel shown is that of a listed button.
        EXPECT_NE(std::find(shown.begin(), shown.end(), frame->GetSelectedPageButton()), shown.end());
    }
    frame->Close();
    manager->Update(0.02f);
}

TEST_F(ViewPageframeUITest, ABondStockAddsItsButtonAfterTheProductsAndKeepsTheButtonChosen) {
    center.serverRole = 1;
    ViewPageframeUI* frame = Open();
    ASSERT_NE(frame, nullptr);
    Release(frame->GetPageButton(3));
    EXPECT_EQ(frame->GetShownPanelClass(), "AnalyseMarginUI");

    frame->ShowStock("2449");
    std::vector<int32_t> shown = VisibleButtons(*frame);
    ASSERT_GE(shown.size(), 4u);
    EXPECT_EQ(shown[2], 15);
    EXPECT_EQ(shown[3], 21);
    EXPECT_EQ(frame->GetSelectedPageButton(), 3);
    EXPECT_EQ(frame->GetShownPanelClass(), "AnalyseMarginUI");
    EXPECT_TRUE(frame->GetPageButton(3)->down);

    // Leaving the bond stock takes its button away; a chosen button the role does not list gives way to the
    // role's first.
    Release(frame->GetPageButton(21));
    frame->ShowStock("2330");
    shown = VisibleButtons(*frame);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), 21), 0);
    EXPECT_EQ(frame->GetSelectedPageButton(), 13);
    EXPECT_EQ(frame->GetShownPanelClass(), frame->GetPageButton(13)->hint);
    frame->Close();
    manager->Update(0.02f);
}

TEST_F(ViewPageframeUITest, ADerivedFrameShowsTheBondButtonOnlyForABondStock) {
    auto* frame = Open<DerivedPageframeUI>();
    ASSERT_NE(frame, nullptr);
    VCButton* bond = frame->GetCbButton();
    ASSERT_NE(bond, nullptr);
    const struct {
        const char* stock;
        bool bondShown;
    } cases[] = {{"", false}, {"2449", true}, {"2330", false}, {"2449", true}, {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stock);
        frame->ShowStock(c.stock);
        EXPECT_EQ(bond->visible, c.bondShown);
        VCButton* first = frame->GetPageButton(0);
        VCButton* second = frame->GetPageButton(1);
        if (c.bondShown) {
            EXPECT_EQ(bond->left + bond->width, second->left);
            EXPECT_EQ(first->left + first->width, bond->left);
        } else {
            EXPECT_EQ(first->left + first->width, second->left);
        }
        EXPECT_EQ(bond->top, first->top);
    }
    // Its bond button shows the bond panel.
    frame->ShowStock("2449");
    Release(bond);
    EXPECT_EQ(frame->GetShownPanelClass(), bond->hint);
    EXPECT_FALSE(bond->hint.empty());
    frame->Close();
    manager->Update(0.02f);
}

TEST_F(ViewPageframeUITest, ClicksOnARankHeaderCycleItsArrowThroughPressedShownAndHidden) {
    ViewPageframeUI* frame = Open();
    ASSERT_NE(frame, nullptr);
    VCButton* header = kit::Find<VCButton>(frame, "RankButton2");
    VCButton* arrow = kit::Find<VCButton>(frame, "ArrawButton2");
    ASSERT_NE(header, nullptr);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(frame->GetRankIndex(), -1);
    EXPECT_FALSE(arrow->visible);
    const struct {
        int32_t state;
        bool shown;
        bool pressed;
    } clicks[] = {{1, true, true}, {2, true, false}, {0, false, false}, {1, true, true}};
    for (const auto& c : clicks) {
        Click(header);
        EXPECT_EQ(frame->GetRankIndex(), 2);
        EXPECT_EQ(frame->GetRankState(), c.state);
        EXPECT_EQ(arrow->visible, c.shown);
        if (c.shown) {
            EXPECT_EQ(arrow->down, c.pressed);
        }
    }
    // Another header starts at 1 and takes the arrow.
    Click(kit::Find<VCButton>(frame, "RankButton0"));
    EXPECT_EQ(frame->GetRankIndex(), 0);
    EXPECT_EQ(frame->GetRankState(), 1);
    EXPECT_FALSE(arrow->visible);
    EXPECT_TRUE(kit::Find<VCButton>(frame, "ArrawButton0")->visible);
    frame->Close();
    manager->Update(0.02f);
}

TEST_F(ViewPageframeUITest, TheMembersGroupsBecomePagesInSortOrderAndAChosenGroupOpens) {
    AddGroup("7", "Tech", 2, {"2330", "2449"});
    AddGroup("9", "Bonds", 1, {"2449"});
    AddGroup("4", "Empty", 3, {});
    ViewPageframeUI* frame = Open();
    ASSERT_NE(frame, nullptr);
    std::vector<std::string> names;
    for (const auto& page : frame->GetPages())
        names.push_back(page->name);
    EXPECT_EQ(names, (std::vector<std::string>{"Bonds", "Tech", "Empty"}));
    EXPECT_EQ(frame->GetGroupListBox()->items, names);
    ASSERT_NE(frame->GetCurrentPage(), nullptr);
    EXPECT_EQ(frame->GetCurrentPageId(), "9");
    EXPECT_EQ(frame->GetGroupButton()->caption, "Bonds");

    // The group button opens the list, and picking a group opens its page and closes the list.
    Click(frame->GetGroupButton());
    VCListBox* list = frame->GetGroupListBox();
    EXPECT_TRUE(list->visible);
    EXPECT_EQ(list->height, 3 * list->itemHeight);
    frame->ShowStock("2330");
    list->rowIndex = 1;
    list->CallHandler(kHandlerMouseDown, VCEventArgs());
    EXPECT_FALSE(list->visible);
    EXPECT_EQ(frame->GetCurrentPageId(), "7");
    EXPECT_EQ(frame->GetGroupButton()->caption, "Tech");
    EXPECT_EQ(frame->GetCurrentPage()->stockNos, (std::vector<std::string>{"2330", "2449"}));
    EXPECT_EQ(frame->GetCurrentStock(), nullptr);
    EXPECT_EQ(frame->GetSelectedStockNo(), "");

    // The main frame keeps the page opened last, in this frame or another; a frame shown again opens it.
    EXPECT_EQ(pendingHost.GetLastPageId(), "7");
    for (const char* opened : {"7", "4"}) {
        pendingHost.SetLastPageId(opened);
        frame->SetVisible(false);
        frame->SetVisible(true);
        manager->Update(0.02f);
        EXPECT_EQ(frame->GetCurrentPageId(), opened);
    }
    list->rowIndex = 1;
    list->CallHandler(kHandlerMouseDown, VCEventArgs());
    EXPECT_EQ(frame->GetCurrentPageId(), "7");

    // A reload opens the same group again; once it is gone the first page opens and is remembered.
    frame->ReloadPages();
    EXPECT_EQ(frame->GetCurrentPageId(), "7");
    center.groupList.Clear();
    AddGroup("9", "Bonds", 1, {"2449"});
    AddGroup("4", "Empty", 3, {});
    frame->ReloadPages();
    EXPECT_EQ(frame->GetCurrentPageId(), "9");
    EXPECT_EQ(frame->GetGroupButton()->caption, "Bonds");

    // A group's list fetched again reaches the page only when it is the current one.
    center.groupList.Find("9")->stockNos = {"2330"};
    center.groupList.Find("4")->stockNos = {"2330"};
    frame->OnGroupUpdated("4");
    frame->OnGroupUpdated("9");
    EXPECT_EQ(frame->GetCurrentPage()->stockNos, std::vector<std::string>{"2330"});
    EXPECT_TRUE(frame->GetPages()[1]->stockNos.empty());

    // No group: no page, no caption, no stock.
    center.groupList.Clear();
    frame->ReloadPages();
    EXPECT_TRUE(frame->GetPages().empty());
    EXPECT_EQ(frame->GetCurrentPage(), nullptr);
    EXPECT_EQ(frame->GetGroupButton()->caption, "");
    EXPECT_EQ(frame->GetCurrentStock(), nullptr);
    frame->Close();
    manager->Update(0.02f);
}

TEST_F(ViewPageframeUITest, ASelectedStockComesFromTheTableOnlyWhenListedAndShowsThePlusButton) {
    pendingHost.pending = "2449";
    ViewPageframeUI* frame = Open();
    ASSERT_NE(frame, nullptr);
    // The main frame's pending stock is taken once, on the first update.
    EXPECT_EQ(frame->GetSelectedStockNo(), "2449");
    EXPECT_EQ(pendingHost.pending, "");
    ASSERT_NE(frame->GetCurrentStock(), nullptr);
    EXPECT_EQ(frame->GetCurrentStock()->stockName, "KYEC");
    EXPECT_EQ(frame->GetCurrentStock()->convertibleBonds, "24491");
    EXPECT_TRUE(frame->GetPlusButton()->visible);

    const struct {
        const char* stock;
        const char* selected;
    } cases[] = {{"2330", "2330"}, {"9999", ""}, {"1234", ""}, {"2449", "2449"}, {"", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stock);
        frame->ShowStock(c.stock);
        EXPECT_EQ(frame->GetSelectedStockNo(), c.selected);
        EXPECT_EQ(frame->GetCurrentStock() != nullptr, std::string(c.selected) != "");
        EXPECT_EQ(frame->GetPlusButton()->visible, std::string(c.selected) != "");
    }
    // Hiding the page forgets the stock.
    frame->ShowStock("2330");
    frame->SetVisible(false);
    EXPECT_EQ(frame->GetCurrentStock(), nullptr);
    EXPECT_FALSE(frame->GetPlusButton()->visible);
    frame->Close();
    manager->Update(0.02f);
}

TEST_F(ViewPageframeUITest, TheManualOpensByItsClassNameAndPopUpsNobodyRegisteredDoNothing) {
    kit::RegisterScreen<ManualStandIn>();
    ViewPageframeUI* frame = Open();
    ASSERT_NE(frame, nullptr);
    const auto child = [&](const char* className) -> UI* {
        for (UI* screen : frame->GetChildren()->Snapshot()) {
            if (std::string(screen->GetClassName()) == className)
                return screen;
        }
        return nullptr;
    };
    const int32_t children = frame->GetChildren()->GetCount();
    Click(kit::Find<VCButton>(frame, "EditButton"));
    Click(kit::Find<VCButton>(frame, "AddButton"));
    EXPECT_EQ(frame->GetChildren()->GetCount(), children);
    Click(kit::Find<VCButton>(frame, "StateButton"));
    UI* manual = child("ManualUI");
    ASSERT_NE(manual, nullptr);
    EXPECT_TRUE(manual->IsVisible());
    frame->Close();
    manager->Update(0.02f);
}

// Opening a page gives its rows what the role shows besides the quote: the bull/bear topics in role 2, the bond
// lines and their quote request in roles 3 and 5 (an empty request without bonds in the table, still armed).
TEST_F(ViewPageframeUITest, OpeningAPageAsksForWhatTheRolesRowsShow) {
    WriteLayout("viewstockui.xml", testsupport::ReadFileBytes(testsupport::SourcePath("media/ui/viewstockui.xml")));
    ViewPageframeUI* frame = Open();
    ASSERT_NE(frame, nullptr);
    ViewStockUI* panel = frame->GetStockPanel();
    ASSERT_NE(panel, nullptr);
    const struct {
        int32_t role;
        std::string strategySymbols;
        std::string matchSymbols;
    } cases[] = {
        {0, "", ""}, {3, "", R"({"symbols":[]})"}, {4, "", ""}, {5, "", R"({"symbols":[]})"}, {2, "2330,2449", ""},
    };
    PageEntry page;
    page.id = "g1";
    page.name = "first";
    page.stockNos = {"2330", "2449"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.role);
        center.serverRole = c.role;
        frame->OpenPage(&page);
        EXPECT_EQ(panel->GetStrategySymbols(), c.strategySymbols);
        EXPECT_EQ(panel->GetMatchSymbols(), c.matchSymbols);
        EXPECT_EQ(panel->GetPendingAsks().match, !c.matchSymbols.empty());
    }
    frame->Close();
    manager->Update(0.02f);
}

}  // namespace
