// The Hollin bond tables' shared part: binding the star, stop and colour controls, the quote cycle with its
// replies, the rows made from the Hollin list and the cells both tables paint alike.
#include "screens/bonds/ConvertibleBondBrannicBase.h"

#include <algorithm>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCPanel.h"
#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "foundation/StringPreset.h"
#include "foundation/ValueText.h"
#include "globalfunc/MarketRules.h"
#include "screens/bonds/BondPages.h"
#include "screens/lists/ViewStockUI.h"
#include "ui/ChartDraw.h"
#include "ui/PageHost.h"
#include "ui/TextIds.h"

namespace {

// Runs the quote cycle that both tables share, makes their rows and stamps their cells. Showing
// the page registers three on-demand requests. The bond list's arrival prepares the quote body and
// starts a short wait, after which matches and best five are asked with that same body, and asked
// again each period during quote hours. Stored match texts feed newly made rows, while later
// replies update the rows in place. The painters borrow hidden template controls for one cell at a
// time and must hand them back unchanged.
constexpr float kCbHollinMatchDelay = 0.1f;
// The ground of a new or suspended bond's row.
constexpr float kCbHollinHighlight[4] = {0.88f, 0.23f, 0.23f, 0.2f};
// One star per condition a bond meets.
constexpr const char* kCbHollinStar = "\u2605";

}  // namespace

ConvertibleBondBrannicBase::ConvertibleBondBrannicBase() = default;

ConvertibleBondBrannicBase::~ConvertibleBondBrannicBase() = default;

void ConvertibleBondBrannicBase::OnCreate(UIBindings* bindings) {
    ConvertibleBondUI::OnCreate(bindings);
    using Self = ConvertibleBondBrannicBase;
    // Hidden because it is never shown where it stands: PaintStars draws it at each row's place.
    starLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "StarLabel"));
    stopButton_ = kit::Hidden(kit::Bind<VCButton>(this, "StopButton"));
    // The colour switch is not offered: the button stays hidden (the layout may carry it for later).
    exportButton_ =
        kit::Hidden(kit::Bind<VCButton>(this, "ExportButton", &Self::OnExportButton, kHandlerClick));
    // The row painters stamp both templates on every row: a layout without them cannot show the table.
    const bool baseComplete = ControlsComplete();
    RequireControls({{"StarLabel", starLabel_}, {"StopButton", stopButton_}});
    // The base's answer is read before the second check and joined with it, so that two templates
    // being present cannot cover for a missing control of the base.
    SetControlsComplete(baseComplete && ControlsComplete());
}

// ---------------------------------------------------------------------------------------------------------
// The cycle

bool ConvertibleBondBrannicBase::ShowHollinPage() {
    // The frame's own show step (groups, pages) does not run: this page has no groups.
    CustomUI::OnVisibleChanged(true);
    // An incomplete layout gets no requests, and the caller learns from false that the page did
    // not start.
    if (!ControlsComplete())
        return false;
    if (PageHost* host = GetHost())
        host->ShowPageFrame(bonds::kPageBars);
    FitToMainFrame();
    // Clears what an earlier showing left, so that none of its countdowns runs on into this one.
    matchCountdown_ = overallCountdown_ = reloadCountdown_ = spareCountdown_ = 0;
    kit::Show(addButton_, true);
    kit::Show(noDataLabel_, false);
    // Nothing goes out here: the sets are on demand and wait for a countdown to ask.
    KeepCycleSets();
    return true;
}

void ConvertibleBondBrannicBase::RunOverallCountdown(float dt) {
    if (!kit::RunsOut(overallCountdown_, dt))
        return;
    GameCenter* center = GameCenter::Instance();
    if (!center)
        return;
    // A list that is already loaded is used as it stands and only the quotes are asked; the
    // request goes out only for an empty one.
    if (center->hollinBondList.Size() > 0)
        ReloadSymbolSet();
    else
        KeptSets::AskNow(cycleSets_[kOverallSet]);
}

void ConvertibleBondBrannicBase::RunMatchCountdown(float dt) {
    if (!kit::RunsOut(matchCountdown_, dt))
        return;
    // An empty list's body, {"symbols":[]}, asks for nothing.
    if (quoteBody_ != GameCenter::SymbolListBody({})) {
        // Both requests carry the same body, so matches and best five cover the same symbols.
        KeptSets::AskNow(cycleSets_[kQuoteSet]);
        KeptSets::AskNow(cycleSets_[kBest5Set]);
    }
    // Outside quote hours the countdown is not set again here, so the repeating stops until
    // ReloadSymbolSet starts it.
    if (bonds::InBrannicQuoteHours())
        matchCountdown_ = kQuotePeriod;
}

void ConvertibleBondBrannicBase::KeepCycleSets() {
    // Lets go of the sets from an earlier call first, so that showing the page twice does not keep
    // two of each.
    ReleaseCycleSets();
    // Each is asked by the cycle's countdowns; a failure is shown and the cycle asks again on its own time.
    auto onDemand = [this](const char* what, int32_t message, KeptToken token) {
        KeptData data;
        data.name = std::string(GetClassName()) + " " + what;
        data.message = message;
        data.token = token;
        data.firstDelay = KeptSets::kOnDemand;
        data.retryDelay = KeptSets::kOnDemand;
        // A failure that arrives after the page was hidden stays silent.
        data.failed = [this](int32_t status) {
            if (IsVisible())
                ShowErrorCode(status);
        };
        return data;
    };
    KeptData overall = onDemand("bond list", GameCenter::kMsgHollinOverall, KeptToken::kHollin);
    overall.send = [](GameCenter& center, const std::string& tag) {
        return center.RequestHollinOverall(tag, true);
    };
    // The quotes cannot be asked sooner, because their body is made when the list has arrived.
    overall.changed = [this] { ReloadSymbolSet(); };
    cycleSets_[kOverallSet] = cycle_.Keep(std::move(overall));

    KeptData quotes = onDemand("quotes", GameCenter::kMsgStockMatch, KeptToken::kData);
    // The body is read through `this` at the moment of sending, so a request uses the latest one
    // and not the one in force at registration.
    quotes.send = [this](GameCenter& center, const std::string& tag) {
        return center.RequestStockMatch(quoteBody_, 0, false, tag);
    };
    // Read while the list holds this page's reply.
    quotes.changed = [this] {
        if (IsVisible())
            OnQuotesAnswered();
    };
    cycleSets_[kQuoteSet] = cycle_.Keep(std::move(quotes));

    KeptData best5 = onDemand("best five", GameCenter::kMsgStockBest5, KeptToken::kData);
    best5.send = [this](GameCenter& center, const std::string& tag) {
        return center.RequestStockBest5(quoteBody_, tag, false);
    };
    // A reply for a hidden page is passed over.
    best5.changed = [this] {
        if (IsVisible())
            ApplyBidAsk();
    };
    cycleSets_[kBest5Set] = cycle_.Keep(std::move(best5));
}

void ConvertibleBondBrannicBase::ReleaseCycleSets() {
    cycle_.ReleaseAll();
    // The ids of released sets are forgotten with them, so that no countdown asks with an old one.
    cycleSets_.fill(KeepId::kNone);
}

void ConvertibleBondBrannicBase::ReloadSymbolSet() {
    quoteBody_ = bonds::BrannicQuoteBody();
    // Each new list sets the wait of a tenth of a second again, so several changes in quick
    // succession end in one request for the quotes.
    matchCountdown_ = kCbHollinMatchDelay;
}

void ConvertibleBondBrannicBase::OnDayReset() {
    StartOverall();
    // The rows themselves stay; only the subscription ids of the day that ended are dropped.
    for (const std::unique_ptr<ConvertibleBondRow>& row : rows_)
        row->stockSubscriptionId.clear();
}

void ConvertibleBondBrannicBase::SetSortColumn(int32_t column) {
    if (column == sortColumn_) {
        // A second tap on the same column steps through the orders and wraps: with three orders,
        // 0, 1, 2 and back to 0. Another column starts at 0.
        sortOrder_ = sortOrder_ < kSortOrders - 1 ? sortOrder_ + 1 : 0;
    } else {
        sortColumn_ = column;
        sortOrder_ = 0;
    }
    SortRows();
}

// ---------------------------------------------------------------------------------------------------------
// Replies

void ConvertibleBondBrannicBase::StoreMatchReplies() {
    // Replaces the earlier snapshot whole. MakeRow reads these texts, so they have to be stored
    // before rows are built from a reply.
    matchTexts_ = bonds::MatchTexts(&GameCenter::matchList);
}

void ConvertibleBondBrannicBase::ApplyMatchReplies() {
    GameCenter* center = GameCenter::Instance();
    if (!center)
        return;
    std::vector<std::string> texts;
    for (const std::unique_ptr<ConvertibleBondRow>& row : rows_) {
        // Looks in the live list, not the snapshot. A symbol without an entry leaves the row's
        // earlier quote as it was.
        if (RefPtr<GameCenter::Match> stock = center->matchList.Find(row->stockId))
            row->ReadStockQuote(stock->matchText);
        if (RefPtr<GameCenter::Match> bond = center->matchList.Find(row->cbId))
            row->ReadBondQuote(bond->matchText, false);
        // Follows both quotes, and the strategy match comes after it, so each step works on the
        // figures of this reply.
        row->ComputeMarks();
        MatchStrategy(*row);
        // Three texts per row in row order: stock id, bond id, and the bond's price or "-" when
        // there is none. The panel gets them as one flat list.
        texts.insert(texts.end(),
                     {row->stockId, row->cbId, row->bondPrice > 0 ? bonds::PriceText(row->bondPrice) : "-"});
    }
    ViewStockUI* panel = GetStockPanel();
    if (panel && panel->IsVisible())
        panel->SetRowTexts(texts);
}

void ConvertibleBondBrannicBase::ApplyBidAsk() {
    GameCenter* center = GameCenter::Instance();
    if (!center)
        return;
    for (const std::unique_ptr<ConvertibleBondRow>& row : rows_) {
        // Looked up by the bond's id only; a bond without an entry keeps the bid and ask it had.
        if (RefPtr<GameCenter::StockBest5> best = center->best5List.Find(row->cbId))
            row->ReadBidAsk(best->depthBuy, best->depthSell);
    }
}

void ConvertibleBondBrannicBase::OnExportButton(VisualComponent*, const VCEventArgs&) {
    if (!exportButton_ || !listPanel_)
        return;
    // The hint carries both captions, parted by a comma: the first for the dark table, the second
    // for the light one, which the pressed button stands for.
    const std::vector<std::string> captions = TextTokenList(exportButton_->hint, ',').items;
    // A hint of fewer than two captions keeps the button's caption; the colours switch all the same.
    const bool light = exportButton_->down;
    if (captions.size() >= 2)
        exportButton_->caption = captions[light ? 1 : 0];
    // A list panel of another type has no ground colour to set and is passed over.
    if (auto* ground = dynamic_cast<VCPanel*>(listPanel_))
        ground->color = light ? VCColor{1.0f, 1.0f, 1.0f, 1.0f} : VCColor{0.0f, 0.0f, 0.0f, 1.0f};
    // Always the opposite of the ground. StampCell and PaintNameCell read it on each paint, so the
    // two have to change together.
    textColour_ =
        light ? std::array<float, 4>{0.0f, 0.0f, 0.0f, 1.0f} : std::array<float, 4>{1.0f, 1.0f, 1.0f, 1.0f};
}

// ---------------------------------------------------------------------------------------------------------
// Rows

void ConvertibleBondBrannicBase::MakeHollinRows(
    const std::function<void(ConvertibleBondRow& row, const datacenter::ConvertibleBond_Brannic& record)>&
        complete) {
    // Done before the data centre is looked up, so without one the table ends up empty rather than
    // stale.
    ClearRows();
    GameCenter* center = GameCenter::Instance();
    std::tm now{};
    // Read once, so that all rows are judged by the same moment.
    GetMarketTime(now);
    const size_t count = center ? center->hollinBondList.Size() : 0;
    for (size_t k = 0; k < count; ++k) {
        RefPtr<GameCenter::ConvertibleBond_Brannic> record = center->hollinBondList.At(k);
        if (!record)
            continue;
        std::unique_ptr<ConvertibleBondRow> row = MakeRow(*record, static_cast<uint32_t>(k), now);
        // A record the filler refuses gives no row. Places in rows_ can therefore run behind the
        // list's index, which MakeRow receives as k.
        if (!row)
            continue;
        // The table's own step runs when the quotes and marks are in, so it can build on them, and
        // before the row joins rows_.
        if (complete)
            complete(*row, *record);
        rows_.push_back(std::move(row));
    }
}

// Builds the row without touching rows_; a null result means the record gives no row.
std::unique_ptr<ConvertibleBondRow> ConvertibleBondBrannicBase::MakeRow(
    const datacenter::ConvertibleBond_Brannic& record, uint32_t index, const std::tm& now) const {
    auto row = std::make_unique<ConvertibleBondRow>();
    if (!bonds::FillBrannicRow(*row, record, index, now))
        return nullptr;
    // The snapshot the first match reply left.
    if (auto text = matchTexts_.find(row->stockId); text != matchTexts_.end())
        row->ReadStockQuote(text->second);
    if (auto text = matchTexts_.find(row->cbId); text != matchTexts_.end())
        row->ReadBondQuote(text->second, true);
    // Comes after both quotes, whose figures have to be in the row first.
    row->ComputeMarks();
    return row;
}

// ---------------------------------------------------------------------------------------------------------
// Painting

void ConvertibleBondBrannicBase::RowClip(const VisualComponent* panel, int32_t clip[4]) const {
    // Left, top, right and bottom in window coordinates. The top is the title bar's lower edge, so
    // a row scrolled upwards is cut there and does not run over the titles: a bar at 50 with
    // height 30 gives 80.
    clip[0] = panel->left;
    clip[1] = titlePanel_->top + titlePanel_->height;
    clip[2] = panel->left + panel->width;
    clip[3] = panel->top + panel->height;
}

void ConvertibleBondBrannicBase::PaintHighlight(const VisualComponent* panel, const int32_t clip[4],
                                                int32_t top, int32_t height) const {
    VisualComponent* canvasOwner = itemListPanel_;
    // The canvas counts its clip from its owner's corner. A window clip from 80 to 480 with the
    // owner's top at 80 becomes 0 to 400.
    const int32_t local[4] = {clip[0] - canvasOwner->left, clip[1] - canvasOwner->top,
                              clip[2] - canvasOwner->left, clip[3] - canvasOwner->top};
    canvasOwner->canvas.SetClip(local);
    GLSetColor(kCbHollinHighlight);
    // The fill itself takes window coordinates. The name label's layout position marks the first
    // row and `top` moves it to this one; the width is the panel's, not a column's.
    GLFillRect(static_cast<float>(panel->left), static_cast<float>(nameLabel_->top + top),
               static_cast<float>(panel->width), static_cast<float>(height));
}

void ConvertibleBondBrannicBase::StampCell(VCLabel* label, int32_t column, const std::string& caption,
                                           const int32_t clip[4], int32_t top, const float* colour) const {
    const VCLabel* title = GetTitleLabel(column);
    if (!label || !title)
        return;
    const VCColor kept = label->font.textColor;
    // No colour given means the table's current text colour.
    label->font.textColor = VCColor::FromRgba(colour ? colour : textColour_.data());
    {
        kit::Placed placed(label);
        // Half the text size kept clear on the right, so a right-aligned figure never touches the next
        // column's text or the scroll bar after the last column.
        label->left = title->left;
        // With a title 80 wide and a text size of 16 the cell gets 72. The floor of 0 keeps a very
        // narrow column from a negative width.
        label->width = std::max(0, title->width - label->font.size / 2);
        label->caption = caption;
        label->Update();
        kit::DrawClipped(label, clip, 0, top);
    }
    // The label serves many cells, so a colour left behind would show in the next thing drawn with
    // it.
    label->font.textColor = kept;
}

void ConvertibleBondBrannicBase::PaintStars(const ConvertibleBondRow& row, const int32_t clip[4],
                                            int32_t top) const {
    const VCLabel* title = GetTitleLabel(0);
    if (!title)
        return;
    std::string stars;
    // Three marks give three stars in a row; a bond with none gets an empty caption.
    for (size_t i = 0; i < row.marks.size(); ++i)
        stars += kCbHollinStar;
    // Only place and caption are changed: the stars keep the layout's colour, whichever ground is
    // chosen.
    kit::Placed placed(starLabel_);
    starLabel_->left = title->left;
    starLabel_->width = title->width;
    starLabel_->caption = stars;
    starLabel_->Update();
    kit::DrawClipped(starLabel_, clip, 0, top);
}

void ConvertibleBondBrannicBase::PaintNameCell(const ConvertibleBondRow& row, int32_t column,
                                               const std::string& caption, bool withIndustry, bool withStop,
                                               const int32_t clip[4], int32_t top) const {
    const VCLabel* title = GetTitleLabel(column);
    if (!title)
        return;
    // A name reads from the left: it keeps a margin from the right-aligned figure of the column before.
    const int32_t indent = withStop ? stopButton_->width + 2 : stopButton_->width / 2;
    // The room for the stop sign is kept even when the row has none, so names line up: with a
    // button 20 wide they start 22 in on every row, or 10 in where the column has no stop signs.
    if (withStop && row.highlighted) {
        kit::Placed placed(stopButton_);
        stopButton_->left = title->left;
        kit::DrawClipped(stopButton_, clip, 0, top);
    }
    // Only the name follows the table's text colour; the industry keeps its own.
    const VCColor kept = nameLabel_->font.textColor;
    nameLabel_->font.textColor = VCColor::FromRgba(textColour_.data());
    for (VCLabel* label : {nameLabel_, industryLabel_}) {
        if (label == industryLabel_ && !withIndustry)
            continue;
        // The industry keeps its place under the name as the layout has it.
        const int32_t offset = label == industryLabel_ ? label->left - nameLabel_->left : 0;
        kit::Placed placed(label);
        // With the name at 100 and the industry at 104 in the layout, the offset is 4. Under a
        // title at 300 with an indent of 22 the industry lands at 326. The name label is back in
        // its own place by then, so the offset is measured from the layout.
        label->left = title->left + indent + offset;
        // The indent and offset come off the width as well, so the right edge stays at the
        // title's.
        label->width = std::max(0, title->width - indent - offset);
        label->caption = label == nameLabel_ ? caption : row.classification;
        label->Update();
        kit::DrawClipped(label, clip, 0, top);
    }
    nameLabel_->font.textColor = kept;
}
