// The stock search popup: number-prefix and name search over the listed stocks, the arrow keys, Enter, the
// result list, and the history of ten searches kept in the user profile.
#include "screens/watchlists/SearchUI.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../ScreenHostFixture.h"
#include "controls/VCEdit.h"
#include "controls/VCListBox.h"
#include "foundation/StockPreset.h"
#include "foundation/UserProfile.h"
#include "screens/Screens.h"
#include "screens/watchlists/AddStockUI.h"

namespace {

// Listed on the exchange (1) or over the counter (2); 0 is not listed and never offered.
constexpr const char* kSearchStockTable =
    "id\ttype\tStockNo\tName\tClass\tIsListed\n"
    "1\t2\t2330\t台積電\tTWSE\t1\n"
    "2\t2\t2317\t鴻海\tTWSE\t1\n"
    "3\t2\t2303\t聯電\tTWSE\t1\n"
    "4\t2\t1232\t大統益\tTWSE\t1\n"
    "5\t2\t2399\tTaiwan Tech\tOTC\t2\n"
    "6\t2\t2388\t威盛\tTWSE\t0\n"
    "7\t2\t6488\t環球晶\tOTC\t2\n"
    "8\t2\t8299\t群聯\tOTC\t2\n"
    "9\t2\t3008\t大立光\tTWSE\t1\n"
    "10\t2\t2454\t聯發科\tTWSE\t1\n"
    "11\t2\t2412\t中華電\tTWSE\t1\n"
    "12\t2\t1101\t台泥\tTWSE\t1\n";

// A parent that records how its dialogs closed.
class SearchOwnerUI : public CustomUI {
public:
    const char* GetClassName() const override { return "SearchOwnerUI"; }
    std::unique_ptr<UI> New() const override { return std::make_unique<SearchOwnerUI>(); }
    std::string GetLayoutName() const override { return "ownerui.xml"; }
    void OnChildClosed(UI* child, int32_t result) override {
        CustomUI::OnChildClosed(child, result);
        closed.push_back({child, result});
    }
    std::vector<std::pair<UI*, int32_t>> closed;
};

class SearchUITest : public ::testing::Test, public screenhost::ScreenHostFixture {
protected:
    void SetUp() override {
        for (const char* layout : {"searchui.xml", "addstockui.xml", "messageboxui.xml"})
            WriteLayout(layout, testsupport::ReadFileBytes(testsupport::SourcePath(std::string("media/ui/") + layout)));
        WriteLayout("ownerui.xml", R"(<?xml version='1.0'?><VCProject><Objects><Object><Name>BasePanel</Name>)"
                                   R"(<Type>2</Type><Property><Left>0</Left><Top>0</Top><Width>1920</Width>)"
                                   R"(<Height>1024</Height></Property></Object></Objects></VCProject>)");
        RegisterScreens();
        WriteLayout("stock.txt", kSearchStockTable);
        StockPreset::Table().SetNameColumn(2);
        ASSERT_TRUE(StockPreset::LoadFile("stock.txt"));
        profile.profilePath = documents.File("user_profile.xml");
        profile.SearchHistory.clear();

        owner = new SearchOwnerUI();  // the manager deletes it
        ASSERT_TRUE(owner->Open(false));
        owner->SetVisible(true);
        search = new SearchUI();
        ASSERT_TRUE(search->Open(false));
        owner->GetChildren()->Add(search);
    }
    void TearDown() override { StockPreset::Table().Clear(); }

    void Show() {
        search->ShowModal(true);
        ASSERT_TRUE(search->IsVisible());
    }
    // Typing: the text goes in at the caret as the edit takes a character.
    void Type(const std::string& text) { search->GetEdit()->OnChar(text.c_str()); }
    void Key(int32_t key) {
        VCEventArgs args;
        args.key = key;
        search->OnEditKeyDown(search->GetEdit(), args);
    }
    std::vector<std::string> Results() const { return search->GetResultList()->items; }
    int32_t LastResult() const { return owner->closed.empty() ? -1 : owner->closed.back().second; }

    // Press and release at window points over the history list.
    void TapHistory(int32_t pressX, int32_t pressY, int32_t releaseX, int32_t releaseY) {
        VisualComponent* panel = search->GetHistoryPanel();
        VCEventArgs args;
        args.x = pressX - panel->left;
        args.y = pressY - panel->top;
        search->OnHistoryTouchDown(panel, args);
        args.x = releaseX - panel->left;
        args.y = releaseY - panel->top;
        search->OnHistoryTouchUp(panel, args);
    }
    // A window point inside history row i, left of the add area or on it.
    std::pair<int32_t, int32_t> HistoryPoint(size_t row, bool onAdd) const {
        const VisualComponent* panel = search->GetHistoryPanel();
        const SearchUI::HistoryRow& r = search->GetHistoryRows().at(row);
        const int32_t x = onAdd ? search->GetAddPanel()->left + 4 : panel->left + 20;
        return {x, panel->top + r.y + r.height / 2};
    }

    testsupport::ScopedTempDir documents;
    UserProfile profile{documents.Path() + "/"};
    SearchOwnerUI* owner = nullptr;
    SearchUI* search = nullptr;
};

TEST_F(SearchUITest, ADigitSearchesNumberPrefixesAndOtherTextSearchesNames) {
    struct Case {
        const char* typed;
        std::vector<std::string> results;
    };
    const Case cases[] = {
        {"23", {"2330 台積電", "2317 鴻海", "2303 聯電", "2399 Taiwan Tech"}},  // 2388 is not listed
        {"233", {"2330 台積電"}},
        {"聯", {"2303 聯電", "8299 群聯", "2454 聯發科"}},
        {"大", {"1232 大統益", "3008 大立光"}},
        {"Tech", {"2399 Taiwan Tech"}},
        {"tech", {}},  // names are compared case by case
        {"威盛", {}},
        {"12", {"1232 大統益"}},  // a prefix of the number, not a part of it: 2412 stays out
    };
    Show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        search->GetEdit()->SetText(c.typed);
        EXPECT_EQ(Results(), c.results);
        EXPECT_EQ(search->GetResultList()->rowIndex, -1);
        EXPECT_TRUE(search->GetResultList()->visible);
    }
}

TEST_F(SearchUITest, ArrowsWrapAndPutTheItemInTheEditWithoutSearchingAgain) {
    Show();
    Type("2");
    Type("3");
    ASSERT_EQ(Results().size(), 4u);
    struct Step {
        int32_t key;
        int32_t selected;
    };
    // Up from no selection is the last item; down from the last is the first.
    const Step steps[] = {{kit::kKeyUp, 3}, {kit::kKeyDown, 0}, {kit::kKeyDown, 1}, {kit::kKeyUp, 0},
                          {kit::kKeyUp, 3}, {kit::kKeyDown, 0}};
    for (const Step& s : steps) {
        Key(s.key);
        EXPECT_EQ(search->GetResultList()->rowIndex, s.selected);
        EXPECT_EQ(search->GetEdit()->text, Results()[static_cast<size_t>(s.selected)]);
        EXPECT_EQ(Results().size(), 4u);
    }
    // The caret stayed after "23": typing there cuts the chosen item after the caret and searches again.
    Type("0");
    EXPECT_EQ(search->GetEdit()->text, "230");
    EXPECT_EQ(Results(), (std::vector<std::string>{"2303 聯電"}));
    EXPECT_EQ(search->GetResultList()->rowIndex, -1);
}

TEST_F(SearchUITest, EnterTakesTheSelectionOrTheFirstResultAndClosesWithTheNumber) {
    struct Case {
        const char* what;
        std::vector<int32_t> keys;  // before Enter
        bool clearEdit;
        const char* chosen;
    };
    const Case cases[] = {
        {"no selection takes the first", {}, false, "2330"},
        {"the selected item", {kit::kKeyDown, kit::kKeyDown}, false, "2317"},
        {"a cleared edit keeps the results; the first is taken", {kit::kKeyUp}, true, "2330"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Show();
        Type("23");
        for (int32_t key : c.keys)
            Key(key);
        if (c.clearEdit) {
            search->OnEditTouchDown(search->GetEdit(), VCEventArgs());
            EXPECT_EQ(search->GetEdit()->text, "");
            EXPECT_EQ(Results().size(), 4u);
        }
        manager->SendMessage(kMsgKeyDown, kit::kKeyEnter, 0, nullptr);
        EXPECT_FALSE(search->IsVisible());
        EXPECT_EQ(LastResult(), kResultOk);
        EXPECT_EQ(search->GetChosen(), c.chosen);
    }
    // Nothing found: Enter cancels and the last choice stays.
    Show();
    Type("99");
    EXPECT_TRUE(Results().empty());
    Key(kit::kKeyEnter);
    EXPECT_EQ(LastResult(), kResultCancel);
    EXPECT_EQ(search->GetChosen(), "2330");
    // Escape and a press beside the board cancel too.
    Show();
    manager->SendMessage(kMsgBack, 0, 0, nullptr);
    EXPECT_EQ(LastResult(), kResultCancel);
    Show();
    search->OnListPick(search->GetResultList(), VCEventArgs());  // no selection: nothing happens
    EXPECT_TRUE(search->IsVisible());
}

TEST_F(SearchUITest, PickingAResultChoosesIt) {
    Show();
    Type("聯");
    search->GetResultList()->rowIndex = 2;
    search->OnListPick(search->GetResultList(), VCEventArgs());
    EXPECT_EQ(LastResult(), kResultOk);
    EXPECT_EQ(search->GetChosen(), "2454");
    EXPECT_EQ(profile.SearchHistory, (std::vector<std::string>{"2454"}));
}

TEST_F(SearchUITest, TheHistoryKeepsTenWithoutRepeatsNewestFirstAndIsSaved) {
    const std::vector<std::string> searched = {"2330", "2317", "2303", "1232", "2399", "6488", "8299",
                                               "3008", "2454", "2412", "1101", "2317"};
    for (const std::string& number : searched) {
        Show();
        Type(number);
        Key(kit::kKeyEnter);
        ASSERT_EQ(search->GetChosen(), number);
    }
    // 2330 fell out as the eleventh; the second 2317 moved to the newest place.
    const std::vector<std::string> kept = {"2303", "1232", "2399", "6488", "8299",
                                           "3008", "2454", "2412", "1101", "2317"};
    EXPECT_EQ(profile.SearchHistory, kept);
    UserProfile reread(documents.Path() + "/");
    ASSERT_TRUE(reread.Load(profile.profilePath.c_str()));
    EXPECT_EQ(reread.SearchHistory, kept);
}

TEST_F(SearchUITest, HistoryRowsSkipUnknownAndUnlistedNumbersButKeepThem) {
    profile.SearchHistory = {"0000", "2330", "2388", "9999", "2317", "1101"};
    Show();
    std::vector<std::string> shown;
    for (const SearchUI::HistoryRow& row : search->GetHistoryRows())
        shown.push_back(row.stockNo + " " + row.name);
    EXPECT_EQ(shown, (std::vector<std::string>{"1101 台泥", "2317 鴻海", "2330 台積電"}));
    EXPECT_EQ(profile.SearchHistory.size(), 6u);
    EXPECT_TRUE(search->GetResultList()->items.empty());
    EXPECT_FALSE(search->GetResultList()->visible);
}

TEST_F(SearchUITest, AHistoryRowChoosesItsStockOrOpensTheAddToGroupPopup) {
    profile.SearchHistory = {"2330", "2317"};
    Show();
    ASSERT_EQ(search->GetHistoryRows().size(), 2u);

    // Released over another row: nothing.
    auto [x0, y0] = HistoryPoint(0, false);
    auto [x1, y1] = HistoryPoint(1, false);
    TapHistory(x0, y0, x1, y1);
    EXPECT_TRUE(search->IsVisible());

    // The add area: the add-to-group popup opens on that stock over the search, which stays open.
    auto [ax, ay] = HistoryPoint(1, true);
    TapHistory(ax, ay, ax, ay);
    AddStockUI* add = search->GetAddStockPopup();
    ASSERT_NE(add, nullptr);
    EXPECT_TRUE(add->IsVisible());
    EXPECT_EQ(add->GetStockNo(), "2330");
    EXPECT_TRUE(search->IsVisible());
    manager->SendMessage(kMsgBack, 0, 0, add);
    EXPECT_FALSE(add->IsVisible());
    EXPECT_TRUE(search->IsVisible());

    // The row itself: chosen at once, the history unchanged.
    TapHistory(x0, y0, x0, y0);
    EXPECT_EQ(LastResult(), kResultOk);
    EXPECT_EQ(search->GetChosen(), "2317");
    EXPECT_EQ(search->GetEdit()->text, "2317 鴻海");
    EXPECT_EQ(profile.SearchHistory, (std::vector<std::string>{"2330", "2317"}));
}

}  // namespace
