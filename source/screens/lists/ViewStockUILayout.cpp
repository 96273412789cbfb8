// The stock list panel's geometry: each listed row's top and heights and the scroll range.
#include "screens/lists/ViewStockUI.h"

#include "controls/VCScrollBar.h"
#include "foundation/Saturate.h"

#include <algorithm>

namespace {

// A missing control counts as height 0, so LayoutRows can add up optional panels without testing
// them.
int32_t HeightOf(const VisualComponent* control) {
    return control ? control->height : 0;
}

}  // namespace

// ---- Layout ----

int32_t ViewStockUI::DetailLineHeight() const {
    // The one line step shared by LayoutRows and the detail drawing.
    return HeightOf(c_.histPriceLabel);
}

bool ViewStockUI::IsBlankSignal(const SignalEntry& entry) {
    return entry.date == "0000/00/00";
}

// A row with typeGroup above 0 gets the line even without a text, so its signals keep an even
// spacing.
bool ViewStockUI::TakesHitLine(const MyStockInfo& row, const SignalEntry& entry) {
    return row.typeGroup > 0 || !entry.text1.empty();
}

void ViewStockUI::LayoutRows() {
    if (!missingControl_.empty() || !c_.listPanel || !c_.stockBasePanel || !c_.scrollBar)
        return;
    const VisualComponent& list = *c_.listPanel;
    const VisualComponent& base = *c_.stockBasePanel;
    const int64_t baseBottom = int64_t{base.top} + base.height;
    // Measured from the list's top, so space above the base panel counts: list top 100, base top
    // 105 and height 60 give 65.
    const int64_t h0 = baseBottom - list.top;
    const int64_t m0 = int64_t{base.height} + HeightOf(c_.shinePanels[0]);
    const int64_t gap = c_.blockTopPanel ? c_.blockTopPanel->top - baseBottom : 0;
    const int64_t frame = 2 * (HeightOf(c_.blockTopPanel) + gap);
    const int64_t t = HeightOf(c_.tarvikPanel);
    const int64_t d = HeightOf(c_.histSeperateLabel);
    const int64_t l = DetailLineHeight();

    int64_t y = 0;
    for (MyStockInfo* row : rows_) {
        if (!row->shown)
            continue;
        row->rowTop = SaturateInt32(y);
        int64_t h = h0;
        row->mainHeight = SaturateInt32(m0);
        if (!row->signalTopic.empty()) {
            h = h0 + t;
            row->mainHeight = SaturateInt32(m0 + t);
        }
        // -1 means no detail block. 0 is a valid height, reached when the signals are all blank
        // and there are no bonds, and still gets the frame.
        int64_t detail = -1;
        if (!row->signals.empty()) {
            detail = 0;
            for (const SignalEntry& entry : row->signals) {
                if (!IsBlankSignal(entry))
                    detail += (entry.startsDate ? d : 0) + l + (TakesHitLine(*row, entry) ? l : 0);
            }
            detail += static_cast<int64_t>(row->bonds.size()) * l;
        } else if (!row->columnTextIds.empty()) {
            detail = static_cast<int64_t>(row->columnTextIds.size()) * l;
        } else if (!row->bonds.empty()) {
            detail = static_cast<int64_t>(row->bonds.size()) * l;
        }
        if (detail >= 0) {
            row->detailHeight = SaturateInt32(detail);
            row->rowHeight = SaturateInt32(h + detail + frame);
        } else {
            // detailHeight keeps its old value here; DrawDetailBlock returns before using it for
            // such a row.
            row->rowHeight = SaturateInt32(h);
        }
        y += row->rowHeight;
    }

    VCScrollBar& bar = *c_.scrollBar;
    const int64_t total = std::max<int64_t>(y, list.height);
    bar.pageSize = SaturateInt32(h0 / 10);
    // Rows totalling 1000 in a list 400 high give a maximum of 600; a total of 300 is raised to
    // 400 and gives 0.
    bar.max = SaturateInt32(std::max<int64_t>(0, total - list.height));
    if (bar.position > bar.max)
        bar.position = bar.max;
    bar.autoDragSize = false;
    // The drag controller reads the new range.
    GetScrollCtrl()->SetTarget(c_.scrollBar, false);

    // An empty list is handled apart because std::clamp needs its upper bound to be no less than
    // the lower.
    const int32_t last = static_cast<int32_t>(rows_.size()) - 1;
    scrollRowIndex_ = last < 0 ? 0 : std::clamp(scrollRowIndex_, 0, last);
}
