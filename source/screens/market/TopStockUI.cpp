// The top-stock popup: binding, the rows made from the stock table, their live quotes by the trading windows,
// the order and the scroll ranges, and the two lists drawn from the hidden row templates.
#include "screens/market/TopStockUI.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "controls/VCLabel.h"
#include "controls/VCScrollBar.h"
#include "foundation/RefCountable.h"
#include "foundation/StockPreset.h"
#include "globalfunc/MarketRules.h"
#include "net/LumeriStock.h"
#include "net/LumeriStockRegistry.h"
#include "net/LumeriStockStomp.h"
#include "screens/market/LiveStockPrice.h"
#include "screens/stock/FeedSlots.h"
#include "ui/MarketPalette.h"
#include "ui/MessageBoxUI.h"
#include "ui/UIMessage.h"

namespace {

RefPtr<LumeriStock> FindTopStockRecord(const std::string& code) {
    return LumeriStockRegistry::Instance().GetOrCreate(code);
}

TopStockUI::StockFinder& TopStockFinderSlot() {
    static TopStockUI::StockFinder slot = &FindTopStockRecord;
    return slot;
}
TopStockUI::FeedReset& TopStockResetSlot() {
    static TopStockUI::FeedReset slot = &LumeriStockStomp::ResetAll;
    return slot;
}

std::string TopStockFormat(const char* format, float value) {
    char text[48];
    std::snprintf(text, sizeof text, format, static_cast<double>(value));
    return text;
}

// No change shown: the pre-opening, a stale or trial match in the session.
void ShowTopStockDash(TopStockRow& row) {
    row.changePercent = 0.0f;
    row.colour = palette::kFlat.Bgr();
    row.changeText = "- -";
    row.percentText = "- -";
}

}  // namespace

void TopStockUI::SetStockFeed(StockSubscriber subscriber, StockFinder finder, FeedReset reset) {
    kit::StockSubscribeSlot::Set(subscriber);
    TopStockFinderSlot() = finder ? finder : &FindTopStockRecord;
    TopStockResetSlot() = reset ? reset : &LumeriStockStomp::ResetAll;
}

TopStockUI::TopStockUI() = default;

TopStockUI::~TopStockUI() = default;

bool TopStockUI::Open(bool activate) {
    return kit::OpenWhenComplete(*this, activate);
}

void TopStockUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    using Self = TopStockUI;
    bgPanel_ = kit::Bind(this, "BgPanel");
    longPanel_ = kit::Bind(this, "LongPanel", &Self::OnPanelPaint, kHandlerPaint);
    shortPanel_ = kit::Bind(this, "ShortPanel", &Self::OnPanelPaint, kHandlerPaint);
    linePanel_ = kit::Hidden(kit::Bind(this, "LinePanel"));
    nameLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "NameLabel"));
    rateLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "RateLabel"));
    numLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "NumLabel"));
    kit::Bind(this, "CancelButton", &Self::OnCancel);
    scrollBars_[0] = kit::Bind<VCScrollBar>(this, "ScrollBar0");
    scrollBars_[1] = kit::Bind<VCScrollBar>(this, "ScrollBar1");
    CMessageBoxUI::Attach(this, bindings);
    if (!RequireControls({{"LongPanel", longPanel_},
                          {"ShortPanel", shortPanel_},
                          {"LinePanel", linePanel_},
                          {"NameLabel", nameLabel_},
                          {"RateLabel", rateLabel_},
                          {"NumLabel", numLabel_},
                          {"ScrollBar0", scrollBars_[0]},
                          {"ScrollBar1", scrollBars_[1]}}))
        return;
    AddWheelTarget(longPanel_, scrollBars_[0]);
    AddWheelTarget(shortPanel_, scrollBars_[1]);
}

void TopStockUI::OnClose() {
    ClearRows();
    CustomUI::OnClose();
}

// ---------------------------------------------------------------------------------------------------------
// Rows

void TopStockUI::ClearRows() {
    rows_.clear();
    resortPending_ = false;
}

void TopStockUI::SetStocks(const std::vector<std::string>& codes) {
    ClearRows();
    for (const std::string& code : codes) {
        const auto* preset = StockPreset::Find(code);
        if (!preset)
            continue;
        TopStockRow row;
        row.code = code;
        row.name = preset->Name;
        rows_.push_back(std::move(row));
    }
    LayoutRows();
}

void TopStockUI::LayoutRows() {
    // Unknown changes go last; the known ones by their change, larger first.
    std::stable_sort(rows_.begin(), rows_.end(), [](const TopStockRow& a, const TopStockRow& b) {
        if (a.noReference != b.noReference)
            return b.noReference;
        return a.changePercent > b.changePercent;
    });
    if (!ControlsComplete())
        return;
    const int32_t h = nameLabel_->height;
    const float w = static_cast<float>(numLabel_->width);
    for (size_t i = 0; i < rows_.size(); ++i) {
        TopStockRow& row = rows_[i];
        row.top = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(i) * h, INT32_MAX));
        row.height = h;
        row.barLength = std::fabs(row.changePercent) * w / kFullBarPercent;
    }
    const int64_t total = static_cast<int64_t>(rows_.size()) * h;
    const int32_t max = static_cast<int32_t>(std::clamp<int64_t>(total - longPanel_->height, 0, INT32_MAX));
    VCScrollBar* longBar = scrollBars_[0];
    longBar->max = max;
    longBar->position = std::min(longBar->position, max);
    longBar->autoDragSize = false;
    longBar->pageSize = std::max(h, 1);
    scrollBars_[1]->max = max;
}

void TopStockUI::RefreshRowQuote(TopStockRow& row) {
    RefPtr<LumeriStock> record = TopStockFinderSlot()(row.code);
    if (!record)
        return;
    // The feed thread may deliver a body while the record is read.
    RefMutexLock lock(LumeriStockRegistry::Instance().Mutex());
    double reference = 0.0, price = 0.0;
    if (!livestock::ReadReferenceAndPrice(*record, reference, price))
        return;
    row.hasQuote = true;
    row.noReference = reference <= 0.0;
    if (row.noReference) {
        // No reference gives no change: unknown, never a division by 0.
        row.change = 0.0f;
        ShowTopStockDash(row);
        return;
    }
    row.change = static_cast<float>(price - reference);
    const double percent = (price - reference) / reference * 100.0;
    row.changePercent = std::isfinite(percent) ? static_cast<float>(percent) : 0.0f;
    row.colour = palette::SignColour(row.change).Bgr();
    if (row.change > 0.0f) {
        row.changeText = TopStockFormat("+%.02f", row.change);
        row.percentText = TopStockFormat("+%.02f%%", row.changePercent);
    } else if (row.change < 0.0f) {
        row.changeText = TopStockFormat("%.02f", row.change);
        row.percentText = TopStockFormat("%.02f%%", row.changePercent);
    } else {
        row.changeText = "0";
        row.percentText = "0%";
    }
    if (record->tradingSession != 1)
        return;
    if (IsTradingTime()) {
        if (!record->lastRowToday || record->lastRowPreOpen || record->lastRowClosingTrial)
            ShowTopStockDash(row);
    } else if (IsBetween0830And0900()) {
        ShowTopStockDash(row);
    } else if (IsBetween1325And1330()) {
        // The closing auction's trial matches are shown as they come.
    } else if (IsBetween0825And0830()) {
        ShowTopStockDash(row);
    }
    // No price after the close is the reference itself here: a missing reference returned above.
}

// ---------------------------------------------------------------------------------------------------------
// Subscribing and messages

void TopStockUI::Update(float dt) {
    CustomUI::Update(dt);
    if (resortPending_) {
        LayoutRows();
        resortPending_ = false;
    }
    // By index: a refresh changes no order, the sort waits for the next frame.
    for (size_t i = 0; i < rows_.size(); ++i) {
        TopStockRow& row = rows_[i];
        if (row.subscriptionId.empty()) {
            row.quoteWatch.Watch(row.code);
            std::string id;
            if (kit::StockSubscribeSlot::Current()(row.code, id)) {
                RefreshRowQuote(row);
                resortPending_ = true;
            }
            // No feed client can take the stock now: the next frame starts again from the first row.
            if (id.empty())
                break;
            row.subscriptionId = id;
            row.waitSeconds = 0.0f;
        } else if (!row.hasQuote) {
            row.waitSeconds += dt;
            if (row.waitSeconds > kQuoteWaitSeconds)
                row.subscriptionId.clear();
        }
    }
    // The quotes the rows' watches heard of; a new price may move a row.
    const uint32_t quoted = LumeriStockRegistry::ChangeOf(LumeriStockRegistry::kMsgQuote);
    for (TopStockRow& row : rows_) {
        if ((row.quoteWatch.Take() & quoted) && !row.subscriptionId.empty()) {
            RefreshRowQuote(row);
            resortPending_ = true;
        }
    }
}

void TopStockUI::OnMessage(const UIMessage& message, bool* handled) {
    if (!IsVisible())
        return;
    switch (message.id) {
        case LumeriStockStomp::kMsgError:
            TopStockResetSlot()();
            for (TopStockRow& row : rows_)
                row.subscriptionId.clear();
            break;
        case kMsgDayReset:
            for (TopStockRow& row : rows_)
                row.subscriptionId.clear();
            break;
        default:
            break;
    }
    if (!*handled)
        CustomUI::OnMessage(message, handled);
}

void TopStockUI::OnCancel(VisualComponent*, const VCEventArgs&) {
    kit::Finish(this, kResultCancel);
}

// ---------------------------------------------------------------------------------------------------------
// Drawing

int32_t TopStockUI::RowY(const VisualComponent* panel, const TopStockRow& row) const {
    if (panel == shortPanel_ && shortPanel_) {
        // The long list upside down: the last row at the top once the rows overflow, else at the bottom.
        const VCScrollBar* bar = scrollBars_[1];
        const int64_t max = bar ? bar->max : 0, position = bar ? bar->position : 0;
        const int64_t y = int64_t{panel->height} + max - position - (int64_t{row.top} + row.height);
        return static_cast<int32_t>(std::clamp<int64_t>(y, INT32_MIN / 2, INT32_MAX / 2));
    }
    const int64_t position = scrollBars_[0] ? scrollBars_[0]->position : 0;
    return static_cast<int32_t>(
        std::clamp<int64_t>(int64_t{row.top} - position, INT32_MIN / 2, INT32_MAX / 2));
}

void TopStockUI::OnPanelPaint(VisualComponent* sender, const VCEventArgs&) {
    if (!ControlsComplete() || !sender || rows_.empty())
        return;
    const int32_t half = numLabel_->height / 2;
    for (const TopStockRow& row : rows_) {
        const int32_t y = RowY(sender, row);
        if (int64_t{y} + row.height >= 0 && y <= sender->height)
            PaintRow(sender, row, y, half);
    }
    // The templates leave the display clipped to the panel; the controls drawn after it set their own.
    sender->canvas.SetClip(nullptr);
}

void TopStockUI::PaintRow(VisualComponent* panel, const TopStockRow& row, int32_t y, int32_t half) {
    panel->canvas.color = VCColor((row.colour & 0xff) / 255.0f, ((row.colour >> 8) & 0xff) / 255.0f,
                                  ((row.colour >> 16) & 0xff) / 255.0f, 1.0f);
    const int32_t barX = numLabel_->left - longPanel_->left;
    // A bar never reaches past the panel: a change of thousands of percent stays an int.
    const float length = std::clamp(row.barLength, 0.0f, static_cast<float>(std::max(panel->width, 0)));
    panel->canvas.MoveTo(barX, y + (row.height - half) / 2);
    panel->canvas.FillRect(static_cast<int32_t>(length), half);
    rateLabel_->caption = row.changeText + "(" + row.percentText + ")";
    nameLabel_->caption = " " + row.name;
    numLabel_->caption = row.percentText;
    const int32_t dx = panel->left - longPanel_->left;
    for (VisualComponent* stamp :
         {static_cast<VisualComponent*>(rateLabel_), static_cast<VisualComponent*>(nameLabel_),
          static_cast<VisualComponent*>(numLabel_), linePanel_}) {
        stamp->Update();
        kit::DrawClipped(stamp, panel, dx, y);
    }
}
