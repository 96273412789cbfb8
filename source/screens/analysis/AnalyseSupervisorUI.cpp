// The holdings panel's construction, binding, layout, requests and messages, its two builders and the press
// on a basic-data entry.
#include "screens/analysis/AnalyseSupervisorUI.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <utility>

#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCObjectList.h"
#include "controls/VCScrollBar.h"
#include "controls/html/HTMLDocument.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/FinancialRecords.h"
#include "foundation/DataNode.h"
#include "foundation/StockPreset.h"
#include "foundation/StringPreset.h"
#include "foundation/TextEncoding.h"
#include "foundation/ValueText.h"
#include "globalfunc/Geometry.h"
#include "globalfunc/NumberFormat.h"
#include "screens/analysis/FigureChain.h"
#include "screens/stock/AnalysisChartKit.h"
#include "screens/stock/AnalysisPanelFactory.h"
#include "screens/stock/AnalysisPanelKit.h"
#include "ui/MessageBoxUI.h"
#include "ui/PageHost.h"
#include "ui/TextIds.h"

namespace {

// Shows one stock's holdings record as a pie with a category list, and its basic data as a
// scrolling list of entries. Showing the panel, a stock change or a day reset marks a refresh that
// Update runs. Refresh then either asks a kept set for the data or builds from what GameCenter
// already holds, and an answer comes back through OnStepAnswered to the same two builders. The
// builders fill slices_ and contentItems_, which the painters and the press handler read. Nearly
// all of this depends on OnCreate having found the required controls, which ControlsComplete
// checks.
constexpr int32_t kHoldingRequestRows = 999;
constexpr float kDayResetDelay = 1.0f;
// A link of a related stock, as the text table would format it, fits this many bytes.
constexpr size_t kSupervisorLinkLimit = 126;

// In the order of AnalyseSupervisorUI::ChainStep, both asked at once; a failure is not shown (the set asks
// again after its retry delay).
const FigureChainStep kSupervisorChain[] = {
    {"holdings", GameCenter::kMsgSupervisor, 0, false,
     [](const GameCenter& c) -> const GuardedListBase& { return c.supervisorList; },
     [](GameCenter& c, const std::string& s, const std::string& t) {
         return c.RequestSupervisor15030a(s, kHoldingRequestRows, true, t);
     }},
    kBasicDataStep,
};
// Step numbers index both this table and stepSets_, so a step added to the enum or to the table
// alone stops the build here.
static_assert(std::size(kSupervisorChain) == AnalyseSupervisorUI::kStepCount);

// The categories: caption text id and colour; the fifth holds what the second to fourth leave of the total.
struct SupervisorCategory {
    int32_t textId;
    const char* colour;
};
// Entry i gives the caption and colour of shares[i] in BuildSupervisorSlices, so this order must
// follow the order of that array.
constexpr SupervisorCategory kSupervisorCategories[5] = {
    {191, "#5858a3"}, {192, "#ffa03d"}, {193, "#6171c7"}, {194, "#c2e597"}, {195, "#91d8a0"},
};

// A record text, escaped; a blank in place of an empty one keeps the entry one line high.
std::string SupervisorPlain(const std::string& text, bool blankWhenEmpty) {
    if (text.empty())
        return blankWhenEmpty ? " " : std::string();
    // The result goes into an entry's HTML source, where a raw < or & from the record would be
    // read as markup.
    return XmlEscape(text);
}

}  // namespace

void RegisterAnalyseSupervisorUI() {
    RegisterAnalysisPanel<AnalyseSupervisorUI>("AnalyseSupervisorUI");
}

// ---------------------------------------------------------------------------------------------------------
// Models

ContentItem::ContentItem() : document(std::make_unique<HTMLDocument>()) {}
// Defined here rather than in the header, which only forward-declares HTMLDocument: the unique_ptr
// needs the complete type to delete it.
ContentItem::~ContentItem() = default;

// With a total of 200 and counts 40, 50, 30 and 20, the remainder is 100. The first category is
// listed at 20 percent without a sector; the others get 25, 15, 10 and 50 percent, so their
// sectors end at 90, 144, 180 and 360 degrees.
std::vector<PieSlice> BuildSupervisorSlices(const datacenter::SupervisorData& record) {
    std::vector<PieSlice> slices;
    const int64_t total = record.figure5;
    // The total is the divisor of each percentage below, so zero must leave here. BuildHoldingPie
    // takes the empty result as nothing to list.
    if (total <= 0)
        return slices;
    // Counts beyond the total leave no remainder: a negative one would wrap into a nearly full sector.
    // Summed in doubles: three counts from the reply can not overflow, and stay exact below 2^53.
    const double listed = static_cast<double>(record.figure2) + static_cast<double>(record.figure3) +
                          static_cast<double>(record.figure4);
    // The largest int64 rounds up to 2^63 as a double, and casting that back would be undefined;
    // this cap stays below it.
    const double most = std::min(static_cast<double>(total), 9.0e18);  // inside the int64 range
    const double left = std::clamp(static_cast<double>(total) - listed, 0.0, most);
    // A total above 2^53 can round up when it becomes a double, so the remainder is held to the
    // exact integer total again.
    const int64_t remainder = std::min(static_cast<int64_t>(left), total);
    const int64_t shares[5] = {record.figure1, record.figure2, record.figure3, record.figure4, remainder};
    float start = 0.0f;
    for (size_t i = 0; i < 5; ++i) {
        PieSlice slice;
        slice.name = texts::Of(kSupervisorCategories[i].textId);
        slice.shares = shares[i];
        // Single precision, as the list shows it: one of three shares is 33.333332.
        const float percent = static_cast<float>(shares[i]) * 100.0f / static_cast<float>(total);
        slice.percent = std::isfinite(percent) ? percent : 0.0f;
        const ColorValue colour = ParseColorText(kSupervisorCategories[i].colour);
        slice.colour = {colour.red, colour.green, colour.blue, colour.alpha};
        // The first count is not part of the sum above. While the other counts stay within the
        // total, the four drawn categories alone fill the circle.
        if (i > 0) {
            // A negative count draws no sector rather than one turned the other way.
            const float sweep = std::max(0.0f, slice.percent) * 360.0f / 100.0f;
            // Each sector starts where the one before ended; a category with no sweep leaves the
            // angle where it was and its fan empty.
            const float end = start + sweep;
            if (sweep > 0.0f)
                BuildArcVertices(slice.fan, start, end);
            start = end;
        }
        // Added even without a sector, so that the index of a slice stays the index of its row in
        // the category list.
        slices.push_back(std::move(slice));
    }
    return slices;
}

std::string SupervisorLinks(const std::string& column) {
    std::string links;
    const TextTokenList pieces(column, ',');
    for (const std::string& piece : pieces.items) {
        // The separator is written before the piece is looked up. An unknown number between two
        // known ones therefore leaves two separators in a row, while unknown numbers at the start
        // leave none because links is still empty.
        if (!links.empty())
            links += " , ";
        const StockPreset* row = StockPreset::Find(piece);
        if (!row)
            continue;
        // The number is checked against the table, so it needs no escaping; the name is outside text.
        const std::string target = XmlEscape(piece);
        const std::string open = "<a href=\"" + target + "\">" + target + " ";
        const std::string close = "</a>";
        std::string name = XmlEscape(row->Name);
        // For a four-digit number the opening part is 20 bytes and the closing tag 4, which leaves
        // 102 bytes for the escaped name. The zero case keeps the unsigned subtraction from
        // wrapping when a long number uses up the limit.
        const size_t room = kSupervisorLinkLimit > open.size() + close.size()
                                ? kSupervisorLinkLimit - open.size() - close.size()
                                : 0;
        if (name.size() > room) {
            // Cut where no entity or UTF-8 sequence is split: the unescaped name, shortened until it fits.
            std::string raw = row->Name;
            // The escaped size is measured again on each pass, since dropping one character can
            // free several bytes: an & takes five once it is escaped.
            while (!raw.empty() && XmlEscape(raw).size() > room)
                raw = CutUtf8(raw, raw.size() - 1);
            name = XmlEscape(raw);
        }
        links += open + name + close;
    }
    return links;
}

// Counterpart of SupervisorLinks, whose link text is the number, a blank and the name: pressing
// "1234 Name" gives "1234".
std::string SupervisorPressedStock(const std::string& text) {
    const TextTokenList words(text, ' ');
    if (words.items.empty())
        return {};
    const std::string& first = words.items.front();
    // The cast matters for UTF-8 text: bytes above 127 can be negative as plain char, which
    // isdigit does not accept.
    if (!std::isdigit(static_cast<unsigned char>(first.front())))
        return {};
    // Plain text may begin with digits as well, so a leading number counts only if the stock table
    // has it.
    return StockPreset::Find(first) ? first : std::string();
}

std::vector<SupervisorEntry> SupervisorEntries(const datacenter::BasicData& r) {
    std::string capital;
    // Column 6 is in thousands; a value that is not a number shows as 0.
    const double thousands = std::isfinite(r.figure1) ? r.figure1 * 1000.0 : 0.0;
    FormatDecimal(0, capital, thousands);
    std::string count;
    GetText(count, texts::kInteger, r.figure3);
    // Positions matter here, not the ids, which do not run in sequence. Index 12, the row with id
    // 1112, is kFirstPressEntry, and the last three rows are the kLinkEntries that
    // PaintContentList draws with the viewer. Adding or moving a row means checking those
    // constants.
    return {
        {1101, SupervisorPlain(r.text2, false)},
        {1102, SupervisorPlain(r.text3, false)},
        {1103, XmlEscape(capital)},
        {1104, XmlEscape(count)},
        {1105, SupervisorPlain(r.text4, false)},
        {1106, SupervisorPlain(r.text5.empty() ? r.text6 : r.text5, false)},
        {1107, SupervisorPlain(r.text7, false)},
        {1108, SupervisorPlain(r.text8, false)},
        {1116, SupervisorPlain(r.text15, true)},
        {1109, SupervisorPlain(r.text10, true)},
        {1110, SupervisorPlain(r.text11, true)},
        {1111, SupervisorPlain(r.text17, true)},
        {1112, SupervisorPlain(r.text9, true)},
        {1113, SupervisorLinks(r.text12)},
        {1114, SupervisorLinks(r.text13)},
        {1115, SupervisorLinks(r.text14)},
    };
}

// ---------------------------------------------------------------------------------------------------------
// Construction and binding

AnalyseSupervisorUI::AnalyseSupervisorUI(SelectedStock* selected) : SelectedStockPanel(selected) {}

AnalyseSupervisorUI::~AnalyseSupervisorUI() {
    // The viewer may still show an entry's document; it goes back to its own before the entries go.
    if (contentViewer_)
        contentViewer_->SetDocument(nullptr, true);
    // Safe to free only after the viewer has let go of them, since each entry owns the document it
    // was laid out in.
    contentItems_.clear();
}

void AnalyseSupervisorUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    using Self = AnalyseSupervisorUI;
    using kit::Hidden;
    bgPanel_ = kit::Bind(this, "BgPanel");
    leftBasePanel_ = kit::Bind(this, "LeftBasePanel");
    rightBasePanel_ = kit::Bind(this, "RightBasePanel");
    piePanel_ = kit::Bind(this, "PiePanel", &Self::PaintPie, kHandlerPaint);
    // The controls wrapped in Hidden do not show by themselves. The painters use them as stamps,
    // changing the caption or document and drawing the same control again at each place.
    colorPanel_ = Hidden(kit::Bind(this, "ColorPanel"));
    distribListBox_ = kit::Bind<VCListBox>(this, "DistribListBox", &Self::PaintDistribItem, kHandlerItemDraw);
    sharesTitleLabel_ = kit::Bind<VCLabel>(this, "SharesTitleLabel");
    sharesLabel_ = kit::Bind<VCLabel>(this, "SharesLabel");
    dataListPanel_ = kit::Bind(this, "DataListPanel", &Self::OnContentPress, kHandlerMouseDown);
    // The bind above attaches the press handler; painting needs a second handler on the same
    // panel.
    kit::BindHandler(dataListPanel_, this, &Self::PaintContentList, kHandlerPaint);
    linePanel_ = Hidden(kit::Bind(this, "LinePanel"));
    titleLabel_ = Hidden(kit::Bind<VCLabel>(this, "TitleLabel"));
    contentLabel_ = Hidden(kit::Bind<VCLabel>(this, "ContentLabel"));
    noDataLabel_ = Hidden(kit::Bind<VCLabel>(this, "NoDataLabel"));
    contentViewer_ = Hidden(kit::Bind<VCHTMLViewer>(this, "ContentViewer"));
    scrollBar_ = kit::Bind<VCScrollBar>(this, "ScrollBar");
    kit::AnchorTo(this, bindings);
    CMessageBoxUI::Attach(this, bindings);
    // Checked for null because this runs before RequireControls has confirmed that the layout has
    // both.
    if (dataListPanel_ && scrollBar_)
        AddWheelTarget(dataListPanel_, scrollBar_);

    // Every routine below uses these without checking: a layout that lacks one cannot be shown.
    const kit::Required required = {
        {"BgPanel", bgPanel_},
        {"LeftBasePanel", leftBasePanel_},
        {"RightBasePanel", rightBasePanel_},
        {"PiePanel", piePanel_},
        {"ColorPanel", colorPanel_},
        {"DistribListBox", distribListBox_},
        {"SharesTitleLabel", sharesTitleLabel_},
        {"SharesLabel", sharesLabel_},
        {"DataListPanel", dataListPanel_},
        {"LinePanel", linePanel_},
        {"TitleLabel", titleLabel_},
        {"ContentLabel", contentLabel_},
        {"NoDataLabel", noDataLabel_},
        {"ContentViewer", contentViewer_},
        {"ScrollBar", scrollBar_},
    };
    // With a control absent no set is kept, so nothing is requested for a panel that cannot be
    // built.
    if (RequireControls(required))
        KeepSets();
}

// Ties each chain step to a kept set. The set reads the stock through the first callback when it
// needs it, reports an answer through the second, and leaves its id in stepSets_ for Refresh to
// use.
void AnalyseSupervisorUI::KeepSets() {
    KeepFigureChain(
        keeps_, *this, kSupervisorChain, stepSets_, [this] { return StockNo(); },
        [this](int32_t step) { OnStepAnswered(step); });
}

void AnalyseSupervisorUI::OnStepAnswered(int32_t step) {
    GameCenter* center = GameCenter::Instance();
    // A reply for a stock no longer shown builds nothing.
    if (!IsVisible() || !ControlsComplete() || !center ||
        kSupervisorChain[step].FiledForOther(*center, StockNo()))
        return;
    // The two halves are independent: an answer rebuilds only its own side and leaves the other as
    // it is.
    if (step == kStepHoldings)
        BuildHoldingPie();
    else
        BuildContentList();
}

void AnalyseSupervisorUI::OnClose() {
    // Released first, so that no answer starts a build while the panel is being taken down.
    keeps_.ReleaseAll();
    ClearSlices();
    CustomUI::OnClose();
}


// ---------------------------------------------------------------------------------------------------------
// Layout

void AnalyseSupervisorUI::OnResize(int32_t width, int32_t height) {
    ScaleLayout(width, height, 0, 0);
    if (!ControlsComplete())
        return;
    // The background takes the requested size first; the positions and heights below are all
    // derived from it.
    kit::FillRequestedRect(*this, bgPanel_);
    const int32_t h = bgPanel_->height;
    leftBasePanel_->height = rightBasePanel_->height = h;
    // Aligned to the bottom edge. This has to come before the pie is placed, which is centred in
    // what remains above the list.
    distribListBox_->top = bgPanel_->top + h - distribListBox_->height;
    // The three cells share the list's scaled width.
    kit::FitTableColumns(*distribListBox_, {0.3f, 0.35f, 0.35f});
    // The pie centred in the room above the list.
    const int32_t pieTop = std::max(0, (distribListBox_->top - bgPanel_->top - piePanel_->height) / 2);
    // Both move together because PaintPie draws the sectors at the position of colorPanel_, not of
    // piePanel_.
    piePanel_->top = colorPanel_->top = bgPanel_->top + pieTop;
    // Runs from the panel's own top to the background's bottom edge, and never goes negative in a
    // window that is too low.
    dataListPanel_->height = scrollBar_->height = std::max(0, bgPanel_->top + h - dataListPanel_->top);
    // The entries' heights depend on the viewer's width.
    BuildContentList();
    SetSize(bgPanel_->width, bgPanel_->height);
}

// ---------------------------------------------------------------------------------------------------------
// Showing, messages and requests

void AnalyseSupervisorUI::ResetShown(bool clearEntries) {
    // Puts the panel into its waiting state; the data itself is fetched or built later, when
    // Update sees refreshPending_. A stock change also clears the entries, becoming visible does
    // not.
    ClearSlices();
    if (clearEntries)
        ClearContentItems();
    kit::Show(sharesTitleLabel_, true);
    sharesLabel_->caption = "- -";
    kit::Show(sharesLabel_, true);
    refreshPending_ = true;
    // Ends a day-reset wait that is still running, which would otherwise hold this refresh back in
    // Update.
    refreshDelay_ = 0.0f;
    const bool none = StockNo().empty();
    // Without a stock there is nothing to wait for, so both halves say so at once instead of
    // showing the loading text.
    contentNoData_ = pieNoData_ = none;
    GetText(noDataLabel_->caption, none ? texts::kNoData : texts::kLoading);
}

void AnalyseSupervisorUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (!visible || !ControlsComplete())
        return;
    ResetShown(false);
}

void AnalyseSupervisorUI::OnSelectedStockChanged(SelectedStock&, SelectedStock::Change change) {
    // Only a change of the stock itself matters; other notices about the same stock leave the
    // figures alone.
    if (!IsVisible() || !ControlsComplete() || change != SelectedStock::Change::kStock)
        return;
    distribListBox_->SetItems({});
    ResetShown(true);
}

void AnalyseSupervisorUI::Update(float dt) {
    CustomUI::Update(dt);
    if (!ControlsComplete())
        return;
    // While the wait runs, a refresh that is already pending is held back too. When it ends, the
    // refresh is only marked, and it runs on the next frame.
    if (refreshDelay_ > 0.0f) {
        if (kit::RunsOut(refreshDelay_, dt))
            refreshPending_ = true;
        return;
    }
    if (!refreshPending_)
        return;
    // Cleared before the call, so one mark leads to one refresh and a mark set during it would
    // survive.
    refreshPending_ = false;
    Refresh();
}

void AnalyseSupervisorUI::Refresh() {
    GameCenter* center = GameCenter::Instance();
    const std::string stockNo = StockNo();
    if (!center)
        return;
    // A step that has already passed for this stock is built from the held data without a new
    // request. An empty stock number also takes the build branch, so no request goes out without a
    // stock.
    if (!stockNo.empty() && !kSupervisorChain[kStepHoldings].PassedFor(*center, stockNo))
        KeptSets::AskNow(stepSets_[kStepHoldings]);
    else
        BuildHoldingPie();
    if (!stockNo.empty() && !kSupervisorChain[kStepBasic].PassedFor(*center, stockNo))
        KeptSets::AskNow(stepSets_[kStepBasic]);
    else
        BuildContentList();
}

void AnalyseSupervisorUI::OnMessage(const UIMessage& message, bool* handled) {
    // Hidden, the panel takes no message at all.
    if (!IsVisible())
        return;
    // Only starts the wait that Update counts down; the message is still passed on below.
    if (message.id == kMsgDayReset)
        refreshDelay_ = kDayResetDelay;
    // The kept sets hear their own replies (and renew the token on a 401).
    kit::PassOnMessage(*this, message, handled, IsFigureChainReply(kSupervisorChain, message.id));
}

// ---------------------------------------------------------------------------------------------------------
// Builders

void AnalyseSupervisorUI::ClearSlices() {
    slices_.clear();
}

void AnalyseSupervisorUI::ClearContentItems() {
    // An entry's document must not stay in the viewer once the entry is freed. Passing null
    // returns the viewer to its own document, so the call is skipped when that one is already set.
    if (contentViewer_ && contentViewer_->GetDocument() != contentViewer_->GetOwnDocument())
        contentViewer_->SetDocument(nullptr, true);
    contentItems_.clear();
}

// Clears the old pie and rows first, so that each early return below leaves an empty list rather
// than figures of an earlier record.
void AnalyseSupervisorUI::BuildHoldingPie() {
    if (!ControlsComplete())
        return;
    ClearSlices();
    distribListBox_->SetItems({});
    kit::Show(sharesTitleLabel_, true);
    kit::Show(sharesLabel_, true);
    sharesLabel_->caption = "- -";
    GameCenter* center = GameCenter::Instance();
    const std::string stockNo = StockNo();
    if (!center || charts::HeldFor(center->supervisorList, stockNo) == 0) {
        kit::ShowAll({sharesTitleLabel_, sharesLabel_}, false);
        return;
    }
    const RefPtr<datacenter::SupervisorData> record = center->supervisorList.At(0);
    if (!record) {
        pieNoData_ = true;
        return;
    }
    std::vector<PieSlice> built = BuildSupervisorSlices(*record);
    // Reached when the record's total is zero or negative; the total's caption and value are
    // hidden because there is no count to show.
    if (built.empty()) {
        kit::ShowAll({sharesTitleLabel_, sharesLabel_}, false);
        return;
    }
    // Grouped from a double: exact for every share count below 2^53, past the 32-bit buffer formatter.
    FormatDecimalThousands(sharesLabel_->caption, 0, false, static_cast<double>(record->figure5));
    // One flat list with three cells to a row: name, count, percent. PaintDistribItem finds the
    // slice of a cell as its index divided by 3, so the rows must keep the order of slices_.
    std::vector<std::string> cells;
    for (PieSlice& slice : built) {
        std::string shares, percent;
        cells.push_back(slice.name);
        cells.push_back(GetText(shares, texts::kInteger, slice.shares));
        cells.push_back(GetText(percent, texts::kOneDecimal, static_cast<double>(slice.percent)));
        // Moved last, after the name, count and percent have been read from it.
        slices_.push_back(std::make_unique<PieSlice>(std::move(slice)));
    }
    distribListBox_->SetItems(cells);
}

// Uses the one viewer to measure the entries: each gets its own document, is formatted at the
// viewer's width, and gives its height. A second pass then stacks them and sets the scroll range.
void AnalyseSupervisorUI::BuildContentList() {
    if (!ControlsComplete())
        return;
    ClearContentItems();
    GameCenter* center = GameCenter::Instance();
    RefPtr<datacenter::BasicData> record;
    if (center && charts::HeldFor(center->basicDataList, StockNo()) > 0)
        record = center->basicDataList.At(0);
    if (!record)
        contentNoData_ = true;
    if (record) {
        // Read after ClearContentItems, so it cannot be the document of an entry that was just
        // freed.
        HTMLDocument* previous = contentViewer_->GetDocument();
        for (const SupervisorEntry& entry : SupervisorEntries(*record)) {
            auto item = std::make_unique<ContentItem>();
            item->title = texts::Of(entry.titleId);
            contentViewer_->SetDocument(item->document.get(), true);
            contentViewer_->source = {"<b>", entry.html, "</b>"};
            contentViewer_->Reformat(false, 0);
            // Must be read before the next entry's document goes in, because the viewer holds the
            // height of the current one only.
            item->contentHeight = contentViewer_->contentHeight;
            contentItems_.push_back(std::move(item));
        }
        contentViewer_->SetDocument(previous, true);
    }
    // Twice the viewer's distance from the panel's top, so an entry has the same margin below as
    // above: an offset of 12 gives 24.
    const int32_t gap = 2 * (contentViewer_->top - dataListPanel_->top);
    int32_t running = 0;
    for (const std::unique_ptr<ContentItem>& item : contentItems_) {
        item->top = running;
        // An entry with one line or none takes the title's height. With a gap of 24, wrapped text
        // 40 high makes an entry of 64.
        item->height = item->document->lines.size() > 1 ? item->contentHeight + gap : titleLabel_->height;
        running += item->height;
    }
    // Entries 700 high in a panel of 500 can scroll by 200; when they all fit, the range is 0.
    scrollBar_->max = std::max(0, running - dataListPanel_->height);
    // A rebuild returns to the first entry, and so does a resize, as it rebuilds the list.
    scrollBar_->position = 0;
}

std::string AnalyseSupervisorUI::FirstLineText(HTMLDocument& document) {
    if (document.lines.empty() || !document.lines.front() || document.lines.front()->items.empty())
        return {};
    return document.lines.front()->items.front().text;
}

// ---------------------------------------------------------------------------------------------------------
// Presses

ContentItem* AnalyseSupervisorUI::HitTestContentItem(int32_t x, int32_t y) {
    // Also covers an empty or short list, in which no entry can be pressed.
    if (!ControlsComplete() || static_cast<int32_t>(contentItems_.size()) <= kFirstPressEntry)
        return nullptr;
    const int32_t left = contentLabel_->left;
    const int32_t right = contentLabel_->left + contentLabel_->width;
    for (size_t i = kFirstPressEntry; i < contentItems_.size(); ++i) {
        ContentItem& item = *contentItems_[i];
        // Widened before adding, so the sum cannot overflow 32 bits.
        const int64_t t = int64_t{item.top} + contentLabel_->top - scrollBar_->position;
        // All four edges are excluded: an entry at 100 with height 30 takes 101 to 129, and a
        // press on the border between two entries hits neither.
        if (left < x && x < right && t < y && y < t + item.height)
            return &item;
    }
    return nullptr;
}

void AnalyseSupervisorUI::OnContentPress(VisualComponent*, const VCEventArgs& args) {
    if (!ControlsComplete())
        return;
    // The event's point is relative to the list panel; adding the panel's origin gives the
    // coordinates in which the other controls are placed.
    const int32_t x = dataListPanel_->left + args.x;
    const int32_t y = dataListPanel_->top + args.y;
    ContentItem* item = HitTestContentItem(x, y);
    if (!item)
        return;
    // The point in the entry's document: the list scrolls, the document does not.
    const int32_t px = x - contentViewer_->left;
    // With the viewer at 50, the entry at 300 and the list scrolled by 200, a press at 170 is at
    // 20 in the document.
    const int32_t py = y - contentViewer_->top - item->top + scrollBar_->position;
    std::string pressed;
    for (const HTMLItem* laid : item->document->CollectItems()) {
        if (laid && laid->x < px && px < laid->x + laid->width && laid->y < py &&
            py < laid->y + laid->height) {
            pressed = laid->text;
            break;
        }
    }
    // The text alone decides, not whether the item is a link, so pressing ordinary words gives an
    // empty number and does nothing.
    const std::string stockNo = SupervisorPressedStock(pressed);
    if (stockNo.empty())
        return;
    if (PageHost* host = GetPageHost())
        host->ShowStockInPageframe(stockNo);
}
