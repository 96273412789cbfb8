// The selected stock's description and limit plate, written as HTML for the viewer.
#include "screens/lists/StockDescription.h"

#include <cmath>
#include <vector>

#include "controls/VCPanel.h"
#include "controls/html/HTMLDocument.h"
#include "controls/html/VCHTMLViewer.h"
#include "foundation/DataNode.h"
#include "foundation/StringPreset.h"
#include "screens/stock/StockInfo.h"
#include "ui/MarketPalette.h"
#include "ui/ScreenKit.h"

namespace {

// The text ids of the description: name line, placeholder and live price lines.
constexpr int32_t kDescriptionTextNameLine = 99;
constexpr int32_t kDescriptionTextPlaceholderPrice = 115;
constexpr int32_t kDescriptionTextPriceLine = 116;
// Prices are compared as doubles, so a small tolerance stands in for equality: 110.00005 counts as
// a limit of 110, while 110.001 does not.
constexpr float kDescriptionPriceEpsilon = 0.0001f;

// Name, number and row key are escaped before they enter the markup, so a character such as & or <
// in them cannot break the line or the link.
std::string DescriptionNameLine(const MyStockInfo& record, bool linked) {
    std::string line;
    GetText(line, kDescriptionTextNameLine, XmlEscape(record.stockName).c_str(),
            XmlEscape(record.stockNo).c_str());
    // A blank after the name line, linked or not, keeps the classification from running into the number.
    if (linked)
        line = "<a href=\"1=" + XmlEscape(record.rowKey) + "\">" + line + "</a>";
    return line + " ";
}

std::string DescriptionClassLine(const MyStockInfo& record) {
    return "<a href=\"2=" + XmlEscape(record.classifyCode) + "\"><font color=\"#10a9cf\">" +
           XmlEscape(record.classification) + "</font></a>";
}

}  // namespace

void StockDescription::Bind(VCHTMLViewer* viewer, VisualComponent* limitPanel) {
    viewer_ = viewer;
    limitPanel_ = limitPanel;
}

void StockDescription::Clear() {
    kit::ClearViewer(viewer_);
}

void StockDescription::HideLimitPanel() {
    kit::Show(limitPanel_, false);
}

// The source is emptied before the record is looked at, so a missing record or price still ends in
// a reformat of an empty viewer. In that case the plate is not hidden here and keeps its state.
void StockDescription::Build(const MyStockInfo* record, const std::string& estimateText, bool nameLinked) {
    if (!viewer_)
        return;
    viewer_->source.clear();
    if (record && record->lastPrice > 0.0) {
        // The colour starts from the sign of the change and may be turned white by the plate, so
        // the price line has to be built after both limit tests.
        std::string colour = palette::SignHtml(record->changeRate);
        kit::Show(limitPanel_, false);
        const double last = record->lastPrice;
        auto plate = [&](const VCColor& fill) {
            // Only a VCPanel has a colour to fill; another kind of control is shown as it is, and
            // a null one fails the cast.
            if (auto* panel = dynamic_cast<VCPanel*>(limitPanel_))
                panel->color = fill;
            kit::Show(limitPanel_, true);
            colour = "#ffffff";
        };
        // A limit price of 0 or less means there is none to compare with. The upper limit is
        // tested first, so at most one plate colour is applied.
        if (record->limitUpPrice > 0.0 && std::fabs(last - record->limitUpPrice) <= kDescriptionPriceEpsilon)
            plate(palette::kRise.Vc());
        else if (record->limitDownPrice > 0.0 &&
                 std::fabs(last - record->limitDownPrice) <= kDescriptionPriceEpsilon)
            plate(palette::kFall.Vc());
        std::string priceLine;
        GetText(priceLine, kDescriptionTextPriceLine, colour.c_str(),
                XmlEscape(record->priceText + " " + record->changeText).c_str());
        const std::string nameLine = DescriptionNameLine(*record, nameLinked);
        const std::string classLine = DescriptionClassLine(*record) + " " + XmlEscape(estimateText);
        viewer_->source = {"<b>",
                           nameLine + classLine + "<br>" + priceLine + "<font color = \"#F0F0F0\">" +
                               XmlEscape(record->volumeText) + "</font>",
                           "</b>"};
    }
    // The viewer has to lay out the new text first, because the plate takes its place from the
    // resulting item positions.
    viewer_->Reformat(false, 0);
    PlaceLimitPanel();
}

// Item positions are relative to the viewer, so its own left and top are added. This moves and
// sizes the plate but does not show it.
void StockDescription::PlaceLimitPanel() {
    if (!viewer_ || !limitPanel_)
        return;
    HTMLDocument* document = viewer_->GetDocument();
    if (!document)
        return;
    const std::vector<HTMLItem*> items = document->CollectItems();
    if (items.size() <= 3)
        return;
    // Counted from the end, so the number of items before the price does not matter: of six items,
    // index 4 is used. Build puts the volume text after the price, which is why the last item is
    // passed over. With three items or fewer the plate stays where it was.
    const HTMLItem* item = items[items.size() - 2];
    limitPanel_->left = viewer_->left + item->x;
    limitPanel_->top = viewer_->top + item->y;
    limitPanel_->width = item->width;
    limitPanel_->height = item->height;
}

void StockDescription::BuildPlaceholder(const MyStockInfo* record, bool nameLinked) {
    if (!viewer_)
        return;
    std::string priceLine;
    GetText(priceLine, kDescriptionTextPlaceholderPrice, "#ffffff", "- -");
    viewer_->source.clear();
    // Hidden with or without a record, as a placeholder price has no limit to mark; so no placing
    // is needed after the reformat.
    kit::Show(limitPanel_, false);
    if (record) {
        viewer_->source = {
            "<b>",
            DescriptionNameLine(*record, nameLinked) + DescriptionClassLine(*record) + "<br>" + priceLine,
            "</b>"};
    }
    viewer_->Reformat(false, 0);
}
