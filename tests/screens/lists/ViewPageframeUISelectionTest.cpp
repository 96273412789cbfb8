// The page frame's stock selection: the search strip (numbers, name fragments, one match selected at once,
// the arrows wrapping, an empty list left alone) and, against the service simulator on a fake clock, the
// strategy-history chain a selected stock starts, with the service answering and with it failing.
#include "screens/lists/ViewPageframeUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "../ScreenHostFixture.h"
#include "app/platform/HTTPConnectionImp.h"
#include "app/platform/InternetStateImp.h"
#include "controls/VCEdit.h"
#include "controls/VCListBox.h"
#include "datacenter/GameCenter.h"
#include "datacenter/ServiceConfig.h"
#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"
#include "foundation/StockPreset.h"
#include "foundation/StringPreset.h"
#include "globalfunc/MarketRules.h"
#include "net/Subscription.h"
#include "screens/Screens.h"
#include "screens/lists/PinnedMarketClock.h"
#include "screens/stock/StockInfo.h"
#include "support/TestFileSystems.h"
#include "support/TestSupport.h"

namespace {

using listtest::PinnedClock;
using listtest::pinnedSeconds;

// The watch-list page with its search strip at hand, writing down its notices and the failures it shows.
class SelectionFrame : public ViewPageframeUI {
public:
    // The name pointer is kept, not copied, so it must outlive the frame. The tests pass string
    // literals.
    explicit SelectionFrame(const char* name = "ViewPageframeUI") : className(name) {}
    const char* GetClassName() const override { return className; }
    // The answer follows the name given to the constructor, so this one class stands in for both
    // kinds of page: "ViewPageframeUI" behaves as the watch list, "DerivedPageframeUI" as a frame
    // that is not one.
    bool IsWatchListPage() const override { return std::string(className) == "ViewPageframeUI"; }
    // Counts finished strategy chains before the page reacts. The chain tests wait on
    // `chainsDone`, since the end of a chain shows here and not in `notices`.
    void OnSelectedStockChanged(SelectedStock& stock, SelectedStock::Change change) override {
        if (change == SelectedStock::Change::kStrategyChainDone)
            ++chainsDone;
        ViewPageframeUI::OnSelectedStockChanged(stock, change);
    }
    std::string GetLayoutName() const override { return "viewpageframeui.xml"; }
    // The id is noted before the page sees the message, so a notice is counted whether or not the
    // page marks it handled.
    void OnMessage(const UIMessage& message, bool* handled) override {
        notices.push_back(message.id);
        ViewPageframeUI::OnMessage(message, handled);
    }
    // No box is created. The call becomes one "title: text" string, so a test can tell a question
    // from a failure by its prefix, such as "DELETE_STOCK: " or "error: ".
    std::unique_ptr<UI> CreateMessageBox(const std::string& text, const std::string& title, int32_t, uintptr_t,
                                         bool) override {
        shown.push_back(title + ": " + text);
        return nullptr;
    }
    VCEdit* Edit() { return GetSearchStrip().GetEdit(); }
    VCListBox* Results() { return GetSearchStrip().GetResults(); }
    // Hands the key straight to the strip's handler with the edit as sender, so neither the focus
    // nor the page's own message handling decides whether it arrives.
    void Key(int32_t key) {
        VCEventArgs args;
        args.key = key;
        GetSearchStrip().OnKey(Edit(), args);
    }
    int Count(int32_t id) const { return static_cast<int>(std::count(notices.begin(), notices.end(), id)); }

    const char* className;
    int chainsDone = 0;
    std::vector<int32_t> notices;
    std::vector<std::string> shown;
};

// Listed stocks in table order, and one the table does not list.
constexpr const char* kSelectionStockTable =
    "id\ttype\tStockNo\tName\tClass\tClassifyCode\tClassification\tNumberOfShares\tIsListed\n"
    "1\t2\t2301\tLiteOn\tTWSE\t2401\tParts\t100\t1\n"
    "2\t2\t2303\tUMC\tTWSE\t2401\tFoundry\t100\t1\n"
    "3\t2\t2317\tHonHai\tTWSE\t2401\tAssembly\t100\t2\n"
    "4\t2\t2330\tTSMC\tTWSE\t2401\tFoundry\t100\t1\n"
    "5\t2\t2399\tGoneC\tTWSE\t2401\tParts\t100\t0\n"
    "6\t2\t1101\tCement\tTWSE\t0101\tCement\t100\t1\n";

class ViewPageframeUISelectionTest : public ::testing::Test, public screenhost::ScreenHostFixture {
protected:
    // The strings are loaded once for the suite, from the source tree's media folder. The folder
    // object is static because SetFileSystem is given its address, and the file system is put back
    // before the first test runs.
    static void SetUpTestSuite() {
        static testsupport::FolderFileSystem media(testsupport::SourcePath("media"));
        SetFileSystem(&media);
        ASSERT_TRUE(StringPreset::LoadDefault());
        ResetFileSystem();
    }
    ViewPageframeUISelectionTest() {
        // The program's own layouts are copied in, so the search strip under test is the one the
        // real page has.
        for (const char* layout : {"viewpageframeui.xml", "analyserealtimechartui.xml"})
            WriteLayout(layout, testsupport::ReadFileBytes(testsupport::SourcePath(std::string("media/ui/") + layout)));
        RegisterScreens();
        WriteLayout("stock.txt", kSelectionStockTable);
        // Columns count from zero: id 0, type 1, StockNo 2. This makes the stock number the key
        // and is set before the table is loaded.
        StockPreset::Table().SetNameColumn(2);
        EXPECT_TRUE(StockPreset::LoadFile("stock.txt"));
        center.serverRole = 0;
    }
    // The market clock and the stock table are shared by the whole process. Both are cleared so
    // that a pinned clock or these six rows don't reach the next test.
    ~ViewPageframeUISelectionTest() override {
        SetMarketClock(nullptr);
        StockPreset::Table().Clear();
    }
    // Returns null when the layout doesn't open, which is why callers assert on the result. The
    // manager owns the frame and deletes it after it closes, so tests never delete it. The
    // zero-length update runs the frame's first update without moving time.
    SelectionFrame* Open(const char* className = "ViewPageframeUI") {
        auto* frame = new SelectionFrame(className);
        if (!frame->Open(false))
            return nullptr;
        frame->SetVisible(true);
        manager->Update(0.0f);
        return frame;
    }

    // Declared before `center`, which holds its address: members are built in this order and
    // destroyed in reverse, so the connection outlives its user.
    HTTPConnectionImp connection;
    GameCenter center{&connection};
};

// Numbers and names are searched alike. "23" finds 2301, 2303, 2317 and 2330 in table order but
// leaves out 2399, whose IsListed is 0, while 2317 with a 2 there is found. "C" finds UMC, TSMC
// and Cement by name and leaves out GoneC. "233" fits 2330 alone, so no list is offered.
TEST_F(ViewPageframeUISelectionTest, SearchListsListedStocksByNumberOrNameAndSelectsASingleMatch) {
    struct Case {
        const char* typed;
        std::vector<std::string> items;  // when more than one
        const char* selected;            // a single match, selected at once
    } cases[] = {
        {"23", {"2301 LiteOn", "2303 UMC", "2317 HonHai", "2330 TSMC"}, ""},
        {"C", {"2303 UMC", "2330 TSMC", "1101 Cement"}, ""},
        {"233", {}, "2330"},
        {"Hon", {}, "2317"},
        {"Gone", {}, ""},  // the table does not list it
    };
    SelectionFrame* frame = Open();
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->Edit(), nullptr);
    ASSERT_NE(frame->Results(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Drops the stock a former case selected. Otherwise the check for an empty selection below
        // could fail on a leftover, or a single match could pass without selecting anything.
        frame->SelectStock("", "");
        frame->Edit()->SetText(c.typed);
        // An empty `selected` means the list must stay open. That covers both several matches and
        // none: "Gone" expects a visible list with no items.
        if (*c.selected) {
            EXPECT_EQ(frame->GetSelectedStockNo(), c.selected);
            EXPECT_FALSE(frame->Results()->visible);
            EXPECT_EQ(frame->Edit()->text, "");
        } else {
            EXPECT_EQ(frame->Results()->items, c.items);
            EXPECT_TRUE(frame->Results()->visible);
            EXPECT_EQ(frame->GetSelectedStockNo(), "");
        }
        // Emptying the edit closes the list, so the next case starts from a closed one.
        frame->Edit()->SetText("");
        EXPECT_FALSE(frame->Results()->visible);
    }
}

// With four results the rows run from 0 to 3. Up with nothing chosen goes to row 3, Down from
// there to row 0, and Up from row 0 back to row 3.
TEST_F(ViewPageframeUISelectionTest, ArrowsWrapThroughTheResultsAndReturnSelectsTheOneShown) {
    SelectionFrame* frame = Open();
    ASSERT_NE(frame, nullptr);
    frame->Edit()->SetText("23");
    ASSERT_EQ(frame->Results()->items.size(), 4u);
    struct Step {
        int32_t key;
        int32_t row;
        const char* edit;
    } steps[] = {
        {kit::kKeyUp, 3, "2330 TSMC"},    // from no selection to the last
        {kit::kKeyDown, 0, "2301 LiteOn"},  // from the last to the first
        {kit::kKeyDown, 1, "2303 UMC"},
        {kit::kKeyUp, 0, "2301 LiteOn"},
        {kit::kKeyUp, 3, "2330 TSMC"},    // from the first to the last
        {kit::kKeyUp, 2, "2317 HonHai"},
    };
    for (const Step& step : steps) {
        frame->Key(step.key);
        EXPECT_EQ(frame->Results()->rowIndex, step.row);
        // Browsing puts the item into the edit without searching again.
        EXPECT_EQ(frame->Edit()->text, step.edit);
        EXPECT_EQ(frame->Results()->items.size(), 4u);
    }
    // The steps end on row 2, so Return must take 2317. Taking the first result instead would give
    // 2301 and fail here.
    frame->Key(kit::kKeyEnter);
    EXPECT_EQ(frame->GetSelectedStockNo(), "2317");
    EXPECT_FALSE(frame->Results()->visible);
    EXPECT_EQ(frame->Edit()->text, "");

    // Return with nothing chosen takes the first result.
    frame->Edit()->SetText("C");
    // "C" lists 2303, 2330 and 1101. Getting 2303 also shows that row 2 of the former search was
    // not carried over, as that would select 1101.
    frame->Key(kit::kKeyEnter);
    EXPECT_EQ(frame->GetSelectedStockNo(), "2303");
}

TEST_F(ViewPageframeUISelectionTest, ArrowsOnAnEmptyResultListChangeNothing) {
    SelectionFrame* frame = Open();
    ASSERT_NE(frame, nullptr);
    // A stock is selected first so that the loop can show it survives. With no selection, a key
    // that wrongly cleared it would go unnoticed.
    frame->SelectStock("2330", "");
    // The only number with a 9 is 2399, which is not listed, so this search finds nothing.
    frame->Edit()->SetText("9");
    ASSERT_TRUE(frame->Results()->items.empty());
    for (int32_t key : {kit::kKeyDown, kit::kKeyUp, kit::kKeyEnter}) {
        frame->Key(key);
        EXPECT_EQ(frame->Results()->rowIndex, -1);
        EXPECT_EQ(frame->Edit()->text, "9");
        EXPECT_EQ(frame->GetSelectedStockNo(), "2330");
    }
}

TEST_F(ViewPageframeUISelectionTest, TypingStartsTheSearchInTheWatchListPageWhileNoControlHasTheFocus) {
    // Sends typed text to the page as a message whose p1 carries the address of the text. The
    // result is the page's handled flag, which tells whether it took the text as the start of a
    // search.
    const auto type = [](SelectionFrame* frame, const char* text) {
        UIMessage message;
        message.id = kMsgTextInput;
        message.p1 = reinterpret_cast<uintptr_t>(text);
        bool handled = false;
        frame->OnMessage(message, &handled);
        return handled;
    };
    SelectionFrame* derived = Open("DerivedPageframeUI");
    ASSERT_NE(derived, nullptr);
    EXPECT_FALSE(type(derived, "23"));
    EXPECT_EQ(derived->Edit()->text, "");
    // The close takes effect in the manager's next update, so the first frame is gone before the
    // watch-list page opens and the focus check there concerns one frame.
    derived->Close();
    manager->Update(0.0f);

    SelectionFrame* frame = Open();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(type(frame, "23"));
    EXPECT_EQ(frame->Edit()->text, "23");
    EXPECT_TRUE(frame->GetSearchStrip().IsEditFocused());
    EXPECT_EQ(frame->Results()->items.size(), 4u);
    // From here the keys are the focused edit's own: the page does not take the text again.
    EXPECT_FALSE(type(frame, "0"));
    EXPECT_EQ(frame->Edit()->text, "23");
}

TEST_F(ViewPageframeUISelectionTest, AClickOnAResultSelectsItsStockAndAPressOnTheEditStartsAgain) {
    SelectionFrame* frame = Open();
    ASSERT_NE(frame, nullptr);
    frame->Edit()->SetText("23");
    VCListBox* results = frame->Results();
    ASSERT_EQ(results->items.size(), 4u);
    const int32_t x = 10;
    // The y values aim at the middle of a row. Four and a half item heights fall in a fifth row
    // that doesn't exist, and two and a half fall in row 2, which is 2317.
    const auto click = [&](int32_t y) {
        results->OnMouseDown(0, x, y);
        results->OnMouseUp(0, x, y, false);
    };
    // Below the last result: nothing chosen, the list stays.
    click(results->itemHeight * 4 + results->itemHeight / 2);
    EXPECT_EQ(frame->GetSelectedStockNo(), "");
    EXPECT_TRUE(results->visible);
    click(results->itemHeight * 2 + results->itemHeight / 2);
    EXPECT_EQ(frame->GetSelectedStockNo(), "2317");
    EXPECT_FALSE(results->visible);
    // A click leaves the typed text in place, unlike Return or a single match, which empty the
    // edit. The press on the edit below then has something to clear.
    EXPECT_EQ(frame->Edit()->text, "23");

    frame->Edit()->OnMouseDown(0, 1, 1);
    EXPECT_EQ(frame->Edit()->text, "");
    EXPECT_FALSE(results->visible);
}

TEST_F(ViewPageframeUISelectionTest, ArrowsScrollTheResultTheyPutIntoTheEditIntoView) {
    SelectionFrame* frame = Open();
    ASSERT_NE(frame, nullptr);
    frame->Edit()->SetText("23");
    VCListBox* results = frame->Results();
    ASSERT_EQ(results->items.size(), 4u);
    // The list scrolls just far enough to show the chosen row. Rows 0 and 1 fit unscrolled, row 2
    // needs one row of scroll and row 3 two. Going up from 3 to 2 moves nothing, since rows 2 and
    // 3 are both in view, and row 1 brings the scroll back to one.
    results->height = results->itemHeight * 2;  // two rows shown of four
    const struct {
        int32_t key;
        int32_t row;
        int32_t scrolledRows;
    } steps[] = {
        {kit::kKeyDown, 0, 0}, {kit::kKeyDown, 1, 0}, {kit::kKeyDown, 2, 1},
        {kit::kKeyDown, 3, 2}, {kit::kKeyDown, 0, 0}, {kit::kKeyUp, 3, 2},
        {kit::kKeyUp, 2, 2},   {kit::kKeyUp, 1, 1},
    };
    for (const auto& step : steps) {
        frame->Key(step.key);
        ASSERT_EQ(results->rowIndex, step.row);
        EXPECT_EQ(results->scrollY, step.scrolledRows * results->itemHeight) << "row " << step.row;
    }
}

// The question needs both a watch-list page and a selected stock. The second and third cases take
// away one of the two at a time.
TEST_F(ViewPageframeUISelectionTest, DeleteAsksToRemoveTheSelectedStockOnlyInTheWatchListPage) {
    struct Case {
        const char* frameClass;
        const char* stockNo;
        bool asked;
    } cases[] = {
        {"ViewPageframeUI", "2330", true},
        {"ViewPageframeUI", "", false},
        {"DerivedPageframeUI", "2330", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.frameClass) + " " + c.stockNo);
        SelectionFrame* frame = Open(c.frameClass);
        ASSERT_NE(frame, nullptr);
        frame->SelectStock(c.stockNo, "");
        frame->SendMessage(kMsgKeyDown, 46, 0);
        // This must stop the test on a mismatch, because the next check reads `shown[0]`.
        ASSERT_EQ(frame->shown.size(), c.asked ? 1u : 0u);
        if (c.asked)
            EXPECT_EQ(frame->shown[0].rfind("DELETE_STOCK: ", 0), 0u) << frame->shown[0];
        frame->Close();
        manager->Update(0.0f);
    }
}

// ---------------------------------------------------------------------------------------------------------
// The strategy-history chain against the simulator

class ViewPageframeUIChainTest : public ViewPageframeUISelectionTest {
protected:
    // The order matters: the requests must be redirected to the simulator and the connection state
    // forced before the first token is asked for, and both tokens must be in before a test selects
    // a stock.
    void SetUp() override {
        ASSERT_TRUE(testsupport::Simulator::Available()) << "the suite needs the simulator fixture";
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Each test gets its own path prefix, so the simulator's log and rules can be told apart
        // by test. Slashes inside the test name become dashes, while the first and last stay as
        // the path's ends.
        scope = std::string("/frame-") + info->name() + "/";
        for (char& c : scope)
            if (c == '/' && &c != &scope.front() && &c != &scope.back())
                c = '-';
        connection.SetCaFile(testsupport::Simulator::CaFile());
        // Cuts the data address after the first slash that follows the host. What remains is
        // replaced by the simulator's address plus the scope, so the rest of a request's path
        // arrives unchanged behind the scope.
        std::string origin = ConfigNyrelDataApiUrl();
        origin.resize(origin.find('/', std::strlen("https://")) + 1);
        connection.SetHostRewrite(
            origin, "https://127.0.0.1:" + std::to_string(testsupport::Simulator::Port("https")) + scope);
        testsupport::Simulator::Control("POST", "/service/reset", R"({"path":")" + scope + R"("})");
        InternetStateImp::Instance()->ForceStatus(InternetStateImp::kReachable);
        // A trading day at 10:00: the 907 request repeats every minute.
        pinnedSeconds = static_cast<std::time_t>(MarketEpochSeconds(2026, 11, 30, 10, 0, 0));
        SetMarketClock(PinnedClock);
        center.isTradingDay = true;
        center.serverRole = 2;
        // The data token comes first, then the Tarvik token. A pending flag that clears says only
        // that an answer came, not that it was good, hence the check for a non-empty token at the
        // end.
        ASSERT_TRUE(center.RequestDataToken(false, "test"));
        ASSERT_TRUE(RunUntil([&] { return !center.dataTokenPending; }));
        ASSERT_TRUE(center.RequestTarvikToken("test"));
        ASSERT_TRUE(RunUntil([&] { return !center.roleTokenPending.Any(); }));
        ASSERT_FALSE(center.tarvikToken.empty());
    }
    // The connection state is a single shared instance, so the forced status is taken back here
    // rather than left for the next test.
    void TearDown() override { InternetStateImp::Instance()->ForceStatus(-1); }

    // Transfers and messages run in real time; nothing of the frame's own clock moves.
    bool RunUntil(const std::function<bool()>& done) {
        // The limit is real time and guards against a hang. On running out the result is false,
        // which callers assert on.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            connection.Poll();
            manager->Update(0.0f);
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    // The data centre's kept requests on the fake clock, 50 ms a frame, until `done`. The clock stands while a
    // strategy request is on its way, so that how fast the machine answers never shows in `elapsed`.
    bool Drive(SelectionFrame* frame, const std::function<bool()>& done) {
        // `done` is asked before the clock moves, so the clock stops at the frame that met the
        // condition. A minute is 1200 steps of 0.05 s, which with the 2 ms sleep takes at least
        // 2.4 s of real time.
        return RunUntil([&] {
            if (done())
                return true;
            if (!StrategyInFlight(frame)) {
                center.UpdateKeptSets(0.05f);
                elapsed += 0.05f;
            }
            return false;
        });
    }
    bool StrategyInFlight(SelectionFrame* frame) {
        for (int32_t step = 0; step < SelectedStock::kStrategyStepCount; ++step)
            if (center.Keeper().AwaitsReply(
                    frame->GetSelectedStock().GetStrategyStep(static_cast<SelectedStock::StrategyStep>(step))))
                return true;
        return false;
    }
    // The strategy requests of this scope in the order they arrived, as paths after "tarvikApi/api/".
    std::vector<std::string> StrategyRequests() {
        DataNode root;
        JsonDoc(&root).Parse(testsupport::Simulator::Control("GET", "/service/requests?path=" + scope));
        std::vector<std::string> paths;
        const std::string family = scope + "tarvikApi/api/";
        // The reader gives each element of the "requests" array as a child of that name.
        for (DataNode& request : root.children) {
            // Children with another name give null and are passed over. Of the paths, those
            // outside the family are dropped, and the rest lose the prefix, leaving for instance
            // "strategy/history/2317/901".
            DataNode* path = request.name == "requests" ? request.FindChild("path") : nullptr;
            if (path && path->value.rfind(family, 0) == 0)
                paths.push_back(path->value.substr(family.size()));
        }
        return paths;
    }
    // `fields` goes into the JSON body as it stands, so it must be bare members without braces,
    // such as "status":503,"times":1 with its quotes. The check on the reply catches a rule that
    // was not accepted.
    void AddRule(const std::string& fields) {
        const std::string reply =
            testsupport::Simulator::Control("POST", "/service/rule", R"({"path":")" + scope + "\"," + fields + "}");
        ASSERT_NE(reply.find("\"rule\""), std::string::npos) << reply;
    }

    std::string scope;
    // Sums the fake time over the whole test and is never set back, so a later wait has to be
    // measured as a difference.
    float elapsed = 0.0f;
};

// The seven requests in the order the chain must send them, each following the reply to the one
// before.
const std::vector<std::string> kChain = {
    "strategy/joker/history/2317/907", "strategy/joker/history/2317/908", "strategy/joker/history/2317/909",
    "strategy/joker/history/2317/910", "strategy/history/2317/901",       "strategy/history/2317/902",
    "cowbear/history/2317",
};
// Kept apart from kChain because a run that fails at the cowbear request stops before this one.
const std::string kLongShort = "strategy/strategyLongShort/history/symbol/2317";

TEST_F(ViewPageframeUIChainTest, ASelectedStockRunsTheStrategyChainInOrderAndEndsWith269) {
    SelectionFrame* frame = Open();
    ASSERT_NE(frame, nullptr);
    frame->SelectStock("2317", "");
    ASSERT_NE(frame->GetCurrentStock(), nullptr);
    EXPECT_EQ(frame->GetCurrentStock()->signalTopic, "/topic/cowbear.2317");
    // All steps have their kept request as soon as the stock is selected, before any reply has
    // come.
    for (int32_t step = 0; step < SelectedStock::kStrategyStepCount; ++step)
        EXPECT_NE(frame->GetSelectedStock().GetStrategyStep(static_cast<SelectedStock::StrategyStep>(step)),
                  KeepId::kNone);

    ASSERT_TRUE(Drive(frame, [&] { return frame->chainsDone > 0; }));
    std::vector<std::string> expected = kChain;
    expected.push_back(kLongShort);
    EXPECT_EQ(StrategyRequests(), expected);
    EXPECT_TRUE(frame->shown.empty());
    // Each reply starts the next request at once, so the whole chain fits well inside a minute; during trading
    // hours the 907 request is due again a minute after its reply.
    EXPECT_LT(elapsed, 20.0f);
    // Starts at 908 because 907 is left out on purpose: it is the one step that repeats. The
    // others must not be waiting once the chain has ended.
    for (int32_t step = SelectedStock::kStep908; step < SelectedStock::kStrategyStepCount; ++step)
        EXPECT_FALSE(center.Keeper().AwaitsReply(
            frame->GetSelectedStock().GetStrategyStep(static_cast<SelectedStock::StrategyStep>(step))));
    // A minute on, the chain starts again from 907.
    const int replies = frame->Count(GameCenter::kMsgTarvikJokerHistoryBySymbol);
    // The count is compared with the one just taken, since the first run has already added to it.
    ASSERT_TRUE(Drive(frame, [&] { return frame->Count(GameCenter::kMsgTarvikJokerHistoryBySymbol) > replies; }));
    EXPECT_EQ(StrategyRequests().back(), kChain.front());
    // A minute after the first reply, within a frame.
    EXPECT_GE(elapsed, 60.0f);
    // The clock stood still while requests were on their way, so the first reply falls near zero
    // and the repeat near 60 s. The 0.2 s of room is four steps of the clock.
    EXPECT_LT(elapsed, 60.2f);
}

TEST_F(ViewPageframeUIChainTest, EachFailedReplyIsShownAndTheChainStartsAgainFrom907FiveSecondsLater) {
    struct Case {
        const char* name;
        const char* rule;
        int failures;
        std::vector<std::string> requests;
    };
    // One failure at the seventh request gives the whole of kChain, then all seven again, then the
    // long/short request: 15 in all.
    std::vector<std::string> cowbearOnce = kChain;
    cowbearOnce.insert(cowbearOnce.end(), kChain.begin(), kChain.end());
    cowbearOnce.push_back(kLongShort);
    // Two failures at 907 give two lone requests, then a full run of seven and the long/short
    // request: 10 in all. Nothing after 907 may go out before it succeeds.
    std::vector<std::string> firstTwice = {kChain.front(), kChain.front()};
    firstTwice.insert(firstTwice.end(), kChain.begin(), kChain.end());
    firstTwice.push_back(kLongShort);
    const Case cases[] = {
        {"the bull/bear history fails once", R"("route":"cowbear/history","status":503,"times":1)", 1, cowbearOnce},
        {"the first request fails twice", R"("route":"joker/history","status":503,"times":2)", 2, firstTwice},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rule is set before the stock is selected, so it meets the first request on its
        // route. Its `times` runs out after that many failures, and the next attempt succeeds.
        AddRule(c.rule);
        SelectionFrame* frame = Open();
        ASSERT_NE(frame, nullptr);
        // The log runs on through both cases, as the scope is reset once per test. The count taken
        // here marks where this case begins, and the entries before it are cut off below.
        const size_t logged = StrategyRequests().size();
        frame->SelectStock("2317", "");
        for (int failure = 1; failure <= c.failures; ++failure) {
            ASSERT_TRUE(Drive(frame, [&] { return static_cast<int>(frame->shown.size()) >= failure; }));
            EXPECT_EQ(frame->shown.back().rfind("error: ", 0), 0u) << frame->shown.back();
            // The chain stops; it starts again from 907 five seconds later.
            const size_t sent = StrategyRequests().size();
            // The silence is measured from the moment the failure was shown. Stopping at 4.9 s
            // leaves two clock steps before the restart is due, so a request sent early is caught.
            const float failedAt = elapsed;
            ASSERT_TRUE(Drive(frame, [&] { return elapsed - failedAt >= 4.9f; }));
            EXPECT_EQ(StrategyRequests().size(), sent) << "nothing goes out before the 5 s";
        }
        ASSERT_TRUE(Drive(frame, [&] { return frame->chainsDone > 0; }));
        std::vector<std::string> requests = StrategyRequests();
        requests.erase(requests.begin(), requests.begin() + static_cast<std::ptrdiff_t>(logged));
        EXPECT_EQ(requests, c.requests);
        // Checked after the successful run, so this also shows that the retry itself put up no
        // further message.
        EXPECT_EQ(static_cast<int>(frame->shown.size()), c.failures);
        frame->Close();
        manager->Update(0.0f);
    }
}

}  // namespace
