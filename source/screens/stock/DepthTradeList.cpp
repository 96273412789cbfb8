// The five-price depth and the day's trade list shared by the analysis panels.
#include "screens/stock/DepthTradeList.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "foundation/StringPreset.h"
#include "foundation/TextEncoding.h"
#include "foundation/ValueText.h"
#include "globalfunc/ChartAxis.h"
#include "globalfunc/MarketRules.h"
#include "globalfunc/NumberFormat.h"
#include "globalfunc/Rounding.h"
#include "graphics/ShapeDisplay.h"
#include "net/LumeriStock.h"
#include "net/NyrelStockStompClient.h"
#include "screens/stock/ListCell.h"
#include "ui/MarketPalette.h"
#include "ui/ScreenKit.h"
#include "ui/TextIds.h"

namespace {

constexpr int32_t kTextZeroQuote = 147;  // a bid or ask of 0 in the trade list
constexpr int32_t kTextLargeTrade = 161;
constexpr int32_t kTextExtraLargeTrade = 169;
constexpr const char* kNoValue = "- -";
// The time text's "hh:mm:ss" starts after "yyyy/mm/dd ".
constexpr size_t kClockOffset = 11;
constexpr size_t kDepthCellBytes = 30;

constexpr VCColor kWhiteColour(1.0f, 1.0f, 1.0f, 1.0f);
constexpr VCColor kTotalLineColour(0.298039f, 0.298039f, 0.298039f, 1.0f);
// A depth price this close to a limit price is taken to be at the limit.
constexpr double kDepthLimitTolerance = 0.0001;

FivePriceSubscriber g_subscriber = nullptr;

// Draws the control moved down by `dy`, clipped to itself, and puts it back.
void DrawMovedDown(VisualComponent* control, int32_t dy) {
    kit::DrawPlacedClipped(control, control->left, control->top + dy);
}

void DrawText(VCLabel* label, const std::string& text, int32_t dy) {
    label->caption = text;
    DrawMovedDown(label, dy);
}

std::string Thousands(int32_t value) {
    char buffer[32];
    FormatThousands(value, buffer, sizeof buffer);
    return buffer;
}

// Colour letter and limit flag of a price against the reference and the limits.
void ClassifyPrice(double value, const QuoteReference& quote, char& colour, bool& limit) {
    colour = 'n';
    limit = false;
    if (!(value > 0.0))
        return;
    if (!NearlyEqual(value, quote.ref))
        colour = value - quote.ref > 0.0 ? 'r' : value - quote.ref < 0.0 ? 'g' : 'n';
    limit = NearlyEqual(value, quote.up) || NearlyEqual(value, quote.down);
}

std::string DepthPriceText(double value) {
    std::string format;
    const float single = static_cast<float>(value);
    ChooseTickFormat(format, single);
    std::string text;
    FormatTextArgs(text, format, std::isfinite(single) ? static_cast<double>(single) : 0.0);
    return text;
}

// Hour and minute of a trade row's time text, or false when it does not read as one.
bool ClockOf(const std::string& timeText, int32_t& hour, int32_t& minute) {
    if (timeText.size() < kClockOffset + 5)
        return false;
    std::tm when{};
    ParseDateTime(timeText, when);
    hour = when.tm_hour;
    minute = when.tm_min;
    return true;
}

bool SubscribeFeed(const std::string& symbol, std::string& id) {
    return NyrelStockStompClient::SubscribeSymbol(symbol, id);
}

}  // namespace

int32_t WholeBoardUnits(float volume) {
    if (!std::isfinite(volume) || volume <= 0.0f)
        return 0;
    return static_cast<int32_t>(std::min(static_cast<double>(volume) + 0.5, static_cast<double>(INT32_MAX)));
}

void SumDepthBook(DepthBook& book) {
    int64_t bids = 0, asks = 0;
    book.largest = 0;
    for (const DepthLevel& level : book.bids) {
        const int32_t units = WholeBoardUnits(level.volume);
        bids += units;
        book.largest = std::max(book.largest, units);
    }
    for (const DepthLevel& level : book.asks) {
        const int32_t units = WholeBoardUnits(level.volume);
        asks += units;
        book.largest = std::max(book.largest, units);
    }
    book.bidTotal = static_cast<int32_t>(std::min<int64_t>(bids, INT32_MAX));
    book.askTotal = static_cast<int32_t>(std::min<int64_t>(asks, INT32_MAX));
}

bool ReadDepthBook(const std::string& symbol, DepthBook& book) {
    RefPtr<SubscribedFivePrice> record = NyrelStockStompClient::FindFivePrice(symbol);
    if (!record)
        return false;
    // The panels have five rows a side; a longer depth text would draw past them.
    auto load = [](const std::vector<std::pair<float, float>>& depth, std::vector<DepthLevel>& levels) {
        levels.clear();
        for (const auto& [price, volume] : depth) {
            if (static_cast<int32_t>(levels.size()) >= kDepthLevelCount)
                break;
            levels.push_back({price, volume});
        }
    };
    std::vector<std::pair<float, float>> depth;
    record->GetDepthBuy(depth);
    load(depth, book.bids);
    depth.clear();
    record->GetDepthSell(depth);
    load(depth, book.asks);
    SumDepthBook(book);
    return true;
}

void SetFivePriceSubscriber(FivePriceSubscriber subscriber) {
    g_subscriber = subscriber;
}

bool SubscribeFivePrice(const std::string& symbol, std::string& id) {
    return (g_subscriber ? g_subscriber : &SubscribeFeed)(symbol, id);
}

bool DepthPanelControls::Complete() const {
    return panel && greenPanel && redPanel && buyPanel && sellPanel && buyRateLabel && sellRateLabel &&
           buyVTitleLabel && sellVTitleLabel && buyTitleLabel && sellTitleLabel && buyVLabel && sellVLabel &&
           buyLabel && sellLabel;
}

void PaintDepthPanel(const DepthPanelControls& c, const DepthBook& book, const QuoteReference& quote) {
    if (!c.Complete() || (book.bids.empty() && book.asks.empty()))
        return;
    VCCanvas& canvas = c.panel->canvas;
    const int32_t paneLeft = c.panel->left;
    const int32_t paneTop = c.panel->top;

    // Share bar: the buy (red) part on the left under the buy rate and the bid columns, the sell (green) part
    // on the right under the sell rate.
    float share = quote.sellShare / 100.0f;
    share = std::isfinite(share) ? std::clamp(share, 0.0f, 1.0f) : 0.5f;
    const int32_t barLeft = c.greenPanel->left;
    const int32_t barWidth = c.greenPanel->width;
    const int32_t redWidth = static_cast<int32_t>(static_cast<float>(barWidth) * (1.0f - share));
    const int32_t oldRedLeft = c.redPanel->left, oldRedWidth = c.redPanel->width;
    c.redPanel->left = barLeft;
    c.redPanel->width = redWidth;
    if (redWidth > 0)
        DrawMovedDown(c.redPanel, 0);
    c.greenPanel->left = barLeft + redWidth;
    c.greenPanel->width = barWidth - redWidth;
    if (c.greenPanel->width > 0)
        DrawMovedDown(c.greenPanel, 0);
    c.redPanel->left = oldRedLeft;
    c.redPanel->width = oldRedWidth;
    c.greenPanel->left = barLeft;
    c.greenPanel->width = barWidth;

    char rate[32];
    std::snprintf(rate, sizeof rate, "%.01f%%", static_cast<double>((1.0f - share) * 100.0f));
    DrawText(c.buyRateLabel, rate, 0);
    std::snprintf(rate, sizeof rate, "%.01f%%", static_cast<double>(share * 100.0f));
    DrawText(c.sellRateLabel, rate, 0);

    // Column titles, boxed per side.
    canvas.color = palette::kRise.Vc();
    canvas.MoveTo(c.buyVTitleLabel->left - paneLeft, c.buyVTitleLabel->top - paneTop);
    canvas.DrawRect(c.buyTitleLabel->left + c.buyTitleLabel->width - c.buyVTitleLabel->left,
                    c.buyVTitleLabel->height);
    DrawMovedDown(c.buyVTitleLabel, 0);
    DrawMovedDown(c.sellVTitleLabel, 0);
    canvas.color = palette::kFall.Vc();
    canvas.MoveTo(c.sellTitleLabel->left - paneLeft, c.sellTitleLabel->top - paneTop);
    canvas.DrawRect(c.sellVTitleLabel->left + c.sellVTitleLabel->width - c.sellTitleLabel->left,
                    c.sellVTitleLabel->height);
    DrawMovedDown(c.buyTitleLabel, 0);
    DrawMovedDown(c.sellTitleLabel, 0);

    const int32_t rowHeight = c.buyVLabel->height;
    auto drawSide = [&](const std::vector<DepthLevel>& levels, VisualComponent* bar, VCLabel* volumeLabel,
                        VCLabel* priceLabel, bool growsLeft) {
        const VCColor templateColour = priceLabel->font.textColor;
        for (size_t i = 0; i < levels.size(); ++i) {
            const int32_t dy = static_cast<int32_t>(i) * rowHeight;
            const int32_t volume = WholeBoardUnits(levels[i].volume);
            if (book.largest > 0) {
                const int32_t fullWidth = bar->width;
                const int32_t width =
                    static_cast<int32_t>(std::min<int64_t>(fullWidth, int64_t{fullWidth} * volume / book.largest));
                if (width > 0) {
                    kit::Placed placed(bar, growsLeft ? bar->left + fullWidth - width : bar->left, bar->top);
                    bar->width = width;
                    DrawMovedDown(bar, dy);
                }
            }
            DrawText(volumeLabel, volume > 0 ? Thousands(volume) : kNoValue,
                     volumeLabel->height * static_cast<int32_t>(i));

            const double price = levels[i].price;
            const int32_t priceDy = priceLabel->height * static_cast<int32_t>(i);
            if (!(price > 0.0) || !std::isfinite(price)) {
                priceLabel->font.textColor = kWhiteColour;
                DrawText(priceLabel, kNoValue, priceDy);
                priceLabel->font.textColor = templateColour;
                continue;
            }
            const bool above = price > quote.ref, below = price < quote.ref;
            const bool atLimit = (above && std::fabs(price - quote.up) < kDepthLimitTolerance) ||
                                 (below && std::fabs(price - quote.down) < kDepthLimitTolerance);
            if (atLimit) {
                canvas.color = above ? palette::kRise.Vc() : palette::kFall.Vc();
                canvas.MoveTo(priceLabel->left - paneLeft, priceLabel->top + priceDy - paneTop);
                canvas.FillRect(priceLabel->width, priceLabel->height);
            }
            priceLabel->font.textColor = atLimit ? kWhiteColour : palette::SignColour(price - quote.ref).Vc();
            char text[32];
            std::snprintf(text, sizeof text, "%.02f", price);
            DrawText(priceLabel, text, priceDy);
            priceLabel->font.textColor = templateColour;
        }
    };
    drawSide(book.bids, c.buyPanel, c.buyVLabel, c.buyLabel, true);
    drawSide(book.asks, c.sellPanel, c.sellVLabel, c.sellLabel, false);

    // Totals under the bid rows.
    const int32_t totalsDy = static_cast<int32_t>(book.bids.size()) * c.sellVLabel->height;
    canvas.color = kTotalLineColour;
    canvas.MoveTo(0, c.sellVLabel->top + totalsDy - paneTop);
    canvas.LineTo(c.panel->width, c.sellVLabel->top + totalsDy - paneTop);
    DrawText(c.sellVLabel, Thousands(book.askTotal), totalsDy);
    DrawText(c.buyVLabel, Thousands(book.bidTotal), totalsDy);
}

std::string TradeListCell(bool limit, char colour, const std::string& text) {
    std::string cell;
    cell.reserve(2 + text.size());
    cell += limit ? '1' : '0';
    cell += colour;
    cell += text;
    return CutUtf8(std::move(cell), kDepthCellBytes);
}

std::vector<std::string> BuildTradeListCells(const std::vector<MatchRow>& rows, const QuoteReference& quote) {
    std::vector<std::string> cells;
    if (rows.empty())
        return cells;
    // The size class is withheld from the oldest row when it traded at 09:00 or 09:01, and from the newest
    // at 13:30: those are the auctions, not single large orders.
    const size_t oldest = 0;
    const size_t newest = rows.size() - 1;
    std::string zeroText;
    GetText(zeroText, kTextZeroQuote);
    // The size classes' texts, each looked up once per list.
    const std::string noMark;
    std::map<int32_t, std::string> markTexts;
    // A day trades at few prices: each one's text is made once per list.
    std::unordered_map<float, std::string> priceTexts;
    auto priceText = [&priceTexts](double value) -> std::string {
        const float single = static_cast<float>(value);
        if (!std::isfinite(single))
            return DepthPriceText(value);
        auto known = priceTexts.find(single);
        if (known == priceTexts.end())
            known = priceTexts.emplace(single, DepthPriceText(value)).first;
        return known->second;
    };
    cells.reserve(rows.size() * kTradeListCells);
    for (size_t k = rows.size(); k-- > 0;) {
        const MatchRow& row = rows[k];
        // A row without the time of day after its date is not shown: there is nothing to cut it from.
        if (row.timeText.size() <= kClockOffset)
            continue;
        cells.push_back(CutUtf8(row.timeText.size() > kClockOffset ? row.timeText.substr(kClockOffset) : "",
                                kDepthCellBytes));
        for (double side : {row.bidPrice, row.askPrice}) {
            char colour = 'n';
            bool limit = false;
            ClassifyPrice(side, quote, colour, limit);
            const std::string text = side > 0.0 ? priceText(side) : side < 0.0 ? kNoValue : zeroText;
            cells.push_back(TradeListCell(limit, colour, text));
        }
        char priceColour = 'n';
        bool priceLimit = false;
        ClassifyPrice(row.price, quote, priceColour, priceLimit);
        cells.push_back(TradeListCell(priceLimit, priceColour, priceText(row.price)));

        char volumeColour = priceColour;
        if (row.bidPrice > 0.0 || row.askPrice > 0.0) {
            const float toBid = std::fabs(static_cast<float>(row.price - row.bidPrice));
            const float toAsk = std::fabs(static_cast<float>(row.price - row.askPrice));
            volumeColour = toAsk > toBid ? 'g' : toBid > toAsk ? 'r' : 'n';
        }
        cells.push_back(TradeListCell(false, volumeColour, std::to_string(row.volume)));

        // Only the oldest and the newest row need their clock (a day holds thousands of rows).
        int32_t hour = -1, minute = -1;
        const bool edge = k == oldest || k == newest;
        const bool clock = edge && ClockOf(row.timeText, hour, minute);
        const bool opening = k == oldest && clock && hour == 9 && minute < 2;
        const bool closing = k == newest && clock && hour == 13 && minute == 30;
        const std::string* mark = &noMark;
        if (!row.isClosing && !opening && !closing) {
            const int32_t code = ClassifyTradeAmount(row.volume, static_cast<float>(row.price));
            if (code > 0) {
                auto known = markTexts.find(code);
                if (known == markTexts.end())
                    known = markTexts.emplace(code, texts::Of(code)).first;
                mark = &known->second;
            }
        }
        cells.push_back(TradeListCell(false, volumeColour, *mark));
    }
    return cells;
}

int32_t SmallestTradeListFontSize() {
    float x = 1.0f, y = 1.0f;
    if (ShapeDisplay* display = GetCurrentDisplay())
        display->GetTextScale(x, y);
    if (!(y > 0.0f) || y >= 1.0f)
        return kTradeListSmallestFont;
    // A hair under the quotient: 8 at two thirds is 12, not 13.
    return static_cast<int32_t>(std::ceil(static_cast<double>(kTradeListSmallestFont) / y - 1e-3));
}

void FitTradeListColumns(VCListBox& list, int32_t fontSize) {
    const int32_t bar = list.verticalBar ? list.verticalBar->width : 0;
    const int32_t room = std::max(0, list.width - bar);
    // The widest texts of each column: the time, a price of five characters (a tick's decimals keep every
    // price to that: 49.90, 361.5, 1085), a volume of four digits and either size class.
    std::string large, extraLarge;
    GetText(large, kTextLargeTrade);
    GetText(extraLarge, kTextExtraLargeTrade);
    const std::vector<std::string> prices = {"000.0", "00.00"};
    const std::vector<std::string> samples[kTradeListCells] = {{"00:00:00"}, prices,   prices,
                                                               prices,       {"0000"}, {large, extraLarge}};
    const int32_t padding = 2 * std::max(0, list.textPadding);
    int32_t needs[kTradeListCells] = {};
    int32_t total = 0;
    // The bid and ask columns go first when the six do not fit at the smallest font: squeezed, the texts ran
    // into each other and the size class was cut.
    bool withQuotes = true;
    auto shown = [&withQuotes](int32_t i) { return withQuotes || (i != 1 && i != 2); };
    const int32_t smallest = SmallestTradeListFontSize();
    list.font.size = std::max(fontSize, 1);
    for (;;) {
        list.canvas.font = list.font;
        total = 0;
        // Half a digit more between two columns than the padding, which a small window makes a pixel.
        int32_t digit = 0, digitHeight = 0;
        const int32_t gap = list.canvas.TextExtent("0", &digit, &digitHeight) ? padding + digit / 2 : padding;
        for (int32_t i = 0; i < kTradeListCells; ++i) {
            // Without a display to measure with, a column needs nothing and the room is shared evenly.
            needs[i] = 0;
            for (const std::string& sample : samples[i]) {
                int32_t width = 0, height = 0;
                if (shown(i) && list.canvas.TextExtent(sample, &width, &height))
                    needs[i] = std::max(needs[i], width + gap);
            }
            total += needs[i];
        }
        if (total <= room)
            break;
        if (list.font.size > smallest) {
            --list.font.size;
        } else if (withQuotes) {
            withQuotes = false;
            list.font.size = std::max(fontSize, 1);
        } else {
            break;
        }
    }
    list.columnWidths.assign(kTradeListCells, 0);
    if (total <= 0) {
        for (int32_t i = 0; i < kTradeListCells; ++i)
            list.columnWidths[static_cast<size_t>(i)] = room / kTradeListCells;
        return;
    }
    if (total > room) {
        // Too narrow even for the smallest font: every column gives up the same part of its need.
        for (int32_t i = 0; i < kTradeListCells; ++i)
            list.columnWidths[static_cast<size_t>(i)] =
                static_cast<int32_t>(int64_t{needs[i]} * room / total);
        return;
    }
    // The room left over goes to the shown columns after the time, the last taking the rounding.
    const int32_t sharing = withQuotes ? kTradeListCells - 1 : kTradeListCells - 3;
    const int32_t spare = room - total;
    const int32_t share = spare / sharing;
    list.columnWidths[0] = needs[0];
    for (int32_t i = 1; i < kTradeListCells; ++i)
        list.columnWidths[static_cast<size_t>(i)] = shown(i) ? needs[i] + share : 0;
    list.columnWidths.back() += spare - share * sharing;
}

void TradeListFit::operator()(VCListBox& list) {
    if (list_ != &list) {
        list_ = &list;
        fontSize_ = list.font.size;
    }
    FitTradeListColumns(list, fontSize_);
}

void PaintTradeListCell(VisualComponent* sender, const VCEventArgs& args, const VCColor& separator) {
    const auto [list, rect] = kit::DrawnItem(sender, args);
    if (!list)
        return;
    // A column the fit left out (a narrow list's bid and ask) draws nothing, not even a sliver.
    if (rect[2] <= rect[0])
        return;
    const std::string& cell = list->items[static_cast<size_t>(args.key)];
    VCCanvas& canvas = list->canvas;
    int32_t penX = 0;
    int32_t penY = 0;
    canvas.GetPen(&penX, &penY);
    if (args.key % kTradeListCells == 0) {
        canvas.TextOut(cell);  // the time, as it stands
    } else {
        // A flag, a colour letter, then the text; flag 1 (a limit price) fills the cell in the colour.
        const bool filled = !cell.empty() && cell[0] == '1';
        const char letter = cell.size() > 1 ? cell[1] : 'n';
        const VCColor colour = letter == 'r'   ? palette::kRise.Vc()
                               : letter == 'g' ? palette::kFall.Vc()
                                               : palette::kFlat.Vc();
        if (filled) {
            canvas.MoveTo(rect[0], rect[1]);
            canvas.color = colour;
            canvas.FillRect(rect[2] - rect[0], rect[3] - rect[1]);
            canvas.MoveTo(penX, penY);
        }
        canvas.font.textColor = filled ? kWhiteColour : colour;
        if (args.key % kTradeListCells == kTradeListCells - 1) {
            // The size tag is CJK, drawn in the fallback face, whose line is taller above the baseline than
            // the figures' face (the two descents nearly match): drawn from the same top it would sit half a
            // row low. Its line ends where the figures' line ends instead, which sets it on their baseline.
            int32_t w = 0, latinHeight = 0;
            canvas.TextExtent("W", &w, &latinHeight);
            int32_t latinTop = penY;
            if (canvas.font.verticalAlignment == kAlignMiddle ||
                (canvas.font.verticalAlignment == kAlignAuto &&
                 canvas.font.horizontalAlignment == kAlignCenter))
                latinTop -= latinHeight / 2;
            else if (canvas.font.verticalAlignment == kAlignBottom)
                latinTop -= latinHeight;
            canvas.font.verticalAlignment = kAlignBottom;
            canvas.MoveTo(penX, latinTop + latinHeight);
        }
        canvas.TextOut(cell.size() > 2 ? cell.substr(2) : std::string());
    }
    canvas.color = separator;
    canvas.MoveTo(rect[0], rect[3] - 1);
    canvas.LineTo(rect[2], rect[3] - 1);
    canvas.MoveTo(penX, penY);
}
