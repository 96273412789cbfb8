// The ranking layout screen: binding, the type and side buttons, building the rows from the held report, the
// countdowns and the two reports kept by the data centre, the painter and the resize.
#include "screens/market/TopLegalLayoutUI.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <utility>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCPanel.h"
#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "datacenter/KeptSets.h"
#include "foundation/StringPreset.h"
#include "net/LumeriStockRegistry.h"
#include "net/LumeriStockStomp.h"
#include "ui/MarketPalette.h"
#include "ui/MessageBoxUI.h"
#include "ui/ScreenKit.h"
#include "ui/TextIds.h"
#include "ui/UIMessage.h"

namespace {

// Draws one scrolling table from one of four ranking lists held by GameCenter, picked by the type
// and side buttons. BuildRows rebuilds the rows whole, whether a button, a countdown or a reply
// calls for it, and between rebuilds live quotes change the rows in place. Update starts two
// countdowns; when one runs out, CheckReport either builds from the held lists or asks for the
// report, whose reply comes back through the callbacks set in KeepReports. PaintList notes which
// rows are on screen, and the next Update keeps subscriptions for those rows, so painting and
// subscribing depend on each other.
constexpr float kLayoutRankingFirstCheckA = 0.1f;
constexpr float kLayoutRankingFirstCheckB = 0.15f;
constexpr int32_t kLayoutRankingFirst = 0;  // index of the first report in the kept sets
constexpr int32_t kLayoutRankingSecond = 1;

using NetList = GuardedList<GameCenter::NetSellBuyInShares>;

// A type other than kFirstReport means the second report, and a filter other than kBuySide means
// the sell side: type 0 with filter 1 gives strategy10025bSellList. The reference points into
// GameCenter's own list, so its content can change with later replies.
const NetList& LayoutRankingList(const GameCenter& center, int32_t type, int32_t filter) {
    if (type == ToplegalLayoutUI::kFirstReport)
        return filter == ToplegalLayoutUI::kBuySide ? center.strategy10024bBuyList : center.strategy10024bSellList;
    return filter == ToplegalLayoutUI::kBuySide ? center.strategy10025bBuyList : center.strategy10025bSellList;
}

// A signed count's colour: red above 0, green below, white at 0.
VCColor LayoutRankingSignColour(int32_t value) {
    return palette::SignColour(value).Vc();
}

// Red sits in the low byte: 0x000080FF gives red 255/255 = 1.0, green 128/255 = about 0.5 and blue
// 0. The top byte is ignored and alpha is fixed at 1, so a row whose colour is still 0 draws in
// black.
VCColor LayoutRankingRowColour(uint32_t bgr) {
    return VCColor((bgr & 0xFF) / 255.0f, ((bgr >> 8) & 0xFF) / 255.0f, ((bgr >> 16) & 0xFF) / 255.0f, 1.0f);
}

}  // namespace

ToplegalLayoutUI::ToplegalLayoutUI() : keeps_(this) {}

ToplegalLayoutUI::~ToplegalLayoutUI() = default;

bool ToplegalLayoutUI::Open(bool activate) {
    return kit::OpenWhenComplete(*this, activate);
}

// ---------------------------------------------------------------------------------------------------------
// Binding

void ToplegalLayoutUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    using Self = ToplegalLayoutUI;
    bgPanel_ = kit::Bind(this, "BgPanel");
    kit::BindFamily(this, typeButtons_, "TypeButton", &Self::OnTypeButton);
    kit::BindFamily(this, filterButtons_, "FilterButton", &Self::OnFilterButton);
    // The header, the content label, the state panel and the line are templates: hidden as
    // controls, then drawn by PaintList and PaintRow at the places they need.
    headListBox_ = kit::Hidden(kit::Bind<VCListBox>(this, "HeadListBox"));
    kit::Hidden(kit::Bind(this, "ArrawButton"));
    kit::Hidden(kit::Bind(this, "SelectPanel"));
    currStatePanel_ = kit::Hidden(kit::Bind(this, "CurrStatePanel"));
    linePanel_ = kit::Hidden(kit::Bind(this, "LinePanel"));
    kit::Hidden(kit::Bind(this, "TitleLabel"));
    contentLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "ContentLabel"));
    stockListPanel_ = kit::Bind(this, "StockListPanel", &Self::PaintList, kHandlerPaint);
    scrollBar_ = kit::Bind<VCScrollBar>(this, "ScrollBar");
    bgBasePanel_ = kit::Bind(this, "BgBasePanel");
    // Bound without keeping the pointers, and not part of the required list below.
    for (const char* name : {"LimitPanel", "DescriptionViewer", "PlusButton"})
        kit::Bind(this, name);
    if (bgPanel_)
        kit::AnchorTo(this, bindings);
    CMessageBoxUI::Attach(this, bindings);
    if (stockListPanel_ && scrollBar_)
        AddWheelTarget(stockListPanel_, scrollBar_);

    // The painter and the resize use these pointers without a null test. A control they start to
    // read has to be added here too, because ControlsComplete is the guard they rely on.
    kit::Required required = {
        {"BgPanel", bgPanel_},
        {"HeadListBox", headListBox_},
        {"StockListPanel", stockListPanel_},
        {"CurrStatePanel", currStatePanel_},
        {"LinePanel", linePanel_},
        {"ContentLabel", contentLabel_},
        {"ScrollBar", scrollBar_},
        {"BgBasePanel", bgBasePanel_},
    };
    // The button handlers also write to the partner of the pressed button unchecked, so both
    // members of each pair must exist.
    kit::RequireAll(required, "TypeButton", typeButtons_);
    kit::RequireAll(required, "FilterButton", filterButtons_);
    // The painter reads six column widths from the header.
    headerComplete_ = headListBox_ && static_cast<int32_t>(headListBox_->items.size()) >= kColumnCount &&
                      headListBox_->GetColumnCount() >= kColumnCount;
    if (headListBox_ && !headerComplete_)
        std::fprintf(stderr, "HeadListBox: fewer than %d columns\n", kColumnCount);
    // The header test joins the control test, so a header with five columns stops the screen just
    // as a missing control would.
    SetControlsComplete(RequireControls(required) && headerComplete_);
    if (ControlsComplete())
        KeepReports();
}

void ToplegalLayoutUI::KeepReports() {
    // Lets go of what an earlier call kept, so that creating the controls again does not keep the
    // same reports twice.
    keeps_.ReleaseAll();
    using Send = bool (*)(GameCenter&, const std::string&);
    // The order must follow kLayoutRankingFirst and kLayoutRankingSecond, because CheckReport uses
    // those as indexes into reports_. The lambdas capture nothing, which is what lets them convert
    // to the plain function pointer Send.
    const struct {
        const char* name;
        int32_t message;
        Send send;
    } reports[2] = {
        {"first report", GameCenter::kMsgNyrelStrategy10024b,
         [](GameCenter& center, const std::string& tag) {
             return center.RequestNyrelStrategy10024b(true, tag);
         }},
        {"second report", GameCenter::kMsgNyrelStrategy10025b,
         [](GameCenter& center, const std::string& tag) {
             return center.RequestNyrelStrategy10025b(true, tag);
         }},
    };
    for (size_t k = 0; k < std::size(reports); ++k) {
        KeptData data;
        data.name = std::string(GetClassName()) + " " + reports[k].name;
        data.message = reports[k].message;
        data.firstDelay = KeptSets::kOnDemand;
        data.retryDelay = KeptSets::kOnDemand;  // an error is shown once; the next check asks again
        data.send = reports[k].send;
        // A hidden screen takes nothing: its rows stay as they were.
        data.changed = [this] {
            // A reply to either report lands here, but BuildRows reads the chosen type and side,
            // so a reply to the other report just builds the same table again.
            if (IsVisible())
                BuildRows();
        };
        data.failed = [this](int32_t status) {
            if (IsVisible())
                ShowErrorCode(status);
        };
        reports_[k] = keeps_.Keep(std::move(data));
    }
}

// ---------------------------------------------------------------------------------------------------------
// Buttons and rows

void ToplegalLayoutUI::OnTypeButton(VisualComponent* sender, const VCEventArgs&) {
    // The button's index is the type itself: button 1 selects kFirstReport, button 0
    // kSecondReport. The partner is 1 - i, which works only for a pair.
    for (size_t i = 0; i < typeButtons_.size(); ++i) {
        if (sender && typeButtons_[i] == sender) {
            typeButtons_[i]->down = true;
            typeButtons_[1 - i]->down = false;
            type_ = static_cast<int32_t>(i);
            BuildRows();
            return;
        }
    }
}

// Works like OnTypeButton, with index 0 the buy side and 1 the sell side. Neither handler sends a
// request: if the chosen list is empty, the table stays empty until a countdown or a reply fills
// it.
void ToplegalLayoutUI::OnFilterButton(VisualComponent* sender, const VCEventArgs&) {
    for (size_t i = 0; i < filterButtons_.size(); ++i) {
        if (sender && filterButtons_[i] == sender) {
            filterButtons_[i]->down = true;
            filterButtons_[1 - i]->down = false;
            filter_ = static_cast<int32_t>(i);
            BuildRows();
            return;
        }
    }
}

// At least 1, so that rows always advance down the panel even if the label is missing or has no
// height.
int32_t ToplegalLayoutUI::RowHeight() const {
    return contentLabel_ ? std::max(1, contentLabel_->height) : 1;
}

void ToplegalLayoutUI::BuildRows() {
    // Cleared before the checks, so without a data centre the table ends up empty. The
    // subscription ids and shown flags go with the old rows; new rows start unshown and have to be
    // painted once before Update subscribes them.
    rows_.clear();
    const GameCenter* center = GameCenter::Instance();
    if (!center || !ControlsComplete())
        return;
    const NetList& list = LayoutRankingList(*center, type_, filter_);
    // There is no size test: the first null record ends the list.
    for (size_t i = 0;; ++i) {
        RefPtr<GameCenter::NetSellBuyInShares> record = list.At(i);
        if (!record)
            break;
        std::unique_ptr<TopLegalRow> row = TopLegalRow::FromNetRecord(*record);
        // A record whose code names no known stock is passed over, so a row's index can be lower
        // than its record's.
        if (!row)
            continue;
        // Takes the quote already at hand, so the row need not wait for the next one to show a
        // price.
        row->FillFromQuote();
        rows_.push_back(std::move(row));
    }
    LayoutRows();
}

// Has to follow each rebuild and resize, since the scroll range depends on the row count, the row
// height and the panel height.
void ToplegalLayoutUI::LayoutRows() {
    if (!ControlsComplete())
        return;
    scrollBar_->max = TopLegalRow::Stack(rows_, RowHeight(), stockListPanel_->height);
}

// ---------------------------------------------------------------------------------------------------------
// Per frame

void ToplegalLayoutUI::Update(float dt) {
    CustomUI::Update(dt);
    if (!IsLoaded() || !ControlsComplete())
        return;
    // True at the start and again after a day reset, so both checks are run anew each day, the
    // second slightly after the first.
    if (firstUpdate_) {
        countdownA_ = kLayoutRankingFirstCheckA;
        countdownB_ = kLayoutRankingFirstCheckB;
        firstUpdate_ = false;
    }
    // Works from the shown flags of the last paint, so a row scrolled into view is subscribed on
    // the frame after it is drawn.
    TopLegalRow::KeepShownSubscribed(rows_, dt);
    TopLegalRow::TakeWatchedQuotes(rows_);
    if (kit::RunsOut(countdownA_, dt))
        CheckReport(kLayoutRankingFirst);
    if (kit::RunsOut(countdownB_, dt))
        CheckReport(kLayoutRankingSecond);
}

void ToplegalLayoutUI::CheckReport(int32_t report) {
    GameCenter* center = GameCenter::Instance();
    if (!center)
        return;
    const bool first = report == kLayoutRankingFirst;
    const NetList& buys = first ? center->strategy10024bBuyList : center->strategy10025bBuyList;
    const NetList& sells = first ? center->strategy10024bSellList : center->strategy10025bSellList;
    // Records on one side are enough to count the report as held; an empty side alone sends no
    // request. The rebuild uses the chosen type, which may be the other report.
    if (buys.Size() > 0 || sells.Size() > 0) {
        BuildRows();
        return;
    }
    // Nothing is built here: the rows come when the reply reaches the changed callback.
    KeptSets::AskNow(reports_[static_cast<size_t>(report)]);
}

// ---------------------------------------------------------------------------------------------------------
// Messages

void ToplegalLayoutUI::OnMessage(const UIMessage& message, bool* handled) {
    // A hidden screen hears nothing; its kept reports tell it of their replies only while it shows.
    if (!IsVisible() || !IsLoaded() || !ControlsComplete())
        return;
    switch (message.id) {
    case LumeriStockStomp::kMsgError:
        // The clients forgot their symbols: the rows subscribe again on their next frame on screen.
        LumeriStockStomp::ResetAll();
        TopLegalRow::ForgetSubscriptions(rows_);
        break;
    case kMsgDayReset:
        // The next Update starts both countdowns again. The present rows stay until a check or a
        // reply rebuilds them.
        firstUpdate_ = true;
        break;
    default:
        break;
    }
    CustomUI::OnMessage(message, handled);
}

// ---------------------------------------------------------------------------------------------------------
// Painting

void ToplegalLayoutUI::PaintList(VisualComponent* sender, const VCEventArgs&) {
    if (!ControlsComplete() || sender != stockListPanel_)
        return;
    sender->canvas.SetClip(nullptr);
    headListBox_->Draw();
    // A column whose rectangle cannot be read keeps width 0 and takes no room, so later columns
    // move left. A rectangle from 120 to 200 gives 80.
    std::array<int32_t, kColumnCount> widths = {};
    for (int32_t i = 0; i < kColumnCount; ++i) {
        int32_t rect[4] = {0, 0, 0, 0};
        if (headListBox_->GetItemRect(i, rect))
            widths[static_cast<size_t>(i)] = std::max(0, rect[2] - rect[0]);
    }
    // The offsets are worked out in 64 bits so that a long list cannot overflow; only those of
    // visible rows, which lie near the panel, are narrowed to 32.
    const int64_t height = RowHeight();
    for (size_t i = 0; i < rows_.size(); ++i) {
        const int64_t offset = static_cast<int64_t>(i) * height - scrollBar_->position;
        TopLegalRow& row = *rows_[i];
        // Written for each row, also those off screen, because Update subscribes by this flag.
        // With height 40 and position 100, row 1 spans -60 to -20 and is not shown, while row 2
        // spans -20 to 20 and is.
        row.shown = offset < stockListPanel_->height && offset + height > 0;
        if (row.shown)
            PaintRow(row, static_cast<int32_t>(offset), widths);
    }
    sender->canvas.SetClip(nullptr);
}

void ToplegalLayoutUI::PaintRow(const TopLegalRow& row, int32_t offset,
                                const std::array<int32_t, kColumnCount>& widths) {
    const VisualComponent& panel = *stockListPanel_;
    const int32_t clip[4] = {panel.left, panel.top, panel.left + panel.width, panel.top + panel.height};
    // Cells start at the header's left edge and advance by the header's widths, which keeps them
    // under their captions. The lambda moves left on after each cell, so the cells must be drawn
    // in column order.
    const int32_t origin = headListBox_->left;
    int32_t left = origin;
    const auto cell = [&](int32_t column, const std::string& text, const VCColor& colour) {
        kit::Placed placed(contentLabel_);
        contentLabel_->left = left;
        contentLabel_->width = widths[static_cast<size_t>(column)];
        contentLabel_->caption = text;
        contentLabel_->font.textColor = colour;
        contentLabel_->Update();
        kit::DrawClipped(contentLabel_, clip, 0, offset);
        left += widths[static_cast<size_t>(column)];
    };
    const VCColor white = palette::kFlat.Vc();
    const VCColor rowColour = LayoutRankingRowColour(row.colour);
    cell(0, row.name + " " + row.code, white);
    // Drawn between cells 0 and 1: left then stands at the start of the price column, and the
    // price text goes on top of the mark. Other states leave the price without a mark.
    if (row.state == "1" || row.state == "5") {
        if (auto* mark = dynamic_cast<VCPanel*>(currStatePanel_))
            mark->color = (row.state == "1" ? palette::kFall : palette::kRise).Vc();
        kit::Placed placed(currStatePanel_);
        currStatePanel_->left = left;
        currStatePanel_->width = widths[1];
        kit::DrawClipped(currStatePanel_, clip, 0, offset);
    }
    cell(1, row.priceText + "\n" + row.changeText, rowColour);
    std::string text;
    cell(2, GetText(text, texts::kOneDecimal, row.figure1), rowColour);
    cell(3, GetText(text, texts::kOneDecimal, row.figure2), rowColour);
    // The counts are coloured by their own sign and not by the quote, so a count of -3 shows green
    // even in a row whose stock is up.
    cell(4, GetText(text, texts::kInteger, row.count1), LayoutRankingSignColour(row.count1));
    cell(5, GetText(text, texts::kInteger, row.count2), LayoutRankingSignColour(row.count2));
    // The cells wrote their own colours into the shared label; the row leaves it white.
    contentLabel_->font.textColor = white;
    kit::DrawClipped(linePanel_, clip, 0, offset);
}

// ---------------------------------------------------------------------------------------------------------
// Size

void ToplegalLayoutUI::OnResize(int32_t width, int32_t height) {
    if (!ControlsComplete()) {
        CustomUI::OnResize(width, height);
        return;
    }
    // The order matters: the layout is scaled, the background takes its final rectangle, the list
    // and bar are stretched to its bottom edge, and only then can the scroll range be worked out
    // from the panel's new height.
    ScaleLayout(width, height, kDesignWidth, kDesignHeight);
    kit::FillRequestedRect(*this, bgPanel_);
    kit::StretchDownTo(bgPanel_->top + bgPanel_->height, {stockListPanel_, scrollBar_, bgBasePanel_});
    LayoutRows();
}

// Takes the background's size when shown. No rows are built here, so the table returns with the
// rows it had when it was hidden.
void ToplegalLayoutUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (visible && bgPanel_)
        SetSize(bgPanel_->width, bgPanel_->height);
}
