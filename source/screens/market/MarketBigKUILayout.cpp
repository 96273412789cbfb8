// The big K-line pages' layout: binding "marketbigkui.xml", the colour table, re-stacking the two columns on
// resize, the arrows that enlarge a column, the two full-window layouts and the pane buttons of a chart type.
#include <algorithm>
#include <cstdio>

#include "controls/VCButton.h"
#include "controls/VCCheckBox.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCObjectList.h"
#include "controls/VCScrollBar.h"
#include "controls/html/VCHTMLViewer.h"
#include "foundation/StringPreset.h"
#include "screens/market/MarketBigKUI.h"
#include "screens/stock/IndicatorPanes.h"
#include "ui/MessageBoxUI.h"
#include "ui/ScreenKit.h"

namespace {

// The width and height given to ScaleLayout() as the layout's own size. Positions and sizes in
// this page are scaled from this pair, so they must match the size the layout is drawn for.
constexpr int32_t kBigKLayoutWidth = 1920;
constexpr int32_t kBigKLayoutHeight = 800;
// The position in this list is the check box's index: OnCreate() binds checkBoxes_[i] by name i,
// and kShortCheck and kLongCheck index the same array. A reordered name would attach a box to the
// wrong overlay.
constexpr const char* kBigKCheckNames[BigKLinePage::kCheckCount] = {
    "ShortCheckBox", "LongCheckBox",    "EmaCheckBox", "Boll1CheckBox",
    "Boll2CheckBox", "KeltnerCheckBox", "SarCheckBox"};

// The first row below the control, so a control whose top is set to this value touches it without
// overlap. A control of top 60 and height 600 gives 660.
int32_t BigKBottom(const VisualComponent* control) {
    return control->top + control->height;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Binding

void BigKLinePage::OnCreate(UIBindings* bindings) {
    // Controls bound from here on may come back null, and nothing is checked as a whole until
    // RequireControls() at the end. Until then each direct use of a pointer in this method needs
    // its own test.
    CustomUI::OnCreate(bindings);
    using Self = BigKLinePage;
    bgPanel_ = kit::Bind(this, "BgPanel");
    leftBasePanel_ = kit::Bind(this, "LeftBasePanel");
    leftPanel_ = kit::Bind(this, "LeftPanel");
    rightBasePanel_ = kit::Bind(this, "RightBasePanel");
    rightPanel_ = kit::Bind(this, "RightPanel");
    bottomPanel_ = kit::Bind(this, "BottomPanel");
    fullBgBasePanel_ = kit::Hidden(kit::Bind(this, "FullBgBasePanel"));
    fullBgPanel_ = kit::Hidden(kit::Bind(this, "FullBgPanel"));

    // Chart panels: pointer, double click and paint.
    auto bindChart = [this](const char* name, bool kline, kit::Handler<Self> paint) {
        VisualComponent* panel = kit::Hidden(kit::Bind(this, name));
        // The volume panels pass true as well: PickChartBar() uses just the pointer's x to find a
        // bar, so moving over a volume pane drives the same crosshair as moving over the candles.
        if (kline) {
            kit::BindHandler(panel, this, &Self::OnChartPointerMove, kHandlerMouseMove);
            kit::BindHandler(panel, this, &Self::OnChartDoubleClick, kHandlerDoubleClick);
        } else {
            kit::BindHandler(panel, this, &Self::OnRealtimePointerMove, kHandlerMouseMove);
            kit::BindHandler(panel, this, &Self::OnRealtimeDoubleClick, kHandlerDoubleClick);
        }
        kit::BindHandler(panel, this, paint, kHandlerPaint);
        return panel;
    };
    // The three panels are one chart at different sizes and share one paint handler. The arrows
    // and the full-window layouts decide which of them is visible.
    chartPanel_ = bindChart("ChartPanel", true, &Self::PaintChart);
    halfChartPanel_ = bindChart("HalfChartPanel", true, &Self::PaintChart);
    fullChartPanel_ = bindChart("FullChartPanel", true, &Self::PaintChart);
    volumePanel_ = bindChart("VolumePanel", true, &Self::PaintIndicatorPane);
    fullVolumePanel_ = bindChart("FullVolumePanel", true, &Self::PaintIndicatorPane);
    realTimePanel_ = bindChart("RealTimePanel", false, &Self::PaintRealtimeChart);
    halfRealPanel_ = bindChart("HalfRealPanel", false, &Self::PaintRealtimeChart);
    fullRealPanel_ = bindChart("FullRealPanel", false, &Self::PaintRealtimeChart);
    // The two turnover panels under the real-time chart get a paint handler alone, without pointer
    // or double-click handlers of their own.
    realVolumePanel_ =
        kit::Hidden(kit::Bind(this, "RealVolumePanel", &Self::PaintRealtimeVolume, kHandlerPaint));
    fullRealVolumePanel_ =
        kit::Hidden(kit::Bind(this, "FullRealVolumePanel", &Self::PaintRealtimeVolume, kHandlerPaint));

    // Buttons.
    kit::BindFamily(this, arrowButtons_, "ArrawButton", &Self::OnArrowButton);
    kit::BindFamily(this, typeButtons_, "TypeButton", &Self::OnTypeButton);
    kit::BindFamily(this, funcButtons_, "FuncButton", &Self::OnFuncButton);
    kit::BindFamily(this, minuteButtons_, "MinuteButton", &Self::OnMinuteButton);
    kit::ShowAll(minuteButtons_, false);
    kit::BindFamily(this, fullRealButtons_, "FullRealButton", &Self::OnFullRealButton);
    kit::BindFamily(this, fullKButtons_, "FullKButton", &Self::OnFullKButton);
    normalButton_ = kit::Hidden(kit::Bind<VCButton>(this, "NormalButton", &Self::OnNormalButton));
    lockButton_ = kit::Hidden(kit::Bind<VCButton>(this, "LockButton", &Self::OnLockButton));

    // The indicator check boxes; the averages' two start hidden.
    for (size_t i = 0; i < checkBoxes_.size(); ++i)
        checkBoxes_[i] = kit::Bind<VCCheckBox>(this, kBigKCheckNames[i], &Self::OnIndicatorCheck);
    kit::ShowAll({checkBoxes_[kShortCheck], checkBoxes_[kLongCheck]}, false);

    // Labels and pictures the painters stamp, the description lines, the lists and the scroll bar.
    xPanel_ = kit::Hidden(kit::Bind(this, "XPanel"));
    yPanel_ = kit::Hidden(kit::Bind(this, "YPanel"));
    xLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "XLabel"));
    yLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "YLabel"));
    numLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "NumLabel"));
    dateLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "DateLabel"));
    markLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "MarkLabel"));
    emptyLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "EmptyLabel"));
    trianglePanel_ = kit::Hidden(kit::Bind(this, "TrianglePanel"));
    dotPanel_ = kit::Hidden(kit::Bind(this, "DotPanel"));
    mainLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "MainLabel"));
    descriptions_[0] = kit::Hidden(kit::Bind<VCHTMLViewer>(this, "Description0"));
    descriptions_[1] = kit::Hidden(kit::Bind<VCHTMLViewer>(this, "Description1"));
    rDescriptions_[0] = kit::Bind<VCHTMLViewer>(this, "RDescription0");
    rDescriptions_[1] = kit::Bind<VCHTMLViewer>(this, "RDescription1");
    // The font sizes are noted while binding, before OnResize() has scaled the page, so they stay
    // the sizes the layout was written with. A missing description line is skipped here and is
    // reported by the required list below.
    if (rDescriptions_[0])
        quoteLineFontSize_ = rDescriptions_[0]->font.size;
    if (rDescriptions_[1])
        dayPanelFontSize_ = rDescriptions_[1]->font.size;
    for (size_t k = 0; k < descriptions_.size(); ++k)
        descriptionFontSizes_[k] = descriptions_[k] ? descriptions_[k]->font.size : 0;
    matchListBox_ = kit::Bind<VCListBox>(this, "MatchListBox");
    fullListBox_ = kit::Hidden(kit::Bind<VCListBox>(this, "FullListBox"));
    scrollBar_ = kit::Bind<VCScrollBar>(this, "ScrollBar", &Self::OnScrollBarChange, kHandlerChange);
    // The pane stack holds the bar too, which is what lets OnScrollBarChange() ask it to follow
    // the bar without passing a position.
    stack_.SetScrollBar(scrollBar_);
    // No member keeps these two labels and the required list does not name them, so no later
    // layout step may count on them.
    kit::Bind(this, "LeftLabel");
    kit::Bind(this, "RightLabel");
    for (const char* name : {"ShinePanel", "ShineCenterPanel", "EmptyMinuteLabel", "NameLabel"})
        kit::Hidden(kit::Bind(this, name));

    if (bgPanel_)
        kit::AnchorTo(this, bindings);
    CMessageBoxUI::Attach(this, bindings);
    charts::ReadSeriesColours(chartColours_);
    // Both the list and its vertical bar are tested because this runs before the required check
    // has had its say.
    if (matchListBox_ && matchListBox_->verticalBar)
        AddWheelTarget(matchListBox_, matchListBox_->verticalBar);
    if (fullListBox_ && fullListBox_->verticalBar)
        AddWheelTarget(fullListBox_, fullListBox_->verticalBar);

    // Every control the page lays out or reads unchecked.
    kit::Required required = {
        {"BgPanel", bgPanel_},
        {"LeftBasePanel", leftBasePanel_},
        {"LeftPanel", leftPanel_},
        {"RightBasePanel", rightBasePanel_},
        {"RightPanel", rightPanel_},
        {"BottomPanel", bottomPanel_},
        {"FullBgBasePanel", fullBgBasePanel_},
        {"FullBgPanel", fullBgPanel_},
        {"ChartPanel", chartPanel_},
        {"HalfChartPanel", halfChartPanel_},
        {"FullChartPanel", fullChartPanel_},
        {"VolumePanel", volumePanel_},
        {"FullVolumePanel", fullVolumePanel_},
        {"RealTimePanel", realTimePanel_},
        {"HalfRealPanel", halfRealPanel_},
        {"FullRealPanel", fullRealPanel_},
        {"RealVolumePanel", realVolumePanel_},
        {"FullRealVolumePanel", fullRealVolumePanel_},
        {"NormalButton", normalButton_},
        {"LockButton", lockButton_},
        {"XPanel", xPanel_},
        {"YPanel", yPanel_},
        {"XLabel", xLabel_},
        {"YLabel", yLabel_},
        {"NumLabel", numLabel_},
        {"DateLabel", dateLabel_},
        {"MarkLabel", markLabel_},
        {"EmptyLabel", emptyLabel_},
        {"TrianglePanel", trianglePanel_},
        {"DotPanel", dotPanel_},
        {"MainLabel", mainLabel_},
        {"Description0", descriptions_[0]},
        {"Description1", descriptions_[1]},
        {"RDescription0", rDescriptions_[0]},
        {"RDescription1", rDescriptions_[1]},
        {"MatchListBox", matchListBox_},
        {"FullListBox", fullListBox_},
        {"ScrollBar", scrollBar_},
    };
    // The boxes are added under the names they were bound with, so both loops must walk
    // kBigKCheckNames by the same index.
    for (size_t i = 0; i < checkBoxes_.size(); ++i)
        required.emplace_back(kBigKCheckNames[i], checkBoxes_[i]);
    kit::RequireAll(required, "ArrawButton", arrowButtons_);
    kit::RequireAll(required, "TypeButton", typeButtons_);
    kit::RequireAll(required, "FuncButton", funcButtons_);
    kit::RequireAll(required, "MinuteButton", minuteButtons_);
    kit::RequireAll(required, "FullRealButton", fullRealButtons_);
    kit::RequireAll(required, "FullKButton", fullKButtons_);
    // This result decides whether the layout code may run. OnResize(), ApplyArrow(), both
    // full-window layouts and ShowPaneButtons() test ControlsBound() once and then use the
    // pointers without null checks, so a newly used control belongs in the list above.
    controlsBound_ = RequireControls(required);
    if (controlsBound_)
        KeepRequests();
}

// ---------------------------------------------------------------------------------------------------------
// Resize

void BigKLinePage::OnResize(int32_t width, int32_t height) {
    // With a control missing, the base class still resizes the page, but none of the re-stacking
    // below may run, since it reads the controls directly.
    if (!ControlsBound()) {
        CustomUI::OnResize(width, height);
        return;
    }
    // Scaling comes first because every sum below reads heights and tops that must already be in
    // the new scale, the legend height on the next line included.
    ScaleLayout(width, height, kBigKLayoutWidth, kBigKLayoutHeight);
    chartLegendHeight_ = descriptions_[0]->height;
    // The resize carries the window's size; the page takes the rectangle its frame asked for.
    kit::FillRequestedRect(*this, bgPanel_);

    // m is the margin by which the base panels stand out above the background, and adding it twice
    // gives the same margin below. With the background at top 10 and height 700 and the base at
    // top 4, m is 6 and the base becomes 712 high, ending at 716 against 710.
    const int32_t m = bgPanel_->top - leftBasePanel_->top;
    for (VisualComponent* base : {leftBasePanel_, rightBasePanel_, fullBgBasePanel_})
        base->height = bgPanel_->height + 2 * m;
    // All three heights are worked out from leftPanel_'s top, so the panels come out equally tall
    // whatever their own tops are. The column sums below take leftPanel_'s and rightPanel_'s
    // bottoms, so this must run before them.
    for (VisualComponent* panel : {leftPanel_, rightPanel_, fullBgPanel_})
        panel->height = bgPanel_->top + (bgPanel_->height + 2 * m) - leftPanel_->top;
    // The enlarged real-time chart gets what its column has left after the axis strip, the arrow
    // and the description line. With the column's bottom at 720, the chart's top at 60 and the
    // three taking 20, 24 and 16, it is 600 high.
    halfRealPanel_->height = BigKBottom(leftPanel_) - (halfRealPanel_->top + xPanel_->height +
                                                       arrowButtons_[0]->height + rDescriptions_[1]->height);
    halfChartPanel_->height =
        BigKBottom(rightPanel_) - (halfChartPanel_->top + scrollBar_->height + xPanel_->height +
                                   arrowButtons_[1]->height + bottomPanel_->height);
    // Both lists are measured from matchListBox_'s top, so the full-window list gets the same
    // height as the normal one.
    for (VisualComponent* list :
         {static_cast<VisualComponent*>(matchListBox_), static_cast<VisualComponent*>(fullListBox_)})
        list->height = m + BigKBottom(leftPanel_) - matchListBox_->top;
    // The right column is stacked from its bottom up: first the scroll bar, then the button strip
    // on top of it. The pane buttons and the pane stack below both read bottomPanel_->top, so this
    // order matters.
    scrollBar_->top = BigKBottom(rightPanel_) - scrollBar_->height;
    bottomPanel_->top = scrollBar_->top - bottomPanel_->height;

    // The visible pane buttons one after another from FuncButton0, hidden ones left where they are.
    const int32_t gap = (funcButtons_[0]->left - rightPanel_->left) / 2;
    // placed is the last visible button, so a hidden one leaves no hole in the row. With button 0
    // at left 20 and 60 wide, a gap of 8 and button 1 hidden, button 2 lands at 20 + 60 + 8 = 88.
    const VisualComponent* placed = funcButtons_[0];
    for (size_t k = 0; k < funcButtons_.size(); ++k) {
        VCButton* button = funcButtons_[k];
        button->top = bottomPanel_->top + (bottomPanel_->height - button->height) / 2;
        if (k == 0 || !button->visible)
            continue;
        button->left = placed->left + placed->width + gap;
        placed = button;
    }

    // The candle chart takes what the pane of its own height, its legend, the arrow and the row of boxes
    // leave above the pane buttons.
    using charts::PaneRow;
    // The blank row holds the axis strip and, right above the arrow, the strip for the check
    // boxes. If 600 is available and the rows need 20 + 30, 24, 16 and 110, the candle chart is
    // left with 400.
    stack_.LayOutPanes(
        {PaneRow::Share(chartPanel_, 1, 1), PaneRow::Blank(xPanel_->height + bottomPanel_->height),
         PaneRow::Control(arrowButtons_[1]), PaneRow::Control(descriptions_[1]),
         PaneRow::Fixed(volumePanel_)},
        chartPanel_->top, bottomPanel_->top - chartPanel_->top);
    // The stack moves volumePanel_ only, so its full-window twin has to copy the new top
    // afterwards.
    fullVolumePanel_->top = volumePanel_->top;
    // The boxes are centred, by a pane button's height, in a strip as tall as bottomPanel_ that
    // ends at the arrow. For an arrow at 500, a strip of 30 and a button of 20 that is 500 - 30 +
    // 5 = 475. The arrow must already have been placed by the stack.
    for (VCCheckBox* box : checkBoxes_)
        box->top = arrowButtons_[1]->top - bottomPanel_->height +
                   (bottomPanel_->height - funcButtons_[0]->height) / 2;

    // The charts' right edges moved, and the description lines' text did not scale with them.
    for (size_t k = 0; k < descriptions_.size(); ++k)
        FitDescription(k);
    // The value scales are refreshed last, once the chart panels have their final sizes.
    UpdateRealtimeScale();
    UpdateValueScale();
}

// ---------------------------------------------------------------------------------------------------------
// Arrows and the full-window layouts

void BigKLinePage::OnArrowButton(VisualComponent* sender, const VCEventArgs&) {
    // The work sits in ApplyArrow() because ShowFullRealtime() also calls it directly, with no
    // click behind it.
    ApplyArrow(sender);
}

// The sender is ignored, so each button of this family opens the same layout, whichever layout it
// is pressed in.
void BigKLinePage::OnFullRealButton(VisualComponent*, const VCEventArgs&) {
    ShowFullRealtime();
}

void BigKLinePage::OnFullKButton(VisualComponent*, const VCEventArgs&) {
    ShowFullChart();
}

// Lays out one column from its arrow's down state, which it reads and does not toggle, so it can
// be called again to restore a column. Arrows 0 and 1 serve the normal left and right columns, 2
// and 3 the full-window real-time and K-line charts. An unknown or null sender changes nothing.
void BigKLinePage::ApplyArrow(VisualComponent* sender) {
    if (!ControlsBound())
        return;
    int32_t k = -1;
    for (size_t i = 0; i < arrowButtons_.size(); ++i) {
        if (sender && arrowButtons_[i] == sender)
            k = static_cast<int32_t>(i);
    }
    if (k < 0)
        return;
    // The partner index wraps round the four arrows: 0 gives 2, and 3 gives (3 + 2) % 4 = 1. A
    // column enlarged in one layout is therefore enlarged in the other.
    VCButton* arrow = arrowButtons_[static_cast<size_t>(k)];
    // The arrows come in pairs, a column's and its full-window chart's, and share their state.
    arrowButtons_[static_cast<size_t>((k + 2) % 4)]->down = arrow->down;
    const bool down = arrow->down;
    auto placeChecks = [this, arrow](const VCButton* measure) {
        // The arrow's top is read when the lambda is called, not when it is made, so each case
        // must move the arrow before calling it.
        for (VCCheckBox* box : checkBoxes_)
            box->top = arrow->top - bottomPanel_->height + (bottomPanel_->height - measure->height) / 2;
    };

    // Each case first hides what its column could be showing and then shows the set for the
    // current state, so the result does not depend on which panels were visible before.
    switch (k) {
        case 0:
            kit::ShowAll({realTimePanel_, static_cast<VisualComponent*>(matchListBox_), halfRealPanel_},
                         false);
            // The real-time volume is shown in both states. It is moved to the bottom edge of
            // whichever chart is showing, lying over that chart's lower part.
            kit::Show(realVolumePanel_, true);
            if (down) {
                kit::Show(halfRealPanel_, true);
                realVolumePanel_->top = BigKBottom(halfRealPanel_) - realVolumePanel_->height;
                arrow->top = BigKBottom(leftPanel_) - arrow->height;
            } else {
                kit::ShowAll({realTimePanel_, static_cast<VisualComponent*>(matchListBox_)}, true);
                realVolumePanel_->top = BigKBottom(realTimePanel_) - realVolumePanel_->height;
                arrow->top = matchListBox_->top - arrow->height;
            }
            // The description line rests on the arrow, so it is placed after either branch has
            // moved the arrow.
            rDescriptions_[1]->top = arrow->top - rDescriptions_[1]->height;
            break;
        case 1:
            kit::ShowAll(
                {chartPanel_, volumePanel_, halfChartPanel_, static_cast<VisualComponent*>(descriptions_[1])},
                false);
            if (down) {
                kit::Show(halfChartPanel_, true);
                // The scroll bar stays at the bottom of the column, so the arrow stops above it.
                // The indicator pane is hidden in this state, and its buttons go with it.
                arrow->top = BigKBottom(rightPanel_) - (scrollBar_->height + arrow->height);
                kit::ShowAll(funcButtons_, false);
            } else {
                kit::ShowAll({chartPanel_, volumePanel_, static_cast<VisualComponent*>(descriptions_[1])},
                             true);
                arrow->top = descriptions_[1]->top - arrow->height;
                ShowPaneButtons();
            }
            placeChecks(funcButtons_[1]);
            break;
        case 2:
            kit::ShowAll({fullRealPanel_, fullRealVolumePanel_, static_cast<VisualComponent*>(fullListBox_),
                          fullChartPanel_, fullVolumePanel_, realTimePanel_,
                          static_cast<VisualComponent*>(matchListBox_), halfRealPanel_},
                         false);
            // The full-window chart borrows the height of the normal layout's matching panel,
            // which OnResize() keeps up to date. It must be set before the volume panel is aligned
            // to the chart's bottom below.
            fullRealPanel_->height = down ? halfRealPanel_->height : realTimePanel_->height;
            kit::ShowAll({fullRealPanel_, fullRealVolumePanel_}, true);
            fullRealVolumePanel_->top = BigKBottom(fullRealPanel_) - fullRealVolumePanel_->height;
            if (down) {
                arrow->top = BigKBottom(leftPanel_) - arrow->height;
            } else {
                kit::Show(fullListBox_, true);
                arrow->top = fullListBox_->top - arrow->height;
            }
            rDescriptions_[1]->top = arrow->top - rDescriptions_[1]->height;
            break;
        // Only arrow 3 is left here, the full-window K-line chart. It follows the same steps as
        // case 1, on the full-window panels.
        default:
            kit::ShowAll({fullRealPanel_, fullRealVolumePanel_, static_cast<VisualComponent*>(fullListBox_),
                          fullChartPanel_, fullVolumePanel_, chartPanel_, volumePanel_, halfChartPanel_,
                          static_cast<VisualComponent*>(descriptions_[1])},
                         false);
            if (down) {
                fullChartPanel_->height = halfChartPanel_->height;
                kit::Show(fullChartPanel_, true);
                arrow->top = BigKBottom(rightPanel_) - (scrollBar_->height + arrow->height);
                kit::ShowAll(funcButtons_, false);
            } else {
                // The chart takes the normal candle chart's height, so it meets the shared
                // description line, arrow and volume top where OnResize() put them.
                fullChartPanel_->height = chartPanel_->height;
                kit::ShowAll(
                    {fullChartPanel_, fullVolumePanel_, static_cast<VisualComponent*>(descriptions_[1])},
                    true);
                arrow->top = descriptions_[1]->top - arrow->height;
                ShowPaneButtons();
            }
            placeChecks(funcButtons_[3]);
            break;
    }
}

// Switches to the full-window real-time chart: hides both columns and the K-line controls, marks
// the real-time tab as down, and leaves the final arrangement to ApplyArrow().
void BigKLinePage::ShowFullRealtime() {
    if (!ControlsBound())
        return;
    // Leaving the full-window K-line chart undoes the doubling done in ShowFullChart(): 120 bars
    // go back to 60, an odd 121 also to 60. The test has to come before the panels are hidden
    // below, or it would find the chart gone.
    if (fullChartPanel_->visible)
        stack_.SetWindow(stack_.VisibleCount() / 2, stack_.BarWidth());
    kit::ShowAll({fullBgBasePanel_, fullBgPanel_}, true);
    kit::ShowAll({fullRealPanel_, fullRealVolumePanel_, static_cast<VisualComponent*>(fullListBox_),
                  fullChartPanel_, fullVolumePanel_, halfRealPanel_, halfChartPanel_},
                 false);
    // The two columns' charts lie under the full-window chart: hidden, they take no pointer either. The
    // normal layout's arrows show them again.
    kit::ShowAll({realVolumePanel_, chartPanel_, volumePanel_}, false);
    kit::ShowAll(typeButtons_, false);
    kit::ShowAll(minuteButtons_, false);
    kit::ShowAll(funcButtons_, false);
    // The whole family goes first, and arrow 2 alone is shown again further down.
    kit::ShowAll(arrowButtons_, false);
    kit::ShowAll(
        {static_cast<VisualComponent*>(normalButton_), static_cast<VisualComponent*>(rDescriptions_[0]),
         static_cast<VisualComponent*>(rDescriptions_[1])},
        true);
    kit::ShowAll(
        {static_cast<VisualComponent*>(descriptions_[0]), static_cast<VisualComponent*>(descriptions_[1]),
         static_cast<VisualComponent*>(scrollBar_), static_cast<VisualComponent*>(fullRealButtons_[0]),
         static_cast<VisualComponent*>(fullKButtons_[0])},
        false);
    kit::ShowAll(checkBoxes_, false);
    // In the full-window layout the two buttons are tabs: the one shown is down and cannot be pressed again.
    fullRealButtons_[1]->Show();
    fullRealButtons_[1]->down = true;
    fullRealButtons_[1]->pickable = false;
    fullKButtons_[1]->Show();
    fullKButtons_[1]->down = false;
    fullKButtons_[1]->pickable = true;
    kit::ShowAll({static_cast<VisualComponent*>(arrowButtons_[2]), fullRealPanel_, fullRealVolumePanel_,
                  static_cast<VisualComponent*>(fullListBox_)},
                 true);
    // Arrow 2 already carries the left column's state from its partner, so an enlarged column
    // opens enlarged. This call hides the list shown just above if the arrow is down, and also
    // hides the normal real-time panel and match list.
    ApplyArrow(arrowButtons_[2]);
}

void BigKLinePage::ShowFullChart() {
    if (!ControlsBound())
        return;
    // The bar count and the chart's visibility are both read before anything is hidden, as the
    // hiding below would make the chart look closed each time.
    const int32_t n = stack_.VisibleCount();
    // Opening the chart doubles the bar count for the wider view, while pressing the button with
    // it already open does not: 60 << 1 is 120 the first time, and 120 << 0 stays 120 after that.
    const int32_t shift = fullChartPanel_->visible ? 0 : 1;
    kit::ShowAll({fullBgBasePanel_, fullBgPanel_}, true);
    kit::ShowAll({fullRealPanel_, fullRealVolumePanel_, static_cast<VisualComponent*>(fullListBox_),
                  fullChartPanel_, fullVolumePanel_, halfRealPanel_, halfChartPanel_},
                 false);
    // The left column lies under the full-window chart: hidden, it takes no pointer either. The normal
    // layout's arrow shows it again.
    kit::ShowAll({realTimePanel_, realVolumePanel_, static_cast<VisualComponent*>(matchListBox_)}, false);
    kit::ShowAll({descriptions_[0], descriptions_[1]}, true);
    kit::ShowAll({rDescriptions_[0], rDescriptions_[1]}, false);
    kit::ShowAll(typeButtons_, true);
    kit::ShowAll(minuteButtons_, true);
    kit::ShowAll(funcButtons_, false);
    kit::ShowAll(arrowButtons_, false);
    kit::Show(normalButton_, true);
    kit::ShowAll(checkBoxes_, false);
    kit::Show(scrollBar_, true);
    kit::ShowAll({fullRealButtons_[0], fullKButtons_[0]}, false);
    fullRealButtons_[1]->Show();
    fullRealButtons_[1]->down = false;
    fullRealButtons_[1]->pickable = true;
    fullKButtons_[1]->Show();
    fullKButtons_[1]->down = true;
    fullKButtons_[1]->pickable = false;
    // The first button of each row moves to the chart's left edge. For the type buttons this is
    // the start from which the loop near the end places the others.
    for (VisualComponent* control :
         {static_cast<VisualComponent*>(checkBoxes_[kShortCheck]),
          static_cast<VisualComponent*>(funcButtons_[0]), static_cast<VisualComponent*>(typeButtons_[0])})
        control->left = fullChartPanel_->left;
    kit::ShowAll({static_cast<VisualComponent*>(arrowButtons_[3]), fullChartPanel_, fullVolumePanel_}, true);
    for (VCHTMLViewer* line : descriptions_) {
        // The lines run from the chart's left edge to the right edge of the full background: with
        // the chart at 80 and a background from 0 to 1900, the width is 1820. FitDescription()
        // follows, since the width has changed.
        line->left = fullChartPanel_->left;
        line->width = fullBgPanel_->left + fullBgPanel_->width - fullChartPanel_->left;
    }
    for (size_t k = 0; k < descriptions_.size(); ++k)
        FitDescription(k);
    // In this layout the scroll bar spans both columns, from the left panel's left edge to the
    // right panel's right edge.
    scrollBar_->left = leftPanel_->left;
    scrollBar_->width = rightPanel_->left + rightPanel_->width - leftPanel_->left;
    savedVisibleBarCount_ = n << shift;
    // Each button starts where the one before it ends, with no gap. The loop starts at 1 because
    // it reads its predecessor, and button 0 was placed above.
    for (size_t k = 1; k < typeButtons_.size(); ++k)
        typeButtons_[k]->left = typeButtons_[k - 1]->left + typeButtons_[k - 1]->width;
    ReselectType();
}

void BigKLinePage::ShowPaneButtons() {
    if (!ControlsBound())
        return;
    // The pane number is also the button's index, so the two orders must agree and funcButtons_
    // needs at least kPaneCount entries. This loop only shows buttons; hiding the row is left to
    // the callers.
    for (int32_t pane = 0; pane < kPaneCount; ++pane) {
        if (PaneShownForType(typeIndex_, pane))
            funcButtons_[static_cast<size_t>(pane)]->Show();
    }
}
