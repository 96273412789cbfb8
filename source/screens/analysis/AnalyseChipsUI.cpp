// The chips panel's fields, binding, the page switch, the period choice, the picker, resizing and closing.
#include "screens/analysis/AnalyseChipsUI.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCObjectList.h"
#include "controls/VCScrollBar.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "foundation/StringPreset.h"
#include "foundation/ValueText.h"
#include "globalfunc/Geometry.h"
#include "screens/stock/AnalysisPanelFactory.h"
#include "screens/stock/AnalysisPanelKit.h"
#include "screens/stock/DateRangePick.h"
#include "ui/MessageBoxUI.h"
#include "ui/PageHost.h"
#include "ui/ScreenKit.h"

namespace {

// The first of a run of text ids, one per palette entry: OnCreate adds the entry's index to it, so
// entry 3 is read from 7004. The ids must stay consecutive, in the order of palette_.
constexpr int32_t kTextChipsPalette = 7001;

// The panel keeps the address of the stock and copies nothing from it, so the stock has to stay
// alive for as long as the panel uses it.
std::unique_ptr<CustomUI> MakeChipsPanel(SelectedStock& stock) {
    return std::make_unique<AnalyseChipsUI>(&stock);
}

// "left/right" as its two titles; a caption without a slash gives its whole text and an empty second title.
std::pair<std::string, std::string> SplitTitles(const std::string& caption) {
    // The cut is at the first slash and drops it: "A/B/C" gives "A" and "B/C", and "/B" gives an
    // empty left title.
    const size_t slash = caption.find('/');
    if (slash == std::string::npos)
        return {caption, std::string()};
    return {caption.substr(0, slash), caption.substr(slash + 1)};
}

}  // namespace

void RegisterAnalyseChipsUI() {
    RegisterAnalysisPanel("AnalyseChipsUI", &MakeChipsPanel);
}

// The palette is opaque black until OnCreate reads the real colours from the texts. A null stock
// is allowed: there is then no subscription and Symbol() is empty.
AnalyseChipsUI::AnalyseChipsUI(SelectedStock* selected) : stock_(selected) {
    for (auto& colour : palette_)
        colour = {0.0f, 0.0f, 0.0f, 1.0f};
    if (stock_)
        stockSubscription_ = stock_->AddClient(this);
}

AnalyseChipsUI::~AnalyseChipsUI() = default;

// An empty text means there is no stock. SelectPeriod tests for it before it asks for the top
// lists, so that no request goes out without a symbol.
std::string AnalyseChipsUI::Symbol() const {
    return stock_ ? stock_->GetStockNo() : std::string();
}

// ---------------------------------------------------------------------------------------------------------
// Binding

bool AnalyseChipsUI::Open(bool activate) {
    return kit::OpenWhenComplete(*this, activate);
}

// Binds the layout's controls to the fields, hides the page-bound ones, reads the palette, ties
// the wheel to the bars and last checks that nothing is missing. Until that check each bound
// pointer may be null, so code placed before it has to test a control before using it.
void AnalyseChipsUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    using Self = AnalyseChipsUI;
    // Numbered controls count from 0 in the layout: the stem "FuncButton" with index 2 gives
    // "FuncButton2". The size of each array therefore decides which names the layout has to hold.
    auto name = [](const char* stem, size_t i) { return std::string(stem) + std::to_string(i); };

    bgPanel_ = kit::Bind(this, "BgPanel");
    for (size_t i = 0; i < funcButtons_.size(); ++i)
        funcButtons_[i] = kit::Bind<VCButton>(this, name("FuncButton", i), &Self::OnFuncButtonClick);
    infoButton_ = kit::Bind<VCButton>(this, "InfoButton", &Self::OnInfoButtonClick);
    timerButton_ = kit::Bind<VCButton>(this, "TimerButton", &Self::OnTimerButtonClick);
    leftBasePanel_ = kit::Bind(this, "LeftBasePanel");
    // The spelling "Seperate" is part of the lookup name; changing it here without the layout
    // would leave these fields null and the panel incomplete.
    for (size_t i = 0; i < leftSeparatePanels_.size(); ++i)
        leftSeparatePanels_[i] = kit::Bind(this, name("LeftSeperatePanel", i));
    leftNameLabel_ = kit::Bind<VCLabel>(this, "LeftNameLabel");
    for (size_t i = 0; i < dateTimeButtons_.size(); ++i)
        dateTimeButtons_[i] = kit::Bind<VCButton>(this, name("DateTimeButton", i), &Self::OnDateButtonClick);
    boardPanel_ = kit::Bind(this, "BoardPanel", &Self::OnBoardPaint, kHandlerPaint);
    for (size_t i = 0; i < circlePanels_.size(); ++i)
        circlePanels_[i] = kit::Bind(this, name("CirclePanel", i));
    titleViewer_ = kit::Bind<VCHTMLViewer>(this, "TitleViewer");
    chipsViewer_ = kit::Bind<VCListBox>(this, "ChipsViewer", &Self::OnChipsItemPaint, kHandlerItemDraw);
    updateLabel_ = kit::Bind<VCLabel>(this, "UpdateLabel");
    foreignTitleLabel_ = kit::Bind<VCLabel>(this, "ForeignTitleLabel");
    foreignLabel_ = kit::Bind<VCLabel>(this, "ForeignLabel");
    creditTitleLabel_ = kit::Bind<VCLabel>(this, "CreditTitleLabel");
    creditLabel_ = kit::Bind<VCLabel>(this, "CreditLabel");
    selfTitleLabel_ = kit::Bind<VCLabel>(this, "SelfTitleLabel");
    selfLabel_ = kit::Bind<VCLabel>(this, "SelfLabel");
    for (size_t i = 0; i < topLabels_.size(); ++i)
        topLabels_[i] = kit::Bind<VCLabel>(this, name("TopLabel", i));
    // The loop walks the addresses of the fields, so that the assignment fills the member itself
    // and comparing the address picks the layout name. Both lists get the same three handlers,
    // which have to tell them apart by their sender.
    for (VCListBox** list : {&top15BuyListBox_, &top15SellListBox_}) {
        *list = kit::Bind<VCListBox>(this, list == &top15BuyListBox_ ? "Top15BuyListBox" : "Top15SellListBox",
                                     &Self::OnTopListDown, kHandlerMouseDown);
        kit::BindHandler(*list, this, &Self::OnTopListItemPaint, kHandlerItemDraw);
        kit::BindHandler(*list, this, &Self::OnListHeaderPaint, kHandlerLinkHover);
    }
    for (size_t i = 0; i < topButtons_.size(); ++i)
        topButtons_[i] = kit::Bind<VCButton>(this, name("TopButton", i), &Self::OnTopButtonClick);
    nameLabel_ = kit::Bind<VCLabel>(this, "NameLabel");
    buyAvgLabel_ = kit::Bind<VCLabel>(this, "BuyAvgLabel");
    sellAvgLabel_ = kit::Bind<VCLabel>(this, "SellAvgLabel");
    netLabel_ = kit::Bind<VCLabel>(this, "NetLabel");
    for (size_t i = 0; i < fromToPanels_.size(); ++i)
        fromToPanels_[i] = kit::Bind(this, name("FromToPanel", i));
    fromToLabel_ = kit::Bind<VCLabel>(this, "FromToLabel");
    branchListPanel_ = kit::Bind(this, "BranchListPanel", &Self::OnBranchListDown, kHandlerMouseDown);
    kit::BindHandler(branchListPanel_, this, &Self::OnBranchListPaint, kHandlerPaint);
    branchListBox_ = kit::Bind<VCListBox>(this, "BranchListBox");
    linePanel_ = kit::Bind(this, "LinePanel");
    scrollBar_ = kit::Bind<VCScrollBar>(this, "ScrollBar");
    rightBasePanel_ = kit::Bind(this, "RightBasePanel");
    for (size_t i = 0; i < rightSeparatePanels_.size(); ++i)
        rightSeparatePanels_[i] = kit::Bind(this, name("RightSeperatePanel", i));
    rightNameLabel_ = kit::Bind<VCLabel>(this, "RightNameLabel");
    // The left panes share their painters with the right ones bound below, so a change in
    // OnChartPaint or OnVolumePaint shows in both halves. These two take no pointer handlers.
    leftChartPanel_ = kit::Bind(this, "LeftChartPanel", &Self::OnChartPaint, kHandlerPaint);
    leftVolumePanel_ = kit::Bind(this, "LeftVolumePanel", &Self::OnVolumePaint, kHandlerPaint);
    // The right panes and the net pane follow the pointer for the cross-hair.
    auto pane = [&](const char* name, kit::Handler<Self> painter) {
        // Binds the pointer move, the double click and the given painter together, so the three
        // panes cannot differ in how they follow the pointer.
        return kit::BindChartPane(this, name, &Self::OnChartPointerMove, &Self::OnChartDoubleClick, painter);
    };
    rightChartPanel_ = pane("RightChartPanel", &Self::OnChartPaint);
    rightVolumePanel_ = pane("RightVolumePanel", &Self::OnVolumePaint);
    detailNetPanel_ = pane("DetailNetPanel", &Self::OnNetPaint);
    trianglePanel_ = kit::Bind(this, "TrianglePanel");
    dateLabel_ = kit::Bind<VCLabel>(this, "DateLabel");
    numLabel_ = kit::Bind<VCLabel>(this, "NumLabel");
    markLabel_ = kit::Bind<VCLabel>(this, "MarkLabel");
    noDataLabel_ = kit::Bind<VCLabel>(this, "NoDataLabel");
    buyTitleButton_ = kit::Bind<VCButton>(this, "BuyTitleButton");
    sellTitleButton_ = kit::Bind<VCButton>(this, "SellTitleButton");
    topPanel_ = kit::Bind(this, "TopPanel", &Self::OnTopPanelPaint, kHandlerPaint);
    buyLabel_ = kit::Bind<VCLabel>(this, "BuyLabel");
    sellLabel_ = kit::Bind<VCLabel>(this, "SellLabel");
    pkSeparatePanel_ = kit::Bind(this, "PkSeperatePanel");
    // Same scheme as the top-15 pair, and the same mouse handler: OnTopListDown has to cope with
    // four lists. The item painter is their own, and no header painter is bound.
    for (VCListBox** list : {&pkBuyListBox_, &pkSellListBox_}) {
        *list = kit::Bind<VCListBox>(this, list == &pkBuyListBox_ ? "PkBuyListBox" : "PkSellListBox",
                                     &Self::OnTopListDown, kHandlerMouseDown);
        kit::BindHandler(*list, this, &Self::OnPkItemPaint, kHandlerItemDraw);
    }
    for (size_t i = 0; i < detailTitlePanels_.size(); ++i)
        detailTitlePanels_[i] = kit::Bind(this, name("DetailTitlePanel", i));
    detailNameLabel_ = kit::Bind<VCLabel>(this, "DetailNameLabel");
    priceViewer_ = kit::Bind<VCHTMLViewer>(this, "PriceViewer");
    stateViewer_ = kit::Bind<VCHTMLViewer>(this, "StateViewer");
    detailListBox_ = kit::Bind<VCListBox>(this, "DetailListBox", &Self::OnDetailItemPaint, kHandlerItemDraw);

    // Templates and the page-bound controls start hidden; the page switch shows what its page uses.
    kit::ShowAll(
        {infoButton_,     timerButton_,  foreignTitleLabel_, foreignLabel_,  creditTitleLabel_, creditLabel_,
         selfTitleLabel_, selfLabel_,    topButtons_[0],     topButtons_[1], branchListPanel_,  nameLabel_,
         buyAvgLabel_,    sellAvgLabel_, netLabel_,          linePanel_,     trianglePanel_,    dateLabel_,
         numLabel_,       markLabel_,    noDataLabel_,       buyLabel_,      sellLabel_},
        false);
    kit::ShowAll(circlePanels_, false);
    kit::ShowAll(topLabels_, false);

    kit::AnchorTo(this, bindings);
    CMessageBoxUI::Attach(this, bindings);

    // Replaces the black set by the constructor, one text per colour, with the alpha taken from
    // the text as well.
    for (size_t i = 0; i < palette_.size(); ++i) {
        std::string text;
        const ColorValue colour = ParseColorText(GetText(text, kTextChipsPalette + static_cast<int32_t>(i)));
        palette_[i] = {colour.red, colour.green, colour.blue, colour.alpha};
    }
    // Turning the wheel over a list is to move that list's own bar. The completeness check has not
    // run yet, hence the null tests.
    for (VCListBox* list :
         {top15BuyListBox_, top15SellListBox_, pkBuyListBox_, pkSellListBox_, detailListBox_}) {
        if (list && list->verticalBar)
            AddWheelTarget(list, list->verticalBar);
    }
    // The branch rows are scrolled by a separate bar of the layout, not by a list's own one, so
    // this pair is tied by hand.
    if (branchListPanel_ && scrollBar_)
        AddWheelTarget(branchListPanel_, scrollBar_);

    // The panel lays out, reads or draws every one of these: a layout without one cannot be shown.
    const VisualComponent* required[] = {
        bgPanel_,         infoButton_,       timerButton_,     leftBasePanel_,   leftNameLabel_,
        boardPanel_,      titleViewer_,      chipsViewer_,     updateLabel_,     foreignTitleLabel_,
        foreignLabel_,    creditTitleLabel_, creditLabel_,     selfTitleLabel_,  selfLabel_,
        top15BuyListBox_, top15SellListBox_, nameLabel_,       buyAvgLabel_,     sellAvgLabel_,
        netLabel_,        fromToLabel_,      branchListPanel_, branchListBox_,   linePanel_,
        scrollBar_,       rightBasePanel_,   rightNameLabel_,  leftChartPanel_,  leftVolumePanel_,
        rightChartPanel_, rightVolumePanel_, trianglePanel_,   dateLabel_,       numLabel_,
        markLabel_,       noDataLabel_,      buyTitleButton_,  sellTitleButton_, topPanel_,
        buyLabel_,        sellLabel_,        pkSeparatePanel_, pkBuyListBox_,    pkSellListBox_,
        detailNetPanel_,  detailNameLabel_,  priceViewer_,     stateViewer_,     detailListBox_};
    // A generic lambda, because the arrays hold different control types while the table above
    // holds plain VisualComponent pointers.
    auto present = [](const auto* control) { return control != nullptr; };
    // One missing control in the table or in an array makes the whole layout incomplete. A newly
    // bound control that other methods use without a null test has to be added here too.
    const bool complete = std::all_of(std::begin(required), std::end(required), present) &&
                          std::all_of(funcButtons_.begin(), funcButtons_.end(), present) &&
                          std::all_of(leftSeparatePanels_.begin(), leftSeparatePanels_.end(), present) &&
                          std::all_of(dateTimeButtons_.begin(), dateTimeButtons_.end(), present) &&
                          std::all_of(circlePanels_.begin(), circlePanels_.end(), present) &&
                          std::all_of(topLabels_.begin(), topLabels_.end(), present) &&
                          std::all_of(topButtons_.begin(), topButtons_.end(), present) &&
                          std::all_of(fromToPanels_.begin(), fromToPanels_.end(), present) &&
                          std::all_of(rightSeparatePanels_.begin(), rightSeparatePanels_.end(), present) &&
                          std::all_of(detailTitlePanels_.begin(), detailTitlePanels_.end(), present);
    // OnResize, OnFuncButtonClick and SelectPeriod return early while this flag is false. That is
    // what lets them use the controls without testing each pointer.
    SetControlsComplete(complete);
    if (!complete)
        std::fprintf(stderr, "AnalyseChipsUI: the layout lacks a control\n");
    else
        KeepRequestSets();
}

// The request sets taken up in OnCreate are given back here and the broker rows dropped, both
// before the base class closes the panel.
void AnalyseChipsUI::OnClose() {
    keeps_.ReleaseAll();
    brokerRows_.clear();
    CustomUI::OnClose();
}

// ---------------------------------------------------------------------------------------------------------
// Layout

void AnalyseChipsUI::OnResize(int32_t width, int32_t height) {
    // Scaling puts the controls back at their layout places and sizes. It has to come first: the
    // lists give up width further down, and without a fresh start they would shrink again at each
    // resize.
    ScaleLayout(width, height, 0, 0);
    // An incomplete layout is still scaled, but the steps below use the controls without null
    // tests and must not run for it.
    if (!ControlsComplete())
        return;
    // The background takes its final size before its bottom edge is read, because that edge
    // decides the heights set next.
    kit::FillRequestedRect(*this, bgPanel_);
    const int32_t bottom = bgPanel_->top + bgPanel_->height;
    // These controls are stretched down to the background's bottom: with the bottom at 600, a list
    // whose top is 200 becomes 400 high. One that starts below the bottom gets height 0, not a
    // negative one. The casts give the braced list a single element type.
    for (VisualComponent* control :
         {leftBasePanel_, rightBasePanel_, leftSeparatePanels_[1], rightSeparatePanels_[1],
          static_cast<VisualComponent*>(top15BuyListBox_), static_cast<VisualComponent*>(top15SellListBox_),
          static_cast<VisualComponent*>(pkBuyListBox_), static_cast<VisualComponent*>(pkSellListBox_),
          branchListPanel_, static_cast<VisualComponent*>(scrollBar_),
          static_cast<VisualComponent*>(detailListBox_)})
        control->height = std::max(0, bottom - control->top);
    // A list's vertical bar stands outside it, at its right edge: the list gives up the bar's width, so the
    // pair ends where the layout's list does and the bar covers none of the next list.
    for (VCListBox* list :
         {top15BuyListBox_, top15SellListBox_, pkBuyListBox_, pkSellListBox_, detailListBox_})
        if (list->verticalBar && (list->scrollType & VCListBox::SCROLL_VERTICAL))
            list->width = std::max(0, list->width - list->verticalBar->width);
    // The four columns take the widths of the four labels, so the rows keep to the label widths
    // after each scaling.
    branchListBox_->columnWidths = {nameLabel_->width, buyAvgLabel_->width, sellAvgLabel_->width,
                                    netLabel_->width};
    // The columns are shared out after the lists have given up their bars' width; done earlier,
    // they would be too wide for the narrowed lists.
    FitTopColumns(top15BuyListBox_);
    FitTopColumns(top15SellListBox_);
    FitColumns(pkBuyListBox_, {0.26f, 0.36f, 0.38f});
    FitColumns(pkSellListBox_, {0.26f, 0.36f, 0.38f});
    FitColumns(detailListBox_, {0.28f, 0.27f, 0.27f, 0.18f});
    FitColumns(chipsViewer_, {0.2f, 0.2f, 0.2f, 0.2f, 0.2f});
    // Never a division by a window of no bars: the first resize comes before any candle.
    stack_.SetWindow(std::max(stack_.VisibleCount(), 1), stack_.BarWidth());
    // The right pane has been scaled by now, so the bars are fitted to its new width. The offset
    // below uses the bar width and has to follow this call.
    stack_.FitWidth(rightChartPanel_->width);
    if (!bars_.empty()) {
        // Sets the last bar flush with the pane's right edge. With a pane of 600 and bars 8 wide,
        // 50 bars start at 200; 100 bars start at -200, so the first 25 lie left of the pane.
        barOffsetX_ = static_cast<float>(rightChartPanel_->width) -
                      stack_.BarWidth() * static_cast<float>(bars_.size());
        UpdateScales();
    }
    // Scaling put the explanation back at its layout place.
    PlaceInfoButton();
    SetSize(bgPanel_->width, bgPanel_->height);
}

// Shares the list's width among its columns (its vertical bar stands outside it).
void AnalyseChipsUI::FitColumns(VCListBox* list, std::initializer_list<float> shares) {
    if (!list)
        return;
    // One pixel is held back, and each column is cut to whole pixels. A list 100 wide with shares
    // 0.28, 0.27, 0.27 and 0.18 has 99 to share and gets 27, 26, 26 and 17. The sum never passes
    // the list's width as long as the shares add up to no more than 1.
    const float usable = static_cast<float>(std::max(0, list->width - 1));
    list->columnWidths.clear();
    for (float share : shares)
        list->columnWidths.push_back(static_cast<int32_t>(usable * share));
}

// ---------------------------------------------------------------------------------------------------------
// Pages

void AnalyseChipsUI::SetBranchHeader(const VCButton* button) {
    if (!branchListBox_ || !button)
        return;
    // Works on a copy of the heading cells and changes just the fourth, which takes its text from
    // the pressed button's hint. The copy is widened to four cells if it has fewer, so that index
    // 3 exists; further cells stay as they are.
    std::vector<std::string> cells = branchListBox_->items;
    cells.resize(std::max<size_t>(cells.size(), 4));
    cells[3] = button->hint;
    branchListBox_->SetItems(cells);
}

// Switches the page: marks the button, sets both titles, swaps the controls and then selects the
// period again, so that the new page gets its data. The order matters, since the later steps read
// page_ and dateButton_.
void AnalyseChipsUI::OnFuncButtonClick(VisualComponent* sender, const VCEventArgs&) {
    if (!ControlsComplete())
        return;
    int32_t index = -1;
    for (size_t i = 0; i < funcButtons_.size(); ++i) {
        funcButtons_[i]->down = funcButtons_[i] == sender;
        if (funcButtons_[i] == sender)
            index = static_cast<int32_t>(i);
    }
    // A sender that is none of the buttons leaves the page, its titles and its controls as they
    // were.
    if (index < 0)
        return;
    // A range taken from the picker leaves no date button chosen (-1). Changing the page then
    // drops that range and falls back to the first button.
    if (dateButton_ < 0)
        dateButton_ = 0;
    const auto [left, right] = SplitTitles(funcButtons_[static_cast<size_t>(index)]->caption);
    leftNameLabel_->caption = left;
    rightNameLabel_->caption = right;
    page_ = index;

    // Both pages' controls go (and the right half's upper separator, which neither page shows); the page's
    // own come back.
    kit::ShowAll(PageControls(0), false);
    // The pages share some controls, such as the right chart and volume panes. Both sets are
    // therefore hidden before one is shown; hiding the other page afterwards would take the shared
    // ones away again.
    kit::ShowAll(PageControls(1), false);
    kit::Show(rightSeparatePanels_[0], false);
    // The explanation button belongs to both pages but stands in neither page's list, so it is
    // shown by itself.
    infoButton_->Show();
    kit::ShowAll(PageControls(page_), true);
    if (page_ == 1) {
        // Page 1 opens with the first of its two top buttons pressed, and the branch list's fourth
        // heading is set to match it.
        topButtons_[0]->down = true;
        topButtons_[1]->down = false;
        SetBranchHeader(topButtons_[0]);
    }
    PlaceInfoButton();
    SelectPeriod(dateButton_ >= 0 && dateButton_ < kDateButtonCount
                     ? dateTimeButtons_[static_cast<size_t>(dateButton_)]
                     : nullptr);
}

// The one list of what a page shows, used for hiding as well as showing. A control added to a page
// but left out here would keep its state across a page switch.
std::vector<VisualComponent*> AnalyseChipsUI::PageControls(int32_t page) const {
    // Both halves open on the candles with the period's days shaded: the left ones over the branch rows, the
    // right ones, which carry the cross-hair, over the chosen broker's days.
    if (page == 1)
        return {leftChartPanel_,       leftVolumePanel_, rightChartPanel_,
                rightVolumePanel_,     topButtons_[0],   topButtons_[1],
                fromToPanels_[0],      fromToPanels_[1], detailTitlePanels_[0],
                detailTitlePanels_[1], fromToLabel_,     branchListPanel_,
                branchListBox_,        scrollBar_,       detailNetPanel_,
                detailNameLabel_,      priceViewer_,     stateViewer_,
                detailListBox_,        timerButton_};
    // Page 0, and also the answer for a page number other than 1.
    return {titleViewer_,
            chipsViewer_,
            boardPanel_,
            leftSeparatePanels_[0],
            leftSeparatePanels_[1],
            rightSeparatePanels_[1],
            rightChartPanel_,
            rightVolumePanel_,
            topLabels_[0],
            topLabels_[1],
            topLabels_[2],
            topLabels_[3],
            top15BuyListBox_,
            top15SellListBox_,
            updateLabel_,
            buyTitleButton_,
            sellTitleButton_,
            topPanel_,
            pkBuyListBox_,
            pkSellListBox_,
            pkSeparatePanel_,
            priceViewer_};
}

// Called after a page switch and after scaling, as both change where the button belongs. It reads
// the place of the range button and of the background, so these have to be final.
void AnalyseChipsUI::PlaceInfoButton() {
    // Page 0 has no range button: the explanation takes its place. On page 1 it stands as far left of the
    // range button as that is left of the panel's right edge.
    infoButton_->left =
        page_ == 1 ? 2 * timerButton_->left - (bgPanel_->left + bgPanel_->width) : timerButton_->left;
}

void AnalyseChipsUI::OnInfoButtonClick(VisualComponent* sender, const VCEventArgs&) {
    if (!sender)
        return;
    // The layout stores the id of the explanation text in the button's hint, so the text can be
    // changed there without touching this code.
    int32_t id = 0;
    ParseInt(sender->hint, id);
    std::string text;
    GetText(text, id);
    if (PageHost* host = GetHost())
        host->OpenWarningPage({text});
}

// ---------------------------------------------------------------------------------------------------------
// Periods

int32_t AnalyseChipsUI::Top15Pair(int32_t days) {
    // The position in kTop15Days is also the pair number used for the table rows and for
    // top15Symbols_, so the three must keep the same order. A day count that is not in the list
    // gives -1.
    for (size_t i = 0; i < kTop15Days.size(); ++i) {
        if (kTop15Days[i] == days)
            return static_cast<int32_t>(i);
    }
    return -1;
}

bool AnalyseChipsUI::Top15Held(int32_t days) const {
    const int32_t pair = Top15Pair(days);
    const GameCenter* center = GameCenter::Instance();
    if (pair < 0 || !center)
        return false;
    // Pair p takes rows 2p and 2p + 1, so pair 3 is rows 6 and 7. The table lives in the shared
    // GameCenter and may hold another stock's rows, hence the symbol noted per pair. If either row
    // set is empty the pair counts as not held, and SelectPeriod asks for it again.
    const auto& table = center->brokerTopTable;
    return !table.rows[pair * 2].empty() && !table.rows[pair * 2 + 1].empty() &&
           top15Symbols_[static_cast<size_t>(pair)] == Symbol();
}

void AnalyseChipsUI::OnDateButtonClick(VisualComponent* sender, const VCEventArgs&) {
    SelectPeriod(sender);
}

// Takes a date button, or null for the range from the picker. It either asks for the top lists or,
// when there is nothing to ask for, goes straight on to the candles and the date range.
void AnalyseChipsUI::SelectPeriod(VisualComponent* button) {
    if (!ControlsComplete())
        return;
    // Stays -1 for null and also for a control that is not one of the date buttons; in both cases
    // no date button remains pressed.
    dateButton_ = -1;
    for (size_t i = 0; i < dateTimeButtons_.size(); ++i) {
        dateTimeButtons_[i]->down = button != nullptr && dateTimeButtons_[i] == button;
        if (dateTimeButtons_[i]->down)
            dateButton_ = static_cast<int32_t>(i);
    }
    const std::string symbol = Symbol();
    GameCenter* center = GameCenter::Instance();
    // No button means the picked range: the day count becomes 0 and the lists are asked for with 0
    // in its place. The method ends here, without ApplyDateRange.
    if (dateButton_ < 0) {
        periodDays_ = 0;
        if (!symbol.empty())
            RequestTop15(0);
        return;
    }
    // The number of days comes from the button's caption, so changing a caption in the layout
    // changes the period as well.
    int32_t days = 0;
    ParseInt(dateTimeButtons_[static_cast<size_t>(dateButton_)]->caption, days);
    periodDays_ = days;
    const bool kept = days > 0 && Top15Pair(days) >= 0;  // one of the nine day counts
    // Missing lists are asked for first, and the method returns before the date range is applied.
    // The steps below run at once if the lists are held, if the count is not a kept one, or if
    // there is no symbol or no center to ask with.
    if (kept && !Top15Held(days) && !symbol.empty() && center) {
        RequestTop15(days);
        return;
    }
    candleAsk_ = true;
    ApplyDateRange();
}

void AnalyseChipsUI::RequestTop15(int32_t days) {
    // The day count is stored before the ask, so that whatever the ask sets off finds the new
    // count and not the previous one.
    top15AskDays_ = days;
    KeptSets::AskNow(top15Set_);
}

void AnalyseChipsUI::OnTimerButtonClick(VisualComponent*, const VCEventArgs&) {
    // The picker offers the days of the loaded candles; with none loaded there is nothing to
    // choose from.
    if (bars_.empty())
        return;
    TimePickUI* picker = timePicker_.Get();
    if (!picker)
        return;
    // Each bar hands over both forms of its date, in the order of bars_. The picker gets them
    // before it is shown, so it opens on the current days.
    std::vector<TimePickBar> dates;
    dates.reserve(bars_.size());
    for (const ChipsBar& day : bars_)
        dates.push_back(TimePickBar{day.bar.date, day.bar.longDate});
    picker->SetDates(dates);
    picker->ShowModal(true);
}

void AnalyseChipsUI::OnChildClosed(UI* child, int32_t result) {
    CustomUI::OnChildClosed(child, result);
    // PickedDays is given the range fields to fill, and it runs before the body, so the new days
    // stand when SelectPeriod starts. The null button releases the date buttons and marks the
    // period as a picked range.
    if (kit::PickedDays(timePicker_, child, result, rangeStart_, rangeEnd_))
        SelectPeriod(nullptr);
}
