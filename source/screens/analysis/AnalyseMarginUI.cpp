// The margin trading panel's construction, binding, layout, showing, request chain, messages, rows, live
// merge and texts.
#include "screens/analysis/AnalyseMarginUI.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCPanel.h"
#include "controls/VCScrollBar.h"
#include "controls/html/HTMLDocument.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "foundation/Clock.h"
#include "foundation/FiniteOrZero.h"
#include "foundation/StringPreset.h"
#include "screens/analysis/DayCandleStep.h"
#include "screens/stock/AnalysisChartKit.h"
#include "screens/stock/AnalysisPanelFactory.h"
#include "screens/stock/AnalysisPanelKit.h"
#include "ui/MarketPalette.h"
#include "ui/MessageBoxUI.h"
#include "ui/ScrollController.h"
#include "ui/TextIds.h"

namespace {

// Fetches two lists for the selected stock one after the other, the daily candles and then the
// corporate rows, and joins them by date into the rows that the chart and the table show. A list
// already held lets the chain pass on at once; otherwise the callbacks registered in KeepChainSets
// take the next step when the reply arrives. The chain ends in LoadRows, which rebuilds everything
// from the held lists and then merges the live quote into the newest day. rows_ runs from oldest
// to newest, while the table is written newest first.
constexpr int32_t kMarginSeriesLength = 999;
// The three band titles take consecutive text ids, 601 to 603, in band order.
constexpr int32_t kMarginFirstBandTitle = 601;

std::unique_ptr<CustomUI> MakeMarginPanel(SelectedStock& stock) {
    return std::make_unique<AnalyseMarginUI>(&stock);
}

}  // namespace

void RegisterAnalyseMarginUI() {
    RegisterAnalysisPanel("AnalyseMarginUI", &MakeMarginPanel);
}

std::string MarginBandTitle(int32_t band, const MarginRow& row) {
    std::string title = texts::Of(kMarginFirstBandTitle + band);
    // A row that is not from a reply still has its figures at their initial 0, so only the name is
    // given rather than a false zero.
    if (!row.fromReply)
        return title;
    // This order must agree with kMarginBands in the painting code, or a title would name one
    // figure over the bars of another.
    const int32_t v = band == 0 ? row.band1 : band == 1 ? row.band2 : row.band3;
    title += std::string("<font color=\"") + palette::SignHtml(v) + "\">";
    // The sign shows only in the colour: -120 is written as 120 in the colour of a negative value.
    // Widening to 64 bits first keeps the absolute value of the lowest int32 in range.
    title += texts::Of(texts::kInteger, static_cast<int64_t>(std::llabs(int64_t{v}))) + "</font>" +
             texts::Of(texts::kLots);
    return title;
}

AnalyseMarginUI::AnalyseMarginUI(SelectedStock* selected) : DayKLinePanel(selected) {}

AnalyseMarginUI::~AnalyseMarginUI() = default;

// ---------------------------------------------------------------------------------------------------------
// Binding

void AnalyseMarginUI::OnCreate(UIBindings* bindings) {
    DayChartPanel::OnCreate(bindings);
    // The rest of the panel uses these without checking: a layout that lacks one cannot be shown.
    kit::Required required;
    BindDayChart(required);
    kit::AnchorTo(this, bindings);
    CMessageBoxUI::Attach(this, bindings);
    // The request sets are registered only when all the required controls were found, so an
    // incomplete panel starts no chain.
    if (RequireControls(required))
        KeepChainSets();
}

void AnalyseMarginUI::OnClose() {
    // The sets go first, so that no reply can fill the rows again after they are cleared.
    keeps_.ReleaseAll();
    rows_.clear();
    // This is an index into rows_, so it must not outlive them; -1 stands for none.
    pendingSummaryRow_ = -1;
}

// ---------------------------------------------------------------------------------------------------------
// Layout

void AnalyseMarginUI::OnResize(int32_t width, int32_t height) {
    ScaleLayout(width, height, 0, 0);
    if (!ControlsComplete())
        return;
    LayoutDayChart({detailListBox_});
    descriptionViewer_->Update();
    FinishDayChartLayout();
}

// ---------------------------------------------------------------------------------------------------------
// Showing and the request chain

void AnalyseMarginUI::ClearStockTexts() {
    // The table of the stock left behind goes with its rows.
    detailListBox_->SetItems({});
}

void AnalyseMarginUI::KeepChainSets() {
    // Releasing first keeps a second call from leaving two sets that answer the same reply.
    keeps_.ReleaseAll();
    const std::string tag = GetClassName();
    // Only a reply filed for the stock shown goes on; hidden, the panel waits to be shown again.
    auto candlesAnswered = [this] {
        GameCenter* center = GameCenter::Instance();
        if (IsVisible() && !chainStart_ && center && charts::HeldFor(center->candleChartList1, StockNo()) > 0)
            AskCorporate();
    };
    // The number is looked up at each call, so the sets stay valid when another stock is selected.
    auto stockNo = [this] { return StockNo(); };
    candleSet_ = keeps_.Keep(DayCandleStep(tag, stockNo, std::move(candlesAnswered)));

    KeptData corporate;
    corporate.name = tag + " corporate rows";
    corporate.message = GameCenter::kMsgCorporateData;
    corporate.firstDelay = KeptSets::kOnDemand;
    corporate.send = [this](GameCenter& center, const std::string& asker) {
        return center.RequestCorporateData10002a(StockNo(), kMarginSeriesLength, true, asker);
    };
    // The corporate rows are the last step, so their reply leads straight to the rebuild, under
    // the same conditions as the candles' reply.
    corporate.changed = [this] {
        GameCenter* center = GameCenter::Instance();
        if (IsVisible() && !chainStart_ && center && charts::HeldFor(center->corporateList1, StockNo()) > 0)
            LoadRows();
    };
    corporateSet_ = keeps_.Keep(std::move(corporate));
}

void AnalyseMarginUI::AskFirstStep() {
    const std::string stockNo = StockNo();
    GameCenter* center = GameCenter::Instance();
    // With no stock or no data center there is nothing to ask for; LoadRows then empties the table
    // and hides the cross-hair.
    if (stockNo.empty() || !center)
        return LoadRows();
    // When the candles are not passed on here, the chain resumes in candlesAnswered once their
    // reply is filed.
    if (PassDayCandles(*center, stockNo, candleSet_))
        AskCorporate();
}

void AnalyseMarginUI::AskCorporate() {
    GameCenter* center = GameCenter::Instance();
    if (!center || PassHeld(center->corporateList1, StockNo(), corporateSet_))
        LoadRows();
}

// ---------------------------------------------------------------------------------------------------------
// Rows

void AnalyseMarginUI::LoadRows() {
    if (!ControlsComplete())
        return;
    // Everything from the last load goes before the lists are looked at, so a stock without data
    // shows an empty table and not the previous one's figures.
    detailListBox_->SetItems({});
    rows_.clear();
    pendingSummaryRow_ = -1;
    GameCenter* center = GameCenter::Instance();
    const std::string stockNo = StockNo();
    // Lists filed for another stock (a reply that came late) are not read.
    if (center && !stockNo.empty() && charts::HeldFor(center->candleChartList1, stockNo) > 0) {
        // The corporate list is optional: without it the candles still make rows, whose corporate
        // figures stay 0.
        const bool corporate = charts::HeldFor(center->corporateList1, stockNo) > 0;
        auto readRow = [&](const datacenter::CandleChartData& record, const charts::DayRowDate& date) {
            MarginRow row;
            row.axisLabel = date.axisLabel;
            row.dateText = texts::Of(texts::kMonthDay, date.month, date.day);
            row.dateKey = texts::Of(texts::kDate, date.year, date.month, date.day);
            row.open = FiniteOrZero(record.open);
            row.high = FiniteOrZero(record.high);
            row.low = FiniteOrZero(record.low);
            row.close = FiniteOrZero(record.close);
            row.ma5 = FiniteOrZero(record.figure1);
            row.ma20 = FiniteOrZero(record.figure3);
            row.ma60 = FiniteOrZero(record.figure4);
            // This one detail comes from the candle record, so it is present even on a day without
            // a corporate row.
            row.detail2 = record.figure22;
            // The two lists are joined by date and not by position, since either may lack a day
            // the other has.
            if (const RefPtr<datacenter::CorporateData> figures =
                    corporate ? center->corporateList1.Find(record.date)
                              : RefPtr<datacenter::CorporateData>()) {
                row.detail1 = figures->figure24;
                row.detail3 = figures->figure26;
                row.detail4 = figures->figure27;
                // The source figures do not follow the band order: 31, 29 and 33 feed bands 1, 2
                // and 3.
                row.band1 = figures->figure31;
                row.band2 = figures->figure29;
                row.band3 = figures->figure33;
            }
            row.fromReply = true;
            rows_.push_back(std::move(row));
        };
        charts::ForEachDayRow(center->candleChartList1, readRow);
    }
    std::vector<std::string> cells;
    cells.reserve(rows_.size() * kTableColumns);
    // Counts down without an unsigned wrap inside the loop: three rows are visited as 2, 1, 0, and
    // an empty list is not entered.
    for (size_t i = rows_.size(); i-- > 0;) {
        const MarginRow& row = rows_[i];
        // Each row adds five cells, the date and four figures, and kTableColumns must agree with
        // that or the flat list would shift across the columns.
        cells.push_back(row.dateText);
        for (int32_t figure : {row.detail1, row.detail2, row.detail3, row.detail4})
            cells.push_back(texts::Of(texts::kInteger, figure));
    }
    // The table is filled before the live quote is merged, so a day added by the merge is not
    // among these cells.
    detailListBox_->SetItems(cells);
    GetScrollCtrl()->SetTarget(detailListBox_->verticalBar, false);
    MergeLiveQuote();
    if (rows_.empty()) {
        cursor_.shown = false;
        cursor_.x = cursor_.y = -1;
        return;
    }
    // The cross-hair goes off before the summary: a hovered day of the old rows must not keep the newest
    // day's summary away.
    ShowNewestRows(static_cast<int32_t>(rows_.size()));
}

// ---------------------------------------------------------------------------------------------------------
// The live quote

void AnalyseMarginUI::MergeLiveMatch(const charts::LiveMatch& live, const std::string& today) {
    // Needs at least one row, as back() on an empty vector is undefined. The reference must not be
    // used after the push_back below, which may move the rows.
    MarginRow& newest = rows_.back();
    // The key holds the year as well; the shorter dateText would also match the same day of
    // another year.
    if (newest.dateKey == today) {
        // Only the close and the extremes follow the quote; the day's open and margin figures stay
        // as the reply gave them.
        newest.close = live.price;
        newest.high = live.high;
        newest.low = live.low;
    } else {
        MarginRow row;
        FillLiveRow(row, live);
        rows_.push_back(std::move(row));
        KeepNewestInView();
    }
    // Only the last row's prices have changed or been added, so the averages of the earlier days
    // still hold.
    ComputeDayAverages(rows_, rows_.size() - 1);
}

// ---------------------------------------------------------------------------------------------------------
// Summaries

std::string AnalyseMarginUI::BandTitle(int32_t band, size_t row) const {
    return MarginBandTitle(band, rows_[row]);
}
