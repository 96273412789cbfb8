// The comparison page against the service simulator: the first update compares the profile's list and the
// reply fills the table (names from the service, a negative PEG shown as "-", capital expenditure as spent) and
// saves the list; the report links of three lists reach the browser only when they are web addresses.
#include "screens/views/CompareUI.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "datacenter/StrategyFixture.h"
#include "foundation/StockPreset.h"
#include "foundation/UserProfile.h"
#include "screens/ScreenHostFixture.h"
#include "support/RecordingDisplay.h"

namespace {

class CompareUISimulatorTest : public replytest::StrategyFixture {
protected:
    void SetUp() override {
        StrategyFixture::SetUp();
        center.memberInfo.memberToken = "mt-test";
        SetPageHost(&host);
        SetShellServices(&shell);
        SetCurrentDisplay(&display);
        window.Resize(1600, 900);
        StockPreset::Table().RegisterPrototype(new StockPreset());
        StockPreset::Table().Clear();
        StockPreset::Table().SetNameColumn(2);
        ASSERT_TRUE(StockPreset::Table().Load(testsupport::SourcePath("media/stock.txt").c_str(), true));
        profile.profilePath = documents.File("profile.xml");
    }
    void TearDown() override {
        if (page)
            page->Close();
        window.Update(0.0f);
        StockPreset::Table().Clear();
        SetCurrentDisplay(nullptr);
        SetShellServices(nullptr);
        SetPageHost(nullptr);
        DataApiFixture::TearDown();
    }

    void OpenPage() {
        testsupport::ScopedFileSystem layouts(&uiFiles);
        page = new CompareUI();  // its manager deletes it once it closes
        ASSERT_TRUE(page->Open(false));
        page->SetVisible(true);
    }
    // Frames of the page until `done`; each message the window takes is handed to the page as the screen manager
    // would.
    bool RunPage(const std::function<bool()>& done) {
        size_t seen = window.messages.size();
        return RunUntil([&] {
            page->Update(0.016f);
            window.Pump();
            for (; seen < window.messages.size(); ++seen) {
                bool handled = false;
                page->OnMessage(window.messages[seen], &handled);
            }
            return done();
        });
    }

    screenhost::RecordingPageHost host;
    screenhost::RecordingShell shell;
    testsupport::RecordingDisplay display;
    testsupport::ScopedTempDir documents;
    testsupport::FolderFileSystem uiFiles{testsupport::SourcePath("media/ui")};
    UserProfile profile{documents.Path()};
    CompareUI* page = nullptr;
};

TEST_F(CompareUISimulatorTest, TheFirstUpdateComparesTheProfilesListAndTheReplyFillsTheTable) {
    profile.CompareHistory = {"2330", "2303", "2317"};
    OpenPage();
    ASSERT_TRUE(RunPage([&] { return window.Count(GameCenter::kMsgSkelvarCompareData) >= 1; }));
    EXPECT_EQ(replytest::Status(Last(GameCenter::kMsgSkelvarCompareData)), 0);
    std::vector<replytest::LoggedTrans> sent = LoggedTransRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].txid, "KSV_O_91");
    EXPECT_EQ(sent[0].params.back().first, "checksum");
    bool listSent = false;
    for (const auto& [key, value] : sent[0].params)
        listSent = listSent || (key == "stockNo" && value == "2330,2303,2317");
    EXPECT_TRUE(listSent);

    const std::vector<CompareColumn>& columns = page->GetColumns();
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_EQ(columns[0].stockNo, "2330");
    EXPECT_EQ(columns[0].name, "台積電");
    EXPECT_EQ(columns[1].stockNo, "2303");
    for (const CompareColumn& column : columns) {
        EXPECT_GT(column.figures[0], 0.0f) << column.stockNo;   // EPS
        EXPECT_GT(column.figures[10], 0.0f) << column.stockNo;  // the close
        EXPECT_GT(column.figures[17], 0.0f) << column.stockNo;  // the service's outflow, shown as spent
    }
    // 2303's earnings fell: its PEG shows "-".
    EXPECT_EQ(CompareUI::CellText(CompareUI::kPegRow, columns[1].figures[CompareUI::kPegRow]), "-");
    EXPECT_NE(CompareUI::CellText(CompareUI::kPegRow, columns[0].figures[CompareUI::kPegRow]), "-");
    UserProfile reread{documents.Path()};
    ASSERT_TRUE(reread.Load(profile.profilePath.c_str()));
    EXPECT_EQ(reread.CompareHistory, (std::vector<std::string>{"2330", "2303", "2317"}));
}

TEST_F(CompareUISimulatorTest, OnlyReportLinksThatAreWebAddressesReachTheBrowser) {
    profile.CompareHistory = {"2330"};  // one stock: the first update asks for nothing
    OpenPage();
    const std::pair<std::vector<std::string>, bool> cases[] = {
        {{"2330", "2317"}, true},
        {{"1101", "2330"}, false},  // a javascript: link
        {{"1102", "2330"}, false},  // a link starting with "-"
    };
    int replies = 0;
    for (const auto& [list, opened] : cases) {
        SCOPED_TRACE(list.front());
        shell.browsed.clear();
        profile.CompareHistory = list;
        page->Export();
        ++replies;
        ASSERT_TRUE(RunPage([&] { return window.Count(GameCenter::kMsgSkelvarReportUrl) >= replies; }));
        EXPECT_EQ(replytest::Status(Last(GameCenter::kMsgSkelvarReportUrl)), 0);
        if (opened) {
            EXPECT_EQ(shell.browsed,
                      std::vector<std::string>{"https://reports.example.com/compare/2330-2317.pdf"});
        } else {
            EXPECT_TRUE(shell.browsed.empty()) << shell.browsed.front();
        }
    }
    EXPECT_EQ(LoggedTransRequests().size(), 3u);
}

}  // namespace
