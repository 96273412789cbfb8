// The ranking screens against the service simulator: the period table (message 106), the two net buy/sell
// reports (225, 226) and the two main-force lists (306, 307) asked for and turned into rows of stocks of the
// preset table; each family meeting an expired token renews it and asks again; the ranking table's reports.
#include "screens/market/TopLegalUI.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "datacenter/StrategyFixture.h"
#include "foundation/StockPreset.h"
#include "screens/ScreenHostFixture.h"
#include "screens/market/TopLegalLayoutUI.h"
#include "support/RecordingDisplay.h"

namespace {

bool TopLegalSimulatorHold(const std::string& code, std::string& id) {
    id = "sub-" + code;
    return true;
}

class TopLegalUISimulatorTest : public replytest::StrategyFixture {
protected:
    void SetUp() override {
        StrategyFixture::SetUp();
        SetPageHost(&host);
        SetCurrentDisplay(&display);
        window.Resize(1600, 900);
        {
            testsupport::FolderFileSystem media(testsupport::SourcePath("media"));
            testsupport::ScopedFileSystem useMedia(&media);
            StockPreset::Table().Clear();
            StockPreset::Table().SetNameColumn(2);
            ASSERT_TRUE(StockPreset::LoadDefault());
        }
        TopLegalRow::SetSubscriber(&TopLegalSimulatorHold);
    }
    void TearDown() override {
        if (screen)
            screen->Close();
        window.Update(0.0f);
        TopLegalRow::SetSubscriber(nullptr);
        StockPreset::Table().Clear();
        SetCurrentDisplay(nullptr);
        SetPageHost(nullptr);
        StrategyFixture::TearDown();
    }
    template <class Screen>
    Screen* OpenScreen(std::unique_ptr<Screen> made) {
        testsupport::ScopedFileSystem layouts(&uiFiles);
        Screen* opened = made.release();  // its manager deletes it once it closes
        if (!opened->Open(false))
            return nullptr;
        opened->RequestResize(1600, 800);
        opened->SetVisible(true);
        screen = opened;
        return opened;
    }
    // Frames of the screen and the data centre until `done`, the window's messages handed to the screen.
    bool Run(const std::function<bool()>& done) {
        size_t seen = window.messages.size();
        return RunUntil([&] {
            screen->Update(0.05f);
            center.UpdateKeptSets(0.05f);
            window.Pump();
            for (; seen < window.messages.size(); ++seen) {
                bool handled = false;
                screen->OnMessage(window.messages[seen], &handled);
            }
            return done();
        });
    }
    int Asked(const std::string& path) {
        int n = 0;
        for (const replytest::LoggedRequest& request : Logged())
            n += request.path.find(path) != std::string::npos ? 1 : 0;
        return n;
    }

    screenhost::RecordingPageHost host;
    testsupport::RecordingDisplay display;
    testsupport::FolderFileSystem uiFiles{testsupport::SourcePath("media/ui")};
    CustomUI* screen = nullptr;
};

TEST_F(TopLegalUISimulatorTest, ThePeriodTableFillsTheFourListsAndAnExpiredTokenIsRenewed) {
    ExpireTokens();
    TopLegalUI* ranking = OpenScreen(std::make_unique<TopLegalUI>(0, 0));
    ASSERT_NE(ranking, nullptr);
    // The first ask meets the expired token; the new token brings the table.
    ASSERT_TRUE(Run([&] { return !ranking->GetRows(0).empty() && !ranking->GetRows(3).empty(); }));
    EXPECT_EQ(Asked("BU1-10004b"), 2);
    for (int32_t list = 0; list < 4; ++list) {
        ASSERT_EQ(ranking->GetRows(list).size(), 2u) << list;
        EXPECT_EQ(ranking->GetRows(list)[0]->code, "2330");
        EXPECT_EQ(ranking->GetRows(list)[1]->name, "鴻海");
    }
}

TEST_F(TopLegalUISimulatorTest, TheNetReportsFillBothListsAndAnExpiredTokenIsRenewed) {
    ExpireTokens();
    TopLegalUI* ranking = OpenScreen(std::make_unique<TopLegalUI>(1, 0));
    ASSERT_NE(ranking, nullptr);
    ASSERT_TRUE(Run([&] { return !ranking->GetRows(4).empty() && !ranking->GetRows(5).empty(); }));
    EXPECT_GE(Asked("NYRELS-10024b") + Asked("NYRELS-10025b"), 3);
    // Buy rows of stocks the preset table knows, in the report's order, with the report's figures.
    for (int32_t list : {4, 5}) {
        const TopLegalUI::Rows& rows = ranking->GetRows(list);
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows[0]->code, "2330");
        EXPECT_EQ(rows[0]->name, "台積電");
        EXPECT_GT(rows[0]->value, 0);
    }
}

TEST_F(TopLegalUISimulatorTest, TheMainForceListsFillInRoleThreeAndAnExpiredTokenIsRenewed) {
    center.serverRole = 3;
    ObtainToken(&GameCenter::RequestOrvathToken, &GameCenter::orvathToken);
    testsupport::Simulator::Control("POST", "/service/expire", R"({"path":")" + scope + R"(","family":"OrvathApi"})");
    TopLegalUI* ranking = OpenScreen(std::make_unique<TopLegalUI>(3, 0));
    ASSERT_NE(ranking, nullptr);
    ASSERT_TRUE(Run([&] { return ranking->GetRows(6).size() == 3 && ranking->GetRows(7).size() == 3; }));
    EXPECT_EQ(ranking->GetRows(6)[0]->code, "2330");
    EXPECT_FLOAT_EQ(ranking->GetRows(6)[1]->figure1, 21.0f);
    EXPECT_DOUBLE_EQ(ranking->GetRows(7)[0]->amount, 123456789.25);
    EXPECT_EQ(ranking->GetRows(7)[2]->value, 600);
}

TEST_F(TopLegalUISimulatorTest, TheRankingTableShowsTheReportsItAsksFor) {
    ToplegalLayoutUI* table = OpenScreen(std::make_unique<ToplegalLayoutUI>());
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(Run([&] { return !table->GetRows().empty() && center.strategy10024bBuyList.Size() > 0; }));
    EXPECT_EQ(Asked("NYRELS-10024b"), 1);
    EXPECT_EQ(Asked("NYRELS-10025b"), 1);
    EXPECT_EQ(table->GetRows()[0]->code, "2330");
}

}  // namespace
