// The index strip drawn through OpenGL (OSMesa) across the top of the window at the end-to-end test's sizes
// and the narrowest ratio, with the widest figures a trading day gives: every control stays on the strip, none
// overlaps another and the captions fit. Each frame is written as a PNG for a look by eye.
#include "screens/views/ViewExponentUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/VCLabel.h"
#include "controls/VCObjectList.h"
#include "foundation/EstimatePreset.h"
#include "globalfunc/MarketRules.h"
#include "net/LumeriFutureStomp.h"
#include "net/NyrelExponentStompClient.h"
#include "screens/stock/FeedSlots.h"
#include "support/RenderChecks.h"
#include "support/RenderScene.h"
#include "ui/UIManager.h"
#include "ui/UIMessage.h"

// The file's own scope: the fixture namespaces it opens stay out of the files it is built with.
namespace viewexponentuirendertest {
namespace {

using namespace rendercheck;

std::time_t PinnedAt1000() {
    std::tm t{};
    t.tm_year = 126;
    t.tm_mon = 10;
    t.tm_mday = 30;
    t.tm_hour = 2;  // 10:00 at UTC+8
    return timegm(&t);
}

bool SubscribeAlways(const std::string& topic, std::string& id) {
    id = "sub " + topic;
    return true;
}

struct Size {
    int32_t width;
    int32_t height;
};

class ViewExponentUIRenderTest : public testing::TestWithParam<Size> {};

TEST_P(ViewExponentUIRenderTest, ControlsStayOnTheStripWithoutOverlapAndCaptionsFit) {
    const Size c = GetParam();
    RenderScene scene(c.width, c.height);
    ASSERT_EQ(scene.Failure(), "");
    SetMarketClock(&PinnedAt1000);
    kit::IndexSubscribeSlot::Set(&SubscribeAlways);
    kit::FutureSubscribeSlot::Set(&SubscribeAlways);
    NyrelExponentStompClient::ResetInstance();
    LumeriFutureStomp::CreatePool();
    EstimatePreset::Table().RegisterPrototype(new EstimatePreset());
    EstimatePreset::Table().Clear();
    auto* preset = new EstimatePreset();
    preset->Multiple = 9.5f;
    preset->SetId(1000);
    EstimatePreset::Table().Add(preset);

    auto* strip = new ViewExponentUI();  // the manager deletes it
    ASSERT_TRUE(strip->Open(false));
    strip->SetHomePosition(0, 0);
    strip->SetVisible(true);
    strip->Update(0.0f);
    // The widest day: five-digit indices moving by four digits and ten percent, a futures fall, a large estimate.
    const std::string tse = strip->GetSymbol(ViewExponentUI::kRowTse);
    const std::string two = strip->GetSymbol(ViewExponentUI::kRowTwo);
    const std::string txf = strip->GetSymbol(ViewExponentUI::kRowTxf);
    NyrelExponentStompClient::Instance().HandleMessage(
        "sub " + tse, tse, R"({"content":"{\"data\":\"25999.99,1,0,654321000000,20261130100000,23636.36\"}"})");
    NyrelExponentStompClient::Instance().HandleMessage(
        "sub " + two, two, R"({"content":"{\"data\":\"299.99,1,0,0,20261130100000,272.72\"}"})");
    LumeriFutureStomp::PoolClient(0)->HandleMessage(
        "sub " + txf, txf,
        R"({"content":"{\"bullBearRefPx\":\"28599,23399,25999\",\"match\":\"23399,1,100,23399,20261130100000,23399,23399,1,1\"}"})");
    strip->UpdateIndexQuote("sub " + tse);
    strip->UpdateIndexQuote("sub " + two);
    strip->UpdateFuturesQuote("sub " + txf);
    scene.Manager()->Update(0.0f);
    const std::vector<uint32_t> frame = scene.Draw();
    EXPECT_TRUE(SaveFrame(frame, c.width, c.height, FrameName("viewexponent", "strip", c.width, c.height)));

    const VisualComponent* bg = kit::Find(strip, "BgPanel");
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->width, c.width);
    EXPECT_FALSE(kit::Find<VCLabel>(strip, "TSEstimateLabel")->caption.empty());
    Layout layout;
    layout.board = bg;
    ASSERT_NO_FATAL_FAILURE(ExpectLaidOut(strip->GetControls(), layout, c.width, c.height));
    EXPECT_GT(CountLight(frame, c.width, Rect{0, 0, c.width, bg->height}, 0xA0), 20);

    strip->Close();
    scene.Manager()->Update(0.0f);
    EstimatePreset::Table().Clear();
    LumeriFutureStomp::DestroyPool();
    NyrelExponentStompClient::ResetInstance();
    kit::IndexSubscribeSlot::Set(nullptr);
    kit::FutureSubscribeSlot::Set(nullptr);
    SetMarketClock(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Windows, ViewExponentUIRenderTest,
                         testing::Values(Size{1280, 720}, Size{1600, 900}, Size{1920, 1010}, Size{1440, 900}),
                         [](const testing::TestParamInfo<Size>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace

}  // namespace viewexponentuirendertest
