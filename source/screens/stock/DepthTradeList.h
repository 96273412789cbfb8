// The five-price depth and the day's trade list as the analysis panels show them: reading the depth record,
// its totals, the depth panel's painter, the trade list's cells and their painter. The intraday panel and
// the K-line panel with the side column draw the same controls the same way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "controls/VCCanvas.h"

class VCLabel;
class VCListBox;
class VisualComponent;
struct MatchRow;
struct VCEventArgs;

// One level of the five-level bid or ask depth; volume in board units of 1000 shares.
struct DepthLevel {
    float price = 0.0f;
    float volume = 0.0f;
};

// Both sides of the depth with their totals in whole board units; `largest` covers all ten levels.
struct DepthBook {
    std::vector<DepthLevel> bids;
    std::vector<DepthLevel> asks;
    int32_t bidTotal = 0;
    int32_t askTotal = 0;
    int32_t largest = 0;
};

inline constexpr int32_t kDepthLevelCount = 5;
inline constexpr int32_t kTradeListCells = 6;  // time, bid, ask, price, volume, size class

// A depth volume in whole board units: rounded, 0 for a non-finite or negative one.
int32_t WholeBoardUnits(float volume);
// Recomputes the book's totals and its largest level from its levels.
void SumDepthBook(DepthBook& book);
// Reads the symbol's five-price record into the book (totals included); false, the book untouched, when the
// feed holds no record for it.
bool ReadDepthBook(const std::string& symbol, DepthBook& book);

// How the panels subscribe a stock's five-price feed (the feed's pool unless a test replaces it): true when
// the record is ready, with the subscription id (empty while no client can take it).
using FivePriceSubscriber = bool (*)(const std::string& symbol, std::string& id);
void SetFivePriceSubscriber(FivePriceSubscriber subscriber);
bool SubscribeFivePrice(const std::string& symbol, std::string& id);

// The depth panel's controls (the layout's). The painter moves and resizes the row controls while it
// draws and puts them back.
struct DepthPanelControls {
    VisualComponent* panel = nullptr;
    VisualComponent* greenPanel = nullptr;
    VisualComponent* redPanel = nullptr;
    VisualComponent* buyPanel = nullptr;
    VisualComponent* sellPanel = nullptr;
    VCLabel* buyRateLabel = nullptr;
    VCLabel* sellRateLabel = nullptr;
    VCLabel* buyVTitleLabel = nullptr;
    VCLabel* sellVTitleLabel = nullptr;
    VCLabel* buyTitleLabel = nullptr;
    VCLabel* sellTitleLabel = nullptr;
    VCLabel* buyVLabel = nullptr;
    VCLabel* sellVLabel = nullptr;
    VCLabel* buyLabel = nullptr;
    VCLabel* sellLabel = nullptr;

    bool Complete() const;
};

// The prices the depth and the trade list are coloured against, and the sell share in percent.
struct QuoteReference {
    double ref = 0.0;
    double up = 0.0;
    double down = 0.0;
    float sellShare = 50.0f;
};

// Share bar, rates, column titles, the level rows with their volume bars, the line under the bids and the
// totals. Draws nothing for an empty book or incomplete controls.
void PaintDepthPanel(const DepthPanelControls& controls, const DepthBook& book, const QuoteReference& quote);

// A trade-list cell: the limit flag ('1' at a limit price), the colour letter ('r', 'g', 'n'), the text,
// cut to 30 bytes on a character boundary.
std::string TradeListCell(bool limit, char colour, const std::string& text);
// The list's cells of the day's trades (oldest first in `rows`), newest first, six per trade.
std::vector<std::string> BuildTradeListCells(const std::vector<MatchRow>& rows, const QuoteReference& quote);
// Time, bid, ask, price, volume and size class share the list's width beside its vertical bar: each takes
// what its widest text needs at the list's font and the room left over is shared out. A list too narrow for
// them at `fontSize` (the layout's) takes a smaller font, a pixel at a time down to
// SmallestTradeListFontSize(); below that it leaves out the bid and ask (width 0) and fits the other four the
// same way, and only a list too narrow even for those shares what there is in the same proportions.
inline constexpr int32_t kTradeListSmallestFont = 8;
// The smallest font size a trade list takes: one drawn kTradeListSmallestFont pixels high at the current
// display's text scale (a window smaller than the design draws its text smaller).
int32_t SmallestTradeListFontSize();
void FitTradeListColumns(VCListBox& list, int32_t fontSize);

// Fits a panel's trade list with the font size the layout gave it, remembered from the first fit of that
// list, so a list made smaller in a narrow window takes its own font again in a wider one.
class TradeListFit {
public:
    void operator()(VCListBox& list);

private:
    const VCListBox* list_ = nullptr;
    int32_t fontSize_ = 0;
};
// The list's item painter: column 0 as it stands, the others in their colour (filled at a limit price),
// each with a line of `separator` along its bottom.
void PaintTradeListCell(VisualComponent* sender, const VCEventArgs& args, const VCColor& separator);
