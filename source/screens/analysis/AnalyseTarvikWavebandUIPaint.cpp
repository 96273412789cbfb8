// The Tarvik waveband panel's painters (the price pane with its marks and waveband dots, the volume pane),
// the five-price panel and today's trade list.
#include "screens/analysis/AnalyseTarvikWavebandUI.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "controls/html/HTMLDocument.h"
#include "controls/html/VCHTMLViewer.h"
#include "foundation/StringPreset.h"
#include "screens/stock/AnalysisChartKit.h"
#include "screens/stock/IntradayPanelKit.h"
#include "ui/ChartDraw.h"
#include "ui/ScreenKit.h"
#include "ui/ScrollController.h"
#include "ui/TextIds.h"

namespace {

// Paints both chart panes and the side lists from values worked out beforehand: the bars, the
// price range with its labels, the slots of the highest and lowest bar, the volume axis top and
// the cross-hair position. Both panes walk the window slots of stack_ and turn slot i into bar
// FirstVisible() + i, so a candle and its volume bar stand in one column. Texts and marks are
// drawn by moving shared controls about as stamps, while the rectangles of a pane are collected
// and drawn in one call after its loop. The five-price panel and the trade list mostly hand their
// data to shared chart helpers.
constexpr float kWavebandGrid[4] = {0.29803923f, 0.29803923f, 0.29803923f, 1.0f};
constexpr float kWavebandVolumeGrid[4] = {0.3f, 0.3f, 0.3f, 1.0f};
constexpr VCColor kWavebandCellSeparator(0.5f, 0.5f, 0.5f, 0.25f);

// Equal values give the unchanged colour, and so does a value that is not a number, because both
// comparisons are then false.
charts::Rgba8 WavebandChangeColour(float from, float to) {
    return from < to ? charts::kRise : from > to ? charts::kFall : charts::kUnchanged;
}

// A mark sprite drawn as a square of `size` at (left, top), its pressed picture for kind 2, then put back.
void DrawWavebandSprite(VCButton* sprite, int32_t left, int32_t top, int32_t size, bool pressed) {
    if (!sprite || size <= 0)
        return;
    // One button serves as the stamp for many bars, so its size and down state are kept here and
    // restored after drawing. Without that, the next use would start from this bar's size and
    // pressed picture.
    const int32_t width = sprite->width, height = sprite->height;
    const bool down = sprite->down;
    sprite->width = sprite->height = size;
    sprite->down = pressed;
    kit::DrawPlaced(sprite, left, top);
    sprite->width = width;
    sprite->height = height;
    sprite->down = down;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// The price pane

void AnalyseTarvikWavebandUI::OnChartPaint(VisualComponent* sender, const VCEventArgs&) {
    if (sender != chartPanel_ || bars_.empty() || !ControlsComplete() || stack_.VisibleCount() <= 0)
        return;
    const float range = priceTop_ - priceBottom_;
    // Written as a negated test so that a range that is not a number is turned away along with
    // zero and negative ones. The y mapping below divides by this range.
    if (!(range > 0.0f) || !std::isfinite(range))
        return;
    VisualComponent* pane = chartPanel_;
    const float L = static_cast<float>(pane->left);
    const float T = static_cast<float>(pane->top);
    const float H = static_cast<float>(pane->height);
    const float W = stack_.BarWidth();
    // Maps a price to pixels below the pane's top, so a higher price gives a smaller y. With a top
    // of 110, a bottom of 100 and a height of 200, a price of 105 gives 5 * 200 / 10 = 100, the
    // middle.
    const auto y = [&](float v) { return (priceTop_ - v) * H / range; };
    pane->canvas.SetClip(nullptr);

    // Grid lines with their price labels.
    const int32_t labelTop = pane->top - numLabel_->height / 2;
    numLabel_->font.textColor = VCColor(1.0f, 1.0f, 1.0f, 1.0f);
    GLSetColor(kWavebandGrid);
    for (const AxisLabel& label : priceLabels_) {
        numLabel_->caption = label.text;
        GLSetColor(kWavebandGrid);
        GLDrawLine(L, T + static_cast<float>(label.position), L + static_cast<float>(pane->width),
                   T + static_cast<float>(label.position), 1.0f);
        kit::DrawPlaced(numLabel_, numLabel_->left, labelTop + label.position);
    }
    pane->canvas.SetClip(nullptr);

    // Candles are only collected in the loop and drawn after it. Marks, extreme labels and day
    // lines are thus drawn before the candles, and the EMA dots after them.
    std::vector<ChartColoredVertex> candles;
    struct Dot {
        float x, y;
        uint8_t kind;
    };
    std::vector<Dot> dots;
    // Marks are squares as wide as one bar slot, so they shrink and grow with the zoom.
    const int32_t S = charts::Whole(W);
    const int32_t first = FirstVisible();
    const int32_t n = static_cast<int32_t>(bars_.size());
    // Pixels passed since the last date label. It starts at a full label width so that the first
    // day start can be labelled at once. After a label it restarts at 0: with a label 60 wide and
    // bars 8 wide, the next one can come 8 bars later at the earliest.
    float d = static_cast<float>(dateLabel_->width);
    for (int32_t i = 0; i < stack_.VisibleCount() && first + i < n; ++i) {
        const float X = (static_cast<float>(i) + 0.5f) * W;
        // Skips a slot that lies wholly outside the pane: its right edge must reach 0 and its left
        // edge may pass the pane's width by half a pixel at most.
        if (!(0.5f * W + X >= 0.0f && X - 0.5f * W <= static_cast<float>(pane->width) + 0.5f))
            continue;
        const WavebandBar& bar = bars_[static_cast<size_t>(first + i)];
        const charts::Rgba8 colour = WavebandChangeColour(bar.open, bar.close);
        const float bodyTop = std::min(y(bar.open), y(bar.close));
        // A bar that closes at its open still gets a body one pixel high, so it stays visible.
        const float bodyHeight = std::max(1.0f, std::fabs(y(bar.open) - y(bar.close)));
        // The body covers three quarters of the slot, 6 of 8 pixels for example, which leaves a
        // gap between neighbours. The line from high to low is one pixel wide and has the same
        // colour.
        charts::AddRect(candles, L + X - 0.375f * W, T + bodyTop, L + X + 0.375f * W,
                        T + bodyTop + bodyHeight, colour);
        charts::AddRect(candles, L + X - 0.5f, T + y(bar.high), L + X + 0.5f, T + y(bar.low), colour);

        // Marks under the low: the filter picks which.
        const int32_t spriteLeft = charts::Whole(L + X - static_cast<float>(S) / 2.0f);
        const int32_t lowTop = charts::Whole(T + y(bar.low));
        const int32_t f = signalFilter_;
        // Filter 0 lets both kinds through; another value shows only marks of that same kind.
        const bool longShown = bar.longMark != 0 && (f == 0 || f == bar.longMark);
        const bool shortShown = bar.shortMark != 0 && (f == 0 || f == bar.shortMark);
        // Only the long mark has to pass the filter here. With filter 1, a bar with long mark 1
        // and short mark 2 shows both; with filter 2 it falls through to the last branch and shows
        // the short mark alone.
        if (longShown && bar.shortMark != 0) {
            // Both: the mark of the long match's kind on top.
            VCButton* upper = bar.longMark == 1 ? fStarButton_ : hStarButton_;
            VCButton* lower = bar.longMark == 1 ? hStarButton_ : fStarButton_;
            DrawWavebandSprite(upper, spriteLeft, lowTop, S,
                               (upper == fStarButton_ ? bar.longMark : bar.shortMark) == 2);
            DrawWavebandSprite(lower, spriteLeft, lowTop + S, S,
                               (lower == fStarButton_ ? bar.longMark : bar.shortMark) == 2);
        } else if (longShown) {
            DrawWavebandSprite(fStarButton_, spriteLeft, lowTop, S, bar.longMark == 2);
        } else if (shortShown) {
            DrawWavebandSprite(hStarButton_, spriteLeft, lowTop, S, bar.shortMark == 2);
        }
        // The pending dot rests on top of the high, away from the marks under the low, and is not
        // subject to the filter.
        if (bar.shortPending)
            DrawWavebandSprite(yellowDotButton_, spriteLeft, charts::Whole(T + y(bar.high)) - S, S, false);
        // An EMA of 0 means there is no value, so such a bar gets no dot whatever its state.
        if (bar.longState != 0 && bar.ema > 0.0f)
            dots.push_back({L + X, T + y(bar.ema), bar.longState});

        // highIndex_ and lowIndex_ count window slots, not positions in bars_, hence the
        // comparison with i. When one slot holds both extremes, only the high is labelled.
        if (i == highIndex_ || i == lowIndex_) {
            const bool high = i == highIndex_;
            const float value = high ? bar.high : bar.low;
            GetText(markLabel_->caption, texts::kOneDecimal, static_cast<double>(value));
            const int32_t left = charts::Whole(L + X) - markLabel_->width / 2;
            // The high's label ends at its price and the low's label starts there, so neither
            // covers the candle.
            const int32_t top =
                high ? charts::Whole(T + y(value)) - markLabel_->height : charts::Whole(T + y(value));
            kit::DrawPlaced(markLabel_, left, top);
            pane->canvas.color = high ? VCColor(1.0f, 0.0f, 0.0f, 1.0f) : VCColor(0.0f, 1.0f, 0.0f, 1.0f);
            // The canvas counts from the pane's corner, while DrawPlaced takes the same
            // coordinates as pane->left, so the pane's origin is subtracted for the frame.
            pane->canvas.MoveTo(left - pane->left, top - pane->top);
            pane->canvas.DrawRect(markLabel_->width, markLabel_->height);
        }

        // The width is added before the test, so the current bar counts towards the distance from
        // the last label.
        d += W;
        if (!bar.dayStartLabel.empty() && d >= static_cast<float>(dateLabel_->width)) {
            GLSetColor(kWavebandGrid);
            GLDrawLine(L + X, T, L + X, T + H, 1.0f);
            dateLabel_->caption = bar.dayStartLabel;
            kit::DrawPlaced(dateLabel_, charts::Whole(L + X) - dateLabel_->width / 2,
                            pane->top + pane->height);
            d = 0.0f;
        }
    }
    GLDrawColoredTriangles(candles);
    for (const Dot& dot : dots)
        DrawWavebandSprite(emaDotButton_, charts::Whole(dot.x) - S / 2, charts::Whole(dot.y) - S / 2, S,
                           dot.kind == 2);

    // The cross-hair crosses both panes.
    if (!stack_.CursorOn() || stack_.CursorSlot() < 0 || stack_.CursorSlot() >= stack_.VisibleCount() ||
        first + stack_.CursorSlot() >= n)
        return;
    const float cx = (static_cast<float>(stack_.CursorSlot()) + 0.5f) * W;
    if (!(0.5f * W + cx >= 0.0f && cx - 0.5f * W <= static_cast<float>(pane->width) + 0.5f))
        return;
    GLSetColor(paletteColours_[kCrosshairColour].data());
    // The vertical line runs on to the bottom of the volume pane, so this painter draws the whole
    // cross-hair and the volume painter draws none.
    GLDrawLine(L + cx, T, L + cx, static_cast<float>(volumePanel_->top + volumePanel_->height), 1.0f);
    GLDrawLine(L, T + static_cast<float>(crosshairY_), L + static_cast<float>(pane->width),
               T + static_cast<float>(crosshairY_), 1.0f);
    int32_t left = pane->left + crosshairX_ - xPanel_->width / 2;
    // Keeps the time box within the pane's sides. In a pane from 10 to 310 with a box 60 wide, a
    // left of -15 becomes 10 and a left of 275 becomes 250.
    left = std::max(left, pane->left);
    left = std::min(left, pane->left + pane->width - xPanel_->width);
    const int32_t xTop = pane->top + pane->height;
    kit::DrawPlaced(xPanel_, left, xTop);
    kit::DrawPlaced(xLabel_, left, xTop + xPanel_->height - xLabel_->height);
    const int32_t yTop = pane->top + crosshairY_ - yPanel_->height / 2;
    kit::DrawPlaced(yPanel_, pane->left + pane->width, yTop);
    kit::DrawPlaced(yLabel_, pane->left + pane->width, yTop);
}

// ---------------------------------------------------------------------------------------------------------
// The volume pane

void AnalyseTarvikWavebandUI::OnVolumePaint(VisualComponent* sender, const VCEventArgs&) {
    if (sender != volumePanel_ || bars_.empty() || !ControlsComplete())
        return;
    VCHTMLViewer* viewer = subDescriptionViewer1_;
    // The viewer is lent to the volume header: BuildHeadline has already laid the text out in this
    // document, and here it is only drawn.
    if (HTMLDocument* header = htmlDocs_[0].get()) {
        viewer->SetDocument(header, true);
        kit::DrawPlaced(viewer, volumePanel_->left, volumePanel_->top);
    }
    // The bars start under the header and stop half a label above the pane's bottom, so the lowest
    // axis label still fits. For a pane of 100, a header of 20 and a label of 12 the height is 74:
    // the base line is at 94 and its label spans 88 to 100.
    PaintVolumeBars(volumePanel_, viewer->height,
                    volumePanel_->height - viewer->height - numLabel_->height / 2);
    // The viewer must get its own document back, or later text would go into the header.
    viewer->SetDocument(viewer->GetOwnDocument(), true);
}

void AnalyseTarvikWavebandUI::PaintVolumeBars(VisualComponent* pane, int32_t offset, int32_t h) {
    // volumeAxisMax_ is a divisor below, so nothing is drawn until ComputeScales has set it above
    // zero.
    if (h <= 0 || volumeAxisMax_ <= 0 || stack_.VisibleCount() <= 0)
        return;
    pane->canvas.SetClip(nullptr);
    const float L = static_cast<float>(pane->left);
    const float T = static_cast<float>(pane->top);
    const float W = stack_.BarWidth();
    const float axis = static_cast<float>(volumeAxisMax_);
    // Three lines: the axis top, its half and zero. With an offset of 20, a height of 74 and an
    // axis of 1000 they lie at 20, 57 and 94 and read 1000, 500 and 0.
    for (int32_t i = 0; i < 3; ++i) {
        const int32_t lineY =
            static_cast<int32_t>(static_cast<float>(offset) + static_cast<float>(i * h) * 0.5f);
        GLSetColor(kWavebandVolumeGrid);
        GLDrawLine(L, T + static_cast<float>(lineY), L + static_cast<float>(pane->width),
                   T + static_cast<float>(lineY), 1.0f);
        GetText(numLabel_->caption, texts::kCount,
                static_cast<int32_t>(axis - static_cast<float>(i) * axis * 0.5f));
        kit::DrawPlaced(numLabel_, numLabel_->left, pane->top + lineY - numLabel_->height / 2);
    }
    std::vector<ChartColoredVertex> volumes;
    const int32_t first = FirstVisible();
    const int32_t n = static_cast<int32_t>(bars_.size());
    // Uses the price pane's spacing rule and starting value, so the day lines carry on those drawn
    // above. Only the line is drawn here, as the date text belongs to the price pane.
    float d = static_cast<float>(dateLabel_->width);
    const float base = T + static_cast<float>(offset);
    for (int32_t i = 0; i < stack_.VisibleCount() && first + i < n; ++i) {
        const float X = (static_cast<float>(i) + 0.5f) * W;
        if (!(0.5f * W + X >= 0.0f && X - 0.5f * W <= static_cast<float>(chartPanel_->width)))
            continue;
        const size_t index = static_cast<size_t>(first + i);
        const WavebandBar& bar = bars_[index];
        // Volume is coloured by the close against the previous bar's close, not by open and close
        // as the candles are, so the two may differ in colour. The first bar of the series has
        // nothing to compare with.
        const charts::Rgba8 colour =
            index == 0 ? charts::kUnchanged : WavebandChangeColour(bars_[index - 1].close, bar.close);
        // The clamp keeps the rectangle between axis top and base line. With an axis of 1000 and a
        // height of 74, a volume of 250 starts 55.5 below the top and is 18.5 high.
        const float volume = std::clamp(static_cast<float>(bar.volume), 0.0f, axis);
        charts::AddRect(volumes, L + X - 0.375f * W, base + (axis - volume) * static_cast<float>(h) / axis,
                        L + X + 0.375f * W, base + static_cast<float>(h), colour);
        d += W;
        if (!bar.dayStartLabel.empty() && d >= static_cast<float>(dateLabel_->width)) {
            GLSetColor(kWavebandGrid);
            GLDrawLine(L + X, base, L + X, base + static_cast<float>(h), 1.0f);
            d = 0.0f;
        }
    }
    GLDrawColoredTriangles(volumes);
}

// ---------------------------------------------------------------------------------------------------------
// The five-price panel and the trade list

void AnalyseTarvikWavebandUI::LoadFivePrice() {
    // Read into a local book first, so a failed read leaves the last good book on the panel.
    DepthBook book;
    if (!ReadDepthBook(Symbol(), book))
        return;
    book_ = std::move(book);
    GetText(noDataLabels_[1]->caption, texts::kNoData);
}

void AnalyseTarvikWavebandUI::OnFivePricePaint(VisualComponent* sender, const VCEventArgs&) {
    if (sender != depth_.panel || !ControlsComplete())
        return;
    // With neither bids nor asks, the label whose caption LoadFivePrice sets is drawn instead,
    // clipped to its own size; the clip is lifted again afterwards.
    if (book_.bids.empty() && book_.asks.empty()) {
        VCLabel* label = noDataLabels_[1];
        const int32_t clip[4] = {0, 0, label->width, label->height};
        label->canvas.SetClip(clip);
        label->Draw();
        label->canvas.SetClip(nullptr);
        return;
    }
    // refPrice_ comes from UpdateLastBar, so it has to run for the panel to work with a current
    // reference price.
    charts::PaintFivePrice(depth_, book_, stock_, refPrice_);
}

void AnalyseTarvikWavebandUI::OnDetailItemPaint(VisualComponent* sender, const VCEventArgs& args) {
    PaintTradeListCell(sender, args, kWavebandCellSeparator);
}

void AnalyseTarvikWavebandUI::FillTickList() {
    charts::FillTradeList(detailListBox_, stock_, GetScrollCtrl());
}
