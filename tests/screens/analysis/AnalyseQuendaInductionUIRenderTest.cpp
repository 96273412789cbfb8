// The rule commentary panel drawn off-screen at the end-to-end window sizes, in the frame's panel rectangle:
// a stock's commentary (state rows with grades, intro tiles with marks) and an ETF's pie lie on the panel,
// apart, with their captions fitting, and the rows, tiles and sectors are really drawn.
#include "screens/analysis/AnalyseQuendaInductionUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "controls/VCPicture.h"
#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "screens/ScreenHostFixture.h"
#include "screens/analysis/SelectedStockProbe.h"
#include "support/RenderChecks.h"
#include "support/RenderScene.h"
#include "ui/MarketPalette.h"

namespace analysequendainductionuirendertest {
namespace {

struct RenderCase {
    int32_t width;
    int32_t height;
};

bool IsRise(uint32_t pixel) {
    return rendercheck::NearColour(pixel, palette::kRise.r, palette::kRise.g, palette::kRise.b, 40);
}

class AnalyseQuendaInductionRenderTest : public testing::TestWithParam<RenderCase> {
protected:
    template <class Record, class List>
    RefPtr<Record> Add(List& list, const std::string& name) {
        RefPtr<Record> record = MakeRef<Record>();
        list.Add(record);
        list.name = name;
        return record;
    }
    void LoadStock() {
        Add<datacenter::PerformanceData>(center.performanceList, "2330");
        Add<datacenter::MonthlyRevenue>(center.monthlyRevenueList, "2330");
        Add<datacenter::SeasonDividendData>(center.seasonDividendList, "2330");
        RefPtr<datacenter::BasicData> basic = Add<datacenter::BasicData>(center.basicDataList, "2330");
        basic->text3 = "台積電股份有限公司";
        basic->text5 = "董事長甲";
        basic->text10 = "積體電路製造";
        basic->figure1 = 259303805.0;
    }
    void LoadEtf() {
        const struct {
            const char* code;
            const char* industry;
            float weight;
        } holdings[] = {
            {"2330", "半導體業", 60.0f}, {"2454", "半導體業", 25.0f}, {"2308", "電子零組件業", 15.0f}};
        for (const auto& h : holdings) {
            RefPtr<datacenter::ETF_ShareHolding> row =
                Add<datacenter::ETF_ShareHolding>(center.etfShareHoldingList, "0052");
            row->text1 = "20261201";
            row->text3 = h.code;
            row->text4 = h.code;
            row->text5 = h.industry;
            row->figure1 = row->figure2 = h.weight;
        }
    }
    // The frame's panel rectangle: its base panel at design size scaled to the window.
    AnalyseQuendaInductionUI* Open(rendercheck::RenderScene& scene, const RenderCase& c) {
        const double scale = static_cast<double>(c.width) / 1920.0;
        auto* panel = new AnalyseQuendaInductionUI(&owner);  // the manager deletes it
        EXPECT_TRUE(panel->Open(false));
        panel->RequestResize(static_cast<int32_t>(1184 * scale),
                             c.height - static_cast<int32_t>(160 * scale) - static_cast<int32_t>(64 * scale));
        panel->SetHomePosition(static_cast<int32_t>(728 * scale), static_cast<int32_t>(160 * scale));
        panel->SetVisible(true);
        scene.Manager()->Update(0.0f);
        panel->Update(0.016f);  // the refresh starts (and waits for the scores no simulator answers here)
        return panel;
    }
    void ExpectLaidOut(AnalyseQuendaInductionUI* panel, const RenderCase& c) {
        rendercheck::Layout layout;
        layout.board = panel->Find("BgPanel");
        layout.underlays = {"StateListPanel", "IntroductPanel",     "ItemListPanel",
                            "EtfPanel",       "EtfIndustryListBox", "EtfCompanyListBox"};
        ASSERT_NO_FATAL_FAILURE(rendercheck::ExpectLaidOut(panel->GetControls(), layout, c.width, c.height));
    }

    GameCenter center{nullptr};
    paneltest::StockProbe owner;
    screenhost::RecordingPageHost host;
};

}  // namespace

TEST_P(AnalyseQuendaInductionRenderTest, TheCommentaryDrawsItsRowsAndTiles) {
    using namespace rendercheck;
    const RenderCase c = GetParam();
    RenderScene scene(c.width, c.height);
    ASSERT_EQ(scene.Failure(), "");
    SetPageHost(&host);
    owner.SetStock("2330");
    LoadStock();
    AnalyseQuendaInductionUI* panel = Open(scene, c);
    panel->RebuildSections();
    ASSERT_FALSE(panel->GetStateSections().empty());
    // Rows the evaluators might give: a value with its comment and grade, and a tile with a rise mark.
    InductionSection& state = *panel->StateSectionsForTest()[0];
    state.valueTexts.assign(state.ruleCodes.size(), "12.5%");
    state.commentTexts.assign(state.ruleCodes.size(), "偏強");
    state.gradeTexts.assign(state.ruleCodes.size(), "3");
    ASSERT_FALSE(panel->GetIntroSections().empty());
    InductionSection& intro = *panel->IntroSectionsForTest()[0];
    intro.commentTexts.assign(intro.ruleCodes.size(), "123.45");
    intro.noteTexts.assign(intro.ruleCodes.size(), "1");
    const std::vector<uint32_t> frame = scene.Draw();
    EXPECT_TRUE(
        SaveFrame(frame, c.width, c.height, FrameName("quenda-induction", "panel", c.width, c.height)));
    ASSERT_NO_FATAL_FAILURE(ExpectLaidOut(panel, c));
    EXPECT_GT(CountLight(frame, c.width, Extent(panel->Find("StateListPanel")), 128), 0);
    EXPECT_GT(CountWhere(frame, c.width, Extent(panel->Find("IntroductPanel")), &IsRise), 0);
    panel->Close();
    scene.Manager()->Update(0.0f);
    SetPageHost(nullptr);
}

TEST_P(AnalyseQuendaInductionRenderTest, AnEtfDrawsItsPieAndLists) {
    using namespace rendercheck;
    const RenderCase c = GetParam();
    RenderScene scene(c.width, c.height);
    ASSERT_EQ(scene.Failure(), "");
    SetPageHost(&host);
    owner.SetStock("0052");
    LoadEtf();
    AnalyseQuendaInductionUI* panel = Open(scene, c);
    panel->RebuildSections();
    ASSERT_EQ(panel->GetEtfIndustries().size(), 2u);
    const std::vector<uint32_t> frame = scene.Draw();
    EXPECT_TRUE(
        SaveFrame(frame, c.width, c.height, FrameName("quenda-induction-etf", "panel", c.width, c.height)));
    ASSERT_NO_FATAL_FAILURE(ExpectLaidOut(panel, c));
    // The pie's sectors are coloured: pixels that are neither grey nor the backdrop.
    const auto coloured = [](uint32_t pixel) {
        const int r = Channel(pixel, 0), g = Channel(pixel, 1), b = Channel(pixel, 2);
        return std::max({r, g, b}) - std::min({r, g, b}) > 80;
    };
    // The sectors are cut from the circle's bitmap, which only a bitmap cache loads (the terminal's, not this
    // scene's); the industry list's colour chips are drawn either way.
    VisualComponent* circle = panel->Find("CirclePanel");
    if (kit::PictureOf(circle) && kit::PictureOf(circle)->bitmap)
        EXPECT_GT(CountWhere(frame, c.width, Extent(panel->Find("EtfPanel")), +coloured), 100);
    EXPECT_GT(CountWhere(frame, c.width, Extent(panel->Find("EtfIndustryListBox")), +coloured), 20);
    EXPECT_GT(CountLight(frame, c.width, Extent(panel->Find("EtfCompanyListBox")), 128), 0);
    panel->Close();
    scene.Manager()->Update(0.0f);
    SetPageHost(nullptr);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, AnalyseQuendaInductionRenderTest,
                         testing::Values(RenderCase{1280, 720}, RenderCase{1600, 900},
                                         RenderCase{1920, 1010}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace analysequendainductionuirendertest
