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
#include "ui/ChartDraw.h"
#include "ui/MarketPalette.h"
#include "ui/PageHost.h"
#include "ui/TextIds.h"

namespace {

// The buckets in their fixed order: 0-5 the falling side, 6-11 the rising side.
constexpr const char* kBucketNames[MarketUI::kBuckets] = {
    "down8", "down6", "down4", "down2", "down1", "down0", "up0", "up1", "up2", "up4", "up6", "up8"};
constexpr int32_t kFirstRisingBucket = 6;
constexpr int32_t kTextTrendCounts = 8507;  // four integers, HTML for the viewer

const float kTrendGrid[4] = {0.3f, 0.3f, 0.3f, 1.0f};
const float kTrendHover[4] = {0.972549f, 0.788235f, 0.109804f, 1.0f};       // #f8c91c
const float kTrendRise[4] = {1.0f, 0.0f, 0.098039f, 1.0f};                  // #ff0019
const float kTrendStrongRise[4] = {1.0f, 0.705882f, 0.0f, 1.0f};            // #ffb400
const float kTrendFall[4] = {0.0f, 1.0f, 0.0f, 1.0f};                       // #00ff00
const float kTrendStrongFall[4] = {0.462745f, 0.854902f, 0.780392f, 1.0f};  // #76dac7

// Adds a trend point into a minute series; points outside 09:00-13:30 have no minute there and are left out.
void AddTrendPoint(std::vector<int32_t>& series, int32_t hhmm, int32_t value, int32_t& max) {
    const int32_t minute = (hhmm / 100) * 60 + hhmm % 100 - 540;
    if (hhmm < 0 || minute < 0 || minute > MarketUI::kTrendMinutes)
        return;
    if (series.size() <= static_cast<size_t>(minute))
        series.resize(static_cast<size_t>(minute) + 1, 0);
    int32_t& slot = series[static_cast<size_t>(minute)];
    const int64_t sum = static_cast<int64_t>(slot) + value;
    slot = static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
    max = std::max(max, slot);
}

int32_t ValueAtMinute(const std::vector<int32_t>& series, int32_t minute) {
    return minute >= 0 && static_cast<size_t>(minute) < series.size() ? series[static_cast<size_t>(minute)]
                                                                      : 0;
}

std::vector<ChartPoint> TrendPoints(const std::vector<std::pair<float, float>>& line) {
    std::vector<ChartPoint> points;
    points.reserve(line.size());
    for (const auto& [x, y] : line)
        points.push_back({x, y});
    return points;
}

}  // namespace

void MarketUI::BindUpDownPanels() {
    using Self = MarketUI;
    udPanel = kit::Bind(this, "UDPanel", &Self::OnUpDownPaint, kHandlerPaint);
    kit::BindHandler(udPanel, this, &Self::OnUpDownMouseDown, kHandlerMouseDown);
    for (int32_t i = 0; i < kBuckets; ++i)
        udLabel[i] = kit::Bind<VCLabel>(this, "UDLabel" + std::to_string(i));
    udNumLabel = kit::Hidden(kit::Bind<VCLabel>(this, "UDNumLabel"));
    ratePanel = kit::Hidden(kit::Bind(this, "RatePanel"));
    bullLabel = kit::Hidden(kit::Bind<VCLabel>(this, "BullLabel"));
    bearLabel = kit::Hidden(kit::Bind<VCLabel>(this, "BearLabel"));
    udTrendPanel = kit::Hidden(kit::Bind(this, "UDTrendPanel", &Self::OnTrendPaint, kHandlerPaint));
    kit::BindHandler(udTrendPanel, this, &Self::OnTrendMouseMove, kHandlerMouseMove);
    kit::BindHandler(udTrendPanel, this, &Self::OnTrendDoubleClick, kHandlerDoubleClick);
    trendLabel = kit::Hidden(kit::Bind<VCLabel>(this, "TrendLabel"));
    trendDateLabel = kit::Hidden(kit::Bind<VCLabel>(this, "TrendDateLabel"));
    xPanel = kit::Hidden(kit::Bind(this, "XPanel"));
    xLabel = kit::Hidden(kit::Bind<VCLabel>(this, "XLabel"));
    infoViewer = kit::Hidden(kit::Bind<VCHTMLViewer>(this, "InfoViewer"));
    typeButton[0] = kit::Bind<VCButton>(this, "TypeButton0", &Self::OnTypeButtonUp, kHandlerMouseUp);
    typeButton[1] = kit::Bind<VCButton>(this, "TypeButton1", &Self::OnTypeButtonUp, kHandlerMouseUp);
    if (typeButton[0])
        typeButton[0]->down = true;
    if (infoViewer) {
        infoViewer->source = {infoViewer->hint};
        infoViewer->Reformat(false, 0);
    }
}

int32_t MarketUI::TrendScaleOf(int32_t max) {
    return (std::max(max, 0) & ~3) + 4;
}

void MarketUI::ReadUpDownData() {
    upDownBuckets.clear();
    riseSeries.clear();
    strongRiseSeries.clear();
    fallSeries.clear();
    strongFallSeries.clear();
    int32_t max = 0;
    GameCenter* center = GameCenter::Instance();
    for (int32_t i = 0; center && i < kBuckets; ++i) {
        RefPtr<GameCenter::UpDown> record = center->upDownList.Find(kBucketNames[i]);
        if (!record)
            continue;
        upDownBuckets.push_back({i, record->count});
        for (const auto& [hhmm, value] : record->trend) {
            if (i <= 3)
                AddTrendPoint(fallSeries, hhmm, value, max);
            if (i <= 2)
                AddTrendPoint(strongFallSeries, hhmm, value, max);
            if (i >= 9)
                AddTrendPoint(strongRiseSeries, hhmm, value, max);
            if (i >= 8)
                AddTrendPoint(riseSeries, hhmm, value, max);
        }
    }
    trendScaleMax = TrendScaleOf(max);
    maxBucketCount = 0;
    for (const UpDownBucket& bucket : upDownBuckets)
        maxBucketCount = std::max(maxBucketCount, bucket.count);
}

// ---- Bar view ----

void MarketUI::OnUpDownPaint(VisualComponent* sender, const VCEventArgs&) {
    VisualComponent* panel = sender;
    if (!panel || maxBucketCount < 1 || !udNumLabel)
        return;
    panel->canvas.SetClip(nullptr);
    int64_t falling = 0, rising = 0;
    for (const UpDownBucket& bucket : upDownBuckets) {
        if (bucket.bucketIndex < 0 || bucket.bucketIndex >= kBuckets || !udLabel[bucket.bucketIndex])
            continue;
        const VCLabel* label = udLabel[bucket.bucketIndex];
        const int32_t count = std::max(bucket.count, 0);
        const int32_t height =
            static_cast<int32_t>(static_cast<int64_t>(count) * panel->height / maxBucketCount);
        // The side is the bucket's own, whichever buckets the reply left out.
        const bool fallingSide = bucket.bucketIndex < kFirstRisingBucket;
        (fallingSide ? falling : rising) += count;
        panel->canvas.color = (fallingSide ? palette::kFall : palette::kRise).Vc();
        panel->canvas.MoveTo(label->left - panel->left + label->width * 3 / 8, panel->height - height);
        panel->canvas.FillRect(label->width / 2, height);
        udNumLabel->caption = std::to_string(count);
        udNumLabel->Update();
        kit::DrawPlaced(udNumLabel, label->left, panel->top + panel->height - height - udNumLabel->height);
    }
    if (ratePanel && falling + rising > 0) {
        const float fallShare =
            static_cast<float>(static_cast<double>(falling) / static_cast<double>(falling + rising));
        const int32_t fallWidth = static_cast<int32_t>(ratePanel->width * fallShare);
        panel->canvas.color = palette::kFall.Vc();
        panel->canvas.MoveTo(ratePanel->left - panel->left, ratePanel->top - panel->top);
        panel->canvas.FillRect(fallWidth, ratePanel->height);
        panel->canvas.color = palette::kRise.Vc();
        panel->canvas.MoveTo(ratePanel->left - panel->left + fallWidth, ratePanel->top - panel->top);
        panel->canvas.FillRect(ratePanel->width - fallWidth, ratePanel->height);
    }
    std::string count;
    if (bearLabel) {
        bearLabel->caption = bearLabel->hint + GetText(count, texts::kInteger, falling);
        kit::DrawPlaced(bearLabel, bearLabel->left, bearLabel->top);
    }
    if (bullLabel) {
        bullLabel->caption = bullLabel->hint + GetText(count, texts::kInteger, rising);
        kit::DrawPlaced(bullLabel, bullLabel->left, bullLabel->top);
    }
}

std::string MarketUI::BucketPageText(const std::string& caption) {
    if (caption.size() >= 2 && caption[0] == '+')
        return "up" + caption.substr(1, 1);
    if (caption.size() >= 2 && caption[0] == '-')
        return "down" + caption.substr(1, 1);
    return caption;
}

void MarketUI::OnUpDownMouseDown(VisualComponent* sender, const VCEventArgs& args) {
    if (!sender)
        return;
    const size_t labels = std::clamp<size_t>(upDownBuckets.size(), 1, kBuckets);
    for (size_t i = 0; i < labels; ++i) {
        const VCLabel* label = udLabel[i];
        if (!label)
            continue;
        const int32_t left = label->left - sender->left;
        if (left < args.x && args.x < left + label->width) {
            const std::string text = BucketPageText(label->caption);
            if (PageHost* host = GetHost())
                host->OpenRiseFallPage(text);
            return;
        }
    }
}

// ---- Trend view ----

std::vector<std::pair<float, float>> MarketUI::TrendLine(const std::vector<int32_t>& series, int32_t left,
                                                         int32_t top, int32_t width, int32_t height) const {
    std::vector<std::pair<float, float>> line;
    if (trendScaleMax <= 0 || width <= 0)
        return line;
    const double step = width / static_cast<double>(kTrendMinutes);
    const int32_t last = static_cast<int32_t>(riseSeries.size()) - 1;
    for (int32_t k = 1; k <= last && k <= kTrendMinutes; ++k) {
        const int32_t value = ValueAtMinute(series, k);
        if (value <= 0)
            continue;
        line.emplace_back(
            static_cast<float>(left + k * step),
            static_cast<float>(top + static_cast<double>(trendScaleMax - value) * height / trendScaleMax));
    }
    return line;
}

void MarketUI::OnTrendPaint(VisualComponent* sender, const VCEventArgs&) {
    VisualComponent* panel = sender;
    if (!panel || trendScaleMax <= 0)
        return;
    panel->canvas.SetClip(nullptr);
    const int32_t left = panel->left, top = panel->top, width = panel->width, height = panel->height;
    std::string text;
    for (int32_t i = 0; i <= 4; ++i) {
        const int32_t y = top + i * height / 4;
        GLSetColor(kTrendGrid);
        GLDrawLine(static_cast<float>(left), static_cast<float>(y), static_cast<float>(left + width),
                   static_cast<float>(y), 1.0f);
        if (trendLabel) {
            trendLabel->caption = GetText(text, texts::kInteger, trendScaleMax - i * trendScaleMax / 4);
            kit::DrawPlaced(trendLabel, trendLabel->left, top - trendLabel->height / 2 + i * height / 4);
        }
    }
    if (trendDateLabel) {
        for (int32_t j = 0; j <= 8; j += 2) {
            trendDateLabel->caption = GetText(text, texts::kInteger, 9 + j / 2);
            kit::DrawPlaced(trendDateLabel, left - trendDateLabel->width / 2 + j * width / 9,
                            trendDateLabel->top);
        }
    }
    const std::pair<const std::vector<int32_t>*, const float*> lines[] = {
        {&riseSeries, kTrendRise},
        {&strongRiseSeries, kTrendStrongRise},
        {&fallSeries, kTrendFall},
        {&strongFallSeries, kTrendStrongFall}};
    for (const auto& [series, colour] : lines) {
        GLSetColor(colour);
        GLDrawLineStrip(TrendPoints(TrendLine(*series, left, top, width, height)), 1.0f);
    }
    if (!trendHover)
        return;
    const float x = static_cast<float>(left) + trendHoverX;
    GLSetColor(kTrendHover);
    GLDrawLine(x, static_cast<float>(top), x, static_cast<float>(top + height), 1.0f);
    if (xPanel && xLabel) {
        const int32_t crossLeft = static_cast<int32_t>(x - xPanel->width / 2.0f);
        const int32_t panelTop = top + height;
        kit::DrawPlaced(xPanel, crossLeft, panelTop);
        kit::DrawPlaced(xLabel, crossLeft, panelTop + xPanel->height - xLabel->height);
    }
}

void MarketUI::SetTrendHoverAt(int32_t x) {
    if (!udTrendPanel || udTrendPanel->width <= 0)
        return;
    const float step = udTrendPanel->width / static_cast<float>(kTrendMinutes);
    const int32_t near = std::max(static_cast<int32_t>(x / step), 10);
    for (int32_t h = near - 10; h <= near + 9; ++h) {
        if ((h - 0.5f) * step < x && x < (h + 0.5f) * step) {
            trendHoverIndex = h;
            trendHoverX = step * h;
            std::string text;
            if (xLabel)
                xLabel->caption = GetText(text, texts::kHourMinute, 9 + h / 60, h % 60);
            if (infoViewer) {
                infoViewer->source = {GetText(
                    text, kTextTrendCounts, ValueAtMinute(riseSeries, h), ValueAtMinute(strongRiseSeries, h),
                    ValueAtMinute(fallSeries, h), ValueAtMinute(strongFallSeries, h))};
                infoViewer->Reformat(false, 0);
            }
            return;
        }
    }
}

void MarketUI::OnTrendMouseMove(VisualComponent*, const VCEventArgs& args) {
    if (trendHover)
        SetTrendHoverAt(args.x);
}

void MarketUI::OnTrendDoubleClick(VisualComponent*, const VCEventArgs& args) {
    trendHover = !trendHover;
    if (trendHover) {
        SetTrendHoverAt(args.x);
    } else if (infoViewer) {
        infoViewer->source = {infoViewer->hint};
        infoViewer->Reformat(false, 0);
    }
}

void MarketUI::OnTypeButtonUp(VisualComponent* sender, const VCEventArgs&) {
    if (!typeButton[0] || !typeButton[1] || (sender != typeButton[0] && sender != typeButton[1]))
        return;
    const bool trend = sender == typeButton[1];
    typeButton[0]->down = !trend;
    typeButton[1]->down = trend;
    kit::Show(udTrendPanel, trend);
    kit::Show(infoViewer, trend);
    kit::Show(udPanel, !trend);
    for (VCLabel* label : udLabel)
        kit::Show(label, !trend);
}
