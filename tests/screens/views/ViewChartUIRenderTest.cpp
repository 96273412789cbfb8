// The stock chart tile painted into an off-screen frame and read back: red above the reference, green below,
// the grey reference line across the middle and a fill that fades towards it.
#include "screens/views/ChartTileFixture.h"

#include "controls/VCPanel.h"
#include "graphics/OffscreenGL.h"
#include "graphics/glesDisplay.h"

namespace {

constexpr int kFrameWidth = 1600;
constexpr int kFrameHeight = 900;

constexpr uint32_t PackedRgb(int r, int g, int b) {
    return 0xff000000u | static_cast<uint32_t>(b) << 16 | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(r);
}
constexpr uint32_t kBlackPixel = PackedRgb(0, 0, 0);
constexpr uint32_t kRisingPixel = PackedRgb(225, 59, 59);
constexpr uint32_t kFallingPixel = PackedRgb(49, 169, 49);
constexpr uint32_t kGridPixel = PackedRgb(76, 76, 76);  // 0.3 of 255

// The stock tile with its grid drawn as it always was: each hour line in turn with its label after it, then
// the middle line.
class GridInTurnTile : public ViewChartUI {
public:
    void PaintGridInTurn() {
        constexpr float kGrid[4] = {0.3f, 0.3f, 0.3f, 1.0f};
        constexpr float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        chartPanel_->canvas.SetClip(nullptr);
        const auto left = static_cast<float>(chartPanel_->left);
        const auto top = static_cast<float>(chartPanel_->top);
        const auto width = static_cast<float>(chartPanel_->width);
        const auto height = static_cast<float>(chartPanel_->height);
        GLSetColor(kWhite);
        GLDrawRectOutline(left, top, width, height, 1.0f);
        for (const HourMark& mark : HourMarks(left, width)) {
            GLSetColor(kGrid);
            GLDrawLine(mark.x, top, mark.x, top + height, 1.0f);
            DrawHourLabel(mark.x, top + height, mark.hour);
        }
        GLSetColor(kGrid);
        const auto middle = top + static_cast<float>(chartPanel_->height / 2);
        GLDrawLine(left, middle, left + width, middle, 1.0f);
    }
    // Whether the labels under the panel reach its middle line (within a pixel of margin): the lines must
    // then go in turn with them.
    bool LabelsReachTheMiddleLine() const { return chartPanel_->height - chartPanel_->height / 2 <= 2; }
};

class ViewChartUIRenderTest : public charttile::ChartTileFixture {
protected:
    void SetUp() override {
        ChartTileFixture::SetUp();
        gl_ = std::make_unique<OffscreenGL>(kFrameWidth, kFrameHeight);
        ASSERT_TRUE(gl_->IsValid());
        gles_ = std::make_unique<glesDisplay>();
        gles_->SetSize(kFrameWidth, kFrameHeight);
        gles_->SetViewport(nullptr);
        ASSERT_TRUE(gles_->Init());
    }
    void TearDown() override {
        SetCurrentDisplay(&display);
        gles_.reset();
        gl_.reset();
        ChartTileFixture::TearDown();
    }
    void Paint(ViewChartUI* tile) {
        SetCurrentDisplay(gles_.get());
        gles_->Clear(kBlackPixel);
        gles_->BeginDraw();
        // Through the panel's paint handler, as the container calls it after drawing the panel.
        tile->GetChartPanel()->CallHandler(kHandlerPaint, VCEventArgs());
        gl_->ReadPixels(frame_);
        SetCurrentDisplay(&display);
    }
    void PaintInTurn(GridInTurnTile* tile) {
        SetCurrentDisplay(gles_.get());
        gles_->Clear(kBlackPixel);
        gles_->BeginDraw();
        tile->PaintGridInTurn();
        gl_->ReadPixels(frame_);
        SetCurrentDisplay(&display);
    }
    uint32_t At(int x, int y) const { return frame_[static_cast<size_t>(y) * kFrameWidth + x] | 0xff000000u; }

    std::unique_ptr<OffscreenGL> gl_;
    std::unique_ptr<glesDisplay> gles_;
    std::vector<uint32_t> frame_;
};

TEST_F(ViewChartUIRenderTest, TheLineIsRedAboveTheReferenceGreenBelowWithAFadingFill) {
    // Two hours at 104, then two hours at 96, about a reference of 100: the range is 96 to 104.
    RefPtr<LumeriStock> record = LumeriStockRegistry::Instance().GetOrCreate(item.stockNo);
    record->match = "96,1,1,100,20261130130000,96,96";
    record->mkText =
        "{\"kbars\":[{\"date\":\"20261130\",\"hhmm\":\"0900\",\"close\":\"104\"},"
        "{\"date\":\"20261130\",\"hhmm\":\"1100\",\"close\":\"104\"},"
        "{\"date\":\"20261130\",\"hhmm\":\"1101\",\"close\":\"96\"},"
        "{\"date\":\"20261130\",\"hhmm\":\"1300\",\"close\":\"96\"}]}";
    ViewChartUI* tile = Make<ViewChartUI>(0, 800, 400);
    tile->Update(0.0f);
    ASSERT_EQ(tile->GetSeries().size(), 4u);
    ASSERT_FLOAT_EQ(tile->GetMaxValue(), 104.0f);
    Paint(tile);
    const VCPanel* chart = tile->GetChartPanel();
    const int left = chart->left, top = chart->top, w = chart->width, h = chart->height;
    const int quarter = left + w / 4, threeQuarters = left + (w * 27) / 32;
    // The line: at the top edge in the first hours, at the bottom edge in the last.
    auto lineNear = [&](int x, int y, uint32_t colour) {
        for (int dy = -1; dy <= 1; ++dy)
            if (At(x, y + dy) == colour)
                return true;
        return false;
    };
    EXPECT_TRUE(lineNear(quarter, top, kRisingPixel));
    EXPECT_TRUE(lineNear(threeQuarters, top + h - 1, kFallingPixel));
    // The reference line across the middle, between the two parts of the fill.
    EXPECT_EQ(At(left + w / 2 + 3, top + h / 2), kGridPixel);
    // The fill: reddish just under the high line, fading to nothing at the reference.
    const uint32_t nearLine = At(quarter, top + 4);
    const uint32_t nearReference = At(quarter, top + h / 2 - 2);
    EXPECT_GT(nearLine & 0xff, (nearLine >> 8) & 0xff);
    EXPECT_GT(nearLine & 0xff, nearReference & 0xff);
    const uint32_t below = At(threeQuarters, top + h - 4);
    EXPECT_GT((below >> 8) & 0xff, below & 0xff);
}

TEST_F(ViewChartUIRenderTest, AnUnsetRangeDrawsTheGridWithoutTheCurve) {
    RefPtr<LumeriStock> record = LumeriStockRegistry::Instance().GetOrCreate(item.stockNo);
    record->match = "96,1,1,100,20261130130000,96,96";
    record->mkText = "{\"kbars\":[{\"date\":\"20261130\",\"hhmm\":\"0900\",\"close\":\"0\"}]}";
    ViewChartUI* tile = Make<ViewChartUI>(0, 800, 400);
    tile->Update(0.0f);
    Paint(tile);
    const VCPanel* chart = tile->GetChartPanel();
    size_t coloured = 0;
    for (int y = chart->top + 2; y < chart->top + chart->height - 2; ++y)
        for (int x = chart->left + 2; x < chart->left + chart->width - 2; ++x) {
            const uint32_t p = At(x, y);
            coloured += p != kBlackPixel && p != kGridPixel;
        }
    EXPECT_EQ(coloured, 0u);
}

// The grid's lines go in one call ahead of the labels on a tall tile and in turn with them on a flat one,
// where the labels reach the middle line: either way the picture is the one drawn line by line.
TEST_F(ViewChartUIRenderTest, TheGridIsThePictureOfEachLineDrawnInTurn) {
    for (const int height : {220, 14}) {
        auto* tile = new GridInTurnTile();  // its manager deletes it once it closes
        tile->SetStock(&item);
        ASSERT_TRUE(tile->Open(true));
        tile->RequestResize(800, height);
        tile->SetHomePosition(0, 100);
        tile->SetVisible(true);
        tile->Update(0.0f);
        ASSERT_TRUE(tile->GetSeries().empty());  // the grid alone
        EXPECT_EQ(tile->LabelsReachTheMiddleLine(), height < 100) << height;
        Paint(tile);
        const std::vector<uint32_t> painted = frame_;
        PaintInTurn(tile);
        size_t differing = 0, grid = 0;
        for (size_t i = 0; i < frame_.size(); ++i) {
            differing += painted[i] != frame_[i];
            grid += (frame_[i] | 0xff000000u) == kGridPixel;
        }
        EXPECT_EQ(differing, 0u) << height;
        EXPECT_GT(grid, 0u) << height;
        tile->Close();
    }
}

}  // namespace
