// The small charts' painter: white outline, hour grid with labels under the panel, the grey reference line,
// then the intraday pane's price line split where it crosses the reference and its fill fading towards it.
#include "screens/views/ViewChartUI.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "controls/VCLabel.h"
#include "controls/VCPanel.h"

namespace {

constexpr float kChartWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
constexpr float kChartGrid[4] = {0.3f, 0.3f, 0.3f, 1.0f};

// The tiles' look: the range is centred on the reference in whole percent, so the line splits at half the
// height; a crossing segment starts in the side opposite its end, and the line goes under its shading.
charts::CloseLineRules ChartTileRules() {
    charts::CloseLineRules rules;
    rules.middle = charts::CloseLineRules::Middle::kHalfHeight;
    rules.sides = charts::CloseLineRules::Sides::kCloseEnd;
    rules.outside = charts::CloseLineRules::Outside::kDrawn;
    rules.mapping = charts::CloseLineRules::Mapping::kCorner;
    rules.lineFirst = true;
    rules.segmentsOneByOne = true;
    return rules;
}

}  // namespace

void ViewChartUI::PaintGrid(const std::vector<HourMark>& hours, float left, float top, float width,
                            float height, float middle) {
    // The hour lines with their labels under the panel, then the middle line: the lines go in one call before
    // the labels while no label lies on a later line (a pixel of margin about each), else in turn.
    std::vector<ChartColouredLine> lines;
    lines.reserve(hours.size() + 1);
    const auto gridLine = [&lines](float x1, float y1, float x2, float y2) {
        lines.push_back({x1, y1, x2, y2, {kChartGrid[0], kChartGrid[1], kChartGrid[2], kChartGrid[3]}});
    };
    for (const HourMark& hour : hours)
        gridLine(hour.x, top, hour.x, top + height);
    gridLine(left, middle, left + width, middle);
    const float labelTop = static_cast<float>(static_cast<int32_t>(top + height));
    const float labelWidth = static_cast<float>(dateLabel_->width);
    const float labelHeight = static_cast<float>(dateLabel_->height);
    bool apart = true;
    for (size_t i = 0; apart && i < hours.size(); ++i) {
        const float labelLeft = static_cast<float>(static_cast<int32_t>(hours[i].x - labelWidth / 2.0f));
        for (size_t j = i + 1; apart && j < lines.size(); ++j) {
            const ChartColouredLine& line = lines[j];
            apart = !(labelLeft - 1.0f <= std::max(line.x1, line.x2) + 1.0f &&
                      labelLeft + labelWidth + 1.0f >= std::min(line.x1, line.x2) &&
                      labelTop - 1.0f <= std::max(line.y1, line.y2) + 1.0f &&
                      labelTop + labelHeight + 1.0f >= std::min(line.y1, line.y2));
        }
    }
    if (apart) {
        GLDrawColouredLines(lines, 1.0f);
        for (const HourMark& hour : hours)
            DrawHourLabel(hour.x, top + height, hour.hour);
        GLSetColor(kChartGrid);  // the colour and blending the middle line's own draw leaves
        return;
    }
    for (size_t i = 0; i < hours.size(); ++i) {
        GLSetColor(kChartGrid);
        GLDrawLine(lines[i].x1, lines[i].y1, lines[i].x2, lines[i].y2, 1.0f);
        DrawHourLabel(hours[i].x, top + height, hours[i].hour);
    }
    GLSetColor(kChartGrid);
    GLDrawLine(left, middle, left + width, middle, 1.0f);
}

float ViewChartUI::WholePercentHalfRange(double deviation, double reference) {
    if (!std::isfinite(deviation) || !std::isfinite(reference) || reference <= 0.0)
        return 0.0f;
    const double percent = std::fabs(deviation) / reference * 100.0;
    if (!std::isfinite(percent) || percent > 1e6)
        return 0.0f;
    // Rounded up to the next whole percent: 1.37 % -> 2 %, 0.4 % -> 1 %, an exact 2 % -> 3 %.
    const int32_t whole = static_cast<int32_t>(percent) % 100 + 1;
    return static_cast<float>(whole * reference / 100.0);
}

bool ViewChartUI::SetUpPane(charts::IntradayChart& pane, float maxValue, float minValue, float reference,
                            float left, float top, float width, float height, float spanSeconds) {
    const float range = maxValue - minValue;
    // An unset or inverted range, a missing reference or a panel without size: the grid stays alone.
    if (!std::isfinite(maxValue) || !std::isfinite(minValue) || !(range > 0.0f) || !std::isfinite(range) ||
        !std::isfinite(reference) || !(reference > 0.0f) || !(width > 0.0f) || !(height > 0.0f) ||
        !(spanSeconds > 0.0f))
        return false;
    pane.SetRect(left, top, width, height);
    pane.SetSpan(spanSeconds);
    pane.SetWindow(maxValue, minValue, reference);
    pane.SetRules(ChartTileRules());
    return true;
}

charts::MinuteSeries ViewChartUI::MinutesOf(const std::vector<IndicatorBar>& series) {
    std::vector<charts::Minute> minutes;
    minutes.reserve(series.size());
    for (const IndicatorBar& bar : series) {
        charts::Minute& m = minutes.emplace_back();
        m.seconds = bar.seconds;
        m.open = bar.open;
        m.high = bar.high;
        m.low = bar.low;
        m.close = bar.close;
    }
    return charts::MinuteSeries(std::move(minutes));
}

IntradayCloseLine ViewChartUI::BuildGeometry(const std::vector<IndicatorBar>& series, float maxValue, float minValue,
                                             float reference, float left, float top, float width, float height,
                                             float spanSeconds) {
    charts::IntradayChart pane;
    if (!SetUpPane(pane, maxValue, minValue, reference, left, top, width, height, spanSeconds))
        return {};
    return pane.CloseLine(MinutesOf(series));
}

void ViewChartUI::PaintChart(VisualComponent* sender, const VCEventArgs&) {
    if (!sender || !dateLabel_)
        return;
    // The hour labels lie below the panel: the clip would cut them.
    sender->canvas.SetClip(nullptr);
    const float left = static_cast<float>(sender->left);
    const float top = static_cast<float>(sender->top);
    const float width = static_cast<float>(sender->width);
    const float height = static_cast<float>(sender->height);
    GLSetColor(kChartWhite);
    GLDrawRectOutline(left, top, width, height, 1.0f);
    const float mid = static_cast<float>(sender->height / 2);
    PaintGrid(HourMarks(left, width), left, top, width, height, top + mid);
    if (series_.empty())
        return;
    charts::IntradayChart pane;
    if (SetUpPane(pane, maxValue_, minValue_, PaintReference(), left, top, width, height, PaintSpanSeconds()))
        pane.PaintCloseLine(MinutesOf(series_));
}
