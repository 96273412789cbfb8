// The main-force panel's days: the K-line rows joined with the indicator rows, the day table, the axis ranges
// of the visible days, the wheel's window, the day cursor and its information lines.
#include "screens/analysis/AnalyseMainforceUI.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "foundation/StringPreset.h"
#include "foundation/ValueText.h"
#include "globalfunc/ChartAxis.h"
#include "screens/stock/AnalysisChartKit.h"
#include "ui/MarketPalette.h"
#include "ui/ScrollController.h"
#include "ui/TextIds.h"

namespace {

constexpr int32_t kTextForeignLine = 291;
constexpr int32_t kTextCreditLine = 292;
constexpr int32_t kTextSelfLine = 293;

// A float the axes can take as a whole number: non-finite values count as 0, far ones are pinned.
int32_t WholeFigure(float value) {
    if (!std::isfinite(value))
        return 0;
    return static_cast<int32_t>(std::clamp(static_cast<double>(value), -2.0e9, 2.0e9));
}

// The half-range of a chart around its zero line, raised to a multiple of four so that its halves are whole.
int32_t SymmetricRange(int32_t high, int32_t low) {
    int64_t m = std::max(std::llabs(int64_t{high}), std::llabs(int64_t{low}));
    if (m % 4 != 0)
        m = (m & ~int64_t{3}) + 4;
    return static_cast<int32_t>(std::min<int64_t>(m, std::numeric_limits<int32_t>::max() & ~3));
}

// A chart's information line: the figure in its sign's colour and the close.
std::string BarLine(int32_t id, int32_t figure, float close) {
    std::string out;
    return GetText(out, id, palette::SignHtml(figure), figure, static_cast<double>(close));
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// The days

void AnalyseMainforceUI::BuildDays() {
    days_.clear();
    GameCenter* center = GameCenter::Instance();
    const std::string stockNo = StockNo();
    // Lists filed for another stock (a reply that came late) are not read. The chain ends here: without
    // indicator rows for the stock the days would be charts of zeros, so the panel says it has no data.
    GetText(noDataLabel_->caption, texts::kNoData);
    if (center && !stockNo.empty() && charts::HeldFor(center->candleChartList1, stockNo) > 0 &&
        charts::HeldFor(center->indicatorList, stockNo) > 0) {
        bool joined = false;  // some day found its indicator row
        charts::ForEachDayRow(center->candleChartList1, [&](const datacenter::CandleChartData& row,
                                                            const charts::DayRowDate& date) {
            MainforceDay record;
            record.date = row.date;
            record.axisLabel = date.axisLabel;
            GetText(record.shortDate, texts::kMonthDay, date.month, date.day);
            record.close = std::isfinite(row.close) ? row.close : 0.0f;
            if (const RefPtr<datacenter::IndicatorData> figures = center->indicatorList.Find(row.date)) {
                joined = true;
                ParseInt(figures->text3, record.creditFigure);
                ParseInt(figures->text4, record.selfFigure);
                record.foreignA = static_cast<float>(figures->num6);
                record.foreignB = std::isfinite(figures->real8) ? figures->real8 : 0.0f;
            }
            days_.push_back(std::move(record));
        });
        if (!joined)
            days_.clear();
    }

    std::vector<std::string> cells;
    cells.reserve(days_.size() * kTableColumns);
    std::string text;
    for (size_t i = days_.size(); i-- > 0;) {
        const MainforceDay& day = days_[i];
        cells.push_back(day.shortDate);
        cells.push_back(GetText(text, texts::kInteger, day.creditFigure));
        cells.push_back(GetText(text, texts::kInteger, day.selfFigure));
        cells.push_back(GetText(text, texts::kOneDecimal, static_cast<double>(day.foreignA)));
        cells.push_back(GetText(text, texts::kOneDecimal, static_cast<double>(day.foreignB)));
    }
    dataListBox_->SetItems(cells);
    cursor_.x = cursor_.y = -1;
    if (days_.empty()) {
        HideCursor();
        return;
    }
    GetScrollCtrl()->SetTarget(dataListBox_->verticalBar, false);

    // The window over the newest days, as many as it showed (one at least).
    charts::PlaceBarWindow(static_cast<int32_t>(days_.size()), std::max(1, visibleCount_), false,
                           forienerPanel_->width, scrollBar_, visibleCount_, barWidth_);
    ComputeRanges();
    if (cursor_.shown)
        ShowCursorInfo();
}

const MainforceDay* AnalyseMainforceUI::DayInSlot(int32_t slot) const {
    const int64_t index = DayIndexOf(slot);
    return index < 0 ? nullptr : &days_[static_cast<size_t>(index)];
}

// ---------------------------------------------------------------------------------------------------------
// Ranges

void AnalyseMainforceUI::ComputeRanges() {
    if (days_.empty() || !ControlsComplete())
        return;
    float closeHigh = 0.0f, closeLow = 999999.0f;
    int32_t creditHigh = -999999999, creditLow = 999999999;
    int32_t selfHigh = -999999999, selfLow = 999999999;
    float foreignHigh = -1000000000.0f, foreignLow = 1000000000.0f;
    const float width = static_cast<float>(forienerPanel_->width) + 0.5f;
    ForEachVisibleDay(width, [&](int32_t, size_t index) {
        const MainforceDay& day = days_[index];
        closeHigh = std::max(closeHigh, day.close);
        closeLow = std::min(closeLow, day.close);
        creditHigh = std::max(creditHigh, day.creditFigure);
        creditLow = std::min(creditLow, day.creditFigure);
        selfHigh = std::max(selfHigh, day.selfFigure);
        selfLow = std::min(selfLow, day.selfFigure);
        foreignHigh = std::max({foreignHigh, day.foreignA, day.foreignB});
        foreignLow = std::min({foreignLow, day.foreignA, day.foreignB});
    });
    // No visible slot (a chart of no width): the start values would make ranges of no meaning.
    if (closeLow > closeHigh)
        return;

    const charts::AxisSpan span = charts::NiceSpanAround(closeHigh, closeLow);
    priceTop_ = span.top;
    priceBottom_ = span.bottom;
    ChooseTickFormat(priceFormat_, priceTop_);

    creditMax_ = SymmetricRange(creditHigh, creditLow);
    creditMin_ = -creditMax_;
    selfMax_ = SymmetricRange(selfHigh, selfLow);
    selfMin_ = -selfMax_;

    foreignMax_ = WholeFigure(foreignHigh) + 1;
    foreignMin_ = WholeFigure(foreignLow);
    const int64_t d = int64_t{foreignMax_} - foreignMin_;
    if (d > 0 && d % 4 != 0)
        foreignMax_ = static_cast<int32_t>(foreignMin_ + (d / 4) * 4 + 4);
}

// ---------------------------------------------------------------------------------------------------------
// The window

void AnalyseMainforceUI::OnScrollChanged(VisualComponent*, const VCEventArgs&) {
    ComputeRanges();
    // The cursor keeps its slot; its lines follow the day that scrolled under it.
    if (cursor_.shown)
        ShowCursorInfo();
}

// ---------------------------------------------------------------------------------------------------------
// The cursor

void AnalyseMainforceUI::LocateCursorBar() {
    const float px = static_cast<float>(cursor_.pointX);
    if (days_.empty() || cursor_.pointX < 0 || cursor_.pointY < 0 || !ControlsComplete())
        return;
    const float half = 0.375f * barWidth_;
    const float width = static_cast<float>(forienerPanel_->width) + 0.5f;
    int32_t lastVisible = -1;
    bool matched = false;
    for (int32_t i = 0; i < visibleCount_ && DayInSlot(i); ++i) {
        if (!IsSlotVisible(i, width))
            continue;
        lastVisible = i;
        const float x = SlotCentre(i);
        if (x - half <= px && px <= x + half) {
            cursor_.slot = i;
            matched = true;
            break;
        }
        if (px < x - half) {
            cursor_.slot = std::max(0, i - 1);
            matched = true;
            break;
        }
    }
    if (lastVisible < 0)
        return;
    if (!matched) {
        for (int32_t i = lastVisible + 1; i < visibleCount_ && DayInSlot(i); ++i)
            if (IsSlotVisible(i, width))
                lastVisible = i;
        cursor_.slot = px > static_cast<float>(forienerPanel_->width)
                           ? lastVisible
                           : std::clamp(cursor_.slot, 0, lastVisible);
    }
    ShowCursorInfo();
    cursor_.shown = true;
}

void AnalyseMainforceUI::ShowCursorInfo() {
    // The slot is checked against the days as they stand now: a rebuild or a zoom may have shortened them.
    const int32_t shown =
        std::min<int64_t>(visibleCount_, static_cast<int64_t>(days_.size()) - FirstVisibleDay());
    if (shown <= 0)
        return;
    cursor_.slot = std::clamp(cursor_.slot, 0, shown - 1);
    const MainforceDay* day = DayInSlot(cursor_.slot);
    if (!day)
        return;
    cursor_.MarkDay(barWidth_, day->close, priceTop_, priceBottom_, forienerPanel_->height);
    xLabel_->caption = day->shortDate;

    const std::string lines[kChartCount] = {
        [&] {
            std::string out;
            return GetText(out, kTextForeignLine, palette::SignHtml(day->foreignA),
                           palette::SignHtml(day->foreignB), static_cast<double>(day->close),
                           static_cast<double>(day->foreignA), static_cast<double>(day->foreignB));
        }(),
        BarLine(kTextCreditLine, day->creditFigure, day->close),
        BarLine(kTextSelfLine, day->selfFigure, day->close),
    };
    // Right of the middle the lines go to the chart's left edge, else to its right, never over the cursor.
    const bool rightHalf = (static_cast<double>(cursor_.slot) + 0.5) * barWidth_ > forienerPanel_->width / 2;
    for (size_t i = 0; i < htmlViewers_.size(); ++i) {
        VCHTMLViewer* viewer = htmlViewers_[i];
        viewer->source.assign(1, lines[i]);
        viewer->Reformat(false, 0);
        viewer->left =
            rightHalf ? forienerPanel_->left : forienerPanel_->left + forienerPanel_->width - viewer->width;
        viewer->Show();
    }
}

bool AnalyseMainforceUI::TakeCursorOff() {
    if (!cursor_.shown)
        return false;
    HideCursor();
    return true;
}

void AnalyseMainforceUI::OnListDown(VisualComponent*, const VCEventArgs& args) {
    GetScrollCtrl()->TouchDown(args.x, args.y);
}

void AnalyseMainforceUI::OnListMove(VisualComponent*, const VCEventArgs& args) {
    GetScrollCtrl()->TouchMove(args.x, args.y);
}

void AnalyseMainforceUI::OnListUp(VisualComponent*, const VCEventArgs& args) {
    GetScrollCtrl()->TouchUp(args.x, args.y);
}
