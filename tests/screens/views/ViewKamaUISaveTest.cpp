// The Kama view's group saves against the member service simulator: a tap on the highlighted row's remove
// area takes the stock out of the open group only, a group name with a quote and a backslash survives the
// round trip, and a refused save leaves the groups and the profile's pool as they were.
#include "screens/views/ViewKamaUI.h"

#include "../watchlists/WatchGroupSimulatorFixture.h"

#include "controls/VCEdit.h"
#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "net/LumeriStockRegistry.h"
#include "screens/stock/StockInfo.h"

namespace {

using watchgrouptest::Group;

// The open group (first) and another that holds the same stock.
constexpr const char* kKamaGroups =
    R"([{"name":"長 \"引號\" \\ 名","stockList":[{"stock_no":"2330","sort":"1"},{"stock_no":"2317","sort":"2"}],)"
    R"("sort":"1"},{"name":"B","stockList":[{"stock_no":"2317","sort":"1"},{"stock_no":"2454","sort":"2"}],)"
    R"("sort":"2"}])";
constexpr const char* kQuotedName = "長 \"引號\" \\ 名";

// What the main frame does on message 24: the stored pool into the data centre, then the view reloads.
class FramedKama : public ViewKamaUI {
public:
    void OnMessage(const UIMessage& message, bool* handled) override {
        if (message.id == GameCenter::kMsgGroupPoolChanged && UserProfile::Instance() &&
            GameCenter::Instance()) {
            GameCenter::Instance()->LoadGroupPool(UserProfile::Instance()->groupPoolJson);
            ReloadGroups();
            ++reloads;
        }
        ViewKamaUI::OnMessage(message, handled);
    }
    int reloads = 0;
};

class ViewKamaUISaveTest : public watchgrouptest::WatchGroupSimulatorFixture {
protected:
    void SetUp() override {
        WatchGroupSimulatorFixture::SetUp();
        WriteMediaLayouts({"viewkamaui.xml", "addstockui.xml"});
        LumeriStockRegistry::Instance().Clear();
    }
    void TearDown() override {
        LumeriStockRegistry::Instance().Clear();
        WatchGroupSimulatorFixture::TearDown();
    }

    FramedKama* OpenKama() {
        auto* view = new FramedKama();  // its manager deletes it once it closes
        EXPECT_TRUE(view->Open(true));
        view->SetVisible(true);
        return view;
    }
    static StockInfo* Row(const ViewKamaUI& view, const std::string& stockNo) {
        for (StockInfo* row : view.GetStockRows())
            if (row->stockNo == stockNo)
                return row;
        return nullptr;
    }
    // A tap at the middle of a control of the row template placed on the row (list coordinates).
    static void TapOnRow(ViewKamaUI& view, const StockInfo& row, const char* name) {
        const VisualComponent* list = kit::Find(&view, "StockListPanel");
        const VisualComponent* target = kit::Find(&view, name);
        const int32_t x = target->left - list->left + target->width / 2;
        const int32_t y =
            target->top + row.rowTop - list->top - view.GetListScrollBar()->position + target->height / 2;
        view.StockListDown(x, y);
        view.StockListUp(x, y);
    }
    // Chooses the stock by a tap, then taps its remove area.
    void RemoveByTaps(ViewKamaUI& view, const std::string& stockNo) {
        StockInfo* row = Row(view, stockNo);
        ASSERT_NE(row, nullptr);
        TapOnRow(view, *row, "StockNameLabel");
        ASSERT_EQ(view.GetSelectedStockNo(), stockNo);
        TapOnRow(view, *row, "XPanel");
    }
    // The message box's text and title, dismissed; empty when none shows.
    std::pair<std::string, std::string> TakeMessage(ViewKamaUI& view) {
        manager->Update(0.0f);
        UI* box = view.GetBindings().messageBox;
        if (!box || !box->IsVisible())
            return {};
        const UIMessageBoxRequest shown = box->ShownMessageBox();
        kit::Finish(box, kResultOk);
        manager->Update(0.0f);
        return {shown.text, shown.title};
    }
};

TEST_F(ViewKamaUISaveTest, TheRemoveAreaTakesTheStockOutOfTheOpenGroupOnlyAndTheQuotedNameSurvives) {
    StartWith(kKamaGroups);
    FramedKama* view = OpenKama();
    ASSERT_EQ(view->GetPages().front()->name, kQuotedName);
    const std::string poolBefore = profile.groupPoolJson;
    RemoveByTaps(*view, "2317");
    // Until the service says yes the profile keeps its pool.
    EXPECT_FALSE(view->GetPendingPoolText().empty());
    EXPECT_EQ(profile.groupPoolJson, poolBefore);
    ASSERT_TRUE(RunUntil([&] { return view->reloads > 0; }));

    // The service's form has no ids; the other group keeps 2317.
    const std::vector<std::string> saved = SavedTexts();
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(saved.back().find(R"("id")"), std::string::npos);
    EXPECT_NE(saved.back().find(R"(\"引號\" \\ 名)"), std::string::npos);
    EXPECT_EQ(ServiceGroups(), (std::vector<Group>{{kQuotedName, {"2330"}}, {"B", {"2317", "2454"}}}));
    // The profile's pool has the ids and reads back to the same groups.
    EXPECT_NE(profile.groupPoolJson.find(R"("id":")"), std::string::npos);
    GameCenter readBack{nullptr};
    readBack.LoadGroupPool(profile.groupPoolJson);
    EXPECT_EQ(watchgrouptest::GroupsOf(readBack),
              (std::vector<Group>{{kQuotedName, {"2330"}}, {"B", {"2317", "2454"}}}));

    std::string savedText;
    EXPECT_EQ(TakeMessage(*view),
              std::make_pair(GetText(savedText, ViewKamaUI::kTextGroupsSaved), std::string("input_finish")));
}

TEST_F(ViewKamaUISaveTest, ARefusedSaveShowsItsErrorAndLeavesGroupsAndPoolAsTheyWere) {
    StartWith(kKamaGroups);
    FramedKama* view = OpenKama();
    const std::string poolBefore = profile.groupPoolJson;
    SetSaveSwitch("1005");
    RemoveByTaps(*view, "2330");
    ASSERT_FALSE(view->GetPendingPoolText().empty());
    const std::string pending = view->GetPendingPoolText();
    ASSERT_TRUE(RunUntil([&] { return connection.TransferCount() == 0; }));
    const auto [text, title] = TakeMessage(*view);
    EXPECT_EQ(title, "error");
    EXPECT_NE(text, "");
    EXPECT_EQ(view->reloads, 0);
    EXPECT_EQ(profile.groupPoolJson, poolBefore);
    // The data centre sends the edit again itself; its later yes would still land with this view.
    EXPECT_EQ(view->GetPendingPoolText(), pending);
    EXPECT_EQ(watchgrouptest::GroupsOf(center),
              (std::vector<Group>{{kQuotedName, {"2330", "2317"}}, {"B", {"2317", "2454"}}}));
}

TEST_F(ViewKamaUISaveTest, TheSearchListsListedMatchesAndASingleMatchOpensTheAddPopup) {
    StartWith(kKamaGroups);
    FramedKama* view = OpenKama();
    auto* edit = kit::Find<VCEdit>(view, "AddEdit");
    auto* results = kit::Find<VCListBox>(view, "SearchListBox");
    struct Case {
        const char* typed;
        std::vector<std::string> items;  // the unlisted 2399 is never offered
    };
    const Case cases[] = {{"23", {"2330 台積電", "2317 鴻海", "2303 聯電"}},
                          {"聯", {"2454 聯發科", "2303 聯電"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        edit->SetText(c.typed);
        EXPECT_TRUE(results->visible);
        EXPECT_EQ(results->items, c.items);
        EXPECT_EQ(view->GetAddStockPopup(), nullptr);
    }
    // A number only one listed stock starts with goes to the pop-up at once; the list closes.
    edit->SetText("300");
    EXPECT_FALSE(results->visible);
    ASSERT_NE(view->GetAddStockPopup(), nullptr);
    EXPECT_TRUE(view->GetAddStockPopup()->IsVisible());
}

}  // namespace
