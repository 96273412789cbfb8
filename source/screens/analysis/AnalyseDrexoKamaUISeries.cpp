// The Kama screen's data: the bars from the model's minutes, the quote summary and the donut, the scales of
// the visible window, the score cells, the Kama series, the cursor's bar, the detail texts and the tick list.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <ctime>
#include <limits>
#include <string>

#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "controls/html/HTMLDocument.h"
#include "controls/html/VCHTMLViewer.h"
#include "foundation/Clock.h"
#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"
#include "foundation/Saturate.h"
#include "foundation/StringPreset.h"
#include "foundation/TextEncoding.h"
#include "foundation/ValueText.h"
#include "globalfunc/ChartAxis.h"
#include "globalfunc/Geometry.h"
#include "globalfunc/NumberFormat.h"
#include "screens/analysis/AnalyseDrexoKamaUI.h"
#include "screens/stock/IntradayPanelKit.h"
#include "ui/MarketPalette.h"
#include "ui/TextIds.h"

namespace {

constexpr int32_t kKamaTextBuyPrefix = 69;  // "net" before the net amount
constexpr int32_t kKamaTextDetailLine = 121;
constexpr int32_t kKamaTextFlatPrice = 110;
constexpr int32_t kKamaTextScoreCaption = 274;
constexpr size_t kKamaChangeBytes = 63;
// An empty chart gets eleven labels, while ComputeScales makes six for a chart with bars.
constexpr int32_t kKamaZeroLabels = 11;

// "hh:mm" of a "yyyy/mm/dd hh:mm" text; empty for a shorter one.
std::string KamaClockText(const std::string& timeText) {
    return timeText.size() >= 16 ? timeText.substr(11, 5) : std::string();
}

// The number at the front of a text (white space skipped); `value` is left alone when there is none or it is
// not finite.
template <class T>
void KamaLeadingNumber(const std::string& text, T& value) {
    // std::from_chars does not skip white space itself, so the loop does it. The conversion stops
    // at the first character that does not fit, so a text such as "87 x" still gives 87.
    const char* first = text.data();
    const char* last = text.data() + text.size();
    while (first < last && (*first == ' ' || *first == '\t'))
        ++first;
    T read{};
    const auto [end, error] = std::from_chars(first, last, read);
    // std::from_chars accepts "inf" and "nan" for floating types, hence the extra finite test
    // before the value is stored.
    if (error == std::errc() && end != first && std::isfinite(static_cast<double>(read)))
        value = read;
}

// "yyyymmddhhmm" read as a date-time; false for a text of other characters.
bool KamaItemTime(const std::string& t, std::tm& out) {
    // Only the first twelve characters are checked and used, so a text that goes on with seconds
    // is accepted and the seconds are dropped. A time part of 0930 becomes 09:30:00.
    if (t.size() < 12 || !std::all_of(t.begin(), t.begin() + 12, [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const std::string text = t.substr(0, 4) + '/' + t.substr(4, 2) + '/' + t.substr(6, 2) + ' ' +
                             t.substr(8, 2) + ':' + t.substr(10, 2) + ":00";
    out = std::tm{};
    ParseDateTime(text, out);
    return true;
}

}  // namespace

namespace kamascreen {

// Copies the model's minutes in their order. Score and Kama are not set here; ApplyKamaSeries adds
// them later by matching the key.
std::vector<KamaBar> BarsOf(const std::vector<SelectedStock::MinuteBar>& minutes) {
    std::vector<KamaBar> bars;
    bars.reserve(minutes.size());
    for (const SelectedStock::MinuteBar& minute : minutes) {
        KamaBar bar;
        bar.timeText = minute.time;
        bar.key = minute.secondsFrom0900;
        // The key counts seconds from 09:00, so multiples of 1800 are the half hours: 09:30 has
        // the key 1800. Other bars keep an empty axis text, and the painters use that test to
        // decide where a half-hour line goes.
        if (bar.key % 1800 == 0)
            bar.axisText = KamaClockText(bar.timeText);
        bar.open = minute.open;
        bar.close = minute.close;
        bar.high = minute.high;
        bar.low = minute.low;
        bar.volume = minute.volume;
        bars.push_back(std::move(bar));
    }
    return bars;
}

// Returns false only for an empty body or one that does not parse, and the bars are then
// untouched. True means the body was read, even if no item matched a bar.
bool ApplyKamaSeries(std::string_view body, std::vector<KamaBar>& bars) {
    if (body.empty())
        return false;
    std::string text(body);
    // A bare array is wrapped in an object, so the loop below finds its items under "kamas" in
    // both forms. The bracket must be the very first character.
    if (text.front() == '[')
        text = "{\"kamas\":" + text + "}";
    DataNode root;
    if (!JsonDoc(&root).Parse(text))
        return false;
    bool haveBase = false;
    std::tm base{};
    // The position of this walk is kept in root, so nothing inside the loop may start another
    // child search on root.
    for (DataNode* item = root.FindChild("kamas"); item; item = root.FindNextSibling()) {
        std::tm when{};
        if (!KamaItemTime(item->ChildValue("time"), when))
            continue;
        // The first item with a readable time fixes the day, and 09:00 of that day becomes the
        // zero point, the same one the bar keys use. An item at 09:30 that day gives 1800; the
        // same time a day later is 86400 more and so does not land on the same bar.
        if (!haveBase) {
            base = when;
            base.tm_hour = 9;
            base.tm_min = 0;
            base.tm_sec = 0;
            haveBase = true;
        }
        const double seconds = DiffTimeSeconds(when, base);
        // The limit keeps the difference inside the int32 range, since converting a larger or
        // non-finite number would be undefined.
        if (!std::isfinite(seconds) || std::fabs(seconds) > 1.0e9)
            continue;
        const int32_t key = static_cast<int32_t>(seconds);
        // The match must be exact to the second; an item whose time belongs to no bar is dropped.
        const auto bar =
            std::find_if(bars.begin(), bars.end(), [key](const KamaBar& b) { return b.key == key; });
        if (bar == bars.end())
            continue;
        // A value without a leading number leaves the bar's figure as it was.
        bar->scoreText = item->ChildValue("scoringTable");
        KamaLeadingNumber(bar->scoreText, bar->score);
        // The text is stored as it came, even when it holds no number. The painters and
        // BuildBarDetail look at whether the text is empty, not at the number, to tell if the bar
        // has a figure.
        bar->kamaText = item->ChildValue("kama");
        KamaLeadingNumber(bar->kamaText, bar->kama);
    }
    return true;
}

// Lights one cell for each full five points, from the left: a score of 87 lights 17. A negative
// score lights none, and one beyond the last cell lights them all. The results are the texture
// offsets that PaintScore puts into the glyph pictures.
void ScoreGlyphs(int32_t score, std::array<double, kScoreCells>& cells, std::array<double, 2>& stars) {
    const int32_t lit = score / 5;
    for (int32_t i = 0; i < kScoreCells; ++i)
        cells[static_cast<size_t>(i)] = i < lit ? 0.5 : 0.0;
    const double third = static_cast<double>(1.0f / 3.0f);
    const double twoThirds = static_cast<double>(2.0f / 3.0f);
    // The thresholds are tested from the highest down, so the first match wins: 97 passes over 100
    // and stops at 95. Changing the order would let a lower step hide a higher one.
    if (score >= 100)
        stars = {third, third};
    else if (score >= 95)
        stars = {third, twoThirds};
    else if (score >= 90)
        stars = {third, 0.0};
    else if (score >= 85)
        stars = {twoThirds, 0.0};
    else
        stars = {0.0, 0.0};
}

int32_t VolumeScaleTop(int32_t maxVolume) {
    if (maxVolume <= 0)
        return 0;
    // Rounds up to the next multiple of 10: 123 becomes 130, and 130 stays 130. The sum is made in
    // 64 bits so that adding 9 cannot overflow.
    const int64_t top = (static_cast<int64_t>(maxVolume) + 9) / 10 * 10;
    // Past the int range the top stays on a multiple of 10; the painters clamp a taller bar to it.
    constexpr int64_t kHighest = std::numeric_limits<int32_t>::max() / 10 * 10;
    return static_cast<int32_t>(std::min(top, kHighest));
}

// Fits the scales to the visible bars only. A window without bars returns early and leaves the
// scales as they were.
void ComputeScales(const std::vector<KamaBar>& bars, int32_t first, int32_t count, int32_t height,
                   Scales& scales) {
    const int32_t n = static_cast<int32_t>(bars.size());
    // Both ends are held inside the list, so a first bar past the end gives an empty window
    // instead of a bad index.
    const int32_t begin = std::clamp(first, 0, n);
    const int32_t end = std::clamp(begin + std::max(count, 0), begin, n);
    if (begin == end)
        return;
    // The price limits start out crossed, so the first usable price on each side replaces them.
    // Values that are not finite are passed over in the loop.
    float hi = 0.0f, lo = 999999.0f, kHi = -999.0f, kLo = 999.0f;
    int32_t maxVolume = 0;
    for (int32_t i = begin; i < end; ++i) {
        const KamaBar& bar = bars[static_cast<size_t>(i)];
        if (std::isfinite(bar.high))
            hi = std::max(hi, bar.high);
        if (std::isfinite(bar.low))
            lo = std::min(lo, bar.low);
        maxVolume = std::max(maxVolume, bar.volume);
        if (!bar.kamaText.empty() && std::isfinite(bar.kama)) {
            kHi = std::max(kHi, bar.kama);
            kLo = std::min(kLo, bar.kama);
        }
    }
    // Still crossed limits are closed up here, so the span passed on is never negative. With no
    // usable price at all, both become 0.
    if (lo > hi)
        lo = hi;
    const float span = NiceAxisStep(hi - lo);
    // The rounded span is centred on the middle of the visible prices. For a high of 103 and a low
    // of 99 the middle is 101, and a span of 5 would give a scale from 98.5 to 103.5.
    const double mid = (static_cast<double>(hi) + lo) / 2.0;
    scales.priceMax = mid + span / 2.0;
    scales.priceMin = mid - span / 2.0;
    std::string format;
    // The format is chosen once, from the top price, so all six labels have the same form.
    ChooseTickFormat(format, static_cast<float>(scales.priceMax));
    scales.priceLabels.assign(6, KamaAxisLabel{});
    const double range = scales.priceMax - scales.priceMin;
    for (int32_t k = 0; k <= 5; ++k) {
        KamaAxisLabel& label = scales.priceLabels[static_cast<size_t>(k)];
        FormatTextArgs(label.text, format, scales.priceMax - k * range / 5.0);
        // Six labels divide the height into five equal steps: a height of 200 gives 0, 40, 80,
        // 120, 160 and 200. The product is made in 64 bits before the division.
        label.y = static_cast<int32_t>(static_cast<int64_t>(height) * k / 5);
    }
    // Without volume only volumeMax is reset; the score and Kama scales keep their earlier values.
    if (maxVolume > 0) {
        scales.volumeMax = VolumeScaleTop(maxVolume);
        // The larger distance from zero is used on both sides: values from -4 to 2.5 give a scale
        // from -4 to 4. BuildKamaPath relies on this, since it takes the middle of the pane as
        // zero.
        scales.kamaMax = std::max(std::fabs(kHi), std::fabs(kLo));
        scales.kamaMin = -scales.kamaMax;
        scales.scoreMax = 100.0f;
        scales.scoreMin = 0.0f;
    } else {
        scales.volumeMax = 0;
    }
}

void DonutArcs(float sellShare, std::vector<float>& buyArc, std::vector<float>& sellArc) {
    // A share that is not finite counts as 50 and gives two equal halves.
    const float share = std::isfinite(sellShare) ? std::clamp(sellShare, 0.0f, 100.0f) : 50.0f;
    // The cast comes before the multiplication, so the buy share is cut to a whole per cent first.
    // A sell share of 40 gives 60 and an angle of 216 degrees; 33.3 gives 66 and then 237.
    const int32_t a = static_cast<int32_t>(100.0f - share) * 360 / 100;
    BuildArcVertices(buyArc, 0.0f, static_cast<float>(a));
    BuildArcVertices(sellArc, static_cast<float>(a), 360.0f);
}

// Places the open and last price on a vertical scale from the day's high at top to its low at top
// + span. With a high of 110, a low of 100, top 50 and span 100, an open of 102 lies at 130.
void DonutCandle(double high, double low, double open, double last, float top, float span, float& yOpen,
                 float& yLast) {
    const double range = high - low;
    // Without a usable range or prices both marks go to the middle, which PaintDonut shows as a
    // flat line. Past this test low is below high, as the std::clamp in the lambda needs.
    if (!(range > 0.0) || !std::isfinite(range) || !std::isfinite(open) || !std::isfinite(last)) {
        yOpen = yLast = top + span / 2.0f;
        return;
    }
    auto at = [&](double price) {
        const double y = top + span * (high - std::clamp(price, low, high)) / range;
        return static_cast<float>(y);
    };
    yOpen = at(open);
    yLast = at(last);
}

// Finds the visible slot under x, testing candle bodies from left to right. In the gap between two
// bodies the left one wins, and left of the first body it is slot 0. With bars 8 wide, slot 0
// covers 1 to 7 and slot 1 covers 9 to 15, so 8 picks slot 0. Right of the last body the result is
// -1.
int32_t PickSlot(int32_t x, int32_t count, float barWidth) {
    if (count <= 0 || !(barWidth > 0.0f) || !std::isfinite(barWidth))
        return -1;
    const float half = 0.375f * barWidth;
    const float fx = static_cast<float>(x);
    for (int32_t i = 0; i < count; ++i) {
        const float centre = (static_cast<float>(i) + 0.5f) * barWidth;
        if (fx >= centre - half && fx <= centre + half)
            return i;
        if (fx < centre - half)
            return std::max(i - 1, 0);
    }
    return -1;
}

// Builds the Kama line as vertex pairs and its shaded area as a triangle strip, both relative to
// the pane. A value's place in the list is its slot, so gaps must be passed as non-finite values
// and not left out.
KamaPath BuildKamaPath(const std::vector<float>& values, float barWidth, float kamaMax, float kamaMin,
                       float paneHeight) {
    KamaPath path;
    const float range = kamaMax - kamaMin;
    if (!(range > 0.0f) || !std::isfinite(range) || !(paneHeight > 0.0f))
        return path;
    // The zero line is taken to be mid-pane, which holds only while kamaMin is the negative of
    // kamaMax.
    const float z = paneHeight / 2.0f;
    auto vertex = [](float x, float y, const palette::Colour& c, uint8_t alpha) {
        return ChartColoredVertex{x, y, c.r, c.g, c.b, alpha};
    };
    // A full swing reaches an alpha of 127, about half opaque. The clamp comes before the
    // narrowing, so a value beyond the scale cannot wrap round to a faint shade.
    auto alphaOf = [](float fraction) {
        return static_cast<uint8_t>(std::clamp(static_cast<int32_t>(127.0f * fraction), 0, 255));
    };
    float rx = 0.0f, ry = z;
    bool first = true;
    for (size_t i = 0; i < values.size(); ++i) {
        const float v = values[i];
        if (!std::isfinite(v))
            continue;
        const float c = (static_cast<float>(i) + 0.5f) * barWidth;
        const float py = (kamaMax - v) * paneHeight / range;
        // The first usable value only sets the starting point, so a list with a single value gives
        // an empty path.
        if (first) {
            first = false;
            rx = c;
            ry = py;
            continue;
        }
        const palette::Colour& side = v > 0.0f ? palette::kRise : palette::kFall;
        // The product is negative only when the two points lie on opposite sides of the zero line.
        // A point exactly on the line counts as no crossing, and one segment is enough.
        if ((ry - z) * (py - z) >= 0.0f) {
            // A value of exactly zero has no side of its own, so the segment takes the side it
            // came from; it is flat only when both ends lie on the zero line.
            const palette::Colour& colour = v > 0.0f   ? palette::kRise
                                            : v < 0.0f ? palette::kFall
                                            : ry < z   ? palette::kRise
                                            : ry > z   ? palette::kFall
                                                       : palette::kFlat;
            path.segments.push_back(vertex(rx, ry, colour, 255));
            path.segments.push_back(vertex(c, py, colour, 255));
        } else {
            // Finds where the line meets zero by proportion. From (10, 20) to (18, 60) with zero
            // at 50, the crossing is at 10 + 8 * 30 / 40 = 16. The divisor cannot be zero here,
            // because the two points are on opposite sides.
            const float cx = rx + (c - rx) * (z - ry) / (py - ry);
            const palette::Colour& before = v > 0.0f ? palette::kFall : palette::kRise;
            path.segments.push_back(vertex(rx, ry, before, 255));
            path.segments.push_back(vertex(cx, z, before, 255));
            path.segments.push_back(vertex(cx, z, side, 255));
            path.segments.push_back(vertex(c, py, side, 255));
            // The crossing goes into the strip twice, once in each colour and fully transparent,
            // so the shading changes colour there without one side's colour running into the
            // other.
            path.strip.push_back(vertex(cx, z, before, 0));
            path.strip.push_back(vertex(cx, z, side, 0));
        }
        // The distance from the zero line as a share of that half of the pane: 0 on the line, 1 at
        // the edge.
        const float fraction = v > 0.0f ? (z - py) / z : (py - z) / (paneHeight - z);
        // Each value adds a pair, the point on the curve and a transparent one on the zero line
        // below or above it, so the shading fades towards zero.
        path.strip.push_back(vertex(c, py, side, alphaOf(fraction)));
        path.strip.push_back(vertex(c, z, side, 0));
        rx = c;
        ry = py;
    }
    return path;
}

std::string ChangeText(float close, float previousClose) {
    // A previous close of zero would be divided by below, so there is no change text in that case.
    if (previousClose == 0.0f || !std::isfinite(previousClose) || !std::isfinite(close))
        return std::string();
    const float d = close - previousClose;
    // The change in per cent of the previous close: 102 after 100 is written as +2.00(+2.00%).
    const float q = d / previousClose * 100.0f;
    std::string sign, text;
    if (d > 0.0f) {
        GetText(sign, texts::kRiseMark);
        FormatTextArgs(text, "<font color=\"%s\">+%.02f(+%.02f%%)%s</font> ", palette::kRise.html, d, q,
                       sign);
    } else {
        // A falling price brings its minus sign from the number itself, and an unchanged one
        // leaves the mark empty.
        if (d < 0.0f)
            GetText(sign, texts::kFallMark);
        FormatTextArgs(text, "<font color=\"%s\">%.02f(%.02f%%)%s</font> ",
                       d < 0.0f ? palette::kFall.html : palette::kFlat.html, d, q, sign);
    }
    // The limit counts the bytes of the whole text, markup included.
    return CutUtf8(std::move(text), kKamaChangeBytes);
}

}  // namespace kamascreen

// ---------------------------------------------------------------------------------------------------------
// Bars, window and scales

void AnalyseDrexoKamaUI::BuildBars() {
    // Rebuilding drops the scores and Kama values along with the old bars, so the kept series text
    // is applied again. FitWindow must come last, because the Kama scale is taken from those
    // values.
    ClearBars();
    if (stock_)
        bars_ = kamascreen::BarsOf(stock_->GetMinuteBars());
    if (!bars_.empty())
        kamascreen::ApplyKamaSeries(seriesBody_, bars_);
    FitWindow();
}

void AnalyseDrexoKamaUI::FitWindow() {
    if (bars_.empty()) {
        // An empty chart still gets labels for its grid, and a zero volumeMax so that no scale
        // from earlier bars stays in use.
        std::vector<AxisLabel> zero;
        charts::BlankPriceLabels(zero, kKamaZeroLabels, realTimePanel_->height);
        scales_.priceLabels.clear();
        for (const AxisLabel& label : zero)
            scales_.priceLabels.push_back({label.text, label.position});
        scales_.volumeMax = 0;
        return;
    }
    // The bar count is limited to the int32 range before the cast.
    stack_.Place(static_cast<int32_t>(std::min<size_t>(bars_.size(), INT32_MAX)), 1, realTimePanel_->width);
    ComputeScales();
}

void AnalyseDrexoKamaUI::ComputeScales() {
    if (bars_.empty() || !realTimePanel_)
        return;
    kamascreen::ComputeScales(bars_, stack_.FirstBar(), stack_.VisibleCount(), realTimePanel_->height,
                              scales_);
}

void AnalyseDrexoKamaUI::RefreshQuoteSummary() {
    if (!stock_)
        return;
    refPrice_ = stock_->GetReferencePrice();
    openPrice_ = stock_->GetOpenPrice();
    dayHigh_ = stock_->GetHighPrice();
    dayLow_ = stock_->GetLowPrice();
    lastPrice_ = stock_->GetLastPrice();
    const double buy = stock_->GetBuyAmount();
    const double sell = stock_->GetSellAmount();
    // An amount that is not finite is shown as 0. The net amount is tested separately below, as
    // the difference can fail when either side does.
    FormatLargeNumber(bullLabel_->caption, 2, false, std::isfinite(buy) ? buy : 0.0);
    FormatLargeNumber(bearLabel_->caption, 2, false, std::isfinite(sell) ? sell : 0.0);
    std::string net;
    const double difference = buy - sell;
    FormatLargeNumber(net, 2, true, std::isfinite(difference) ? difference : 0.0);
    GetText(netFundsLabel_->caption, kKamaTextBuyPrefix);
    netFundsLabel_->caption += net;
    kamascreen::DonutArcs(stock_->GetSellShare(), buyArc_, sellArc_);
    FitWindow();
    // The tick list is only marked as due here; RebuildTickList fills it.
    needTickList_ = true;
}

void AnalyseDrexoKamaUI::SetScore(int32_t value) {
    kamascreen::ScoreGlyphs(value, scoreCells_, stars_);
}

// A body that cannot be read leaves the scales and captions alone. Otherwise the scales are
// computed again, since new Kama values can change the visible range.
void AnalyseDrexoKamaUI::ParseKamas(const std::string& body) {
    if (!kamascreen::ApplyKamaSeries(body, bars_))
        return;
    ComputeScales();
    // The series usually comes after the bars: the newest bar's captions take its score and Kama.
    DisplayLatestBar();
}

// ---------------------------------------------------------------------------------------------------------
// The cursor and the detail texts

void AnalyseDrexoKamaUI::PickBarAtCursor() {
    // Without bars, a cursor point or visible slots there is nothing to pick, and an earlier
    // selection stays as it is.
    if (bars_.empty() || cursorPointX_ < 0 || cursorPointY_ < 0 || stack_.VisibleCount() <= 0)
        return;
    const int32_t slot = kamascreen::PickSlot(cursorPointX_, stack_.VisibleCount(), stack_.BarWidth());
    if (slot < 0)
        return;
    // The selection is a slot of the visible window, not an index into bars_; ApplyCursor adds the
    // first visible bar.
    selectedIndex_ = slot;
    cursorOn_ = true;
    stack_.SetHeld(true);
    ApplyCursor();
}

void AnalyseDrexoKamaUI::ApplyCursor() {
    const int32_t index = stack_.FirstBar() + selectedIndex_;
    // The window can have more slots than there are bars left, so a slot without a bar changes
    // nothing.
    if (index < 0 || index >= static_cast<int32_t>(bars_.size()))
        return;
    const KamaBar& bar = bars_[static_cast<size_t>(index)];
    // The bar is only noted for the detail text, which is not built here.
    pendingDetail_ = index;
    cursorLineX_ = static_cast<int32_t>(stack_.SlotCentre(selectedIndex_));
    const double range = scales_.priceMax - scales_.priceMin;
    // The same mapping as in PaintRealTime, so the horizontal line meets the candle's close.
    // Without a price range it goes to the top edge.
    const double y = range > 0.0 ? (scales_.priceMax - bar.close) * realTimePanel_->height / range : 0.0;
    cursorLineY_ = FiniteTruncToInt32(y);
    xLabel_->caption = KamaClockText(bar.timeText);
    GetText(yLabel_->caption, texts::kOneDecimal, static_cast<double>(bar.close));
}

void AnalyseDrexoKamaUI::DisplayLatestBar() {
    // While the cursor is on, the captions belong to the picked bar and new data must not replace
    // them.
    if (!cursorOn_ && !bars_.empty())
        BuildBarDetail(static_cast<int32_t>(bars_.size()) - 1);
}

// Replaces the viewer's whole source, so an empty list of lines clears the old text. The source
// must be complete before Reformat is called.
void AnalyseDrexoKamaUI::WriteLines(VCHTMLViewer* viewer, const std::vector<std::string>& lines) {
    viewer->source.clear();
    viewer->source.push_back("<b>");
    viewer->source.insert(viewer->source.end(), lines.begin(), lines.end());
    viewer->source.push_back("</b>");
    viewer->Reformat(false, 0);
}

void AnalyseDrexoKamaUI::BuildBarDetail(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(bars_.size()))
        return;
    const KamaBar& bar = bars_[static_cast<size_t>(index)];
    // The text is chosen once from close against open and used for all four prices, so they share
    // one style.
    const int32_t priceText = bar.close > bar.open   ? texts::kPriceRise
                              : bar.close < bar.open ? texts::kPriceFall
                                                     : kKamaTextFlatPrice;
    std::string open, high, low, close, line;
    GetText(open, priceText, static_cast<double>(bar.open));
    GetText(high, priceText, static_cast<double>(bar.high));
    GetText(low, priceText, static_cast<double>(bar.low));
    GetText(close, priceText, static_cast<double>(bar.close));
    GetText(line, kKamaTextDetailLine, bar.timeText, open, high, low, close);
    // The first bar has no previous close to compare with, so its line ends without a change.
    if (index > 0)
        line += kamascreen::ChangeText(bar.close, bars_[static_cast<size_t>(index - 1)].close);
    WriteLines(description_, {line});

    // The label lends itself to each caption document in turn and then gets its own back. The
    // order is volume, score, Kama, the same in which PaintBig draws them.
    HTMLDocument* const remembered = largeNameLabel_->GetDocument();
    for (size_t k = 0; k < docs_.size(); ++k) {
        if (!docs_[k])
            continue;
        largeNameLabel_->SetDocument(docs_[k].get(), true);
        // The lines stay empty when the bar has no score or Kama, and writing them still removes
        // the caption of the bar shown before.
        std::vector<std::string> lines;
        std::string text;
        if (k == 0) {
            lines.push_back(GetText(text, texts::kVolume, bar.volume));
        } else if (k == 1 && !bar.scoreText.empty()) {
            std::string score;
            GetText(text, kKamaTextScoreCaption);
            lines.push_back(text + GetText(score, texts::kInteger, bar.score));
        } else if (k == 2 && !bar.kamaText.empty()) {
            lines.push_back("kama " + GetText(text, texts::kOneDecimal, static_cast<double>(bar.kama)));
        }
        WriteLines(largeNameLabel_, lines);
    }
    largeNameLabel_->SetDocument(remembered, true);
}

// ---------------------------------------------------------------------------------------------------------
// The five-price depth and the tick list

void AnalyseDrexoKamaUI::RefreshFivePrice() {
    // Reading into a local book keeps the last good depth on screen when the read fails.
    DepthBook book;
    if (!ReadDepthBook(Symbol(), book))
        return;
    depth_ = std::move(book);
    GetText(noDataLabels_[1]->caption, texts::kNoData);
}

void AnalyseDrexoKamaUI::RebuildTickList() {
    // Without a stock the list keeps the rows it has.
    if (!stock_)
        return;
    // The model's histogram takes today's ticks first.
    stock_->GetTickVolumes();
    charts::FillTradeList(detailListBox_, stock_, GetScrollCtrl());
}
