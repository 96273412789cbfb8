// A detail page without its layout: the controls its series, scales and legends use, made and owned by the
// test, with the page's fields opened for the test to set and read; and a text table of the test's own.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "controls/VCCheckBox.h"
#include "controls/VCLabel.h"
#include "controls/VCPanel.h"
#include "controls/VCScrollBar.h"
#include "controls/html/VCHTMLViewer.h"
#include "foundation/PresetDB.h"
#include "foundation/StringPreset.h"
#include "screens/stock/StockInfo.h"
#include "screens/views/ViewDetailUITestPeer.h"

namespace detailprobe {

// Installs texts by id (the same text in every language) and empties the table again at the end.
class ScopedTexts {
public:
    using List = std::vector<std::pair<int32_t, const char*>>;
    explicit ScopedTexts(const List& texts) {
        StringPreset::Table().Clear();
        for (const auto& [id, text] : texts) {
            auto* preset = new StringPreset();
            preset->SetId(id);
            preset->Text = preset->TextTC = preset->TextSC = text;
            StringPreset::Table().Add(preset);
        }
    }
    ~ScopedTexts() { StringPreset::Table().Clear(); }
    ScopedTexts(const ScopedTexts&) = delete;
    ScopedTexts& operator=(const ScopedTexts&) = delete;
};

// The bar texts as the program's text table writes them.
inline ScopedTexts::List BarTexts() {
    return {{106, "%02d/%02d"}, {107, "%04d/%02d/%02d"}, {108, "%04d%02d%02d"}, {109, "%02d:%02d"}};
}

class DetailProbe : public ViewDetailUITestPeer {
public:
    static constexpr int32_t kChartWidth = 600;
    static constexpr int32_t kChartHeight = 300;

    DetailProbe() {
        chart.width = kChartWidth;
        chart.height = kChartHeight;
        chart.top = 40;
        chartPanel_ = &chart;
        scrollBar0_ = &scroll;
        stack_.SetScrollBar(&scroll);
        guide.width = 500;
        guideScrollBar_ = &guide;
        for (size_t k = 0; k < boxes.size(); ++k)
            checkBoxes_[k] = &boxes[k];
        for (size_t k = 0; k < viewers.size(); ++k)
            legendViewers_[k] = &viewers[k];
        tip.height = 20;
        priceViewer_ = &tip;
        xLabel_ = &x;
        yLabel_ = &y;
    }

    // Places the check box in the check row, checked or not.
    void Place(CheckBox which, bool checked) {
        checkSlots_.push_back(CheckSlot{0, 0, checkBoxes_[static_cast<size_t>(which)]});
        boxes[static_cast<size_t>(which)].checked = checked;
    }
    void SetStockNumber(const std::string& number) {
        stock_ = std::make_unique<StockInfo>();
        stock_->stockNo = number;
    }
    // The pieces of a legend viewer joined, as the viewer joins them.
    std::string Legend(size_t viewer) const {
        std::string text;
        for (const std::string& piece : viewers[viewer].source)
            text += piece;
        return text;
    }

    VCPanel chart;
    VCScrollBar scroll;
    VCScrollBar guide;
    std::array<VCCheckBox, kCheckBoxCount> boxes;
    std::array<VCHTMLViewer, 3> viewers;
    VCHTMLViewer tip;
    VCLabel x;
    VCLabel y;
};

// A bar of a day or minute series with its prices; volume 0 unless given.
inline IndicatorBar Bar(float open, float high, float low, float close, int32_t volume = 0) {
    IndicatorBar bar;
    bar.open = open;
    bar.high = high;
    bar.low = low;
    bar.close = close;
    bar.volume = volume;
    return bar;
}

}  // namespace detailprobe
