// The order flow of the intraday chart panels: today's flow records with the net flows merged in, their
// scales, the legend texts of the record under the cursor and the painters of the large-order and net-funds
// panes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class HTMLDocument;
class SelectedStock;
class VCHTMLViewer;
class VCLabel;
class VisualComponent;

// One minute of the model's order flow with the panel's net-flow figures merged in. The group figures are
// the model's 64-bit running sums, which pass 2^31 within a day.
struct FlowRecord {
    std::string key;  // date and hhmm, the key of the data centre's net-flow records
    int32_t time = 0;
    std::array<int64_t, 3> groups{};
    int64_t groupTotal = 0;
    float netFlowCount = 0.0f;
    double netFlow = 0.0;
    double netFlowSum = 0.0;
};

// The scales of the flow panes.
struct FlowScales {
    // Per group: the largest |value| and the largest |step|, interleaved.
    std::array<int64_t, 6> maxima{};
    double netFlowMaxAbs = 0.0;
    float netFlowScale = 100.0f;
};

namespace charts {

constexpr int32_t kLegendCount = 8;  // six group figures, then the running net flow and the net-flow count

// Whether the service's group figures are running sums whose steps are drawn (the product role 1).
bool StepsAreDifferences();

// The days of the buy/sell minutes asked for today's minutes, from the first and the last minute's label
// ("yyyy/mm/dd hh:mm") as eight digits; false when either label is too short to hold its date.
bool SellBuySpan(const std::string& firstLabel, const std::string& lastLabel, std::string& from,
                 std::string& to);

// The model's flow minutes of today with the data centre's sell/buy minutes merged in; a minute without a
// net-flow record of its own carries the running sum over.
std::vector<FlowRecord> LoadRecords(const SelectedStock* stock);

FlowScales Scale(const std::vector<FlowRecord>& records, bool stepsAreDifferences);

// The legend of record `index` (checked against the size): six group figures, the running net flow and the
// net-flow count, as HTML texts; empty texts for no record.
std::array<std::string, kLegendCount> LegendTexts(const std::vector<FlowRecord>& records, int32_t index,
                                                  bool stepsAreDifferences);

// Lays `text` out into `document`, with `formatter` (left with its own document) doing the layout.
void LayOut(VCHTMLViewer* formatter, HTMLDocument* document, std::string text);

// The controls the lower panes draw with.
struct PaneControls {
    VisualComponent* pane = nullptr;
    int32_t priceLeft = 0;          // the price pane's left edge, where the bands' frame starts
    VCHTMLViewer* title = nullptr;  // lays out and draws the band titles
    VCLabel* numLabel = nullptr;    // the scale texts
    VCLabel* noDataLabel = nullptr;
    // The cursor's x in the flow panes, from the price pane's left edge; -1 for none.
    int32_t cursorX = -1;
};

// The large-order pane: four bands (the first group's value and step, the second and third groups' values)
// titled by documents 0, 1, 2 and 4.
void PaintLargeOrders(const PaneControls& controls, const std::vector<FlowRecord>& records,
                      const FlowScales& scales, const std::array<HTMLDocument*, 4>& titles,
                      bool stepsAreDifferences);

// The net-funds pane: the running net flow as a line and each minute's net flow as a bar.
void PaintNetFunds(const PaneControls& controls, const std::vector<FlowRecord>& records,
                   const FlowScales& scales, const std::array<HTMLDocument*, 2>& titles);

}  // namespace charts
