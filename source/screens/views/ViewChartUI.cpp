// The stock chart tile's frame: binding, resizing to its grid cell, the per-frame subscription, the kept minute
// bars, messages, the series from the stock's minute bars, its range and the name line.
#include "screens/views/ViewChartUI.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "controls/VCLabel.h"
#include "controls/VCPanel.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "foundation/DataNode.h"
#include "foundation/FiniteOrZero.h"
#include "foundation/StringPreset.h"
#include "foundation/TextEncoding.h"
#include "globalfunc/MarketRules.h"
#include "graphics/ShapeDisplay.h"
#include "net/LumeriKBars.h"
#include "net/LumeriStockRegistry.h"
#include "net/LumeriStockStomp.h"
#include "screens/stock/FeedSlots.h"
#include "screens/stock/StockInfo.h"
#include "screens/stock/TradingHours.h"
#include "ui/MarketPalette.h"
#include "ui/TextIds.h"
#include "ui/UIMessage.h"

namespace {

constexpr int32_t kDesignTileWidth = 1024;
constexpr int32_t kDesignTileHeight = 600;
constexpr int32_t kHtmlViewerType = 17;
constexpr size_t kNameLineLimit = 255;
// Used when the layout's hint is not the six-argument format the name line passes.
constexpr const char* kDefaultNameFormat =
    "<font size=\"%dpt\">%s&nbsp;&nbsp;<font color=\"%s\">%s</font>&nbsp;&nbsp;<font color=\"%s\">%s</font>"
    "&nbsp;&nbsp;";

const DataNode* ChildOf(const DataNode& node, std::string_view name) {
    for (const DataNode& child : node.children)
        if (child.name == name)
            return &child;
    return nullptr;
}

}  // namespace

bool ViewChartUI::ReadDigits(std::string_view text, size_t offset, size_t width, int32_t& value) {
    if (offset + width > text.size())
        return false;
    value = 0;
    for (size_t i = offset; i < offset + width; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

ViewChartUI::ViewChartUI() = default;

ViewChartUI::~ViewChartUI() = default;

void ViewChartUI::SetStock(StockInfo* item) {
    stockItem_ = item;
    subscriptionId_.clear();
    reloadPending_ = false;
    seriesReady_ = false;
    KeepMinuteBars();
}

void ViewChartUI::KeepMinuteBars() {
    // A new stock starts its schedule again, in place of the set before.
    keeps_.ReleaseAll();
    minuteBarsSet_ = KeepId::kNone;
    if (!stockItem_)
        return;
    const std::string stockNo = stockItem_->stockNo;
    KeptData bars;
    bars.name = std::string(GetClassName()) + " minute bars of " + stockNo;
    bars.message = GameCenter::kMsgMinuteKLine;
    bars.send = [stockNo](GameCenter& center, const std::string& tag) {
        return center.RequestMinuteKLine(stockNo, false, tag);
    };
    bars.firstDelay = kSoon;
    bars.period = kRefreshSeconds;
    // The bars reach the tile through the quote registry (message kMsgMk): the set has nothing to build.
    bars.due = [this] {
        const bool inSession = kit::TradingDayBetween(9, 0, 13, 31);
        return IsVisible() && !IsClosing() && !subscriptionId_.empty() && (!seriesReady_ || inSession);
    };
    minuteBarsSet_ = keeps_.Keep(std::move(bars));
}

// ---------------------------------------------------------------------------------------------------------
// Binding and resizing

bool ViewChartUI::Open(bool activate) {
    return kit::OpenWhenComplete(*this, activate);
}

void ViewChartUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    bgPanel_ = kit::Bind<VCPanel>(this, "BgPanel");
    chartPanel_ = kit::Bind<VCPanel>(this, "ChartPanel", &ViewChartUI::HandleChartPaint, kHandlerPaint);
    dateLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "DateLabel"));
    nameViewer_ = kit::Bind<VCHTMLViewer>(this, "NameViewer", &ViewChartUI::OnNameLink, kHandlerLink);
    kit::AnchorTo(this, bindings);
    // The painter and the resize use all four unchecked: a layout without one fails the open.
    RequireControls({{"BgPanel", bgPanel_},
                     {"ChartPanel", chartPanel_},
                     {"DateLabel", dateLabel_},
                     {"NameViewer", nameViewer_}});
    // The name viewer's design font size, read once from the layout: the resize scales from it.
    designFontSize_ = 0;
    const DataNode& tree = GetLayoutTree();
    const DataNode* objects = ChildOf(tree, "Objects");
    if (!objects && !tree.children.empty())
        objects = &tree.children.front();
    if (objects) {
        // The last HTML viewer node of that name with a font wins.
        for (const DataNode& object : objects->children) {
            const DataNode* name = ChildOf(object, "Name");
            const DataNode* type = ChildOf(object, "Type");
            const DataNode* property = ChildOf(object, "Property");
            if (!name || !type || !property || name->value != "NameViewer" ||
                std::atoi(type->value.c_str()) != kHtmlViewerType)
                continue;
            if (const DataNode* font = ChildOf(*property, "Font"))
                if (const DataNode* size = ChildOf(*font, "Size"))
                    designFontSize_ = std::atoi(size->value.c_str());
        }
    }
}

float ViewChartUI::FontScale(int32_t requestedWidth, int32_t designWidth, float windowScale) {
    // Float throughout: an integer ratio of a cell narrower than the design would be 0.
    const float scale = designWidth > 0 ? static_cast<float>(requestedWidth) / static_cast<float>(designWidth) : 1.0f;
    const float window = std::isfinite(windowScale) && windowScale > 0.0f ? windowScale : 1.0f;
    return std::isfinite(scale) && scale > 0.0f ? scale / window : 1.0f / window;
}

void ViewChartUI::OnResize(int32_t width, int32_t height) {
    if (!ControlsComplete()) {
        CustomUI::OnResize(width, height);
        return;
    }
    // The tile is laid out for its grid cell (the size its view asked for), not for the window.
    const int32_t w = requestedWidth_ > 0 ? requestedWidth_ : width;
    const int32_t h = requestedHeight_ > 0 ? requestedHeight_ : height;
    ScaleLayout(w, h, kDesignTileWidth, kDesignTileHeight);
    bgPanel_->width = w;
    bgPanel_->height = h;
    chartPanel_->height = std::max(0, h + bgPanel_->top - (chartPanel_->top + dateLabel_->height));
    chartPanel_->width = std::max(0, w + 2 * (bgPanel_->left - chartPanel_->left));

    float windowScale = 1.0f;
    if (ShapeDisplay* display = GetCurrentDisplay()) {
        float y = 1.0f;
        display->GetTextScale(windowScale, y);
    }
    const float scale = FontScale(w, std::atoi(bgPanel_->hint.c_str()), windowScale);
    const float size = static_cast<float>(designFontSize_) * scale;
    nameViewer_->font.size = std::isfinite(size) ? std::clamp(static_cast<int32_t>(size), 1, 200) : 1;
    nameViewer_->left = chartPanel_->left + chartPanel_->width - nameViewer_->width;
    UpdateNameText();

    // The layout now stands at the origin: the home position applies from here.
    GetControls()->ClearOffset();
    SetAnchor(0, 0);
    SetSize(bgPanel_->width, bgPanel_->height);
    reloadPending_ = true;
}

void ViewChartUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (!bgPanel_)
        return;
    if (visible) {
        SetSize(bgPanel_->width, bgPanel_->height);
        return;
    }
    // Only this stock's stored texts go: other tiles and pages keep theirs (the next request fills it again).
    if (stockItem_ && !stockItem_->stockNo.empty()) {
        LumeriStockRegistry& registry = LumeriStockRegistry::Instance();
        if (RefPtr<LumeriStock> record = registry.Find(stockItem_->stockNo)) {
            RefMutexLock lock(registry.Mutex());
            record->ClearHistory();
        }
    }
}

void ViewChartUI::OnClose() {
    keeps_.ReleaseAll();
    CustomUI::OnClose();
}

// ---------------------------------------------------------------------------------------------------------
// The frame's update and messages

void ViewChartUI::Update(float dt) {
    CustomUI::Update(dt);
    if (!stockItem_)
        return;
    if (reloadPending_) {
        BuildSeries();
        AfterRebuild();
        reloadPending_ = false;
    }
    if (subscriptionId_.empty()) {
        // A failed subscription is tried again on the next frame; the minute bars wait for it.
        quoteWatch_.Watch(stockItem_->stockNo);
        std::string id;
        if (kit::StockSubscribeSlot::Current()(stockItem_->stockNo, id)) {
            stockItem_->RefreshQuote();
            UpdateNameText();
        }
        subscriptionId_ = id;
    }
    // The quote the watch heard of since the last beat, on the window's live beat.
    if (!kit::OnLiveBeat(*this))
        return;
    const uint32_t changes = quoteWatch_.Take();
    if (!subscriptionId_.empty() &&
        (changes & LumeriStockRegistry::ChangeOf(LumeriStockRegistry::kMsgQuote))) {
        stockItem_->RefreshQuote();
        UpdateNameText();
    }
}

void ViewChartUI::AfterRebuild() {
    if (!series_.empty()) {
        seriesReady_ = true;
        ComputeRange();
    }
}

void ViewChartUI::OnMessage(const UIMessage& message, bool* handled) {
    if (!IsVisible())
        return;
    const bool forMe = !subscriptionId_.empty() && message.text && *message.text == subscriptionId_;
    switch (message.id) {
    case LumeriStockStomp::kMsgError:
        subscriptionId_.clear();
        break;
    case LumeriStockRegistry::kMsgMk:
        if (forMe) {
            reloadPending_ = true;
            *handled = true;
            return;
        }
        break;
    case GameCenter::kMsgMinuteKLine:
        // The stock tile's set hears its own reply; the message is still taken while the tile shows.
        *handled = true;
        return;
    case kMsgDayReset:
        // The data centre starts the minute bars' schedule again; the feed is subscribed anew.
        subscriptionId_.clear();
        break;
    default: break;
    }
    CustomUI::OnMessage(message, handled);
}

void ViewChartUI::OnNameLink(VisualComponent*, const VCEventArgs& args) {
    const std::string_view href = args.text ? std::string_view(args.text) : std::string_view();
    PageHost* host = GetHost();
    if (href.size() <= 2 || !host || !stockItem_ || stockItem_->stockNo.empty())
        return;
    // The link names the page; the stock is always the tile's own, whatever the link carries.
    if (href[0] == '1')
        host->ShowStockInPageframe(stockItem_->stockNo);
    else if (href[0] == '2')
        host->OpenStockIndustryPage(stockItem_->stockNo);
}

// ---------------------------------------------------------------------------------------------------------
// The stock's series, range and name line

void ViewChartUI::BuildSeries() {
    if (!stockItem_)
        return;
    const GameCenter* center = GameCenter::Instance();
    // Before the open the record still holds yesterday's bars: the line stays as it is.
    if (center && center->isTradingDay && (IsBetween0825And0830() || IsBetween0830And0900()))
        return;
    std::string text;
    {
        LumeriStockRegistry& registry = LumeriStockRegistry::Instance();
        RefMutexLock lock(registry.Mutex());
        RefPtr<LumeriStock> record = registry.Find(stockItem_->stockNo);
        if (!record || record->IsQuoteEmpty())
            return;
        text = record->mkText;
    }
    LumeriKBars rows;
    rows.ParseContentText(text);
    if (rows.bars.empty())
        return;
    // The session starts at 09:00 of the item's trade date; without one, of the first bar's date.
    int32_t year = 0, month = 0, day = 0;
    const std::string& trade = stockItem_->matchTime;
    if (!(ReadDigits(trade, 0, 4, year) && ReadDigits(trade, 5, 2, month) && ReadDigits(trade, 8, 2, day)) &&
        !(ReadDigits(rows.bars.front().date, 0, 4, year) && ReadDigits(rows.bars.front().date, 4, 2, month) &&
          ReadDigits(rows.bars.front().date, 6, 2, day)))
        return;
    const int64_t start = MarketEpochSeconds(year, month, day, 9, 0, 0);

    series_.clear();
    std::string previousHour;
    bool first = true;
    for (const LumeriKBar& row : rows.bars) {
        if (row.date.size() < 8 || row.hhmm.size() < 4)
            continue;  // a row shorter than its cuts is no minute
        const std::string yyyy = row.date.substr(0, 4), mm = row.date.substr(4, 2), dd = row.date.substr(6, 2);
        const std::string hh = row.hhmm.substr(0, 2), mi = row.hhmm.substr(2, 2);
        IndicatorBar& bar = series_.emplace_back();
        bar.date = row.date.substr(0, 8) + row.hhmm.substr(0, 4);
        bar.shortDate = hh + ":" + mi;
        bar.pickDate = yyyy + "/" + mm + "/" + dd + " " + hh + ":" + mi;
        const int64_t seconds = row.when - start;
        bar.seconds = static_cast<int32_t>(std::clamp<int64_t>(seconds, -1000000000, 1000000000));
        if (first || hh != previousHour)
            bar.axisLabel = hh == "09" ? mm + "/" + dd : hh;
        previousHour = hh;
        first = false;
        bar.open = FiniteFloatOrZero(row.open);
        bar.close = FiniteFloatOrZero(row.close);
        bar.high = FiniteFloatOrZero(row.high);
        bar.low = FiniteFloatOrZero(row.low);
        bar.baseVolume = row.volume;
        bar.volume = row.volume;
    }
}

void ViewChartUI::ComputeRange() {
    if (series_.empty() || !stockItem_)
        return;
    float high = kUnsetMax, low = kUnsetMin;
    for (const IndicatorBar& bar : series_) {
        if (bar.close > 0.0f) {
            high = std::max(high, bar.close);
            low = std::min(low, bar.close);
        }
    }
    if (high < low) {
        // No close above 0: the range stays unset and only the grid is drawn.
        maxValue_ = kUnsetMax;
        minValue_ = kUnsetMin;
        return;
    }
    const float ref = static_cast<float>(stockItem_->referencePrice);
    if (std::isfinite(ref) && ref > 0.0f) {
        const float dMax = std::fabs(high - ref), dMin = std::fabs(low - ref);
        if (dMax > dMin) {
            high = ref + dMax;
            low = ref - dMax;
        } else if (dMin > dMax) {
            high = ref + dMin;
            low = ref - dMin;
        }
    }
    if (high <= low) {
        // Every close equal (at the reference or not): 1 % either way, so the line lies in the middle.
        const float centre = high;
        high = centre * 1.01f;
        low = centre * 0.99f;
    }
    maxValue_ = high;
    minValue_ = low;
}

bool ViewChartUI::IsNameFormat(const std::string& format) {
    std::string kinds;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%')
            continue;
        if (i + 1 < format.size() && format[i + 1] == '%') {
            ++i;
            continue;
        }
        // Flags, width and precision are allowed; the conversion letter decides.
        size_t j = i + 1;
        while (j < format.size() && std::string_view("-+ #0123456789.").find(format[j]) != std::string_view::npos)
            ++j;
        if (j >= format.size())
            return false;
        kinds.push_back(format[j]);
        i = j;
    }
    return kinds == "dsssss";
}

std::string ViewChartUI::FormatNameLine(int32_t fontSize, const std::string& name, const char* colour,
                                        const std::string& price, const std::string& change) const {
    const std::string hint = nameViewer_ ? nameViewer_->hint : std::string();
    const std::string format = IsNameFormat(hint) ? hint : std::string(kDefaultNameFormat);
    std::string text;
    FormatTextArgs(text, format, fontSize, name, colour, price, colour, change);
    return CutUtf8(std::move(text), kNameLineLimit);
}

int32_t ViewChartUI::NameFontSize() const {
    return nameViewer_ ? nameViewer_->font.size : 0;
}

void ViewChartUI::SetNameLines(std::vector<std::string> lines) {
    if (!nameViewer_)
        return;
    nameViewer_->source = std::move(lines);
    nameViewer_->Reformat(false, 0);
}

std::string ViewChartUI::NameLine() const {
    std::string line;
    if (nameViewer_)
        for (const std::string& chunk : nameViewer_->source)
            line += chunk;
    return line;
}

void ViewChartUI::UpdateNameText() {
    if (!stockItem_ || !nameViewer_)
        return;
    const char* colour = palette::SignHtml(stockItem_->changeRate);
    const std::string link = "<a href=\"1=" + stockItem_->stockNo + "\">" + stockItem_->stockName + "</a>";
    const std::string text =
        FormatNameLine(NameFontSize() + 2, link, colour, stockItem_->priceText, stockItem_->changeText);
    SetNameLines({"<b>", text + stockItem_->volumeText, "</b>"});
}

// ---------------------------------------------------------------------------------------------------------
// Painting the hour grid (the geometry and the painter are in ViewChartUIPaint.cpp)

float ViewChartUI::PaintReference() const {
    return stockItem_ ? static_cast<float>(stockItem_->referencePrice) : 0.0f;
}

void ViewChartUI::DrawHourLabel(float x, float top, int32_t hour) {
    std::string caption;
    GetText(caption, texts::kCount, hour);
    dateLabel_->caption = caption;
    // The label lies hidden in the layout and shows for this drawing only.
    const bool wasVisible = dateLabel_->visible;
    dateLabel_->visible = true;
    kit::DrawPlaced(dateLabel_, static_cast<int32_t>(x - static_cast<float>(dateLabel_->width) / 2.0f),
                    static_cast<int32_t>(top));
    dateLabel_->visible = wasVisible;
}

std::vector<ViewChartUI::HourMark> ViewChartUI::HourMarks(float left, float width) const {
    const float step = width / 4.5f;  // one hour of the 4.5-hour session
    std::vector<HourMark> marks;
    for (int32_t i = 0; i < 5; ++i)
        marks.push_back({left + static_cast<float>(i) * step, 9 + i});
    return marks;
}
