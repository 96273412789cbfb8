// The institutional investors panel's rows of the three periods, the live merge, the nets and funds tables,
// and the texts: the bar summary, the band titles and the funds summary.
#include "screens/analysis/AnalyseLegalUI.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "controls/html/HTMLDocument.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "foundation/Clock.h"
#include "foundation/DataNode.h"
#include "foundation/FiniteOrZero.h"
#include "foundation/StringPreset.h"
#include "foundation/TextEncoding.h"
#include "screens/stock/AnalysisChartKit.h"
#include "ui/MarketPalette.h"
#include "ui/ScrollController.h"
#include "ui/TextIds.h"

namespace {

constexpr int32_t kTextLongDate = 103;
// The band number is added to this, so the three category names must have consecutive ids in band
// order.
constexpr int32_t kTextFirstCategory = 192;
// First of six consecutive ids: largest rise, no rise, largest fall, no fall, positive sum and
// negative sum.
constexpr int32_t kTextFundsLargest = 1921;

// A row of a K-line record: its texts, prices and axis label; false for a date shorter than eight digits.
bool ReadLegalRow(LegalRow& row, const datacenter::CandleChartData& record, int32_t mode,
                  int32_t& previousYear, int32_t& previousMonth) {
    // The date is read by position as year, month and day, so 20240502 gives 2024, 5 and 2.
    if (record.date.size() < 8)
        return false;
    const int32_t year = charts::IntAt(record.date, 0, 4);
    const int32_t month = charts::IntAt(record.date, 4, 2);
    const int32_t day = charts::IntAt(record.date, 6, 2);
    if (mode == AnalyseLegalUI::kMonth) {
        // Month bars mark only a change of year, the first bar always.
        if (previousYear == 0 || year != previousYear)
            row.axisLabel = record.date.substr(0, 4);
        // The caller hands these on from bar to bar, so labels come out right only when records
        // are read oldest first. Month bars of 20231201, 20240102 and 20240201 get 2023, 2024 and
        // no label.
        previousYear = year;
        previousMonth = month;
    } else {
        row.axisLabel = charts::MonthBreakLabel(record.date, year, month, previousYear, previousMonth);
    }
    row.dateText = texts::Of(texts::kMonthDay, month, day);
    // MergeLiveMatch compares this text with today's and also reads it back as year/month/day, so
    // its form must not change.
    row.dateKey = texts::Of(texts::kDate, year, month, day);
    row.longDateText = texts::Of(kTextLongDate, year, month, day);
    row.open = FiniteOrZero(record.open);
    row.high = FiniteOrZero(record.high);
    row.low = FiniteOrZero(record.low);
    row.close = FiniteOrZero(record.close);
    row.volume = record.volume;
    // Marks a bar whose figures came with a reply. RebuildFromData lists only such rows, and
    // LegalBandTitle gives a net only for them.
    row.fromReply = true;
    return true;
}

}  // namespace

void ComputeLegalAverages(std::vector<LegalRow>& rows, size_t at) {
    ComputeDayAverages(rows, at);
}

// A single pass over the records fills the table cells and gathers the sum of figure2 and the
// largest rise and fall of figure4. The order of the five cells is the one PaintFundCell's column
// test relies on. With no records the table is empty and the summary uses its no-rise and no-fall
// texts.
LegalFunds BuildLegalFunds() {
    LegalFunds funds;
    int32_t month = 0;
    int64_t sum = 0;
    std::string largest, smallest;
    float largestChange = 0.0f, smallestChange = 0.0f;
    GameCenter* center = GameCenter::Instance();
    const size_t count =
        center ? std::min(center->stockFundHoldingsList.Size(), AnalyseLegalUI::kListedFunds) : 0;
    for (size_t i = 0; i < count; ++i) {
        const RefPtr<GameCenter::StockFundHoldings> record = center->stockFundHoldingsList.At(i);
        if (!record)
            continue;
        int32_t year = 0;
        // A text starting with 202405 gives month 5, and one that cannot be read gives 0. Each
        // record overwrites the month, so the summary names that of the last record read.
        if (std::sscanf(record->text1.c_str(), "%04d%02d", &year, &month) != 2)
            month = 0;
        sum += record->figure2;
        const float ratioChange = FiniteOrZero(record->figure4);
        // Strict comparisons keep the first fund on a tie and leave out a change of 0. Changes of
        // 0.5, 1.2, -0.3 and 1.2 name the second fund for the rise and the third for the fall.
        if (ratioChange > 0.0f && ratioChange > largestChange) {
            largestChange = ratioChange;
            largest = record->text2;
        }
        if (ratioChange < 0.0f && ratioChange < smallestChange) {
            smallestChange = ratioChange;
            smallest = record->text2;
        }
        funds.cells.push_back(record->text2);
        funds.cells.push_back(texts::Of(texts::kInteger, record->figure1));
        funds.cells.push_back(texts::Of(texts::kInteger, record->figure2));
        funds.cells.push_back(
            texts::Of(texts::kOneDecimal, static_cast<double>(FiniteOrZero(record->figure3))));
        funds.cells.push_back(texts::Of(texts::kOneDecimal, static_cast<double>(ratioChange)));
    }
    // The fund names are outside text: escaped before they enter the HTML.
    std::string& line = funds.summary;
    line = "<b>";
    line += largest.empty() ? texts::Of(kTextFundsLargest + 1, month)
                            : texts::Of(kTextFundsLargest, month, XmlEscape(largest));
    line += "<br>";
    line += smallest.empty() ? texts::Of(kTextFundsLargest + 3, month)
                             : texts::Of(kTextFundsLargest + 2, month, XmlEscape(smallest));
    line += "<br>";
    // The sum of twenty holdings' changes may pass 2^31; its text is built in 64 bits.
    const std::string sumText = std::to_string(std::llabs(sum));
    // The chosen text tells the direction, so the amount goes in without its sign: -1200 takes the
    // negative text with 1200. A sum of 0 adds no line.
    if (sum > 0)
        line += texts::Of(kTextFundsLargest + 4, month, sumText) + "<br>";
    else if (sum < 0)
        line += texts::Of(kTextFundsLargest + 5, month, sumText) + "<br>";
    line += "</b>";
    return funds;
}

std::string LegalBandTitle(int32_t band, const LegalRow& row) {
    std::string title = texts::Of(kTextFirstCategory + band);
    // A bar known only from the live quote has no nets yet, and its default 0 would read like a
    // reported figure.
    if (!row.fromReply)
        return title;
    const int32_t v = band == 0 ? row.firstNet : band == 1 ? row.secondNet : row.thirdNet;
    if (v > 0)
        title += texts::Of(texts::kNetBuy);
    else if (v < 0)
        title += texts::Of(texts::kNetSell);
    title += std::string("<font color=\"") + palette::SignHtml(v) + "\">";
    // Widened before the absolute value is taken, because the lowest int32 has no positive
    // counterpart in 32 bits.
    title += texts::Of(texts::kInteger, static_cast<int64_t>(std::llabs(int64_t{v}))) + "</font>" +
             texts::Of(texts::kLots);
    return title;
}

// ---------------------------------------------------------------------------------------------------------
// Rows

void AnalyseLegalUI::LoadRows() {
    // Cleared before any of the early returns, so a missing centre, stock or list cannot leave
    // another stock's rows behind.
    rows_.clear();
    GameCenter* center = GameCenter::Instance();
    const std::string stockNo = StockNo();
    if (!center || stockNo.empty())
        return;
    GuardedList<datacenter::CandleChartData>& list = mode_ == kWeek    ? center->candleChartList2
                                                     : mode_ == kMonth ? center->candleChartList3
                                                                       : center->candleChartList1;
    // Lists filed for another stock (a reply that came late) are not read.
    if (charts::HeldFor(list, stockNo) == 0)
        return;
    // Daily nets come from a separate list and are matched by date, while week and month records
    // carry their own.
    const bool corporate = mode_ == kDay && charts::HeldFor(center->corporateList1, stockNo) > 0;
    int32_t previousYear = 0, previousMonth = 0;
    // The reply reader files the bars newest first; the rows run oldest first.
    for (size_t i = list.Size(); i-- > 0;) {
        const RefPtr<datacenter::CandleChartData> record = list.At(i);
        LegalRow row;
        if (!record || !ReadLegalRow(row, *record, mode_, previousYear, previousMonth))
            continue;
        if (mode_ == kDay) {
            row.ma5 = FiniteOrZero(record->figure1);
            row.ma20 = FiniteOrZero(record->figure3);
            row.ma60 = FiniteOrZero(record->figure4);
            // A day without a corporate record keeps the default nets of 0 and stays in the chart
            // and the table.
            if (const RefPtr<datacenter::CorporateData> figures =
                    corporate ? center->corporateList1.Find(record->date)
                              : RefPtr<datacenter::CorporateData>()) {
                row.firstNet = figures->figure3;
                row.secondNet = figures->figure10;
                row.thirdNet = figures->figure18;
                row.totalNet = figures->figure45;
            }
            rows_.push_back(std::move(row));
        } else {
            row.totalNet = record->figure7;
            row.firstNet = record->figure8;
            row.secondNet = record->figure9;
            row.thirdNet = record->figure10;
            rows_.push_back(std::move(row));
            // The averages look back from the row just added, which works because the older rows
            // are already in place.
            ComputeLegalAverages(rows_, rows_.size() - 1);
        }
    }
    // Has to follow the loop, since the live quote changes the newest row or adds one after it.
    MergeLiveQuote();
}

void AnalyseLegalUI::RebuildFromData() {
    if (!ControlsComplete())
        return;
    detailListBox_->SetItems({});
    LoadRows();
    // A row index kept from before the reload may no longer fit the new rows.
    pendingSummaryRow_ = -1;
    if (rows_.empty()) {
        // With no rows there is nothing for the cross-hair to point at, and -1 keeps PaintBand
        // from drawing a hover date.
        cursor_.shown = false;
        cursor_.x = cursor_.y = -1;
        return;
    }
    std::vector<std::string> cells;
    cells.reserve(rows_.size() * kTableColumns);
    // The rows run oldest first and the table newest first, so they are walked backwards.
    for (size_t i = rows_.size(); i-- > 0;) {
        const LegalRow& row = rows_[i];
        if (!row.fromReply)
            continue;
        cells.push_back(row.dateText);
        cells.push_back(texts::Of(texts::kInteger, row.firstNet));
        cells.push_back(texts::Of(texts::kInteger, row.secondNet));
        cells.push_back(texts::Of(texts::kInteger, row.thirdNet));
        // Three nets near the int32 range would overflow their sum.
        cells.push_back(texts::Of(texts::kInteger, int64_t{row.firstNet} + row.secondNet + row.thirdNet));
    }
    detailListBox_->SetItems(cells);
    ShowFunds(BuildLegalFunds());
    GetScrollCtrl()->SetTarget(detailListBox_->verticalBar, false);

    // Counts all rows, including a live bar that the table leaves out, so it can exceed the number
    // of table lines.
    ShowNewestRows(static_cast<int32_t>(rows_.size()));
}

void AnalyseLegalUI::ShowFunds(const LegalFunds& funds) {
    fundsListBox_->SetItems(funds.cells);
    description_->source.assign(1, funds.summary);
    // Reformatting must come before contentHeight is read. The list is then placed as in OnResize,
    // because a new summary can change the height without any resize.
    description_->Reformat(false, 0);
    description_->height = description_->contentHeight;
    const int32_t bottom = bgPanel_->top + bgPanel_->height;
    fundsListBox_->top = description_->top + description_->height;
    fundsListBox_->height = std::max(0, bottom - fundsListBox_->top);
}

// ---------------------------------------------------------------------------------------------------------
// The live quote

void AnalyseLegalUI::MergeLiveMatch(const charts::LiveMatch& live, const std::string& today) {
    // Needs at least one row, as back() on an empty vector is undefined.
    LegalRow& newest = rows_.back();
    int32_t year = 0, month = 0, day = 0;
    const bool dated = std::sscanf(newest.dateKey.c_str(), "%04d/%02d/%02d", &year, &month, &day) == 3;
    bool same = false;
    // Decides whether the match belongs to the newest bar. In month mode a bar dated 2024/05/02
    // takes a match of 2024/05/20, while one of 2024/06/03 opens a new bar.
    if (mode_ == kDay)
        same = newest.dateKey == today;
    else if (mode_ == kWeek)
        // Week numbers only: a match in early January after a bar of late December makes a new bar.
        same = dated && WeekOfYear(year, month, day) == WeekOfYear(live.year, live.month, live.day);
    else
        same = dated && year == live.year && month == live.month;
    if (same) {
        newest.close = live.price;
        // The live high and low span one day. They replace those of a day bar but can only widen a
        // longer one: a week of 105 and 98 with a live 107 and 101 becomes 107 and 98. The longer
        // bar also moves to today's date, while its open and nets stay.
        if (mode_ == kDay) {
            newest.high = live.high;
            newest.low = live.low;
        } else {
            newest.dateText = texts::Of(texts::kMonthDay, live.month, live.day);
            newest.dateKey = today;
            newest.longDateText = texts::Of(kTextLongDate, live.year, live.month, live.day);
            newest.high = std::max(newest.high, live.high);
            newest.low = std::min(newest.low, live.low);
        }
    } else {
        LegalRow row;
        FillLiveRow(row, live);
        // FillLiveRow is given no long date text, so it is set here. The nets of the new bar stay
        // at 0.
        row.longDateText = texts::Of(kTextLongDate, live.year, live.month, live.day);
        rows_.push_back(std::move(row));
        KeepNewestInView();
    }
    // Day rows carry the service's averages; the merged bar's own are recomputed from the closes.
    ComputeLegalAverages(rows_, rows_.size() - 1);
}

// ---------------------------------------------------------------------------------------------------------
// Summaries

std::string AnalyseLegalUI::BandTitle(int32_t band, size_t row) const {
    // The index is not checked, so row must be below RowCount().
    return LegalBandTitle(band, rows_[row]);
}
