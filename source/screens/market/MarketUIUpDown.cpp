// The overview's advance/decline panels: the count of stocks in each of the twelve change buckets as bars
// with the falling/rising ratio, and the day's per-minute trend of the stocks up or down 2 % and 4 % with its
// crosshair.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "foundation/StringPreset.h"
#include "screens/market/MarketUI.h"
#include "screens/stock/TrendSeries.h"
#include "ui/ChartDraw.h"
#include "ui/MarketPalette.h"
#include "ui/PageHost.h"
#include "ui/TextIds.h"

namespace {

// The buckets in their fixed order: 0-5 the falling side, 6-11 the rising side.
constexpr const char* kBucketNames[MarketUI::kBuckets] = {
    "down8", "down6", "down4", "down2", "down1", "down0", "up0", "up1", "up2", "up4", "up6", "up8"};
// Buckets below this index add to the falling total and take the falling colour, the others count
// as rising, so it has to move together with the order of kBucketNames.
constexpr int32_t kFirstRisingBucket = 6;
constexpr int32_t kTextTrendCounts = 8507;  // four integers, HTML for the viewer

// These are RGBA components from 0 to 1, as GLSetColor takes them: the hex byte f8 is 248 / 255 =
// 0.972549.
const float kTrendGrid[4] = {0.3f, 0.3f, 0.3f, 1.0f};
const float kTrendHover[4] = {0.972549f, 0.788235f, 0.109804f, 1.0f};       // #f8c91c
const float kTrendRise[4] = {1.0f, 0.0f, 0.098039f, 1.0f};                  // #ff0019
const float kTrendStrongRise[4] = {1.0f, 0.705882f, 0.0f, 1.0f};            // #ffb400
const float kTrendFall[4] = {0.0f, 1.0f, 0.0f, 1.0f};                       // #00ff00
const float kTrendStrongFall[4] = {0.462745f, 0.854902f, 0.780392f, 1.0f};  // #76dac7

// Adds a trend point into a minute series; points outside 09:00-13:30, or malformed, have no minute there.
void AddTrendPoint(std::vector<int32_t>& series, int32_t hhmm, int32_t value, int32_t& max) {
    const int32_t minute = trendseries::MinuteOf(hhmm);
    // The result of Add goes into max, which ReadUpDownData passes on through all four series, so
    // that the lines end up on one common scale.
    if (minute >= 0)
        max = std::max(max, trendseries::Add(series, minute, value));
}

}  // namespace

// The bar view is the starting state: its panel and bucket labels are bound visible, the trend
// panel and the viewer hidden, and button 0 is set down to match. OnTypeButtonUp keeps these three
// in step afterwards.
void MarketUI::BindUpDownPanels() {
    using Self = MarketUI;
    udPanel_ = kit::Bind(this, "UDPanel", &Self::OnUpDownPaint, kHandlerPaint);
    kit::BindHandler(udPanel_, this, &Self::OnUpDownMouseDown, kHandlerMouseDown);
    for (int32_t i = 0; i < kBuckets; ++i)
        udLabel_[i] = kit::Bind<VCLabel>(this, "UDLabel" + std::to_string(i));
    // One hidden label serves as a stamp: OnUpDownPaint gives it a new caption for each bar and
    // draws it at that bar's top.
    udNumLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "UDNumLabel"));
    ratePanel_ = kit::Hidden(kit::Bind(this, "RatePanel"));
    bullLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "BullLabel"));
    bearLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "BearLabel"));
    udTrendPanel_ = kit::Hidden(kit::Bind(this, "UDTrendPanel", &Self::OnTrendPaint, kHandlerPaint));
    kit::BindHandler(udTrendPanel_, this, &Self::OnTrendMouseMove, kHandlerMouseMove);
    kit::BindHandler(udTrendPanel_, this, &Self::OnTrendDoubleClick, kHandlerDoubleClick);
    // Also stamps: OnTrendPaint redraws this label at five grid heights and the next one at five
    // hours.
    trendLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "TrendLabel"));
    trendDateLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "TrendDateLabel"));
    xPanel_ = kit::Hidden(kit::Bind(this, "XPanel"));
    xLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "XLabel"));
    infoViewer_ = kit::Hidden(kit::Bind<VCHTMLViewer>(this, "InfoViewer"));
    typeButton_[0] = kit::Bind<VCButton>(this, "TypeButton0", &Self::OnTypeButtonUp, kHandlerMouseUp);
    typeButton_[1] = kit::Bind<VCButton>(this, "TypeButton1", &Self::OnTypeButtonUp, kHandlerMouseUp);
    if (typeButton_[0])
        typeButton_[0]->down = true;
    // The control's hint holds the text shown while there is no crosshair; OnTrendDoubleClick puts
    // it back the same way.
    if (infoViewer_) {
        infoViewer_->source = {infoViewer_->hint};
        infoViewer_->Reformat(false, 0);
    }
}

// Rebuilds everything both views draw from. All series are emptied first, so without a GameCenter
// both maxima come from 0 and no old figures remain.
void MarketUI::ReadUpDownData() {
    upDownBuckets_.clear();
    riseSeries_.clear();
    strongRiseSeries_.clear();
    fallSeries_.clear();
    strongFallSeries_.clear();
    int32_t max = 0;
    GameCenter* center = GameCenter::Instance();
    for (int32_t i = 0; center && i < kBuckets; ++i) {
        RefPtr<GameCenter::UpDown> record = center->upDownList.Find(kBucketNames[i]);
        if (!record)
            continue;
        // The bucket's index is stored with its count because skipped records make the position in
        // this list differ from the bucket number.
        upDownBuckets_.push_back({i, record->count});
        for (const auto& [hhmm, value] : record->trend) {
            // The bands overlap: a strong move counts in the wide series too. down4 (index 2) goes
            // into both falling series and down2 (3) into the wide one alone; up2 (8) and up4 (9)
            // mirror that. Buckets 4 to 7, moves below 2 %, go into none.
            if (i <= 3)
                AddTrendPoint(fallSeries_, hhmm, value, max);
            if (i <= 2)
                AddTrendPoint(strongFallSeries_, hhmm, value, max);
            if (i >= 9)
                AddTrendPoint(strongRiseSeries_, hhmm, value, max);
            if (i >= 8)
                AddTrendPoint(riseSeries_, hhmm, value, max);
        }
    }
    trendScaleMax_ = trendseries::ScaleOf(max);
    // Starting from 0 keeps a negative count from becoming the maximum; OnUpDownPaint draws
    // nothing while it is below 1.
    maxBucketCount_ = 0;
    for (const UpDownBucket& bucket : upDownBuckets_)
        maxBucketCount_ = std::max(maxBucketCount_, bucket.count);
}

// ---- Bar view ----

void MarketUI::OnUpDownPaint(VisualComponent* sender, const VCEventArgs&) {
    VisualComponent* panel = sender;
    // maxBucketCount_ divides the bar heights below, so a zero has to leave here. The ratio bar
    // and the two totals are then not drawn either.
    if (!panel || maxBucketCount_ < 1 || !udNumLabel_)
        return;
    panel->canvas.SetClip(nullptr);
    int64_t falling = 0, rising = 0;
    for (const UpDownBucket& bucket : upDownBuckets_) {
        // The label gives the bar its horizontal place, so a bucket without one gets no bar and
        // stays out of the totals.
        if (bucket.bucketIndex < 0 || bucket.bucketIndex >= kBuckets || !udLabel_[bucket.bucketIndex])
            continue;
        const VCLabel* label = udLabel_[bucket.bucketIndex];
        const int32_t count = std::max(bucket.count, 0);
        // The largest bucket fills the panel's height and the others scale to it: 300 of a maximum
        // of 600 in a panel 200 high gives 100. The product is taken in 64 bits so that a large
        // count can't overflow it.
        const int32_t height =
            static_cast<int32_t>(static_cast<int64_t>(count) * panel->height / maxBucketCount_);
        // The side is the bucket's own, whichever buckets the reply left out.
        const bool fallingSide = bucket.bucketIndex < kFirstRisingBucket;
        (fallingSide ? falling : rising) += count;
        panel->canvas.color = (fallingSide ? palette::kFall : palette::kRise).Vc();
        // The canvas counts from the panel's own corner, while the label's position is in the same
        // space as the panel's, hence the subtraction. Under a label 80 wide the bar starts 30 in
        // and is 40 wide.
        panel->canvas.MoveTo(label->left - panel->left + label->width * 3 / 8, panel->height - height);
        panel->canvas.FillRect(label->width / 2, height);
        udNumLabel_->caption = std::to_string(count);
        udNumLabel_->Update();
        // DrawPlaced takes positions in the panel's outer space, so panel->top is added here; the
        // number's lower edge rests on the top of the bar.
        kit::DrawPlaced(udNumLabel_, label->left, panel->top + panel->height - height - udNumLabel_->height);
    }
    // With both totals at 0 there is no share to compute, and the division below would be 0 by 0.
    if (ratePanel_ && falling + rising > 0) {
        const float fallShare =
            static_cast<float>(static_cast<double>(falling) / static_cast<double>(falling + rising));
        // With 300 falling and 100 rising, a ratio panel 200 wide gets 150 in the falling colour.
        // The rising part takes the remaining 50 by subtraction, so rounding leaves no gap between
        // the two.
        const int32_t fallWidth = static_cast<int32_t>(ratePanel_->width * fallShare);
        panel->canvas.color = palette::kFall.Vc();
        panel->canvas.MoveTo(ratePanel_->left - panel->left, ratePanel_->top - panel->top);
        panel->canvas.FillRect(fallWidth, ratePanel_->height);
        panel->canvas.color = palette::kRise.Vc();
        panel->canvas.MoveTo(ratePanel_->left - panel->left + fallWidth, ratePanel_->top - panel->top);
        panel->canvas.FillRect(ratePanel_->width - fallWidth, ratePanel_->height);
    }
    std::string count;
    if (bearLabel_) {
        bearLabel_->caption = bearLabel_->hint + GetText(count, texts::kInteger, falling);
        kit::DrawPlaced(bearLabel_, bearLabel_->left, bearLabel_->top);
    }
    if (bullLabel_) {
        bullLabel_->caption = bullLabel_->hint + GetText(count, texts::kInteger, rising);
        kit::DrawPlaced(bullLabel_, bullLabel_->left, bullLabel_->top);
    }
}

// Turns a bucket label's caption into the key of its page: "+4%" becomes "up4" and "-2%" becomes
// "down2". One character after the sign is used; a caption without a sign passes unchanged.
std::string MarketUI::BucketPageText(const std::string& caption) {
    if (caption.size() >= 2 && caption[0] == '+')
        return "up" + caption.substr(1, 1);
    if (caption.size() >= 2 && caption[0] == '-')
        return "down" + caption.substr(1, 1);
    return caption;
}

// Only x is compared, so a click at any height of a bucket's column opens its page, even above a
// short bar. The label's left edge is first made relative to the panel, as args.x is.
void MarketUI::OnUpDownMouseDown(VisualComponent* sender, const VCEventArgs& args) {
    if (!sender)
        return;
    // A bucket is hit on its own label, whichever buckets the reply left out.
    const auto opens = [&](int32_t index) {
        const VCLabel* label = index >= 0 && index < kBuckets ? udLabel_[index] : nullptr;
        const int32_t left = label ? label->left - sender->left : 0;
        if (!label || !(left < args.x && args.x < left + label->width))
            return false;
        // The hit ends the search even when there is no host to open the page.
        if (PageHost* host = GetHost())
            host->OpenRiseFallPage(BucketPageText(label->caption));
        return true;
    };
    if (upDownBuckets_.empty()) {
        opens(0);
        return;
    }
    for (const UpDownBucket& bucket : upDownBuckets_) {
        if (opens(bucket.bucketIndex))
            return;
    }
}

// ---- Trend view ----

std::vector<ChartPoint> MarketUI::TrendLine(const std::vector<int32_t>& series, int32_t left, int32_t top,
                                            int32_t width, int32_t height) const {
    // Uses the same maximum whose quarters OnTrendPaint writes beside the grid, so the lines can
    // be read against those figures.
    return trendseries::Line(series, trendScaleMax_, left, top, width, height);
}

void MarketUI::OnTrendPaint(VisualComponent* sender, const VCEventArgs&) {
    VisualComponent* panel = sender;
    if (!panel || trendScaleMax_ <= 0)
        return;
    panel->canvas.SetClip(nullptr);
    // The GL calls below take positions that include the panel's own left and top, unlike the
    // canvas calls of the bar view.
    const int32_t left = panel->left, top = panel->top, width = panel->width, height = panel->height;
    std::string text;
    for (int32_t i = 0; i <= 4; ++i) {
        const int32_t y = top + i * height / 4;
        GLSetColor(kTrendGrid);
        GLDrawLine(static_cast<float>(left), static_cast<float>(y), static_cast<float>(left + width),
                   static_cast<float>(y), 1.0f);
        if (trendLabel_) {
            // Integer division rounds the part subtracted: a scale of 100 reads 100, 75, 50, 25, 0
            // and a scale of 10 reads 10, 8, 5, 3, 0.
            trendLabel_->caption = GetText(text, texts::kInteger, trendScaleMax_ - i * trendScaleMax_ / 4);
            kit::DrawPlaced(trendLabel_, trendLabel_->left, top - trendLabel_->height / 2 + i * height / 4);
        }
    }
    if (trendDateLabel_) {
        // 09:00 to 13:30 is nine half-hours, and j counts them: the full hours 9 to 13 stand at 0,
        // 2, 4, 6 and 8 ninths of the width, and the right edge is 13:30.
        for (int32_t j = 0; j <= 8; j += 2) {
            trendDateLabel_->caption = GetText(text, texts::kInteger, 9 + j / 2);
            kit::DrawPlaced(trendDateLabel_, left - trendDateLabel_->width / 2 + j * width / 9,
                            trendDateLabel_->top);
        }
    }
    // Later lines lie over earlier ones, so on each side the strong line stays visible where it
    // meets the wide one.
    const std::pair<const std::vector<int32_t>*, const float*> lines[] = {
        {&riseSeries_, kTrendRise},
        {&strongRiseSeries_, kTrendStrongRise},
        {&fallSeries_, kTrendFall},
        {&strongFallSeries_, kTrendStrongFall}};
    for (const auto& [series, colour] : lines) {
        GLSetColor(colour);
        GLDrawLineStrip(TrendLine(*series, left, top, width, height), 1.0f);
    }
    if (!trendHover_)
        return;
    // trendHoverX_ is relative to the panel; its left edge is added at paint time.
    const float x = static_cast<float>(left) + trendHoverX_;
    GLSetColor(kTrendHover);
    GLDrawLine(x, static_cast<float>(top), x, static_cast<float>(top + height), 1.0f);
    if (xPanel_ && xLabel_) {
        const int32_t crossLeft = static_cast<int32_t>(x - xPanel_->width / 2.0f);
        const int32_t panelTop = top + height;
        kit::DrawPlaced(xPanel_, crossLeft, panelTop);
        kit::DrawPlaced(xLabel_, crossLeft, panelTop + xPanel_->height - xLabel_->height);
    }
}

// Finds the minute whose band, half a step to either side, holds x, and stores it for
// OnTrendPaint. An x that no band holds leaves the previous minute and its texts in place.
void MarketUI::SetTrendHoverAt(int32_t x) {
    if (!udTrendPanel_ || udTrendPanel_->width <= 0)
        return;
    const float step = udTrendPanel_->width / static_cast<float>(kTrendMinutes);
    // The search covers ten minutes either side of the estimate; the floor of 10 keeps its first
    // minute from going below 0.
    const int32_t near = std::max(static_cast<int32_t>(x / step), 10);
    for (int32_t h = near - 10; h <= near + 9; ++h) {
        if ((h - 0.5f) * step < x && x < (h + 0.5f) * step) {
            trendHoverIndex_ = h;
            // The crosshair snaps to the minute's own position instead of following the mouse, so
            // line and figures belong to the same minute.
            trendHoverX_ = step * h;
            std::string text;
            // Minute 95 reads 10:35: 9 + 95 / 60 = 10 and 95 % 60 = 35.
            if (xLabel_)
                xLabel_->caption = GetText(text, texts::kHourMinute, 9 + h / 60, h % 60);
            if (infoViewer_) {
                infoViewer_->source = {GetText(text, kTextTrendCounts, trendseries::ValueAt(riseSeries_, h),
                                               trendseries::ValueAt(strongRiseSeries_, h),
                                               trendseries::ValueAt(fallSeries_, h),
                                               trendseries::ValueAt(strongFallSeries_, h))};
                infoViewer_->Reformat(false, 0);
            }
            return;
        }
    }
}

void MarketUI::OnTrendMouseMove(VisualComponent*, const VCEventArgs& args) {
    if (trendHover_)
        SetTrendHoverAt(args.x);
}

void MarketUI::OnTrendDoubleClick(VisualComponent*, const VCEventArgs& args) {
    trendHover_ = !trendHover_;
    // Switching on places the crosshair at once, so the next paint doesn't use the position of an
    // earlier hover.
    if (trendHover_) {
        SetTrendHoverAt(args.x);
    } else if (infoViewer_) {
        infoViewer_->source = {infoViewer_->hint};
        infoViewer_->Reformat(false, 0);
    }
}

void MarketUI::OnTypeButtonUp(VisualComponent* sender, const VCEventArgs&) {
    // Both buttons must exist, since exactly one of them is set down at a time.
    if (!typeButton_[0] || !typeButton_[1] || (sender != typeButton_[0] && sender != typeButton_[1]))
        return;
    const bool trend = sender == typeButton_[1];
    typeButton_[0]->down = !trend;
    typeButton_[1]->down = trend;
    kit::Show(udTrendPanel_, trend);
    kit::Show(infoViewer_, trend);
    kit::Show(udPanel_, !trend);
    // The bucket labels are shown and hidden one by one beside udPanel_; trendHover_ is untouched,
    // so a crosshair left on is there again on return.
    for (VCLabel* label : udLabel_)
        kit::Show(label, !trend);
}
