// The combined-strategy page drawn off-screen at the end-to-end test's window sizes, with its cards and with
// its editor open: every shown control inside the page, none over another, every caption fitting, and the
// chosen conditions drawn in their sides' colours.
#include "screens/strategy/ConbinePageframeUI.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../ScreenHostFixture.h"
#include "controls/VCEdit.h"
#include "controls/VCObjectList.h"
#include "datacenter/GameCenter.h"
#include "foundation/TacticsRecord.h"
#include "screens/Screens.h"
#include "support/RenderChecks.h"
#include "support/RenderScene.h"
#include "ui/ScreenKit.h"
#include "ui/UIManager.h"

// The file's own scope: the fixture namespaces it opens stay out of the files it is built with.
namespace conbinerendertest {
namespace {

using namespace rendercheck;

// The main frame's page area in a window of that size: below its bars, which take the design's top 160 rows.
class ConbinePageHost : public screenhost::RecordingPageHost {
public:
    ConbinePageHost(int32_t width, int32_t height) : width(width), height(height) {}
    void GetPageRect(int32_t rect[4], bool) override {
        rect[0] = 0;
        rect[1] = Top();
        rect[2] = width;
        rect[3] = height;
    }
    int32_t Top() const { return height * 160 / 1024; }
    int32_t width, height;
};

struct Case {
    int32_t width;
    int32_t height;
    bool editor;
};

class ConbinePageframeUIRenderTest : public testing::TestWithParam<Case> {};

TEST_P(ConbinePageframeUIRenderTest, EveryShownControlLiesInsideThePageApartFromTheOthersWithItsCaption) {
    const Case c = GetParam();
    RenderScene scene(c.width, c.height);
    ASSERT_EQ(scene.Failure(), "");
    ConbinePageHost host(c.width, c.height);
    SetPageHost(&host);
    GameCenter center{nullptr};
    RegisterScreens();
    auto* frame = new ConbinePageframeUI();  // the manager deletes it
    ASSERT_TRUE(frame->Open(false));
    frame->SetHomePosition(0, host.Top());
    frame->SetVisible(true);
    std::vector<RefPtr<TacticsRecord>> records;
    ASSERT_TRUE(
        GameCenter::ReadTacticsText(ConbinePageframeUI::WriteTacticsArray(
                                        {{"u1", "多空組合", "201,304,251"}, {"u2", "資金動能", "301,121"}}),
                                    records));
    for (const auto& record : records)
        center.tacticsList.Add(record);
    frame->OnTacticsLoaded();
    if (c.editor) {
        frame->ShowGroupEditor();
        frame->OnNewButton(nullptr, VCEventArgs());
        frame->GetNameEdit()->text = "新策略";
        frame->SetChosen({{0, 6591, 201}, {1, 6596, 251}});
        frame->LoadGroups();
    }
    scene.Manager()->Update(0.0f);
    const std::vector<uint32_t> pixels = scene.Draw();
    EXPECT_TRUE(SaveFrame(
        pixels, c.width, c.height,
        FrameName("strategy", c.editor ? "ConbineEditor" : "ConbinePageframeUI", c.width, c.height)));

    const VisualComponent* bg = kit::Find(frame, "BgPanel");
    ASSERT_NE(bg, nullptr);
    Layout layout;
    layout.board = bg;
    layout.underlays = {"BgPanel",     "TopPanel",        "ExpPanel",           "StockListPanel",
                        "BgBasePanel", "BrokerListPanel", "ConditionListPanel", "NoDataPanel"};
    ASSERT_NO_FATAL_FAILURE(ExpectLaidOut(frame->GetControls(), layout, c.width, c.height));
    EXPECT_GT(CountLight(pixels, c.width, Rect{0, 0, c.width, c.height}, 0xA0), 20);
    // The long condition's line is red and the short one's green, on the cards or in the chosen list.
    const Rect column{0, host.Top(), c.width / 4, c.height};
    EXPECT_GT(CountWhere(pixels, c.width, column, [](uint32_t p) { return NearColour(p, 225, 59, 59, 30); }),
              0);
    EXPECT_GT(CountWhere(pixels, c.width, column, [](uint32_t p) { return NearColour(p, 49, 169, 49, 30); }),
              0);

    frame->Close();
    scene.Manager()->Update(0.0f);
    SetPageHost(nullptr);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, ConbinePageframeUIRenderTest,
                         testing::Values(Case{1280, 720, false}, Case{1600, 900, false},
                                         Case{1920, 1010, false}, Case{1280, 720, true},
                                         Case{1600, 900, true}, Case{1920, 1010, true}),
                         [](const testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.editor ? "Editor" : "Cards") + "_" +
                                    std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace

}  // namespace conbinerendertest
