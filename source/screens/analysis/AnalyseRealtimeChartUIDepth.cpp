// The intraday chart panel's five-price panel (best five bids and asks with volume bars, the buy/sell share
// bar and the totals) and the day's trade list, newest first.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "foundation/StringPreset.h"
#include "foundation/ValueText.h"
#include "globalfunc/ChartAxis.h"
#include "globalfunc/MarketRules.h"
#include "globalfunc/NumberFormat.h"
#include "globalfunc/Rounding.h"
#include "net/LumeriStockRegistry.h"
#include "screens/analysis/AnalyseRealtimeChartUI.h"
#include "screens/lists/ViewPageframeUI.h"
#include "ui/ScrollController.h"

namespace {

constexpr int32_t kTextZeroQuote = 147;  // a bid or ask of 0 in the trade list
constexpr const char* kNoValue = "- -";
// The time text's "hh:mm:ss" starts after "yyyy/mm/dd ".
constexpr size_t kClockOffset = 11;

constexpr VCColor kUpColour(0.882353f, 0.231373f, 0.231373f, 1.0f);
constexpr VCColor kDownColour(0.192157f, 0.662745f, 0.192157f, 1.0f);
constexpr VCColor kWhiteColour(1.0f, 1.0f, 1.0f, 1.0f);
constexpr VCColor kTotalLineColour(0.298039f, 0.298039f, 0.298039f, 1.0f);
constexpr VCColor kCellSeparatorColour(0.5f, 0.5f, 0.5f, 0.25f);
// A depth price this close to a limit price is taken to be at the limit.
constexpr double kLimitTolerance = 0.0001;

// Draws the control moved down by `dy`, clipped to itself, and puts it back.
void DrawMovedDown(VisualComponent* control, int32_t dy) {
    const int32_t oldTop = control->top;
    control->top = oldTop + dy;
    const int32_t clip[4] = {0, 0, control->width, control->height};
    control->canvas.SetClip(clip);
    control->Draw();
    control->canvas.SetClip(nullptr);
    control->top = oldTop;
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

// The volume rounded to whole lots; a non-finite or out-of-range one counts as none.
int32_t RoundedVolume(float volume) {
    const double v = std::floor(static_cast<double>(volume) + 0.5);
    if (!std::isfinite(v) || v <= 0.0)
        return 0;
    return v >= 2147483647.0 ? 2147483647 : static_cast<int32_t>(v);
}

// Colour letter and limit flag of a price against the reference and the limits.
void ClassifyPrice(double value, double ref, double up, double down, char& colour, bool& limit) {
    colour = 'n';
    limit = false;
    if (!(value > 0.0))
        return;
    if (!NearlyEqual(value, ref))
        colour = value - ref > 0.0 ? 'r' : value - ref < 0.0 ? 'g' : 'n';
    limit = NearlyEqual(value, up) || NearlyEqual(value, down);
}

std::string PriceText(double value) {
    std::string format;
    const float single = static_cast<float>(value);
    ChooseTickFormat(format, single);
    std::string text;
    FormatTextArgs(text, format, std::isfinite(single) ? static_cast<double>(single) : 0.0);
    return text;
}

// Hour and minute of a trade row's time text, or false when it does not read as one.
bool ClockOf(const std::string& timeText, int32_t& hour, int32_t& minute) {
    std::tm when{};
    ParseDateTime(timeText, when);
    if (timeText.size() < kClockOffset + 5)
        return false;
    hour = when.tm_hour;
    minute = when.tm_min;
    return true;
}

}  // namespace

std::string AnalyseRealtimeChartUI::TradeCell(bool limit, char colour, const std::string& text) {
    std::string cell;
    cell.reserve(2 + text.size());
    cell += limit ? '1' : '0';
    cell += colour;
    cell += text;
    return CutText(std::move(cell), kCellBytes - 1);
}

void AnalyseRealtimeChartUI::RebuildTradeList() {
    if (!detailListBox)
        return;
    const double ref = owner ? owner->GetReferencePrice() : 0.0;
    const double up = owner ? owner->GetLimitUpPrice() : 0.0;
    const double down = owner ? owner->GetLimitDownPrice() : 0.0;
    if (owner)
        owner->CollectTodayTicks();
    detailListBox->SetItems({});
    const std::string symbol = Symbol();
    if (symbol.empty())
        return;
    LumeriStockRegistry& registry = LumeriStockRegistry::Instance();
    if (!registry.GetOrCreate(symbol))
        return;
    std::vector<MatchRow> rows;
    registry.CopyRows(symbol, rows);
    if (rows.empty())
        return;

    // The opening mark is withheld from the oldest row when it traded at 09:00 or 09:01, and the closing
    // one from the newest at 13:30: those are the auctions, not single large orders.
    const size_t oldest = 0;
    const size_t newest = rows.size() - 1;
    std::string zeroText;
    GetText(zeroText, kTextZeroQuote);
    std::vector<std::string> cells;
    cells.reserve(rows.size() * kTradeCells);
    for (size_t k = rows.size(); k-- > 0;) {
        const MatchRow& row = rows[k];
        if (row.timeText.empty())
            continue;
        cells.push_back(CutText(row.timeText.size() > kClockOffset ? row.timeText.substr(kClockOffset) : "",
                                kCellBytes - 1));
        for (double quote : {row.bidPrice, row.askPrice}) {
            char colour = 'n';
            bool limit = false;
            ClassifyPrice(quote, ref, up, down, colour, limit);
            const std::string text = quote > 0.0 ? PriceText(quote) : quote < 0.0 ? kNoValue : zeroText;
            cells.push_back(TradeCell(limit, colour, text));
        }
        char priceColour = 'n';
        bool priceLimit = false;
        ClassifyPrice(row.price, ref, up, down, priceColour, priceLimit);
        cells.push_back(TradeCell(priceLimit, priceColour, PriceText(row.price)));

        char volumeColour = priceColour;
        if (row.bidPrice > 0.0 || row.askPrice > 0.0) {
            const float toBid = std::fabs(static_cast<float>(row.price - row.bidPrice));
            const float toAsk = std::fabs(static_cast<float>(row.price - row.askPrice));
            volumeColour = toAsk > toBid ? 'g' : toBid > toAsk ? 'r' : 'n';
        }
        cells.push_back(TradeCell(false, volumeColour, std::to_string(row.volume)));

        std::string mark;
        int32_t hour = -1, minute = -1;
        const bool clock = ClockOf(row.timeText, hour, minute);
        const bool opening = k == oldest && clock && hour == 9 && minute < 2;
        const bool closing = k == newest && clock && hour == 13 && minute == 30;
        if (!row.isClosing && !opening && !closing) {
            const int32_t code = ClassifyTradeAmount(row.volume, static_cast<float>(row.price));
            if (code > 0)
                GetText(mark, code);
        }
        cells.push_back(TradeCell(false, volumeColour, mark));
    }
    detailListBox->SetItems(cells);
    if (detailListBox->verticalBar)
        GetScrollCtrl()->SetTarget(detailListBox->verticalBar, false);
}

void AnalyseRealtimeChartUI::OnFivePricePaint(VisualComponent* sender, const VCEventArgs&) {
    if (sender != fivePricePanel || !controlsComplete)
        return;
    if (bidLevels.empty() && askLevels.empty()) {
        if (noDataLabels[1])
            DrawMovedDown(noDataLabels[1], 0);
        return;
    }
    const double ref = refPrice;
    const double up = owner ? owner->GetLimitUpPrice() : 0.0;
    const double down = owner ? owner->GetLimitDownPrice() : 0.0;
    VCCanvas& canvas = fivePricePanel->canvas;
    const int32_t paneLeft = fivePricePanel->left;
    const int32_t paneTop = fivePricePanel->top;

    // Share bar: the buy (red) part on the right, the sell (green) part on the left.
    float share = owner ? owner->GetSellShare() / 100.0f : 0.5f;
    share = std::isfinite(share) ? std::clamp(share, 0.0f, 1.0f) : 0.5f;
    const int32_t barWidth = greenPanel->width;
    const int32_t redWidth = static_cast<int32_t>(static_cast<float>(barWidth) * (1.0f - share));
    const int32_t oldRedLeft = redPanel->left, oldRedWidth = redPanel->width;
    greenPanel->width = barWidth - redWidth;
    if (greenPanel->width > 0)
        DrawMovedDown(greenPanel, 0);
    redPanel->left = greenPanel->left + greenPanel->width;
    redPanel->width = redWidth;
    if (redWidth > 0)
        DrawMovedDown(redPanel, 0);
    redPanel->left = oldRedLeft;
    redPanel->width = oldRedWidth;
    greenPanel->width = barWidth;

    char rate[32];
    std::snprintf(rate, sizeof rate, "%.01f%%", static_cast<double>((1.0f - share) * 100.0f));
    DrawText(buyRateLabel, rate, 0);
    std::snprintf(rate, sizeof rate, "%.01f%%", static_cast<double>(share * 100.0f));
    DrawText(sellRateLabel, rate, 0);

    // Column titles, boxed per side.
    canvas.color = kUpColour;
    canvas.MoveTo(buyVTitleLabel->left - paneLeft, buyVTitleLabel->top - paneTop);
    canvas.DrawRect(buyTitleLabel->left + buyTitleLabel->width - buyVTitleLabel->left, buyVTitleLabel->height);
    DrawMovedDown(buyVTitleLabel, 0);
    DrawMovedDown(sellVTitleLabel, 0);
    canvas.color = kDownColour;
    canvas.MoveTo(sellTitleLabel->left - paneLeft, sellTitleLabel->top - paneTop);
    canvas.DrawRect(sellVTitleLabel->left + sellVTitleLabel->width - sellTitleLabel->left, sellVTitleLabel->height);
    DrawMovedDown(buyTitleLabel, 0);
    DrawMovedDown(sellTitleLabel, 0);

    const int32_t rowHeight = buyVLabel->height;
    const VCColor buyTemplateColour = buyLabel->font.textColor;
    const VCColor sellTemplateColour = sellLabel->font.textColor;
    auto drawSide = [&](const std::vector<DepthLevel>& levels, VisualComponent* bar, VCLabel* volumeLabel,
                        VCLabel* priceLabel, bool growsLeft, const VCColor& templateColour) {
        for (size_t i = 0; i < levels.size(); ++i) {
            const int32_t dy = static_cast<int32_t>(i) * rowHeight;
            const int32_t volume = RoundedVolume(levels[i].volume);
            if (levelVolumeMax > 0) {
                const int32_t fullWidth = bar->width;
                const int32_t oldLeft = bar->left;
                const int32_t width =
                    static_cast<int32_t>(std::min<int64_t>(fullWidth, int64_t{fullWidth} * volume / levelVolumeMax));
                if (width > 0) {
                    bar->width = width;
                    if (growsLeft)
                        bar->left = oldLeft + fullWidth - width;
                    DrawMovedDown(bar, dy);
                    bar->width = fullWidth;
                    bar->left = oldLeft;
                }
            }
            DrawText(volumeLabel, volume > 0 ? Thousands(volume) : kNoValue, volumeLabel->height * static_cast<int32_t>(i));

            const double price = levels[i].price;
            const int32_t priceDy = priceLabel->height * static_cast<int32_t>(i);
            if (!(price > 0.0) || !std::isfinite(price)) {
                priceLabel->font.textColor = kWhiteColour;
                DrawText(priceLabel, kNoValue, priceDy);
                priceLabel->font.textColor = templateColour;
                continue;
            }
            const bool above = price > ref, below = price < ref;
            const bool atLimit = (above && std::fabs(price - up) < kLimitTolerance) ||
                                 (below && std::fabs(price - down) < kLimitTolerance);
            if (atLimit) {
                canvas.color = above ? kUpColour : kDownColour;
                canvas.MoveTo(priceLabel->left - paneLeft, priceLabel->top + priceDy - paneTop);
                canvas.FillRect(priceLabel->width, priceLabel->height);
            }
            priceLabel->font.textColor = atLimit || (!above && !below) ? kWhiteColour
                                         : above                        ? kUpColour
                                                                        : kDownColour;
            char text[32];
            std::snprintf(text, sizeof text, "%.02f", price);
            DrawText(priceLabel, text, priceDy);
            priceLabel->font.textColor = templateColour;
        }
    };
    drawSide(bidLevels, buyPanel, buyVLabel, buyLabel, true, buyTemplateColour);
    drawSide(askLevels, sellPanel, sellVLabel, sellLabel, false, sellTemplateColour);

    // Totals under the bid rows.
    const int32_t n = static_cast<int32_t>(bidLevels.size());
    const int32_t totalsDy = n * sellVLabel->height;
    // Through the pane's canvas like the rest of the panel, so it lands in the same clip and draw order.
    canvas.color = kTotalLineColour;
    canvas.MoveTo(0, sellVLabel->top + totalsDy - paneTop);
    canvas.LineTo(fivePricePanel->width, sellVLabel->top + totalsDy - paneTop);
    DrawText(sellVLabel, Thousands(askVolumeTotal), totalsDy);
    DrawText(buyVLabel, Thousands(bidVolumeTotal), totalsDy);
}

void AnalyseRealtimeChartUI::OnDetailItemPaint(VisualComponent* sender, const VCEventArgs& args) {
    auto* list = dynamic_cast<VCListBox*>(sender);
    const auto* rect = static_cast<const int32_t*>(args.data);
    if (!list || !rect || args.key < 0 || static_cast<size_t>(args.key) >= list->items.size())
        return;
    const std::string& cell = list->items[static_cast<size_t>(args.key)];
    VCCanvas& canvas = list->canvas;
    int32_t penX = 0;
    int32_t penY = 0;
    canvas.GetPen(&penX, &penY);
    if (args.key % kTradeCells == 0) {
        canvas.TextOut(cell);  // the time, as it stands
    } else {
        // A style flag, a colour letter, then the text; flag 1 (a limit price) fills the cell in the colour.
        const bool filled = !cell.empty() && cell[0] == '1';
        const char letter = cell.size() > 1 ? cell[1] : 'n';
        const VCColor& colour = letter == 'r' ? kUpColour : letter == 'g' ? kDownColour : kWhiteColour;
        if (filled) {
            canvas.MoveTo(rect[0], rect[1]);
            canvas.color = colour;
            canvas.FillRect(rect[2] - rect[0], rect[3] - rect[1]);
            canvas.MoveTo(penX, penY);
        }
        canvas.font.textColor = filled ? kWhiteColour : colour;
        canvas.TextOut(cell.size() > 2 ? cell.substr(2) : std::string());
    }
    canvas.color = kCellSeparatorColour;
    canvas.MoveTo(rect[0], rect[3] - 1);
    canvas.LineTo(rect[2], rect[3] - 1);
    canvas.MoveTo(penX, penY);
}
