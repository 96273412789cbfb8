// The market and futures induction screens' Marrowin marks from the service simulator: each of the two
// indexes and the index future is marked on its own K-lines at its own level, and a screen shown after
// another instrument's places only its own marks.
#include "screens/market/MarketInductionUI.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "datacenter/DataApiFixture.h"
#include "globalfunc/MarketRules.h"
#include "screens/ScreenHostFixture.h"
#include "screens/stock/AnalyseInductionUITestPeer.h"
#include "support/RecordingDisplay.h"

namespace marketinductionuimarkstest {
namespace {

std::time_t MarksClock() {
    // Before the open, so no feed merges into the bars.
    return static_cast<std::time_t>(MarketEpochSeconds(2026, 12, 1, 8, 0, 0));
}

template <class Screen>
class MarksProbe : public AnalyseInductionUITestPeer<Screen> {
public:
    using AnalyseInductionUITestPeer<Screen>::AnalyseInductionUITestPeer;
};

class MarketInductionUIMarksTest : public replytest::DataApiFixture {
protected:
    void SetUp() override {
        DataApiFixture::SetUp();
        SetPageHost(&host);
        SetCurrentDisplay(&display);
        window.Resize(1600, 900);
        ASSERT_TRUE(center.RequestMarrowinToken("test"));
        ASSERT_TRUE(RunUntil([&] { return !center.marrowinToken.empty(); }));
        SetMarketClock(&MarksClock);
    }
    void TearDown() override {
        Close();
        window.Update(0.0f);
        SetMarketClock(nullptr);
        SetCurrentDisplay(nullptr);
        SetPageHost(nullptr);
        DataApiFixture::TearDown();
    }
    template <class Screen>
    MarksProbe<Screen>* Open(const std::string& code) {
        Close();
        testsupport::ScopedFileSystem layouts(&uiFiles);
        auto* probe = new MarksProbe<Screen>(code);  // its manager deletes it once it closes
        screen = probe;
        EXPECT_TRUE(screen->Open(false));
        screen->RequestResize(960, 900);
        screen->SetVisible(true);
        return probe;
    }
    void Close() {
        if (screen)
            screen->Close();
        screen = nullptr;
    }
    // Frames until the chart is built with its marks and nothing has been under way for a while.
    template <class Probe>
    void Settle(Probe* probe) {
        size_t seen = window.messages.size();
        int quiet = 0;
        ASSERT_TRUE(RunUntil([&] {
            screen->Update(0.016f);
            center.UpdateKeptSets(0.016f);
            window.Pump();
            for (; seen < window.messages.size(); ++seen) {
                bool handled = false;
                screen->OnMessage(window.messages[seen], &handled);
            }
            const bool tokens = center.dataTokenPending || center.roleTokenPending.Any();
            quiet = connection.TransferCount() == 0 && !tokens ? quiet + 1 : 0;
            return quiet >= 64 && !probe->GetBars().empty() && !probe->marks_.empty();
        }));
    }

    screenhost::RecordingPageHost host;
    testsupport::RecordingDisplay display;
    testsupport::FolderFileSystem uiFiles{testsupport::SourcePath("media/ui")};
    MarketInductionUI* screen = nullptr;
};

// The letters the simulator puts on an instrument's bars, counted back from the newest, and its marks' prices
// within a tenth of the newest close.
template <class Probe>
void ExpectOwnMarks(Probe* probe, const char* what) {
    SCOPED_TRACE(what);
    const auto& bars = probe->GetBars();
    ASSERT_GT(bars.size(), 14u);
    const size_t newest = bars.size() - 1;
    const struct {
        size_t back;
        const char* letters;
    } placed[] = {{0, "H"}, {3, "L"}, {8, "H"}, {13, "L"}, {1, ""}, {5, ""}};
    for (const auto& p : placed)
        EXPECT_EQ(bars[newest - p.back].markLetters, p.letters) << p.back << " bars back";
    const float close = bars[newest].close;
    ASSERT_GT(close, 0.0f);
    ASSERT_EQ(probe->marks_.size(), 4u);
    for (const auto& mark : probe->marks_) {
        EXPECT_GT(mark.price, close * 0.9f) << mark.barIndex;
        EXPECT_LT(mark.price, close * 1.1f) << mark.barIndex;
    }
}

TEST_F(MarketInductionUIMarksTest, EachInstrumentPlacesItsOwnMarksOnItsOwnBars) {
    // The listed index first: the counter index shown after it places none of the listed index's marks,
    // though the shared list held them when it was shown; then the future.
    auto* listed = Open<MarketInductionUI>("Y9999");
    Settle(listed);
    ExpectOwnMarks(listed, "Y9999");
    auto* counter = Open<MarketInductionUI>("OTC99");
    Settle(counter);
    ExpectOwnMarks(counter, "OTC99");
    auto* futures = Open<MarketTxfInductionUI>("TXF");
    Settle(futures);
    ExpectOwnMarks(futures, "TXF");
}

}  // namespace
}  // namespace marketinductionuimarkstest
