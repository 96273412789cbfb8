// The Kama view's requests against the service simulator: the day period asks for the day chart, then the
// corporate figures, and reads the series; the week and month periods and the 5-minute bars read theirs; a
// stock of six days zooms to ten slots without reading past its bars; a stock locked at the limit still gets
// a price axis.
#include "screens/views/ViewKamaUI.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "controls/VCScrollBar.h"
#include "datacenter/DataApiFixture.h"
#include "datacenter/GroupRecords.h"
#include "foundation/StockPreset.h"
#include "screens/ScreenHostFixture.h"
#include "screens/stock/FeedSlots.h"
#include "support/RecordingDisplay.h"

namespace {

bool KamaSimulatorSubscribe(const std::string& symbol, std::string& id) {
    id = "sub-" + symbol;
    return false;
}

class ViewKamaUISimulatorTest : public replytest::DataApiFixture {
protected:
    void SetUp() override {
        DataApiFixture::SetUp();
        SetPageHost(&host);
        SetCurrentDisplay(&display);
        window.Resize(1600, 900);
        kit::StockSubscribeSlot::Set(&KamaSimulatorSubscribe);
        kit::IndexSubscribeSlot::Set(&KamaSimulatorSubscribe);
        kit::FutureSubscribeSlot::Set(&KamaSimulatorSubscribe);
        StockPreset::Table().RegisterPrototype(new StockPreset());
        StockPreset::Table().Clear();
        StockPreset::Table().SetNameColumn(2);
        testsupport::WriteFileBytes(documents.File("stock.txt"),
                                    "id\ttype\tStockNo\tName\tClassifyCode\tClassification\n"
                                    "1\t2\t2330\tTSMC\t24\tsemiconductors\n"
                                    "2\t2\tDT6\tsix days\t24\tsemiconductors\n"
                                    "3\t2\tDTFLAT\tlocked\t24\tsemiconductors\n");
        ASSERT_TRUE(StockPreset::Table().Load(documents.File("stock.txt").c_str(), true));
    }
    void TearDown() override {
        if (view)
            view->Close();
        window.Update(0.0f);
        StockPreset::Table().Clear();
        kit::StockSubscribeSlot::Set(nullptr);
        kit::IndexSubscribeSlot::Set(nullptr);
        kit::FutureSubscribeSlot::Set(nullptr);
        SetCurrentDisplay(nullptr);
        SetPageHost(nullptr);
        DataApiFixture::TearDown();
    }

    // The view on a group of the one stock, in the given period.
    void OpenOn(const std::string& stockNo, int32_t mode) {
        RefPtr<datacenter::StockGroup> group = MakeRef<datacenter::StockGroup>();
        group->id = "g1";
        group->name = "group";
        group->sort = 1;
        group->stockNos = {stockNo};
        center.groupList.Clear();
        center.groupList.Add(group);
        testsupport::ScopedFileSystem layouts(&uiFiles);
        view = new ViewKamaUI();  // its manager deletes it once it closes
        ASSERT_TRUE(view->Open(false));
        view->SetVisible(true);
        ASSERT_EQ(view->GetSelectedStockNo(), stockNo);
        view->SelectBarMode(kit::Find(view, "DateTimeButton" + std::to_string(mode)));
    }
    // Frames of the view and the kept sets until `done`; the window's messages go to the view.
    bool RunView(const std::function<bool()>& done) {
        size_t seen = window.messages.size();
        return RunUntil([&] {
            view->Update(0.016f);
            center.UpdateKeptSets(0.016f);
            window.Pump();
            for (; seen < window.messages.size(); ++seen) {
                bool handled = false;
                view->OnMessage(window.messages[seen], &handled);
            }
            return done();
        });
    }
    // A wheel turn over the chart; true when the view took it.
    bool Wheel(int64_t delta100) {
        VisualComponent* mouse = kit::Find(view, "MousePanel");
        int32_t point[2] = {mouse->left + mouse->width / 2, mouse->top + 10};
        UIMessage wheel;
        wheel.id = kMsgWheel;
        wheel.p1 = reinterpret_cast<uint64_t>(point);
        wheel.p2 = static_cast<uint64_t>(delta100);
        bool handled = false;
        view->OnMessage(wheel, &handled);
        return handled;
    }
    // The logged paths holding any of `fragments`, in order, as the fragment they hold.
    std::vector<std::string> Asked(const std::vector<std::string>& fragments) {
        std::vector<std::string> out;
        for (const replytest::LoggedRequest& request : Logged())
            for (const std::string& fragment : fragments)
                if (request.path.find(fragment) != std::string::npos)
                    out.push_back(fragment);
        return out;
    }

    screenhost::RecordingPageHost host;
    testsupport::RecordingDisplay display;
    testsupport::ScopedTempDir documents;
    testsupport::FolderFileSystem uiFiles{testsupport::SourcePath("media/ui")};
    ViewKamaUI* view = nullptr;
};

TEST_F(ViewKamaUISimulatorTest, TheDayPeriodReadsTheDayChartThenTheCorporateFigures) {
    OpenOn("2330", kama::kModeDay);
    ASSERT_TRUE(RunView([&] { return view->GetBars().size() > 30; }));
    EXPECT_EQ(Asked({"BU1-10001a/2330/999", "BU1-10002a/2330/999"}),
              (std::vector<std::string>{"BU1-10001a/2330/999", "BU1-10002a/2330/999"}));
    EXPECT_EQ(view->GetVisibleCount(), 120);
    auto* scroll = kit::Find<VCScrollBar>(view, "ScrollBar0");
    EXPECT_EQ(scroll->position, scroll->max);
    EXPECT_GT(view->GetRanges().priceTop, view->GetRanges().priceBottom);
}

TEST_F(ViewKamaUISimulatorTest, WeekMonthAndFiveMinutePeriodsReadTheirOwnSeries) {
    struct Case {
        int32_t mode;
        const char* path;
    };
    const Case cases[] = {
        {6, "BU1-12181a/2330/999"}, {7, "BU1-12179a/2330/999"}, {1, "api/stock/mkHistory/5/2330"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        OpenOn("2330", c.mode);
        ASSERT_TRUE(RunView([&] { return !view->GetBars().empty(); }));
        EXPECT_EQ(Asked({c.path}).size(), 1u);
        view->Close();
        window.Update(0.0f);
        view = nullptr;
    }
}

TEST_F(ViewKamaUISimulatorTest, SixBarsZoomToTenSlotsAndAFlatStockStillHasAPriceAxis) {
    OpenOn("DT6", kama::kModeDay);
    ASSERT_TRUE(RunView([&] { return view->GetBars().size() == 6; }));
    EXPECT_EQ(view->GetVisibleCount(), 6);
    EXPECT_TRUE(Wheel(300));
    auto* scroll = kit::Find<VCScrollBar>(view, "ScrollBar0");
    EXPECT_EQ(view->GetVisibleCount(), 10);
    EXPECT_EQ(scroll->position, 0);
    EXPECT_EQ(scroll->max, 0);
    // The pointer past the sixth bar picks the sixth.
    view->ChartDoubleClick(kit::Find(view, "ChartPanel")->width - 2, 10);
    EXPECT_EQ(view->GetPendingLegendBar(), 5);
    view->Close();
    window.Update(0.0f);

    OpenOn("DTFLAT", kama::kModeDay);
    ASSERT_TRUE(RunView([&] { return view->GetBars().size() > 30; }));
    // The newest ten days are all at one price.
    EXPECT_TRUE(Wheel(int64_t{view->GetVisibleCount() - 10} * 100));
    ASSERT_EQ(view->GetVisibleCount(), 10);
    const kama::ViewRanges& ranges = view->GetRanges();
    EXPECT_GT(ranges.priceTop, ranges.priceBottom);
    const float price = view->GetBars().back().close;
    EXPECT_LE(ranges.priceBottom, price);
    EXPECT_GE(ranges.priceTop, price);
}

}  // namespace
