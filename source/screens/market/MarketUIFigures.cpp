// The overview's smaller panels: the market's institutional and margin figures, the stock futures ranked by
// volume with their live price, and the five largest index contributions each way of the chosen market.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "datacenter/GameCenter.h"
#include "foundation/FuturePreset.h"
#include "foundation/StringPreset.h"
#include "globalfunc/NumberFormat.h"
#include "net/SubscribedFuture.h"
#include "screens/market/MarketUI.h"
#include "screens/stock/ListCell.h"
#include "ui/MarketPalette.h"
#include "ui/PageHost.h"
#include "ui/TextIds.h"

namespace {

constexpr int32_t kTextFuturesTopic = 3111;  // the futures feed's topic prefix
// The category totals: foreign investors, investment trusts, dealers.
constexpr const char* kCategoryKeys[3] = {"Y9999", "X9999", "Z9999"};
// LargeAmount multiplies by this before formatting, so a figure of 12.5 in the record is formatted
// as 12500000.
constexpr double kCategoryUnit = 1000000.0;
// The financing figure is divided by this, so 250000 is shown as 2.50.
constexpr double kFinancingUnit = 100000.0;
// Only this many leading characters of a ranked symbol form the name under which its FuturePreset
// is looked up.
constexpr size_t kFuturesPrefix = 3;
// The list box holds one flat run of items, this many to a row. FillFuturesList must push exactly
// this many for each row, because the drawing code recovers the column from the index alone.
constexpr int32_t kFuturesColumns = 4;

const float kFiguresSeparator[4] = {0.3f, 0.3f, 0.3f, 1.0f};

// The magnitude with a minus sign before a net sale, so the sign reads without its colour too.
void SetSignedCaption(VCLabel* label, const std::string& magnitude, double value) {
    // Labels are passed in without a test by FillInstitutionalFigures, so a missing one has to be
    // accepted here.
    if (!label)
        return;
    // The magnitude must arrive without a sign of its own, or a net sale would show two minus
    // signs.
    label->caption = (value < 0.0 ? "-" : "") + magnitude;
    // Zero counts with the falls here, as the figures always showed it.
    label->font.textColor = (value > 0.0 ? palette::kRise : palette::kFall).Vc();
}

// The sign is dropped here because SetSignedCaption adds it. A figure that is not finite is
// formatted as zero.
std::string LargeAmount(double value) {
    std::string text;
    return FormatLargeNumber(text, 2, false, std::isfinite(value) ? std::fabs(value) * kCategoryUnit : 0.0);
}

}  // namespace

void MarketUI::BindFiguresPanels() {
    using Self = MarketUI;
    financingLabel_ = kit::Bind<VCLabel>(this, "FinancingLabel");
    marginLabel_ = kit::Bind<VCLabel>(this, "MarginLabel");
    corporateLabel_ = kit::Bind<VCLabel>(this, "CorporateLabel");
    foreignLabel_ = kit::Bind<VCLabel>(this, "ForeignLabel");
    trustLabel_ = kit::Bind<VCLabel>(this, "TrustLabel");
    selfLabel_ = kit::Bind<VCLabel>(this, "SelfLabel");
    sumLabel_ = kit::Bind<VCLabel>(this, "SumLabel");
    updateLabel_ = kit::Bind<VCLabel>(this, "UpdateLabel");
    futureListBox_ = kit::Bind<VCListBox>(this, "FutureListBox", &Self::OnFutureItemDraw, kHandlerItemDraw);
    // Painting and clicking are bound to the same panel. Both handlers ask ChosenContributions for
    // the lists, so a click is resolved against the market being drawn.
    itemListPanel_ = kit::Bind(this, "ItemListPanel", &Self::OnContributionPaint, kHandlerPaint);
    kit::BindHandler(itemListPanel_, this, &Self::OnContributionMouseDown, kHandlerMouseDown);
    // This panel and the three labels below are hidden templates: OnContributionPaint draws them
    // again for each row with a shifted position. The line's distance from the panel's top also
    // sets the row pitch.
    linePanel_ = kit::Hidden(kit::Bind(this, "LinePanel"));
    rankLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "RankLabel"));
    nameLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "NameLabel"));
    pointLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "PointLabel"));
    contribButton_[0] = kit::Bind<VCButton>(this, "ContribButton0", &Self::OnContribButton);
    contribButton_[1] = kit::Bind<VCButton>(this, "ContribButton1", &Self::OnContribButton);
    // The buttons' down marks hold the chosen market: a plain button drops its mark when focus leaves it (the
    // contribution pop-up's own buttons take it), which left the lists without a market.
    for (VCButton* button : contribButton_)
        if (button)
            button->selectable = true;
    // A market has to be chosen before the first paint, or neither list is drawn. A mark already
    // on the second button is kept; otherwise the first button gets it.
    if (contribButton_[0] && contribButton_[1] && !contribButton_[1]->down)
        contribButton_[0]->down = true;
}

// ---- Market figures ----

RefPtr<datacenter::CorporateData> MarketUI::MarketDailyRecord() {
    GameCenter* center = GameCenter::Instance();
    if (!center)
        return {};
    // The first record of corporateList2 is preferred, and the one-symbol list is only read when
    // that one is absent.
    if (RefPtr<datacenter::CorporateData> record = center->corporateList2.At(0))
        return record;
    // The market code of text 3002 is filed with the one-symbol figures, under its name.
    std::string symbol;
    GetText(symbol, texts::kTaiexSymbol);
    // The lock is held from the name check through the read of record 0, so that the name tested
    // and the record returned belong together.
    GuardedListLock lock(center->corporateList1);
    // An empty symbol is refused first, since it would otherwise equal the name of a list that has
    // none.
    if (symbol.empty() || center->corporateList1.name != symbol)
        return {};
    return center->corporateList1.At(0);
}

// Fills the panel from two independent sources: the daily record gives the net, margin and
// financing figures and the date, the category records give the three investor groups and their
// sum. If the daily record is absent its labels keep their captions, and the second half still
// runs.
void MarketUI::FillInstitutionalFigures() {
    char text[64];
    if (RefPtr<datacenter::CorporateData> record = MarketDailyRecord()) {
        const int32_t net = record->figure23;  // column 26
        // The value is widened before its magnitude is taken, because -2147483648 has no positive
        // counterpart in 32 bits.
        SetSignedCaption(corporateLabel_, std::to_string(std::llabs(static_cast<long long>(net))), net);
        if (marginLabel_)
            marginLabel_->caption =
                record->figure29 > 0 ? std::to_string(record->figure29) : "-";  // column 32
        const double financing = record->figure30;                              // column 33
        if (financingLabel_) {
            // Zero, negative and non-finite figures all show as a dash, as with the margin figure
            // above.
            if (std::isfinite(financing) && financing > 0.0) {
                std::snprintf(text, sizeof text, "%.02f", financing / kFinancingUnit);
                financingLabel_->caption = text;
            } else {
                financingLabel_->caption = "-";
            }
        }
        if (updateLabel_) {
            const std::string& date = record->date;
            // The first four characters of the date are cut, so an eight-character date keeps its
            // last four; a date of four or fewer leaves just the hint. The suffix is taken from
            // the hint and not from the old caption, so repeated fills do not pile it up.
            updateLabel_->caption = (date.size() > 4 ? date.substr(4) : std::string()) + updateLabel_->hint;
        }
    }
    GameCenter* center = GameCenter::Instance();
    if (!center)
        return;
    // The order must match kCategoryKeys, since one index picks both the key and the label.
    VCLabel* const labels[3] = {foreignLabel_, trustLabel_, selfLabel_};
    double sum = 0.0;
    for (int32_t i = 0; i < 3; ++i) {
        RefPtr<datacenter::MarketCorporateData> record = center->marketCorporateList.Find(kCategoryKeys[i]);
        // A category without a record keeps its label's earlier caption and adds nothing to the
        // sum.
        if (!record)
            continue;
        const double value = std::isfinite(record->figure3) ? record->figure3 : 0.0;  // column 5
        SetSignedCaption(labels[i], LargeAmount(value), value);
        // The signed value is summed, not the magnitude: 3, -5 and 1 give -1, which is then shown
        // as the formatted 1000000 behind a minus sign.
        sum += value;
    }
    // This is written even when no category was found; the sum is then zero.
    SetSignedCaption(sumLabel_, LargeAmount(sum), sum);
}

// ---- Stock futures ----

void MarketUI::BuildFuturesRows() {
    // The rows are dropped before the centre is tested, so without a centre they stay empty and
    // the list box is not refilled.
    futuresRows_.clear();
    GameCenter* center = GameCenter::Instance();
    if (!center)
        return;
    std::string prefix;
    GetText(prefix, kTextFuturesTopic);
    for (const std::string& entry : center->stockFuturesVolumeRanking) {
        const size_t comma = entry.find(',');
        if (comma == std::string::npos)
            continue;  // no symbol to find a future by
        // An entry is the stock's id, a comma and the future's symbol: "1234,ABCD5" gives the
        // stock "1234" and the symbol "ABCD5", and the preset is looked up as "ABC". A shorter
        // symbol is used whole.
        const std::string stock = entry.substr(0, comma);
        const std::string symbol = entry.substr(comma + 1);
        const auto* preset = dynamic_cast<const FuturePreset*>(
            FuturePreset::Table().FindByName(symbol.substr(0, kFuturesPrefix)));
        // The cast gives null both when nothing was found and when the entry found is of another
        // preset type; either way the future gets no row.
        if (!preset)
            continue;
        if (preset->Name.empty())
            std::fprintf(stderr, "stock id %s\n", stock.c_str());
        FuturesRow row;
        row.name = preset->Name;
        row.stockId = stock;
        row.stockName = preset->StockName;
        row.code = preset->Code;
        // UpdateFuturesRowQuote finds the live record by this string, so it has to be the full
        // topic, prefix included.
        row.futuresSymbol = prefix + preset->Code;
        futuresRows_.push_back(std::move(row));
    }
    // The rows are listed at once in the ranking's order. No quote is read here; that is left to
    // UpdateFuturesRowQuote.
    FillFuturesList();
}

// Copies the live figures of one future into its row. The result is true only when a usable
// reference price was there to work out the change; on false the row's quoted mark is left as it
// was.
bool MarketUI::UpdateFuturesRowQuote(FuturesRow& row) {
    RefPtr<SubscribedFuture> record = FindFutureTopic(row.futuresSymbol);
    if (!record)
        return false;
    double a = 0.0, b = 0.0, reference = 0.0;
    record->GetBullBearRef(a, b, reference);
    double price = 0.0, part3 = 0.0, bid = 0.0, ask = 0.0;
    int32_t volume = 0, part2 = 0;
    std::string time;
    // The qualified name calls the SubscribedStock version directly, even if the future's class
    // overrides it.
    record->SubscribedStock::GetLastMatch(price, volume, part2, part3, time, bid, ask);
    // Price and volume are stored before the reference is checked, so a row without a reference
    // can still be ranked by its volume.
    row.lastPrice = std::isfinite(price) ? price : 0.0;
    row.volume = volume;
    // The reference is the divisor of the percentage below, so zero, negative and non-finite
    // values end the update here.
    if (!std::isfinite(reference) || reference <= 0.0)
        return false;
    row.quoted = true;
    row.referencePrice = reference;
    row.change = static_cast<float>(row.lastPrice - reference);
    // With a last price of 51.5 and a reference of 50, the change is 1.5 and the percentage 3.
    row.changePercent = static_cast<float>((row.lastPrice - reference) * 100.0 / reference);
    return true;
}

void MarketUI::SortFuturesRows() {
    // The sort is stable, so futures with equal volume keep their places instead of swapping
    // between updates. Only the rows are reordered; the list box shows it after FillFuturesList
    // has run.
    std::stable_sort(futuresRows_.begin(), futuresRows_.end(),
                     [](const FuturesRow& a, const FuturesRow& b) { return a.volume > b.volume; });
}

void MarketUI::FillFuturesList() {
    if (!futureListBox_)
        return;
    std::vector<std::string> items;
    items.reserve(futuresRows_.size() * kFuturesColumns);
    const std::string loading = texts::Of(texts::kLoading);
    std::string text, number;
    for (const FuturesRow& row : futuresRows_) {
        items.push_back(row.name);
        if (!row.quoted) {
            // Not quoted yet: blank figures and the loading text, where zeros would pass for the price.
            items.insert(items.end(), {std::string(), std::string(), loading});
            continue;
        }
        items.push_back(GetText(text, texts::kInteger, row.volume));
        items.push_back(GetText(text, texts::kOneDecimal, row.lastPrice));
        // A second buffer is used because formatting the percentage into the first would overwrite
        // the change already there. The change must come first: ChangeTextColour looks for a minus
        // at the start of this text.
        text = GetText(number, texts::kOneDecimal, row.change);
        text += "(";
        text += GetText(number, texts::kOneDecimal, row.changePercent);
        text += "%)";
        items.push_back(text);
    }
    futureListBox_->SetItems(items);
    ReadFutureListColumns();
}

// Takes the colour from the text as shown, not from the number behind it. A leading minus means a
// fall, and otherwise a digit from 1 to 9 anywhere means a rise. So "0.0(0.0%)" is flat, while
// "0.0(0.4%)" counts as a rise.
const float* MarketUI::ChangeTextColour(const std::string& text) {
    if (!text.empty() && text[0] == '-')
        return palette::kFall.rgba;
    const bool anyDigit = std::any_of(text.begin(), text.end(), [](char c) { return c >= '1' && c <= '9'; });
    return anyDigit ? palette::kRise.rgba : palette::kFlat.rgba;
}

void MarketUI::OnFutureItemDraw(VisualComponent* sender, const VCEventArgs& args) {
    const auto [list, rect] = kit::DrawnItem(sender, args);
    if (!list || !InPageArea(list))
        return;
    const int32_t index = args.key;
    const std::string& item = list->items[static_cast<size_t>(index)];
    // With four columns, item 6 is column 2 of the second row.
    const int32_t column = index % kFuturesColumns;
    VCCanvas& canvas = list->canvas;
    if (column == 0) {
        canvas.font = list->font;
        int32_t w = 0, h = 0;
        canvas.TextExtent(item, &w, &h);
        // The name's top edge centres it in the row; the font's own alignment says where TextOut anchors it.
        int32_t y = rect[1] + (rect[3] - rect[1] - h) / 2;
        // In a row from 10 to 40 with text 20 high, the top edge is 15; a middle-aligned font is
        // then anchored at 25 and a bottom-aligned one at 35.
        if (canvas.font.verticalAlignment == kAlignMiddle)
            y += h / 2;
        else if (canvas.font.verticalAlignment == kAlignBottom)
            y += h;
        canvas.MoveTo(rect[0], y);
        canvas.TextOut(item);
    } else if (column == 1) {
        // The volume is drawn with whatever font and position the canvas already holds; nothing is
        // set for it here.
        canvas.TextOut(item);
    } else if (column == 3 && item == texts::Of(texts::kLoading)) {
        DrawLoadingCell(*list, rect);
    } else {
        // The price in column 2 borrows the colour of the change, which is the next item; column 3
        // uses its own text. If that item is missing, the empty string gives the flat colour.
        const size_t changeIndex = static_cast<size_t>(column == 2 ? index + 1 : index);
        const std::string change =
            changeIndex < list->items.size() ? list->items[changeIndex] : std::string();
        const float* colour = ChangeTextColour(change);
        canvas.font = list->font;
        canvas.font.textColor = VCColor::FromRgba(colour);
        canvas.TextOut(item);
    }
    canvas.color = VCColor::FromRgba(kFiguresSeparator);
    // The line runs along the top edge of this one cell, so the four cells of a row together make
    // the full separator.
    canvas.MoveTo(rect[0], rect[1]);
    canvas.LineTo(rect[2], rect[1]);
}

void MarketUI::DrawLoadingCell(VCListBox& list, const int32_t rect[4]) {
    VCLabel* label = weightScoreLabel_;  // a hidden template; every field it draws with is put back
    // A row cut by the list's bottom edge is left blank: the label is not clipped to the list.
    if (!label || rect[3] > list.height)
        return;
    // These fields are saved because the label is shared. Any further field changed below needs
    // saving and restoring as well.
    const std::string caption = label->caption;
    const VCFontStyle font = label->font;
    const int32_t width = label->width, height = label->height;
    label->caption = texts::Of(texts::kLoading);
    label->font = list.font;
    label->font.horizontalAlignment = kAlignRight;
    label->font.verticalAlignment = kAlignMiddle;
    // The padding is taken off the right so that the right-aligned text keeps clear of the cell's
    // edge. A cell narrower than the padding gives a width of zero, not a negative one.
    label->width = std::max(0, rect[2] - rect[0] - list.textPadding);
    label->height = std::max(0, rect[3] - rect[1]);
    label->Update();
    // The cell's rectangle is relative to the list, so the list's own position is added to place
    // the label.
    kit::DrawPlaced(label, list.left + rect[0], list.top + rect[1]);
    label->caption = caption;
    label->font = font;
    label->width = width;
    label->height = height;
    label->Update();
}

// ---- Contribution lists ----

void MarketUI::OnContribButton(VisualComponent* sender, const VCEventArgs&) {
    // The two buttons act as a pair: the sender is marked down and the other is released, so
    // clicking the chosen one again keeps it chosen.
    for (VCButton* button : contribButton_)
        if (button)
            button->down = button == sender;
}

void MarketUI::ChosenContributions(const std::vector<ContributionItem>*& up,
                                   const std::vector<ContributionItem>*& down) const {
    // The two pointers are set together or both stay null, which is why callers test only the
    // first. They point at the member lists themselves, so they must not be kept once those lists
    // may be refilled.
    up = down = nullptr;
    if (contribButton_[0] && contribButton_[0]->down) {
        up = &tseUpList_;
        down = &tseDownList_;
    } else if (contribButton_[1] && contribButton_[1]->down) {
        up = &otcUpList_;
        down = &otcDownList_;
    }
}

void MarketUI::OnContributionPaint(VisualComponent* sender, const VCEventArgs&) {
    VisualComponent* panel = sender;
    const std::vector<ContributionItem>* lists[2] = {nullptr, nullptr};
    ChosenContributions(lists[0], lists[1]);
    if (!InPageArea(panel) || !lists[0] || !linePanel_ || !rankLabel_ || !nameLabel_ || !pointLabel_)
        return;
    // With the panel's top at 100 and the template line at 130, rows are 30 apart and row 2 is
    // drawn 60 below the templates.
    const int32_t pitch = linePanel_->top - panel->top;
    for (int32_t side = 0; side < 2; ++side) {
        const std::vector<ContributionItem>& list = *lists[side];
        // The rises keep the templates' own position; the falls are shifted right by half the
        // panel.
        const int32_t dx = side == 1 ? panel->width / 2 : 0;
        for (int32_t k = 0; k < kContributionRows && static_cast<size_t>(k) < list.size(); ++k) {
            const ContributionItem& item = list[static_cast<size_t>(k)];
            pointLabel_->font.textColor = palette::SignColour(item.point).Vc();
            const int32_t dy = k * pitch;
            rankLabel_->caption = std::to_string(k + 1);
            nameLabel_->caption = item.name + " " + item.symbol;
            pointLabel_->caption = item.pointText;
            kit::DrawPlaced(rankLabel_, rankLabel_->left + dx, rankLabel_->top + dy);
            kit::DrawPlaced(nameLabel_, nameLabel_->left + dx, nameLabel_->top + dy);
            kit::DrawPlaced(pointLabel_, pointLabel_->left + dx, pointLabel_->top + dy);
            // The line takes no sideways shift: both sides draw it at the same place, so the
            // longer of the two lists decides how many lines appear.
            kit::DrawPlaced(linePanel_, linePanel_->left, linePanel_->top + dy);
        }
    }
}

const ContributionItem* MarketUI::ContributionAt(int32_t x, int32_t y) const {
    const std::vector<ContributionItem>* lists[2] = {nullptr, nullptr};
    ChosenContributions(lists[0], lists[1]);
    if (!itemListPanel_ || !lists[0])
        return nullptr;
    // Clicks divide the panel's height evenly among the rows, while painting takes its pitch from
    // the template line. The layout has to keep the two equal for a click to meet the row under
    // it.
    const int32_t rowHeight = itemListPanel_->height / kContributionRows;
    const int32_t half = itemListPanel_->width / 2;
    int32_t side = -1;
    // Both tests include the middle, and the left one goes first: in a panel 200 wide, x 100 is
    // left and 101 is right.
    if (0 <= x && x <= half)
        side = 0;
    else if (half <= x && x <= itemListPanel_->width)
        side = 1;
    if (side < 0)
        return nullptr;
    for (int32_t k = 0; k < kContributionRows; ++k) {
        // Both edges are included, so a click on a shared edge goes to the upper row: with rows 30
        // high, y 30 is row 0. A row beyond the list's end gives null.
        if (k * rowHeight <= y && y <= (k + 1) * rowHeight)
            return static_cast<size_t>(k) < lists[side]->size() ? &(*lists[side])[static_cast<size_t>(k)]
                                                                : nullptr;
    }
    return nullptr;
}

void MarketUI::OnContributionMouseDown(VisualComponent*, const VCEventArgs& args) {
    const ContributionItem* item = ContributionAt(args.x, args.y);
    if (!item)
        return;
    // The item lies inside a member list, so its symbol is copied in case the page change refills
    // that list.
    const std::string symbol = item->symbol;
    if (PageHost* host = GetHost())
        host->ShowStockInPageframe(symbol);
}
