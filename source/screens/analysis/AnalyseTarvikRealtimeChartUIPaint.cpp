// The Tarvik intraday chart panel's painters (price and volume panes, signal strip and marks, signal list,
// five-price panel, trade list), the pointer and cursor, and the legend of the minute under the cursor.
#include "screens/analysis/AnalyseTarvikRealtimeChartUI.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "controls/html/HTMLDocument.h"
#include "controls/html/VCHTMLViewer.h"
#include "foundation/StringPreset.h"
#include "foundation/TextEncoding.h"
#include "ui/ChartDraw.h"
#include "ui/MarketPalette.h"
#include "ui/ScreenKit.h"
#include "ui/TextIds.h"
#include "ui/charts/IntradayChart.h"

namespace {

// Paints the chart panel from state that other methods have already prepared, and writes the
// legend for the minute under the cursor. A cursor move picks a minute and BuildHeadline turns it
// into legend text and order-flow documents, which the pane painters later draw. The price and
// volume painters place a time on the same horizontal scale, so a minute lines up in both panes
// when they are equally wide. The strip's tap handler flips a mark's selected flag, and the price
// painter reads that flag to decide which signal pictures to draw. Strip buttons, mark pictures
// and list labels are single controls reused for many items, so each is filled in immediately
// before it is drawn.
constexpr int32_t kTarvikTextOpen = 141;
constexpr int32_t kTarvikTextPrevious = 149;
constexpr int32_t kTarvikTextToday = 150;
constexpr int32_t kTarvikTextDay = 273;

// The same yellow as 0xF8C91C in the tables below: 248/255, 201/255 and 28/255.
constexpr float kTarvikCrosshair[4] = {0.972549f, 0.788235f, 0.109804f, 1.0f};

// #RRGGBB as drawing colour components.
constexpr std::array<float, 4> TarvikRgb(uint32_t rgb) {
    // The top byte is red: 0xFF8E2B becomes 255/255 = 1.0, 142/255 = 0.557 and 43/255 = 0.169,
    // with full opacity.
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, 1.0f};
}

// Level and line colours, as the legend names them.
constexpr uint32_t kTarvikCdpRgb[AnalyseTarvikRealtimeChartUI::kCdpCount] = {0xFF0019, 0xFF8E2B, 0xF8C91C,
                                                                             0x00FF00, 0x007C00};
// This colour and the two tables below are repeated as font colours in BuildHeadline's format
// strings. Change both places together, or the legend text no longer matches its line.
constexpr uint32_t kTarvikEmaRgb = 0xFF8E2B;
constexpr uint32_t kTarvikMaRgb[3] = {0xFFFA00, 0x75CAFD, 0xBB85FF};
constexpr uint32_t kTarvikDayRgb[3] = {0xF8C91C, 0xFF3030, 0x00B9F2};  // open, high, low

// A colour of a list row, 0xBBGGRR.
VCColor TarvikRowColour(uint32_t bgr) {
    // Red sits in the low byte here, the reverse of TarvikRgb: 0x0000FF is pure red as a row
    // colour but pure blue there. The two kinds of value must not be exchanged.
    return VCColor(static_cast<float>(bgr & 0xFF) / 255.0f, static_cast<float>((bgr >> 8) & 0xFF) / 255.0f,
                   static_cast<float>((bgr >> 16) & 0xFF) / 255.0f, 1.0f);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// The price pane

void AnalyseTarvikRealtimeChartUI::OnChartPaint(VisualComponent* sender, const VCEventArgs&) {
    // The controls used below are dereferenced without checks of their own, so this test has to
    // come first.
    if (!sender || !ControlsComplete())
        return;
    sender->canvas.SetClip(nullptr);
    // With every line on the legend runs to many lines; past a third of the pane it is cut, so the chart
    // keeps its room in a small window.
    description_->height =
        std::min(description_->contentHeight, std::max(modeButton_->height, sender->height / 3));
    // The legend's offset from the price pane in the layout is added to the sender's position, so
    // it keeps its place within whatever component is being painted.
    kit::DrawPlacedClipped(description_, sender->left + (description_->left - realTimePanel_->left),
                           sender->top + (description_->top - realTimePanel_->top));

    // No minute yet or a flat range: the grids and the no-data label, nothing divided by the range.
    charts::IntradayChart chart;
    if (!PaintPriceFrame(*this, *sender, priceLabels_, timeLabels_, chart))
        return;
    const float left = static_cast<float>(sender->left);

    // A level outside the visible range is left out, not pinned to the edge: with a range of 98 to
    // 102, a level of 103 draws nothing. Zero and negative values count as no level, and a NaN
    // fails the comparisons too.
    auto level = [&](const Level& line, uint32_t rgb) {
        if (line.shown && line.value > 0.0 && line.value >= priceBottom && line.value <= priceTop)
            chart.PaintLevel(line.value, TarvikRgb(rgb).data());
    };
    // Levels are drawn in this order, so where two share a price the later one covers the earlier:
    // daily averages over CDP, today's levels over the previous day's.
    for (int32_t k = 0; k < kCdpCount; ++k)
        level(cdpLevel_[static_cast<size_t>(k)], kTarvikCdpRgb[k]);
    level(ema23Level_, kTarvikEmaRgb);
    for (size_t k = 0; k < 3; ++k)
        level(dailyMaLevel_[k], kTarvikMaRgb[k]);
    for (size_t k = 0; k < 3; ++k)
        level(lastDayLevel_[k], kTarvikDayRgb[k]);
    // Today's three prices are kept as plain numbers apart from their switches. They are paired
    // into a temporary Level here, in the open, high, low order that the switches and colours
    // share.
    const double todayValues[3] = {todayOpen_, dayHigh_, dayLow_};
    for (size_t k = 0; k < 3; ++k)
        level(Level{todayLevelShown_[k], todayValues[k]}, kTarvikDayRgb[k]);

    // The close line turns colour where it crosses the centre; the shading fades towards the centre line.
    const charts::MinuteSeries series = charts::SeriesOf(minuteRecords, &liveRecord);
    const IntradayCloseLine line = chart.PaintCloseLine(series);

    // The minute averages at each drawn minute, then the Tarvik EMA lines at their own times.
    const float perSecond = static_cast<float>(sender->width) / static_cast<float>(kDaySeconds);
    std::array<std::vector<ChartPoint>, 3> averages;
    const int32_t count = DrawnCount();
    for (int32_t i = 0; i < count; ++i) {
        const MinuteRecord& record = DrawnAt(i);
        // The negated comparison also rejects NaN, and the second test rejects infinity. A skipped
        // minute adds no point, so the average lines run straight from the minute before it to the
        // one after.
        if (!(record.close > 0.0f) || !std::isfinite(record.close))
            continue;
        // The half second puts the point in the middle of its second. OnVolumePaint uses the same
        // formula, and changing only one would shift the volume bars against the price lines.
        const float x = left + (static_cast<float>(record.time) + 0.5f) * perSecond;
        const float values[3] = {record.ma5, record.ma10, record.ma20};
        for (size_t k = 0; k < 3; ++k) {
            // An average without a positive value adds no point, so its line begins at the first
            // minute that has one instead of rising from zero.
            if (minuteMaShown_[k] && values[k] > 0.0f && std::isfinite(values[k]))
                averages[k].push_back({x, chart.Y(values[k])});
        }
    }
    // The pairs hold pointers to the series, so neither series is copied on a repaint. Both lines
    // take the same colour, and the legend tells them apart by name.
    for (const auto& [shown, ema] :
         {std::pair{ema5Shown_, &ema5Series}, std::pair{ema30Shown_, &ema30Series}}) {
        if (!shown || ema->empty())
            continue;
        GLSetColor(TarvikRgb(kTarvikEmaRgb).data());
        GLDrawLineStrip(charts::LinePoints(chart, *ema, left, perSecond), 1.0f);
    }
    for (size_t k = 0; k < 3; ++k) {
        if (averages[k].empty())
            continue;
        GLSetColor(TarvikRgb(kTarvikMaRgb[k]).data());
        GLDrawLineStrip(averages[k], 1.0f);
    }
    // This needs the result of PaintCloseLine, so the close line has to be painted earlier.
    chart.PaintAverage(line, palette::kFlat.rgba);
    chart.PaintExtremes(series, highIndex, lowIndex, {markLabel_->width, markLabel_->height},
                        charts::LabelPainter(markLabel_));

    // The selected signals as picture marks at their time and price; a signal without a time of day (the
    // 14:00 summary) or off the day has no place on the pane.
    for (const SignalMark& mark : signalMarks_) {
        // Both ends of the day are accepted: 0 and kDaySeconds are drawn, -1 is not. Deselecting a
        // mark on the strip removes only its picture here.
        if (!mark.selected || mark.secondsSinceOpen < 0 || mark.secondsSinceOpen > kDaySeconds ||
            !(mark.price > 0.0f) || !std::isfinite(mark.price))
            continue;
        float u = 0.0f;
        const int32_t stamp = MarkStampOf(mark.strategyId, mark.isBear, u);
        VisualComponent* panel = stamp == 0 ? breakfirstPanel_ : stamp == 1 ? midiumPanel_ : jokerPanel_;
        VCImage* picture = kit::PictureOf(panel);
        // The picture belongs to a panel shared by all marks of its stamp. Its left texture
        // coordinate is borrowed for one draw and put back, so nothing carries over to the next
        // use.
        const float savedU = picture ? picture->u : 0.0f;
        if (picture)
            picture->u = u;
        const float x = left + (static_cast<float>(mark.secondsSinceOpen) + 0.5f) * perSecond;
        const float y = chart.Y(mark.price);
        // The picture is centred on its time and price. The coordinates are truncated before the
        // halves are subtracted: a panel 15 wide at x 100.7 starts at 100 - 7 = 93.
        kit::DrawPlaced(panel, static_cast<int32_t>(x) - panel->width / 2,
                        static_cast<int32_t>(y) - panel->height / 2);
        if (picture)
            picture->u = savedU;
    }

    // Painted last, so the cross-hair lies over the lines and the signal pictures.
    PaintPaneCrosshair(*this, chart, *sender, kTarvikCrosshair);
}

void AnalyseTarvikRealtimeChartUI::OnVolumePaint(VisualComponent* sender, const VCEventArgs&) {
    // The axis maximum is the divisor below, so zero must leave here.
    if (!sender || !ControlsComplete() || minuteRecords.empty() || volumeAxisMax <= 0)
        return;
    const float perSecond = static_cast<float>(sender->width) / static_cast<float>(kDaySeconds);
    std::vector<ChartPoint> segments;
    const int32_t count = DrawnCount();
    segments.reserve(static_cast<size_t>(count) * 2);
    for (int32_t i = 0; i < count; ++i) {
        const MinuteRecord& record = DrawnAt(i);
        // A volume above the axis gives a bar of full height, and a negative one gives a bar of no
        // height, so no bar leaves the pane.
        const int64_t v = std::clamp<int64_t>(record.volume, 0, volumeAxisMax);
        // Measured down from the pane's top: with an axis of 500, a volume of 125 and a height of
        // 80, y is 375 * 80 / 500 = 60, leaving a bar of 20, a quarter of the pane. The product is
        // taken in 64 bits because a large volume times the height could overflow 32.
        const int64_t y = (int64_t{volumeAxisMax} - v) * sender->height / volumeAxisMax;
        const float x =
            static_cast<float>(sender->left) + (static_cast<float>(record.time) + 0.5f) * perSecond;
        // Each minute adds exactly two points, the bar's top and its foot, which is why twice the
        // count is reserved. Adding only one would pair up points of different minutes.
        segments.push_back({x, static_cast<float>(sender->top + y)});
        segments.push_back({x, static_cast<float>(sender->top + sender->height)});
    }
    GLSetColor(palette::kVolume.rgba);
    GLDrawLines(segments, 1.0f);
}

// ---------------------------------------------------------------------------------------------------------
// The order-flow panes

void AnalyseTarvikRealtimeChartUI::OnBigPanelPaint(VisualComponent* sender, const VCEventArgs&) {
    // Four of the six documents that BuildHeadline passes for layout are drawn here; the fourth
    // place takes index 4, not 3.
    PaintLargeOrderPane(sender,
                        {htmlDocs_[0].get(), htmlDocs_[1].get(), htmlDocs_[2].get(), htmlDocs_[4].get()});
}

void AnalyseTarvikRealtimeChartUI::OnNetFundsPaint(VisualComponent* sender, const VCEventArgs&) {
    PaintNetFundPane(sender, {legendDocs_[0].get(), legendDocs_[1].get()});
}

// ---------------------------------------------------------------------------------------------------------
// The cursor

void AnalyseTarvikRealtimeChartUI::ShowLatestMinute() {
    if (PointAtNewest())
        BuildHeadline();
}

void AnalyseTarvikRealtimeChartUI::PickRecordsAtPointer() {
    // The width is read before BuildHeadline can test the controls, so the panel needs its own
    // null check here.
    if (realTimePanel_ && PickAtPointer(static_cast<float>(realTimePanel_->width)))
        BuildHeadline();
}

void AnalyseTarvikRealtimeChartUI::BuildHeadline() {
    if (minuteRecords.empty() || !ControlsComplete())
        return;
    const float perSecond = static_cast<float>(realTimePanel_->width) / static_cast<float>(kDaySeconds);
    // All per-minute figures of the legend come from this one record, so the text agrees with the
    // cross-hair's place.
    const MinuteRecord& m = PlaceCrosshairOn(*this, perSecond, 0.0f);

    // Edits the viewer's own source in place. The fragments form one document, so the opening bold
    // tag must be matched at the end, before Reformat.
    std::vector<std::string>& lines = description_->source;
    lines.clear();
    lines.push_back("<b>");
    lines.push_back(charts::HeadlineOf(m, refPrice, kHeadlineBytes));
    lines.push_back("<br>");
    auto addLegend = [&lines](const std::string& text) { lines.push_back(CutUtf8(text, kHeadlineBytes)); };
    static const char* const kDayFormats[3] = {"<font color=\"#F8C91C\">%s%s: %.02f ",
                                               "<font color=\"#FF3030\">%s%s: %.02f ",
                                               "<font color=\"#00B9F2\">%s%s: %.02f "};
    bool dayLine = false;
    const double todayValues[3] = {todayOpen_, dayHigh_, dayLow_};
    // The previous day comes first, then today, each with its values and switches in open, high,
    // low order. The loop can then use one index for value, switch, name and colour.
    for (const auto& [which, values, shown] :
         {std::tuple{
              kTarvikTextPrevious,
              std::array<double, 3>{lastDayLevel_[0].value, lastDayLevel_[1].value, lastDayLevel_[2].value},
              std::array<bool, 3>{lastDayLevel_[0].shown, lastDayLevel_[1].shown, lastDayLevel_[2].shown}},
          std::tuple{kTarvikTextToday, std::array<double, 3>{todayValues[0], todayValues[1], todayValues[2]},
                     todayLevelShown_}}) {
        for (size_t k = 0; k < 3; ++k) {
            if (!shown[k] || !(values[k] > 0.0))
                continue;
            std::string day, name, text;
            GetText(day, which);
            // The three names have consecutive text ids: 141 for the open, 142 for the high and
            // 143 for the low.
            GetText(name, kTarvikTextOpen + static_cast<int32_t>(k));
            addLegend(FormatTextArgs(text, kDayFormats[k], day, name, values[k]));
            dayLine = true;
        }
    }
    // The break is added only after at least one entry, so switched-off levels leave no blank
    // line. The CDP group below does the same.
    if (dayLine)
        lines.push_back("<br>");
    if (IsOn(cdpButton_)) {
        bool added = false;
        for (int32_t k = 0; k < kCdpCount; ++k) {
            const Level& cdp = cdpLevel_[static_cast<size_t>(k)];
            if (cdp.shown && cdp.value > 0.0) {
                std::string text;
                addLegend(FormatTextArgs(text, charts::kCdpLegendFormats[k], cdp.value));
                added = true;
            }
        }
        if (added)
            lines.push_back("<br>");
    }
    std::string dayWord;
    GetText(dayWord, kTarvikTextDay);
    float value = 0.0f;
    std::string text;
    // The line is read at the cursor minute's time, and the value is used only when the lookup
    // succeeds. A minute the line does not cover therefore gets no entry.
    if (ema5Shown_ && charts::LineValueAt(ema5Series, static_cast<float>(m.time), value))
        addLegend(FormatTextArgs(text, "<font color=\"#FF8E2B\">5EMA: %.02f ", value));
    if (ema30Shown_ && charts::LineValueAt(ema30Series, static_cast<float>(m.time), value))
        addLegend(FormatTextArgs(text, "<font color=\"#FF8E2B\">30EMA: %.02f ", value));
    // A daily level is one number for the whole day, so this entry stays the same as the cursor
    // moves.
    if (ema23Level_.shown && ema23Level_.value > 0.0)
        addLegend(FormatTextArgs(text, "<font color=\"#FF8E2B\">%sEMA: %.02f ", dayWord, ema23Level_.value));
    static const char* const kMinuteMaFormats[3] = {"<font color=\"#FFFA00\">5ma: %.02f ",
                                                    "<font color=\"#75CAFD\">10ma: %.02f ",
                                                    "<font color=\"#BB85FF\">20ma: %.02f "};
    static const char* const kDailyMaFormats[3] = {"<font color=\"#FFFA00\">%s5ma: %.02f ",
                                                   "<font color=\"#75CAFD\">%s10ma: %.02f ",
                                                   "<font color=\"#BB85FF\">%s20ma: %.02f "};
    const float minuteAverages[3] = {m.ma5, m.ma10, m.ma20};
    for (size_t k = 0; k < 3; ++k) {
        // The same value test as in OnChartPaint, so an average without a usable value is neither
        // drawn nor named.
        if (minuteMaShown_[k] && minuteAverages[k] > 0.0f && std::isfinite(minuteAverages[k]))
            addLegend(FormatTextArgs(text, kMinuteMaFormats[k], minuteAverages[k]));
    }
    for (size_t k = 0; k < 3; ++k) {
        if (dailyMaLevel_[k].shown && dailyMaLevel_[k].value > 0.0)
            addLegend(FormatTextArgs(text, kDailyMaFormats[k], dayWord, dailyMaLevel_[k].value));
    }
    lines.push_back("</b>");
    description_->Reformat(false, 0);

    // The order-flow figures of the flow record under the cursor: six group figures, then the two net flows.
    std::array<HTMLDocument*, charts::kLegendCount> documents{};
    // One index runs over two arrays: 0 to 5 take htmlDocs_, then 6 takes legendDocs_[0] and 7
    // takes legendDocs_[1].
    for (size_t i = 0; i < documents.size(); ++i)
        documents[i] = i < htmlDocs_.size() ? htmlDocs_[i].get() : legendDocs_[i - htmlDocs_.size()].get();
    LayOutCrosshairFlowLegends(*this, perSecond, 0.0f, documents);
}

// ---------------------------------------------------------------------------------------------------------
// The signal strip and the signal list

void AnalyseTarvikRealtimeChartUI::OnSignalStripPaint(VisualComponent* sender, const VCEventArgs&) {
    if (!sender || !ControlsComplete())
        return;
    for (const SignalMark& mark : signalMarks_) {
        // A day with more signals than the strip holds shows the buttons that fit whole; the rest stay on
        // the chart and in the signal list, where no half button stands cut by the switches beside it.
        if (!StripHolds(mark, sender->width))
            break;
        // Keeps the index inside the four-element button arrays whatever kind the mark carries.
        const size_t kind = static_cast<size_t>(std::clamp(mark.kind, 0, 3));
        // Only 0 takes the bull template. A strategy missing from the table, marked -1, is drawn
        // with the bear one.
        VCButton* button = mark.isBear != 0 ? bearButton_[kind] : bullButton_[kind];
        // The template button serves many marks. Its pressed state is saved and restored and its
        // caption emptied, so one mark's look does not stay on the control.
        const bool down = button->down;
        button->down = mark.selected;
        button->caption = mark.caption;
        // The button's own position is subtracted because the call takes an offset, not a place.
        // Vertically it is centred: a button 24 high in a strip 30 high starts 3 below the top.
        kit::DrawClipped(button, sender, sender->left + mark.listX - button->left,
                         sender->top + (sender->height - button->height) / 2 - button->top);
        button->canvas.SetClip(nullptr);
        button->down = down;
        button->caption.clear();
    }
}

void AnalyseTarvikRealtimeChartUI::OnSignalStripDown(VisualComponent* sender, const VCEventArgs& args) {
    if (!sender)
        return;
    // Both edges belong to no button: a tap on a boundary changes nothing.
    for (SignalMark& mark : signalMarks_) {
        // A button at 50 with width 40 reacts between 50 and 90, but not at either value. A button
        // too wide to be drawn whole cannot be tapped either.
        if (StripHolds(mark, sender->width) && args.x > mark.listX && args.x < mark.listX + mark.listWidth)
            mark.selected = !mark.selected;
    }
}

void AnalyseTarvikRealtimeChartUI::OnSignalListPaint(VisualComponent* sender, const VCEventArgs&) {
    if (!sender || !ControlsComplete())
        return;
    const int32_t s = scrollBar1_->position;
    for (const InductionItem& row : signalRows_) {
        if (!row.shown)
            continue;
        const int32_t d = row.rowTop - s;
        // Rows wholly outside the pane are skipped. A row at 100 with height 40 is still partly
        // drawn at scroll 120, where d is -20, and is dropped at 140, where its lower edge meets
        // the top.
        if (d >= sender->height || d + row.rowHeight <= 0)
            continue;
        // One shift, measured from the board's top, is applied to every part of the row, so the
        // parts keep the arrangement they have in the layout.
        const int32_t dy = sender->top + d - boardPanel_->top;
        if (row.firstOfDate) {
            // The same panel is drawn twice, once ending at the date label's left edge and once
            // starting at its right edge, so the date stands between two pieces.
            kit::DrawClipped(triggerPanel_, sender,
                             triggerLabel_->left - triggerPanel_->width - triggerPanel_->left, dy);
            kit::DrawClipped(triggerPanel_, sender,
                             triggerLabel_->left + triggerLabel_->width - triggerPanel_->left, dy);
            triggerLabel_->caption = row.dateText;
            kit::DrawClipped(triggerLabel_, sender, 0, dy);
        } else {
            kit::DrawClipped(linePanel_, sender, 0, dy);
        }
        // These labels are shared by all rows, so colour and caption must be set before each draw,
        // or a row would show the previous row's text. The message and state labels are drawn with
        // whatever caption they already hold.
        nameLabel_->font.textColor = TarvikRowColour(row.titleColour);
        nameLabel_->caption = row.title;
        kit::DrawClipped(nameLabel_, sender, 0, dy);
        kit::DrawClipped(messageLabel_, sender, 0, dy);
        kit::DrawClipped(stateLabel_, sender, 0, dy);
        timeLabel_->caption = row.timeText;
        kit::DrawClipped(timeLabel_, sender, 0, dy);
        priceLabel_->font.textColor = TarvikRowColour(row.changeColour);
        decLabel_->font.textColor = TarvikRowColour(row.changeColour);
        priceLabel_->caption = row.valueText;
        decLabel_->caption = row.changeText;
        kit::DrawClipped(priceLabel_, sender, 0, dy);
        kit::DrawClipped(decLabel_, sender, 0, dy);
    }
    // Removes the clipping left by the row drawing, so that it does not cut what is painted next.
    sender->canvas.SetClip(nullptr);
}

// ---------------------------------------------------------------------------------------------------------
// The five-price panel and the trade list

void AnalyseTarvikRealtimeChartUI::OnDetailItemPaint(VisualComponent* sender, const VCEventArgs& args) {
    PaintTradeListCell(sender, args, VCColor(0.5f, 0.5f, 0.5f, 0.25f));
}
