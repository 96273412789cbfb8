// The financial data panel's construction, binding, function and type lists, rows from the text table, the
// request chain, messages, resizing, the table's drag scrolling and the registration.
#include "screens/analysis/AnalyseFinanceUI.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "controls/VCCheckBox.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "datacenter/FinancialRecords.h"
#include "foundation/StringPreset.h"
#include "foundation/ValueText.h"
#include "screens/analysis/FigureChain.h"
#include "screens/stock/AnalysisChartKit.h"
#include "screens/stock/AnalysisPanelFactory.h"
#include "screens/stock/AnalysisPanelKit.h"
#include "ui/MessageBoxUI.h"
#include "ui/TextIds.h"
#include "ui/UIMessage.h"

namespace {

// Seconds that Restart puts on startTimer_. A further Restart within that time sets the full delay
// again, so quick stock changes lead to one run of the chain, for the last stock.
constexpr float kFinanceStartDelay = 0.1f;
// Text id of the unit that OnFuncSelected sets in brackets after the title and in the unit label
// for functions 0 to 2.
constexpr int32_t kFinanceUnitText = 36;
// TypeNames sizes its result to this count, which is why OnFuncSelected can index names[0] to
// names[2] without a check.
constexpr int32_t kFinanceTypeCount = 3;
// Row definitions beyond this many are not read: a wrong count cannot run into the next function's texts.
constexpr int32_t kFinanceMaxRowsPerFunction = 99;
// Functions below this index show the chart with ListPanel0; this one shows ListPanel1 alone, with
// "(%)" in the title instead of the unit.
constexpr int32_t kFinanceTableOnlyFunction = 3;

// In the order of AnalyseFinanceUI::ChainStep: the statements, then the one basic data record of the share
// unit.
const FigureChainStep kFinanceChain[] = {
    ShowingErrors(kPerformanceStep),
    {"basic data", GameCenter::kMsgBasicData, 0, true,
     [](const GameCenter& c) -> const GuardedListBase& { return c.basicDataList; },
     [](GameCenter& c, const std::string& s, const std::string& t) {
         return c.RequestBasicData14681a(s, 1, true, t);
     }},
};
// ChainStep indexes both this table and stepSets_, so a step added to just one of the enum and the
// table has to stop the build.
static_assert(std::size(kFinanceChain) == AnalyseFinanceUI::kStepCount);

// A list item as the layout stored it, without the line end it keeps.
std::string FinanceItemText(const VCListBox* list, int32_t index) {
    // A missing list or an index outside its items gives an empty caption.
    if (!list || index < 0 || index >= static_cast<int32_t>(list->items.size()))
        return {};
    std::string text = list->items[static_cast<size_t>(index)];
    // Strips any run of line end characters, so "Income\r\n" and "Income\n" both give "Income".
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

// The definition fields of function `index` (field 0 the row count, then the five legends); none for a
// function the list does not name.
std::vector<std::string> FinanceDefinition(int32_t index, int32_t& textId) {
    // The function list text holds text ids separated by commas; the id at `index` names the
    // definition text, which is split at its commas in turn.
    const IntTokenList ids(texts::Of(AnalyseFinanceUI::kFunctionListText), ',');
    // Cleared before the range check, so the caller gets id 0 together with the empty result.
    textId = 0;
    if (index < 0 || index >= static_cast<int32_t>(ids.values.size()))
        return {};
    textId = ids.values[static_cast<size_t>(index)];
    return TextTokenList(texts::Of(textId), ',').items;
}

// Copies the references of the records held for the stock into a plain vector, which keeps them
// alive while the figures are worked out. LoadValues takes an empty result as nothing to load.
template <class T>
std::vector<RefPtr<T>> FinanceSnapshot(const GuardedList<T>& list, const std::string& stockNo) {
    std::vector<RefPtr<T>> records;
    const size_t count = charts::HeldFor(list, stockNo);
    for (size_t i = 0; i < count; ++i)
        records.push_back(list.At(i));
    return records;
}

}  // namespace

void RegisterAnalyseFinanceUI() {
    RegisterAnalysisPanel<AnalyseFinanceUI>("AnalyseFinanceUI");
}

// ---------------------------------------------------------------------------------------------------------
// Construction and binding

AnalyseFinanceUI::AnalyseFinanceUI(SelectedStock* selected) : SelectedStockPanel(selected) {}

AnalyseFinanceUI::~AnalyseFinanceUI() = default;

// Binds the layout's controls by name, hides those that must not show yet, and starts the request
// sets last, once the required controls are known to be there.
void AnalyseFinanceUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    using Self = AnalyseFinanceUI;
    using kit::Hidden;
    bgPanel_ = kit::Bind(this, "BgPanel");
    funcButton_ = kit::Bind(this, "FuncButton", &Self::ToggleFuncList, kHandlerClick);
    funcListBox_ = kit::Bind<VCListBox>(this, "FuncListBox", &Self::OnFuncSelected, kHandlerMouseDown);
    funcLabel_ = kit::Bind<VCLabel>(this, "FuncLabel");
    typeButton_ = kit::Bind(this, "TypeButton", &Self::ToggleTypeList, kHandlerClick);
    typeListBox_ = kit::Bind<VCListBox>(this, "TypeListBox", &Self::OnTypeSelected, kHandlerMouseDown);
    typeLabel_ = kit::Bind<VCLabel>(this, "TypeLabel");
    infoButton_ = Hidden(kit::Bind(this, "InfoButton", &Self::OnInfoClick, kHandlerClick));
    chartPanel_ = kit::Bind(this, "ChartPanel", &Self::PaintChart, kHandlerPaint);
    valueLabel_ = Hidden(kit::Bind<VCLabel>(this, "ValueLabel"));
    dateLabel_ = Hidden(kit::Bind<VCLabel>(this, "DateLabel"));
    linePanel_ = Hidden(kit::Bind(this, "LinePanel"));
    noneLabel_ = Hidden(kit::Bind<VCLabel>(this, "NoneLabel"));
    // The name and number labels stay hidden because they serve as templates: BuildRows takes the
    // indent and caption width from NameLabel, and LayoutRows takes the row height and column
    // width from the two.
    nameLabel_ = Hidden(kit::Bind<VCLabel>(this, "NameLabel"));
    numLabel_ = Hidden(kit::Bind<VCLabel>(this, "NumLabel"));
    unitLabel_ = kit::Bind<VCLabel>(this, "UnitLabel");
    xPanel_ = Hidden(kit::Bind(this, "XPanel"));
    xLabel_ = Hidden(kit::Bind<VCLabel>(this, "XLabel"));
    yPanel_ = Hidden(kit::Bind(this, "YPanel"));
    yLabel_ = Hidden(kit::Bind<VCLabel>(this, "YLabel"));
    kit::BindFamily(this, bitCheckBoxes_, "BitCheckBox");
    // The check boxes are not among the required controls below, so an entry can be null;
    // PlaceLegends tests each one for that reason.
    for (VCCheckBox* box : bitCheckBoxes_)
        Hidden(box);
    // Both list panels share the same four handlers. OnListDrag reads the size of its sender, so
    // it works for whichever of the two is shown.
    for (size_t i = 0; i < 2; ++i) {
        const std::string n = std::to_string(i);
        listPanels_[i] = kit::Bind(this, "ListPanel" + n, &Self::OnListDrag, kHandlerMouseMove);
        kit::BindHandler(listPanels_[i], this, &Self::OnListPress, kHandlerMouseDown);
        kit::BindHandler(listPanels_[i], this, &Self::OnListRelease, kHandlerMouseUp);
        kit::BindHandler(listPanels_[i], this, &Self::PaintTable, kHandlerPaint);
        titlePanels_[i] = kit::Bind(this, "TitlePanel" + n);
        titleLabels_[i] = Hidden(kit::Bind<VCLabel>(this, "TitleLabel" + n));
    }
    markLabel_ = Hidden(kit::Bind<VCLabel>(this, "MarkLabel"));
    showCheckBox_ = kit::Bind<VCCheckBox>(this, "ShowCheckBox");
    kit::AnchorTo(this, bindings);
    CMessageBoxUI::Attach(this, bindings);

    // Every routine below uses these without checking: a layout that lacks one cannot be shown.
    kit::Required required = {
        {"BgPanel", bgPanel_},     {"FuncButton", funcButton_},     {"FuncListBox", funcListBox_},
        {"FuncLabel", funcLabel_}, {"TypeButton", typeButton_},     {"TypeListBox", typeListBox_},
        {"TypeLabel", typeLabel_}, {"LinePanel", linePanel_},       {"ChartPanel", chartPanel_},
        {"DateLabel", dateLabel_}, {"ValueLabel", valueLabel_},     {"NoneLabel", noneLabel_},
        {"NameLabel", nameLabel_}, {"NumLabel", numLabel_},         {"UnitLabel", unitLabel_},
        {"MarkLabel", markLabel_}, {"ShowCheckBox", showCheckBox_},
    };
    kit::RequireAll(required, "ListPanel", listPanels_);
    kit::RequireAll(required, "TitlePanel", titlePanels_);
    kit::RequireAll(required, "TitleLabel", titleLabels_);
    // With a control missing no set is registered, so no answer can reach the routines that use
    // the controls unchecked.
    if (RequireControls(required))
        KeepSets();
}

void AnalyseFinanceUI::KeepSets() {
    // The stock number is passed as a callback, not as a value, so it is read afresh at each call
    // and follows a stock change without registering the sets again.
    KeepFigureChain(
        keeps_, *this, kFinanceChain, stepSets_, [this] { return StockNo(); },
        [this](int32_t step) { OnStepAnswered(step); });
}

// Moves the chain on after an answer: performance leads to the basic data request, and basic data
// leads to LoadValues. An answer that arrives while the panel is hidden is ignored here, as the
// next show restarts the chain.
void AnalyseFinanceUI::OnStepAnswered(int32_t step) {
    if (!IsVisible() || !ControlsComplete())
        return;
    // A company without basic data still shows its figures; only the growth row needs the share unit.
    if (step == kStepBasic) {
        LoadValues();
        return;
    }
    GameCenter* center = GameCenter::Instance();
    // Without performance records for the stock there is nothing to draw, so the chain ends here
    // with the "none" label instead of asking for basic data.
    const bool none = !center || !kFinanceChain[kStepPerformance].PassedFor(*center, StockNo());
    kit::Show(noneLabel_, none);
    if (!none)
        AskBasicData();
}

void AnalyseFinanceUI::OnClose() {
    // The sets go first because their callbacks load figures into rows_, which is emptied next.
    keeps_.ReleaseAll();
    ClearRows();
    CustomUI::OnClose();
}


// ---------------------------------------------------------------------------------------------------------
// Showing, the chain and messages

void AnalyseFinanceUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (!visible || !ControlsComplete())
        return;
    // Comes before the selections below, as they lay out and chart rows_, which Restart has just
    // rebuilt for the current stock.
    Restart();
    kit::ShowAll({funcListBox_, typeListBox_}, false);
    // Set here as well as by the two handlers, because those return early and leave the indexes
    // alone when their list has no items.
    funcIndex_ = typeIndex_ = 0;
    dragging_ = false;
    funcListBox_->rowIndex = 0;
    // The handlers are called directly to select the first entry. The function must come first,
    // since it refills the type list from which the type is then picked.
    OnFuncSelected(funcListBox_, {});
    typeListBox_->rowIndex = 0;
    OnTypeSelected(typeListBox_, {});
}

// A hidden panel can skip the change: OnVisibleChanged restarts everything for the stock selected
// by then.
void AnalyseFinanceUI::OnSelectedStockChanged(SelectedStock&, SelectedStock::Change change) {
    if (!IsVisible() || !ControlsComplete() || change != SelectedStock::Change::kStock)
        return;
    Restart();
}

void AnalyseFinanceUI::Restart() {
    // Rows, chart and axis empty at once for the stock shown now: nothing of the previous one is drawn while
    // the start timer runs (shown after a stock change on another tab, the panel still held its figures).
    BuildRows();
    chartPoints_.clear();
    axisMarks_.clear();
    axisTop_ = axisBottom_ = 0.0;
    // The label may still stand from the previous stock's answer; OnStepAnswered shows it again if
    // this stock has no figures either.
    kit::Show(noneLabel_, false);
    startTimer_ = kFinanceStartDelay;
}

void AnalyseFinanceUI::Update(float dt) {
    CustomUI::Update(dt);
    if (!ControlsComplete() || !kit::RunsOut(startTimer_, dt))
        return;
    // BuildRows leaves every row at top 0 with no height, so the rows are laid out here and their
    // captions have their places before any figures arrive.
    ApplyFunction();
    AskPerformance();
}

// Asks for the performance list unless it is already held for this stock; in that case no answer
// will come to move the chain on, so the next step is called directly.
void AnalyseFinanceUI::AskPerformance() {
    GameCenter* center = GameCenter::Instance();
    const std::string stockNo = StockNo();
    if (!center || stockNo.empty())
        return;
    if (!kFinanceChain[kStepPerformance].PassedFor(*center, stockNo))
        KeptSets::AskNow(stepSets_[kStepPerformance]);
    else
        AskBasicData();
}

void AnalyseFinanceUI::AskBasicData() {
    GameCenter* center = GameCenter::Instance();
    if (!center)
        return;
    // The same choice as in AskPerformance: a request ends in OnStepAnswered, while data already
    // held goes straight to LoadValues.
    if (!kFinanceChain[kStepBasic].PassedFor(*center, StockNo()))
        KeptSets::AskNow(stepSets_[kStepBasic]);
    else
        LoadValues();
}

void AnalyseFinanceUI::LoadValues() {
    GameCenter* center = GameCenter::Instance();
    const std::string stockNo = StockNo();
    if (!center || !ControlsComplete())
        return;
    // The performance records are required, while the basic data may be an empty list, which
    // leaves the figures that need the share unit without their divisor.
    auto performance = FinanceSnapshot(center->performanceList, stockNo);
    if (performance.empty())
        return;
    LoadFinanceValues(rows_, performance, FinanceSnapshot(center->basicDataList, stockNo));
    // The value counts are known only now, so the content width and the chart have to be worked
    // out again; this also scrolls the table back to its start.
    ApplyFunction();
}

void AnalyseFinanceUI::OnMessage(const UIMessage& message, bool* handled) {
    // Hidden, the panel takes no message at all.
    if (!IsVisible())
        return;
    // The restart does not use the message up: it is still passed on below, with `handled` left as
    // it was.
    if (message.id == kMsgDayReset)
        Restart();
    // The kept sets hear their own replies (and renew the token on a 401).
    kit::PassOnMessage(*this, message, handled, IsFigureChainReply(kFinanceChain, message.id));
}

// ---------------------------------------------------------------------------------------------------------
// The two lists

void AnalyseFinanceUI::ToggleFuncList(VisualComponent*, const VCEventArgs&) {
    if (!ControlsComplete())
        return;
    // Closing the other list first keeps the two from being open together.
    kit::Show(typeListBox_, false);
    kit::Show(funcListBox_, !funcListBox_->visible);
}

void AnalyseFinanceUI::ToggleTypeList(VisualComponent*, const VCEventArgs&) {
    if (!ControlsComplete())
        return;
    kit::Show(funcListBox_, false);
    kit::Show(typeListBox_, !typeListBox_->visible);
}

std::vector<std::string> AnalyseFinanceUI::TypeNames() const {
    // The layout stores the type names in the button's hint, separated by commas.
    std::vector<std::string> names = TextTokenList(typeButton_->hint, ',').items;
    // A hint of fewer names leaves the missing ones empty.
    names.resize(kFinanceTypeCount);
    return names;
}

// Switches the panel to the function of the list's current row: picks its controls and titles,
// refills the type list, returns to the first type and lays everything out.
void AnalyseFinanceUI::OnFuncSelected(VisualComponent*, const VCEventArgs&) {
    if (!ControlsComplete())
        return;
    const int32_t selected = funcListBox_->rowIndex;
    if (selected < 0 || selected >= static_cast<int32_t>(funcListBox_->items.size()))
        return;  // a press below the last item changes nothing
    funcIndex_ = selected;
    funcLabel_->caption = FinanceItemText(funcListBox_, selected);
    // Hides the controls of both arrangements, and the open list with them; the branches below
    // then show just those the function uses, so nothing is left from the previous function.
    kit::ShowAll({static_cast<VisualComponent*>(funcListBox_), chartPanel_, unitLabel_, titlePanels_[0],
                  listPanels_[0], titlePanels_[1], listPanels_[1]},
                 false);
    const std::vector<std::string> names = TypeNames();
    std::vector<std::string> items = {names[0]};
    const std::string unit = texts::Of(kFinanceUnitText);
    // Both title labels and the first title panel move to the top of the list in use, as the two
    // list panels may start at different heights.
    auto placeTitles = [this](const VisualComponent* list) {
        titlePanels_[0]->top = titleLabels_[1]->top = titleLabels_[0]->top = list->top;
    };
    if (funcIndex_ >= 0 && funcIndex_ < kFinanceTableOnlyFunction) {
        kit::ShowAll({chartPanel_, listPanels_[0]}, true);
        // Built from the hint, which keeps the bare title; adding to the caption itself would pile
        // up units with each selection.
        titleLabels_[0]->caption = titleLabels_[0]->hint + "(" + unit + ")";
        placeTitles(listPanels_[0]);
        unitLabel_->caption = "(" + unit + ")";
        kit::Show(unitLabel_, true);
        // Function 0 has no four-period figures, so its list holds names[0] and names[2], while
        // functions 1 and 2 get all three names. OnTypeSelected makes up for the gap.
        if (funcIndex_ != 0)
            items.push_back(names[1]);
        items.push_back(names[2]);
    } else if (funcIndex_ == kFinanceTableOnlyFunction) {
        kit::Show(listPanels_[1], true);
        titleLabels_[0]->caption = titleLabels_[0]->hint + "(%)";
        placeTitles(listPanels_[1]);
        items.push_back(names[1]);
        items.push_back(names[2]);
    }
    typeListBox_->SetItems(items);
    if (funcIndex_ <= kFinanceTableOnlyFunction) {
        // A row kept from the previous function could point past the new items or at another type,
        // so the selection returns to the first.
        typeListBox_->rowIndex = 0;
        typeIndex_ = 0;
        typeLabel_->caption = names[0];
    }
    // The list is made exactly as tall as its items: three items of 20 pixels give 60.
    typeListBox_->height = static_cast<int32_t>(items.size()) * typeListBox_->itemHeight;
    ApplyFunction();
}

void AnalyseFinanceUI::OnTypeSelected(VisualComponent*, const VCEventArgs&) {
    if (!ControlsComplete())
        return;
    const int32_t selected = typeListBox_->rowIndex;
    if (selected < 0 || selected >= static_cast<int32_t>(typeListBox_->items.size()))
        return;
    // Holds the list row for now. In the two-item list of function 0, row 1 is the full-year
    // entry, so the step below turns 1 into 2; the caption is read with the row, not with the
    // mapped type.
    typeIndex_ = selected;
    typeLabel_->caption = FinanceItemText(typeListBox_, selected);
    kit::Show(typeListBox_, false);
    // The first function offers its own and the full-year figures only.
    if (typeListBox_->items.size() <= 2 && typeIndex_ > 0)
        typeIndex_ = 2;
    // Which rows are shown depends on the function alone, so a new type needs the series rebuilt
    // but no new row positions.
    BuildChartSeries();
}

// ---------------------------------------------------------------------------------------------------------
// Rows

void AnalyseFinanceUI::ClearRows() {
    rows_.clear();
}

void AnalyseFinanceUI::BuildRows() {
    // Emptied before the control check, so old rows are gone even when no new ones can be made.
    ClearRows();
    if (!ControlsComplete())
        return;
    // One indent level is the distance from the list panel's left edge to the name label's.
    const int32_t indentStep = nameLabel_->left - listPanels_[0]->left;
    const IntTokenList ids(texts::Of(kFunctionListText), ',');
    for (size_t i = 0; i < ids.values.size(); ++i) {
        // The texts of a function's rows follow its own id without a gap: a definition at id 5000
        // with a count of 4 has its rows at 5001 to 5004.
        const int32_t textId = ids.values[i];
        const std::vector<std::string> definition = TextTokenList(texts::Of(textId), ',').items;
        int32_t count = 0;
        // An empty definition, or a first field that is not a number, is meant to leave the
        // function without rows instead of stopping the loop.
        if (!definition.empty())
            ParseInt(definition[0], count);
        count = std::clamp(count, 0, kFinanceMaxRowsPerFunction);
        for (int32_t j = 1; j <= count; ++j) {
            const std::vector<std::string> fields = TextTokenList(texts::Of(textId + j), ',').items;
            // A row needs its marker, value index and caption.
            if (fields.size() < 3 || fields[0].size() < 2 || fields[0][1] < '0' || fields[0][1] > '8')
                continue;
            FinanceRow row;
            row.funcIndex = static_cast<int32_t>(i);
            ParseInt(fields[1], row.valueIndex);
            if (fields.size() > 3)
                ParseInt(fields[3], row.reserved);
            // The marker's second character is the indent level, 0 to 8. With a step of 12 pixels
            // and a 200 pixel name label, level 2 gives x = 24 and width 176, so captions of all
            // levels end at the same right edge.
            row.x = (fields[0][1] - '0') * indentStep;
            row.width = nameLabel_->width - row.x;
            row.name = fields[2];
            rows_.push_back(std::move(row));
        }
    }
}

size_t AnalyseFinanceUI::CountOf(const FinanceRow& row) const {
    // Types 0 and 1 read the two halves of the same FinanceValue and so share one count; type 2
    // has its own list, with one entry per year.
    return typeIndex_ == 2 ? row.yearValues.size() : row.values.size();
}

// Returns indexes, not copies, so that LayoutRows can write positions into rows_ itself.
std::vector<size_t> AnalyseFinanceUI::FunctionRows() const {
    std::vector<size_t> out;
    for (size_t r = 0; r < rows_.size(); ++r)
        if (rows_[r].funcIndex == funcIndex_)
            out.push_back(r);
    return out;
}

// Captions the check boxes and sets them in a line, but leaves them hidden. A definition with no
// field after the row count changes no caption or position.
void AnalyseFinanceUI::PlaceLegends(const std::vector<std::string>& definition) {
    for (VCCheckBox* box : bitCheckBoxes_)
        kit::Show(box, false);
    if (definition.size() < 2)
        return;
    for (size_t k = 0; k < bitCheckBoxes_.size(); ++k) {
        VCCheckBox* box = bitCheckBoxes_[k];
        if (!box)
            continue;
        // Field 0 is the row count, so legend k takes field k + 1; a legend without a field gets
        // an empty caption, not the previous function's.
        box->caption = k + 1 < definition.size() ? definition[k + 1] : std::string();
        box->Update();  // measures the caption
        // Each box is placed from the measured one before it, with that box's own width as the
        // gap: left 10, total width 70 and width 16 put the next at 96. This is why the loop must
        // run from left to right.
        if (k + 1 < bitCheckBoxes_.size() && bitCheckBoxes_[k + 1])
            bitCheckBoxes_[k + 1]->left = box->left + box->GetTotalWidth() + box->width;
    }
}

// Brings legends, row positions and chart in line with the current function and type. It can be
// called repeatedly, but each call resets the scroll position.
void AnalyseFinanceUI::ApplyFunction() {
    if (!ControlsComplete())
        return;
    chartPoints_.clear();
    int32_t textId = 0;
    PlaceLegends(FinanceDefinition(funcIndex_, textId));
    LayoutRows();
    BuildChartSeries();
}

void AnalyseFinanceUI::LayoutRows() {
    if (!ControlsComplete())
        return;
    // Rows are stacked from 0 within their function: with a 20 pixel label, three rows get tops 0,
    // 20 and 40. Rows of other functions are not touched.
    int32_t y = 0;
    const std::vector<size_t> shown = FunctionRows();
    for (size_t r : shown) {
        rows_[r].y = y;
        rows_[r].height = nameLabel_->height;
        y += nameLabel_->height;
    }
    scrollX_ = scrollY_ = 0.0f;
    // The title line scrolls with nothing of its own in `y`, so its height is added to let the
    // last row come fully into view.
    contentHeight_ = static_cast<float>(y + titleLabels_[1]->height);
    if (!shown.empty() && !rows_[shown.front()].values.empty()) {
        // At most kMaxColumns columns count: 32 periods with 80 pixel columns and a 150 pixel name
        // label give 20 x 80 + 150 = 1750. The first shown row stands for all of them.
        const size_t n = std::min<size_t>(CountOf(rows_[shown.front()]), kMaxColumns);
        contentWidth_ = static_cast<float>(static_cast<int64_t>(n) * numLabel_->width + nameLabel_->width);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Resizing and dragging

void AnalyseFinanceUI::OnResize(int32_t width, int32_t height) {
    // Scaling comes first, as the list heights and the row layout below are taken from the scaled
    // controls.
    ScaleLayout(width, height, 0, 0);
    if (!ControlsComplete())
        return;
    kit::FillRequestedRect(*this, bgPanel_);
    const int32_t bottom = bgPanel_->top + bgPanel_->height;
    // Both lists are stretched to the background's lower edge, including the hidden one, so that
    // it fits when its function is picked; a list starting below that edge gets height 0, not a
    // negative one.
    for (VisualComponent* list : listPanels_)
        list->height = std::max(0, bottom - list->top);
    // The axis marks follow the chart's new height.
    ApplyFunction();
    SetSize(bgPanel_->width, bgPanel_->height);
}

void AnalyseFinanceUI::OnListPress(VisualComponent* sender, const VCEventArgs& args) {
    if (!ControlsComplete() || !sender)
        return;
    kit::ShowAll({funcListBox_, typeListBox_}, false);
    // Moves are ignored until this is set, so passing over the table without a press does not
    // scroll it.
    dragging_ = true;
    // The handler's point is the panel's own; the grab keeps it against the scrolled content.
    grabX_ = static_cast<int32_t>(static_cast<float>(args.x) - scrollX_);
    grabY_ = static_cast<int32_t>(static_cast<float>(args.y) - scrollY_);
}

void AnalyseFinanceUI::OnListDrag(VisualComponent* sender, const VCEventArgs& args) {
    if (!ControlsComplete() || !sender || !dragging_)
        return;
    // The offsets run from 0 down to panel size minus content size. With the scroll at -40, a
    // press at 100 stores a grab of 140, and a move to 70 gives -70; for a 600 pixel panel and
    // 1000 pixels of content the limit is -400.
    const float width = static_cast<float>(sender->width), height = static_cast<float>(sender->height);
    if (contentWidth_ > width)
        scrollX_ = std::clamp(static_cast<float>(args.x - grabX_), width - contentWidth_, 0.0f);
    // A direction whose content fits is left alone: its lower limit would be above 0, and
    // std::clamp must not be given crossed limits.
    if (contentHeight_ > height)
        scrollY_ = std::clamp(static_cast<float>(args.y - grabY_), height - contentHeight_, 0.0f);
}

void AnalyseFinanceUI::OnListRelease(VisualComponent*, const VCEventArgs&) {
    dragging_ = false;
}
