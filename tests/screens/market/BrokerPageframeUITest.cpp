// The broker page frame on the program's layout: categories and the grid they fill (an empty one chooses no
// broker), the grid's scroll range, presses and releases on its cells, the inline search, the favourites
// saved in the profile, the latest-top-10 request with its percent-encoded key kept by the data centre for
// the latest broker only, and a hidden frame keeping no ask.
#include "screens/market/BrokerPageframeUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "controls/VCButton.h"
#include "controls/VCEdit.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCObjectList.h"
#include "controls/VCPropertyTable.h"
#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "foundation/BrokerPreset.h"
#include "foundation/DataNode.h"
#include "foundation/StockPreset.h"
#include "foundation/StringPreset.h"
#include "foundation/UserProfile.h"
#include "net/HTTPConnection.h"
#include "net/HTTPRequest.h"
#include "screens/ScreenHostFixture.h"
#include "screens/Screens.h"
#include "screens/analysis/AnalyseBrokerUI.h"
#include "screens/lists/ViewStockUI.h"
#include "screens/stock/StockInfo.h"
#include "ui/TextIds.h"
#include "ui/UIMessage.h"

namespace {

class BrokerConnection : public HTTPConnection {
public:
    bool Send(HTTPRequest* request) override {
        if (request)
            urls.push_back(request->url);
        return HTTPConnection::Send(request);
    }
    size_t Count(const std::string& part) const {
        size_t n = 0;
        for (const std::string& url : urls)
            n += url.find(part) != std::string::npos;
        return n;
    }
    std::vector<std::string> urls;
};

// Category 0: three brokers; category 1: 9A9R (also in 0 and 3) and 9217; category 2: none; category 3: seven.
constexpr const char* kBrokerTable =
    "id\ttype\tCodeNo\tName\tKeyword\tType1\tType2\tType3\tType4\tType5\tType6\n"
    "1\t3\t9A9R\t永豐金 新店\tx\t1\t1\t0\t1\t0\t0\n"
    "2\t3\t9200\t凱基\tx\t1\t0\t0\t1\t0\t0\n"
    "3\t3\t9217\t凱基-松山\tx\t0\t1\t0\t1\t0\t0\n"
    "4\t3\t9268\t凱基-台北\tx\t1\t0\t0\t1\t0\t0\n"
    "5\t3\t9800\t元大\tx\t0\t0\t0\t1\t0\t0\n"
    "6\t3\t9801\t元大-竹北\tx\t0\t0\t0\t1\t0\t0\n"
    "7\t3\t1020\t合庫\tx\t0\t0\t0\t1\t0\t0\n";

constexpr const char* kEncodedKey = "latestTop10?brokerId=9A9R%20%E6%B0%B8%E8%B1%90%E9%87%91%20%E6%96%B0%E5%BA%97";

class BrokerPageframeUITest : public ::testing::Test, public screenhost::ScreenHostFixture {
protected:
    static void SetUpTestSuite() {
        static testsupport::FolderFileSystem media(testsupport::SourcePath("media"));
        SetFileSystem(&media);
        ASSERT_TRUE(StringPreset::LoadDefault());
        ResetFileSystem();
    }
    void SetUp() override {
        for (const char* file : {"brokerpageframeui.xml", "viewstockui.xml", "messageboxui.xml",
                                 "analysebrokerui.xml", "analyserealtimechartui.xml", "analyseklineui.xml"})
            WriteLayout(file, testsupport::ReadFileBytes(testsupport::SourcePath(std::string("media/ui/") + file)));
        RegisterScreens();
        WriteLayout("broker.txt", kBrokerTable);
        BrokerPreset::Table().RegisterPrototype(new BrokerPreset());
        BrokerPreset::Table().Clear();
        BrokerPreset::Table().SetNameColumn(2);
        ASSERT_TRUE(BrokerPreset::Table().Load("broker.txt", true));
        WriteLayout("stock.txt",
                    "id\ttype\tStockNo\tName\tIsListed\n1\t2\t2330\t台積電\t1\n2\t2\t2317\t鴻海\t1\n"
                    "3\t2\t2454\t聯發科\t1\n4\t2\t2303\t聯電\t1\n");
        StockPreset::Table().RegisterPrototype(new StockPreset());
        StockPreset::Table().Clear();
        StockPreset::Table().SetNameColumn(2);
        ASSERT_TRUE(StockPreset::Table().Load("stock.txt", true));
        center.dataToken = "data-token";
        profile.profilePath = documents.File("profile.xml");
    }
    void TearDown() override {
        BrokerPreset::Table().Clear();
        StockPreset::Table().Clear();
    }
    BrokerPageframeUI* Open() {
        auto* frame = new BrokerPageframeUI();  // its manager deletes it once it closes
        if (!frame->Open(false))
            return nullptr;
        frame->SetVisible(true);
        manager->Update(0.0f);
        return frame;
    }
    static bool Offer(UI* frame, int32_t id, int64_t status) {
        UIMessage message;
        message.id = id;
        message.p1 = static_cast<uint64_t>(status);
        bool handled = false;
        frame->OnMessage(message, &handled);
        return handled;
    }
    static std::vector<std::string> Codes(const BrokerPageframeUI& frame) {
        std::vector<std::string> codes;
        for (const BrokerItem& item : frame.GetItems())
            codes.push_back(item.CodeNo);
        return codes;
    }
    static std::vector<std::string> Rows(BrokerPageframeUI& frame) {
        std::vector<std::string> rows;
        for (const MyStockInfo* row : frame.GetStockPanel()->GetRows())
            rows.push_back(row->stockNo);
        return rows;
    }
    // The text of the message box now shown, closed after reading; empty without one.
    std::string ShownBox(UI* frame) {
        manager->Update(0.0f);
        UI* box = frame->GetBindings().messageBox;
        if (!box || !box->IsVisible())
            return "";
        const std::string text = box->ShownMessageBox().text;
        kit::Finish(box, kResultOk);
        manager->Update(0.0f);
        return text;
    }
    // The middle of grid cell i in the grid's coordinates.
    static std::pair<int32_t, int32_t> CellMiddle(const BrokerPageframeUI& frame, int32_t i) {
        const VCButton* cell = frame.GetCellTemplate();
        return {cell->left - frame.GetBrokerGrid()->left + (i % 3) * cell->width + cell->width / 2,
                (i / 3) * cell->height + cell->height / 2};
    }

    testsupport::ScopedTempDir documents;
    BrokerConnection connection;
    GameCenter center{&connection};
    UserProfile profile{documents.Path()};
};

TEST_F(BrokerPageframeUITest, ACategoryListsItsBrokersAndChoosesTheFirstAndAnEmptyOneChoosesNone) {
    BrokerPageframeUI* frame = Open();
    ASSERT_NE(frame, nullptr);
    struct Case {
        int32_t category;
        std::vector<std::string> codes;
        const char* label;
        size_t requests;
    };
    // A broker of several categories is listed in each.
    const Case cases[] = {
        {1, {"9A9R", "9217"}, "9A9R 永豐金 新店", 2},
        {2, {}, "", 2},
        {0, {"9A9R", "9200", "9268"}, "9A9R 永豐金 新店", 3},
    };
    // Shown: category 0, its first broker asked for with the whole key percent-encoded as UTF-8.
    EXPECT_EQ(Codes(*frame), (std::vector<std::string>{"9A9R", "9200", "9268"}));
    ASSERT_EQ(connection.Count("latestTop10"), 1u);
    EXPECT_EQ(connection.Count(kEncodedKey), 1u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category);
        frame->SelectCategory(frame->GetCategoryButton(c.category), VCEventArgs{});
        EXPECT_EQ(frame->GetCategory(), c.category);
        EXPECT_EQ(Codes(*frame), c.codes);
        EXPECT_EQ(frame->GetTopLabel()->caption, c.label);
        EXPECT_EQ(frame->GetBrokerCode(), c.label);
        EXPECT_EQ(frame->GetChosenCode(), c.codes.empty() ? "" : c.codes[0]);
        for (int32_t i = 0; i < BrokerPageframeUI::kCategoryCount; ++i)
            EXPECT_EQ(frame->GetCategoryButton(i)->down, i == c.category);
        if (!c.codes.empty())
            EXPECT_TRUE(frame->GetItems()[0].selected);
        EXPECT_EQ(connection.Count("latestTop10"), c.requests);
    }
}

// The analysis area's broker panel, which the page finds by class name, reads the broker the page chose: the
// category's first, none for an empty category, then a cell pressed and released.
TEST_F(BrokerPageframeUITest, TheBrokerPanelShowsTheBrokerThePageChose) {
    // The panel's broker as its requests read it (a member kept for the panel and its derived probes).
    struct BrokerPanelPeer : AnalyseBrokerUI {
        static std::string Code(const AnalyseBrokerUI& panel) {
            return (panel.*&BrokerPanelPeer::BrokerCode)();
        }
    };
    BrokerPageframeUI* frame = Open();
    ASSERT_NE(frame, nullptr);
    auto* panel = dynamic_cast<AnalyseBrokerUI*>(frame->FindAnalysisPanel("AnalyseBrokerUI"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(BrokerPanelPeer::Code(*panel), "9A9R 永豐金 新店");
    frame->SelectCategory(frame->GetCategoryButton(2), VCEventArgs{});
    EXPECT_EQ(BrokerPanelPeer::Code(*panel), "");
    frame->ChooseCategory(3);
    const auto [x, y] = CellMiddle(*frame, 4);
    frame->OnBrokerGridPress(nullptr, VCEventArgs{0, x, y});
    frame->OnBrokerGridRelease(nullptr, VCEventArgs{0, x, y});
    EXPECT_EQ(BrokerPanelPeer::Code(*panel), "9800 元大");
}

// Buttons 1 and 2 stand left of button 0 and the plus button before them, also after the frame lays its
// buttons out again (as it does on every stock and role change).
TEST_F(BrokerPageframeUITest, PageButtonsStandRightToLeftFromButtonZeroAfterEveryArrangement) {
    BrokerPageframeUI* frame = Open();
    ASSERT_NE(frame, nullptr);
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        VCButton* buttons[3] = {frame->GetPageButton(0), frame->GetPageButton(1), frame->GetPageButton(2)};
        for (VCButton* button : buttons)
            ASSERT_NE(button, nullptr);
        EXPECT_EQ(buttons[1]->left + buttons[1]->width, buttons[0]->left);
        EXPECT_EQ(buttons[2]->left + buttons[2]->width, buttons[1]->left);
        ASSERT_NE(frame->GetPlusButton(), nullptr);
        EXPECT_LT(frame->GetPlusButton()->left + frame->GetPlusButton()->width, buttons[2]->left);
        // The row keeps its place: button 0 ends where the analysis area does.
        const VisualComponent* base = kit::Find(frame, "BgBasePanel");
        ASSERT_NE(base, nullptr);
        EXPECT_EQ(buttons[0]->left + buttons[0]->width, base->left + base->width);
        frame->ArrangeControls(6);
    }
}

TEST_F(BrokerPageframeUITest, AnAnalysisPanelShrinksToTheNarrowerBasePanelAndEndsAtItsRightEdge) {
    // The panels' layouts are drawn for the watch-list page's wider base panel; laid out for the window
    // alone they would run past the window's right edge here.
    BrokerPageframeUI* frame = Open();
    ASSERT_NE(frame, nullptr);
    frame->FitToMainFrame();
    const VisualComponent* base = kit::Find(frame, "BgBasePanel");
    ASSERT_NE(base, nullptr);
    for (const char* className : {"AnalyseKlineUI", "AnalyseRealtimeChartUI"}) {
        SCOPED_TRACE(className);
        for (int32_t i = 0; i < 3; ++i) {
            VCButton* button = frame->GetPageButton(i);
            ASSERT_NE(button, nullptr);
            if (button->hint == className)
                button->OnMouseUp(0, 1, 1, false);
        }
        ASSERT_EQ(frame->GetShownPanelClass(), className);
        CustomUI* panel = frame->FindAnalysisPanel(className);
        ASSERT_NE(panel, nullptr);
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
}

TEST_F(BrokerPageframeUITest, TheGridScrollsOverWholeRowsOfTheTemplatesHeight) {
    BrokerPageframeUI* frame = Open();
    ASSERT_NE(frame, nullptr);
    frame->GetCellTemplate()->height = 30;
    frame->GetBrokerGrid()->height = 60;
    frame->GetGridScrollBar()->position = 15;
    frame->ChooseCategory(3);  // seven brokers: 70 + 30 - 60
    EXPECT_EQ(frame->GetItems().size(), 7u);
    EXPECT_EQ(frame->GetGridScrollBar()->max, 40);
    EXPECT_EQ(frame->GetGridScrollBar()->position, 0);
    frame->ChooseCategory(1);  // two brokers fit
    EXPECT_EQ(frame->GetGridScrollBar()->max, 0);
}

TEST_F(BrokerPageframeUITest, PressAndReleaseOnOneCellChooseItAndBoundariesOrTwoCellsChooseNothing) {
    BrokerPageframeUI* frame = Open();
    ASSERT_NE(frame, nullptr);
    frame->ChooseCategory(3);
    const int32_t w = frame->GetCellTemplate()->width;
    const int32_t left0 = frame->GetCellTemplate()->left - frame->GetBrokerGrid()->left;
    const auto [x4, y4] = CellMiddle(*frame, 4);
    const auto [x5, y5] = CellMiddle(*frame, 5);
    struct Case {
        const char* what;
        int32_t px, py, rx, ry;
        const char* chosen;
    };
    const Case cases[] = {
        {"another cell", x4, y4, x5, y5, "9A9R"},
        {"a column boundary", left0 + w, y4, left0 + w, y4, "9A9R"},
        {"the same cell", x4, y4, x4 + 2, y4 - 2, "9800"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frame->OnBrokerGridPress(nullptr, VCEventArgs{0, c.px, c.py});
        frame->OnBrokerGridRelease(nullptr, VCEventArgs{0, c.rx, c.ry});
        EXPECT_EQ(frame->GetChosenCode(), c.chosen);
    }
    EXPECT_EQ(frame->CellAt(left0 + w, y4), -1);
    EXPECT_EQ(frame->CellAt(x4, frame->GetCellTemplate()->height), -1);
    EXPECT_EQ(frame->GetTopLabel()->caption, "9800 元大");
    EXPECT_TRUE(frame->GetItems()[4].selected);
    EXPECT_FALSE(frame->GetItems()[0].selected);
    EXPECT_EQ(connection.Count("latestTop10"), 3u);
}

TEST_F(BrokerPageframeUITest, TheInlineSearchMatchesCodePrefixesOrNamesAndOneMatchIsTakenAtOnce) {
    BrokerPageframeUI* frame = Open();
    ASSERT_NE(frame, nullptr);
    struct Case {
        const char* text;
        std::vector<std::string> listed;
        bool listShown;
        const char* label;
    };
    const Case cases[] = {
        {"92", {"9200 凱基", "9217 凱基-松山", "9268 凱基-台北"}, true, "9A9R 永豐金 新店"},
        {"凱基", {"9200 凱基", "9217 凱基-松山", "9268 凱基-台北"}, true, "9A9R 永豐金 新店"},
        {"00", {}, false, "9A9R 永豐金 新店"},
        {"竹北", {"9801 元大-竹北"}, false, "9801 元大-竹北"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        frame->GetSearchEdit()->SetText(c.text);
        EXPECT_EQ(frame->GetSearchList()->items, c.listed);
        EXPECT_EQ(frame->GetSearchList()->visible, c.listShown);
        EXPECT_EQ(frame->GetTopLabel()->caption, c.label);
    }
    // The one match emptied the field, became the chosen broker and was asked for.
    EXPECT_EQ(frame->GetSearchEdit()->text, "");
    EXPECT_EQ(frame->GetChosenCode(), "9801");
    EXPECT_EQ(connection.Count("latestTop10"), 2u);

    // A pick from the list takes its line.
    frame->GetSearchEdit()->SetText("92");
    frame->GetSearchList()->rowIndex = 1;
    frame->OnSearchListPick(nullptr, VCEventArgs{});
    EXPECT_EQ(frame->GetTopLabel()->caption, "9217 凱基-松山");
    EXPECT_FALSE(frame->GetSearchList()->visible);
    EXPECT_EQ(connection.Count("latestTop10"), 3u);
}

TEST_F(BrokerPageframeUITest, FavouritesAreSavedToTheProfileAndReadBack) {
    profile.FavoriteBrokers = {"7777"};  // no longer in the table: never counts, stays in the list
    BrokerPageframeUI* frame = Open();
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(BrokerPageframeUI::IsFavoriteBroker("7777"));
    EXPECT_FALSE(frame->GetFavoriteButton()->down);
    const std::string added = texts::Of(BrokerPageframeUI::kTextFavouriteAdded);
    const std::string removed = texts::Of(BrokerPageframeUI::kTextFavouriteRemoved);
    ASSERT_FALSE(added.empty());
    ASSERT_FALSE(removed.empty());
    struct Step {
        bool down;
        std::vector<std::string> favourites;
        std::string shown;
    };
    const Step steps[] = {
        {true, {"7777", "9A9R"}, added},
        {true, {"7777", "9A9R"}, ""},  // already there: nothing to say
        {false, {"7777"}, removed},
        {false, {"7777"}, removed},  // not there: said all the same
    };
    for (const Step& step : steps) {
        frame->GetFavoriteButton()->down = step.down;
        frame->OnFavoriteButton(frame->GetFavoriteButton(), VCEventArgs{});
        EXPECT_EQ(profile.FavoriteBrokers, step.favourites);
        EXPECT_EQ(ShownBox(frame), step.shown);
        // The file holds the list at once (another profile object would take over the process's instance).
        DataNode saved;
        ASSERT_TRUE(saved.LoadFile(profile.profilePath.c_str()));
        const DataNode* list = saved.FindChild("FavoriteBrokers");
        ASSERT_NE(list, nullptr);
        std::string joined;
        for (const std::string& code : step.favourites)
            joined += (joined.empty() ? "" : ",") + code;
        EXPECT_EQ(list->value, joined);
    }
    // A favourite's mark follows the choice.
    profile.FavoriteBrokers.push_back("9200");
    frame->OnBrokerGridPress(nullptr, VCEventArgs{0, CellMiddle(*frame, 1).first, CellMiddle(*frame, 1).second});
    frame->OnBrokerGridRelease(nullptr, VCEventArgs{0, CellMiddle(*frame, 1).first, CellMiddle(*frame, 1).second});
    EXPECT_TRUE(frame->GetFavoriteButton()->down);
}

// The reply itself, its order and an expired token are the simulator test's; here the asks the frame keeps.
TEST_F(BrokerPageframeUITest, TheFrameKeepsOneAskForItsBrokerAndAsksAgainWhenShown) {
    BrokerPageframeUI* frame = Open();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(connection.Count(kEncodedKey), 1u);
    const size_t kept = center.Keeper().Count();  // the frame's ask among the panels' sets
    // Another broker replaces the ask: the earlier one's reply answers nothing.
    frame->OnBrokerGridPress(nullptr, VCEventArgs{0, CellMiddle(*frame, 1).first, CellMiddle(*frame, 1).second});
    frame->OnBrokerGridRelease(nullptr, VCEventArgs{0, CellMiddle(*frame, 1).first, CellMiddle(*frame, 1).second});
    EXPECT_EQ(connection.Count("latestTop10?brokerId=9200"), 1u);
    EXPECT_EQ(center.Keeper().Count(), kept);

    frame->SetVisible(false);
    frame->SetVisible(true);
    EXPECT_EQ(connection.Count(kEncodedKey), 2u);
    EXPECT_EQ(center.Keeper().Count(), kept);
    // A category without brokers asks for nothing and waits for nothing.
    frame->ChooseCategory(2);
    EXPECT_EQ(center.Keeper().Count(), kept - 1);
    EXPECT_TRUE(Rows(*frame).empty());
}

TEST_F(BrokerPageframeUITest, ALayoutWithoutAControlTheFrameUsesDoesNotOpen) {
    const std::string layout = testsupport::ReadFileBytes(testsupport::SourcePath("media/ui/brokerpageframeui.xml"));
    for (const char* name : {"FuncButton5", "HLineButton", "BrokerListPanel", "TopLabel", "ScrollBar3"}) {
        SCOPED_TRACE(name);
        const std::string tag = std::string("<Name>") + name + "</Name>";
        const size_t at = layout.find(tag);
        ASSERT_NE(at, std::string::npos);
        std::string without = layout;
        without.replace(at, tag.size(), "<Name>Renamed</Name>");
        WriteLayout("brokerpageframeui.xml", without);
        auto* frame = new BrokerPageframeUI();
        EXPECT_FALSE(frame->Open(false));
    }
}

}  // namespace
