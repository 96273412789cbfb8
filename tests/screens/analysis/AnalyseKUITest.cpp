// The K-line analysis panel and its full-width form as the page frame makes them: both layouts bind every
// control, lay the panes out inside the rectangle the frame asks for, and a show or a stock change resets the
// panel to the current bar mode with the caption that says whether a stock is selected.
#include "screens/analysis/AnalyseKUIFixture.h"

#include "controls/VCLabel.h"

using namespace klinetest;

namespace {

class AnalyseKUITest : public PanelFixture {};

// The full-width form with the same state in reach.
class FullProbe : public AnalyseFullKUI {
public:
    using AnalyseFullKUI::AnalyseFullKUI;
};

int32_t Bottom(const VisualComponent* control) {
    return control->top + control->height;
}

}  // namespace

TEST_F(AnalyseKUITest, BothFormsLayTheirPanesOutInsideTheRequestedRectangle) {
    const struct {
        int32_t width, height;
    } rectangles[] = {{1184, 800}, {789, 533}, {888, 560}, {1184, 736}};
    for (bool full : {false, true}) {
        for (const auto& r : rectangles) {
            SCOPED_TRACE(std::string(full ? "full" : "half") + " " + std::to_string(r.width) + "x" +
                         std::to_string(r.height));
            CustomUI* screen = full ? static_cast<CustomUI*>(new FullProbe(&owner)) : new PanelProbe(&owner);
            ASSERT_TRUE(screen->Open(false));
            screen->RequestResize(r.width, r.height);
            screen->SetVisible(true);
            auto find = [screen](const char* name) { return kit::Find(screen, name); };
            const VisualComponent* bg = find("BgPanel");
            ASSERT_NE(bg, nullptr);
            EXPECT_EQ(bg->width, r.width);
            EXPECT_EQ(bg->height, r.height);
            // From the bottom up: the strip with the scroll bar, the sub-chart row, the pane, the check-box row,
            // the chart; the chart twice the pane's height.
            EXPECT_EQ(Bottom(find("FilterPanel")), Bottom(bg));
            EXPECT_EQ(Bottom(find("BottomPanel")), find("FilterPanel")->top);
            EXPECT_LE(Bottom(find("VolumePanel")), find("BottomPanel")->top);
            EXPECT_LE(Bottom(find("CheckPanel")), find("VolumePanel")->top);
            EXPECT_LT(Bottom(find("ChartPanel")), find("CheckPanel")->top);
            EXPECT_NEAR(find("ChartPanel")->height, 2 * find("VolumePanel")->height, 2);
            for (const char* name : {"ChartPanel", "VolumePanel", "CheckPanel", "BottomPanel", "FilterPanel",
                                     "ScrollBar0", "EndEdit", "DateTimeButton8", "RestoreButton"}) {
                SCOPED_TRACE(name);
                const VisualComponent* control = find(name);
                EXPECT_GE(control->left, bg->left);
                EXPECT_LE(control->left + control->width, bg->left + bg->width);
                EXPECT_GE(control->top, bg->top);
                EXPECT_LE(Bottom(control), Bottom(bg));
            }
            screen->Close();
            manager->Update(0.0f);
        }
    }
}

TEST_F(AnalyseKUITest, AShowOrAStockChangeResetsTheModeAndTheCaption) {
    const struct {
        const char* stock;
        int32_t caption;  // no stock, or the data on its way
    } cases[] = {{"", 88}, {"2330", 87}};
    OpenPanel(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stock);
        owner.SetStock(c.stock);
        panel->SetVisible(false);
        panel->bars = {Bar(1, 1, 1, 1, 1)};
        panel->SetVisible(true);
        EXPECT_TRUE(panel->bars.empty());
        EXPECT_EQ(panel->barMode, AnalyseKUI::kModeDay);
        EXPECT_TRUE(panel->dateTimeButtons[AnalyseKUI::kModeDay]->down);
        EXPECT_EQ(panel->checkRow.size(), 15u);
        EXPECT_EQ(panel->functionRow.size(), 15u);
        std::string caption;
        EXPECT_EQ(panel->noDataLabel->caption, GetText(caption, c.caption));
        EXPECT_FALSE(caption.empty());
    }
    // The stock changes: the bars go, the mode stays, the message is left for others.
    panel->SelectBarMode(panel->dateTimeButtons[AnalyseKUI::kModeWeek], VCEventArgs{});
    EXPECT_EQ(panel->checkRow.size(), 9u);
    EXPECT_EQ(panel->functionRow.size(), 10u);
    panel->bars = {Bar(1, 1, 1, 1, 1)};
    UIMessage message;
    message.id = ViewPageframeUI::kMsgStockSelected;
    bool handled = false;
    panel->OnMessage(message, &handled);
    EXPECT_FALSE(handled);
    EXPECT_TRUE(panel->bars.empty());
    EXPECT_EQ(panel->barMode, AnalyseKUI::kModeWeek);
}

TEST_F(AnalyseKUITest, ColourTablesComeFromTheTexts) {
    OpenPanel();
    // Text 7001 is the first line colour; text 176's pieces, one per event kind, in order.
    EXPECT_NEAR(panel->lineColors[0].red, 0xf0 / 255.0f, 1e-6);
    EXPECT_NEAR(panel->lineColors[0].green, 0xc0 / 255.0f, 1e-6);
    ASSERT_EQ(panel->eventColors.size(), 6u);
    EXPECT_NEAR(panel->eventColors[1].red, 0xe1 / 255.0f, 1e-6);
}
