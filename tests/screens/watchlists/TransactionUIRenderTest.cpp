// The trading window opened through the shell's entry on an off-screen context, filled with simulator-like
// holdings, orders and a ladder, drawn at the end-to-end sizes with each dialog, and written out to be looked
// at.
#include "screens/watchlists/TransactionUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shell/AppCore.h"
#include "controls/VCButton.h"
#include "controls/VCEdit.h"
#include "controls/VCListBox.h"
#include "datacenter/GameCenter.h"
#include "foundation/UserProfile.h"
#include "graphics/OffscreenGL.h"
#include "screens/QueuedConnection.h"
#include "screens/ScreenHostFixture.h"
#include "screens/watchlists/TransactionEditUI.h"
#include "screens/watchlists/TransactionOrderUI.h"
#include "support/RenderChecks.h"
#include "ui/UIList.h"

namespace {

// One window size in pixels; the suite at the end of the file turns it into the case's name, 1280
// by 720 becoming "1280x720".
struct TradingWindowCase {
    int32_t width;
    int32_t height;
};

// Members are built in declaration order and destroyed in reverse, so layouts_ must stay above
// useLayouts_, documents_ above profile_, and connection above center, each of which is given the
// one before it.
class TransactionWindowTest : public testing::TestWithParam<TradingWindowCase> {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(screenhost::LoadDefaultStrings()); }
    void SetUp() override {
        // The text language outlives a test, so the old one is kept here and put back in TearDown.
        language_ = GetTextLanguage();
        SetTextLanguage(1);
        ASSERT_TRUE(screenhost::LoadStockTable(
            stocks_,
            {{"2330", "台積電", 1}, {"2317", "鴻海", 1}, {"2603", "長榮", 1}, {"6488", "環球晶", 2}}));
        center.memberInfo.broker_account = "9A95-0012345";
        center.memberInfo.memberToken = "member";
        center.tessivoToken = "token";
        kit::RegisterScreen<TransactionUI>();  // the window makes its screen by class name
    }
    // Runs after a failed ASSERT too, when the test body returned before its own close. The window
    // must go while center and the layouts are still alive, since members are destroyed only after
    // TearDown.
    void TearDown() override {
        AppCloseTradingWindow();
        ClearUIPrototypes();
        SetTextLanguage(language_);
    }

    // Puts a record straight into the data centre's list, where the screen finds it once the
    // account state is answered. cost is for the whole holding, not per share: 1650000 for 3000
    // shares is 550 each.
    void AddPool(const std::string& code, const std::string& name, int32_t amt, double cost, double price,
                 int type) {
        RefPtr<GameCenter::InventoryData> record = MakeRef<GameCenter::InventoryData>();
        record->inPool = true;
        record->stock_code = code;
        record->stock_name = name;
        record->market_type = type;
        record->amt = amt;
        record->amt_cost = cost;
        record->price = price;
        center.inventoryList.Add(record);
    }

    int language_ = 0;
    testsupport::ScopedTempDir stocks_;
    testsupport::FolderFileSystem layouts_{testsupport::SourcePath("media/ui")};
    testsupport::ScopedFileSystem useLayouts_{&layouts_};
    testsupport::ScopedTempDir documents_;
    UserProfile profile_{documents_.Path()};
    screenhost::QueuedConnection connection;
    GameCenter center{&connection};
};

TEST_P(TransactionWindowTest, OpensWithTheGivenOrderAndDrawsItsTablesAndDialogs) {
    const TradingWindowCase c = GetParam();
    OffscreenGL gl(c.width, c.height);
    ASSERT_TRUE(gl.IsValid());
    ASSERT_TRUE(AppOpenTradingWindow(c.width, c.height, &gl, "2330", 612.0f, 1));
    auto* screen = dynamic_cast<TransactionUI*>(AppGetTradingScreen());
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->IsVisible());
    EXPECT_EQ(screen->stockCode, "2330");
    EXPECT_EQ(screen->side, 1);
    EXPECT_FLOAT_EQ(screen->presetPrice, 612.0f);
    // A first frame before any reply has arrived: the window must draw with empty tables too.
    ASSERT_TRUE(AppDrawTradingWindow(0.0f));

    // The chain's end as the simulator answers it: pool and positions, then the account state.
    AddPool("2330", "台積電", 3000, 1650000.0, 612.0, 1);
    AddPool("2317", "鴻海", 5000, 520000.0, 98.6, 1);
    AddPool("2603", "長榮", 2000, 380000.0, 176.5, 1);
    // In the pool but with no shares held, so it gives no holding row: four records, three rows
    // below.
    AddPool("6488", "環球晶", 0, 0.0, 455.0, 2);
    // A countdown of 0.01 runs out within the 0.02 update, so the orders' request leaves at once.
    // The two earlier steps are skipped because their result was added by hand above.
    screen->ordersCountdown = 0.01f;
    screen->Update(0.02f);
    ASSERT_TRUE(connection.AnswerCode("TBO_O_10", GameCenter::kMsgTradeAccountState, 0));
    // The good account state is what applies the opener's price: 612 is above 0, so it becomes a
    // limit order, type "L", with the second type button down.
    EXPECT_EQ(screen->priceEdit->text, "612.00");
    EXPECT_EQ(screen->priceType, "L");
    EXPECT_TRUE(screen->typeButtons[1]->down);
    EXPECT_EQ(screen->market, "tse");
    ASSERT_EQ(screen->holdingRows.size(), 3u);

    // One request record for each req named in the messages below. The fill, "RF", carries no req
    // and finds its order by oid.
    for (const char* req : {"r1", "r2", "r3", "r4"}) {
        RefPtr<GameCenter::RequestCheck> check = MakeRef<GameCenter::RequestCheck>();
        check->req = req;
        center.requestCheckList.Add(check);
    }
    screen->accountMessages = {
        R"({"fn":"RN","err":"00","req":"r1","oid":"A001","sym":"2330","bs":"B","ot":"L","ex":"tse","tif":"R","qty":"5","px":"611"})",
        R"({"fn":"RN","err":"00","req":"r2","oid":"A002","sym":"2317","bs":"S","ot":"L","ex":"tse","tif":"R","qty":"3","px":"99.5"})",
        R"({"fn":"RF","err":"00","oid":"A002","seq":"1","sym":"2317","qty":"1","px":"99.5"})",
        R"({"fn":"RN","err":"00","req":"r3","oid":"A003","sym":"6488","bs":"B","ot":"M","ex":"otc","tif":"R","qty":"2","px":"0"})",
        R"({"fn":"RC","req":"r4","oid":"A003","sym":"6488","bs":"B","ot":"M","qty":"2","px":"0"})",
    };
    // Called directly instead of waiting for a frame. The three "RN" messages make the rows, "RF"
    // fills 1 of A002's 3 units, and "RC" cancels A003, so the count stays three and index 2 is
    // the cancelled one.
    screen->ProcessAccountMessages();
    ASSERT_EQ(screen->orderRows.size(), 3u);
    EXPECT_TRUE(screen->orderRows[2]->cancelled);

    // The quote and ladder values are written straight into the screen, as no feed delivers them
    // here. The limits lie about 10% either side of 612, and the last sell level sits exactly on
    // the upper one.
    screen->limitUpPrice = 673.0f;
    screen->limitDownPrice = 551.0f;
    screen->refPrice = 612.0f;
    screen->sellShare = 42.5f;
    screen->depthBuy = {
        {612.0f, 120.0f}, {611.0f, 340.0f}, {610.0f, 95.0f}, {609.0f, 60.0f}, {608.0f, 210.0f}};
    screen->depthSell = {
        {613.0f, 80.0f}, {614.0f, 150.0f}, {615.0f, 420.0f}, {616.0f, 33.0f}, {673.0f, 12.0f}};
    // These must agree with the levels above: 120+340+95+60+210 is 825, 80+150+420+33+12 is 695,
    // and 420 is the largest single level.
    screen->buyTotal = 825;
    screen->sellTotal = 695;
    screen->maxVolume = 420;

    ASSERT_TRUE(AppDrawTradingWindow(0.016f));
    const std::vector<uint32_t> frame = gl.ReadPixels();
    EXPECT_TRUE(rendercheck::SaveFrame(
        frame, c.width, c.height, rendercheck::FrameName("trading", "TransactionUI", c.width, c.height)));
    // Not blank: the ticket, the tables and the ladder put light text on the dark page.
    EXPECT_GT(rendercheck::CountLight(frame, c.width, rendercheck::Window(c.width, c.height), 120), 2000);

    // The order confirmation and the edit dialog over it.
    screen->numberEdit->SetText("3");
    screen->OnConfirm(nullptr);
    ASSERT_NE(screen->orderDialog.Peek(), nullptr);
    ASSERT_TRUE(AppDrawTradingWindow(0.016f));
    EXPECT_TRUE(
        rendercheck::SaveFrame(gl.ReadPixels(), c.width, c.height,
                               rendercheck::FrameName("trading", "TransactionOrderUI", c.width, c.height)));
    // Cancel and not OK, because OK sends the order, as TransactionUITest checks.
    kit::Finish(screen->orderDialog.Peek(), kResultCancel);
    TransactionEditUI* edit = screen->editDialog.Get();
    ASSERT_NE(edit, nullptr);
    // Row 0 is A001, a limit buy of 5 units at 611. It has to be a limit order: a market order
    // doesn't offer the price mode chosen below.
    edit->SetOrder(*screen->orderRows[0]);
    edit->ShowModal(true);
    edit->SelectMode(edit->modeButtons[1]);
    // One step away from the order's own price, so the picture shows a changed price and not the
    // dialog's untouched state.
    edit->StepDown(nullptr);
    ASSERT_TRUE(AppDrawTradingWindow(0.016f));
    EXPECT_TRUE(
        rendercheck::SaveFrame(gl.ReadPixels(), c.width, c.height,
                               rendercheck::FrameName("trading", "TransactionEditUI", c.width, c.height)));
    kit::Finish(edit, kResultCancel);
    AppCloseTradingWindow();
    EXPECT_EQ(AppGetTradingScreen(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Sizes, TransactionWindowTest,
                         testing::Values(TradingWindowCase{1280, 720}, TradingWindowCase{1600, 900},
                                         TradingWindowCase{1920, 1010}),
                         [](const testing::TestParamInfo<TradingWindowCase>& info) {
                             // The test framework accepts only letters, digits and underscores in
                             // a case name and needs each to be unique, hence the plain "x".
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
