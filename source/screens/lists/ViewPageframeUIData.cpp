// The page frame's view of its selected stock: the description above the list (name, classification, price
// line and the estimate) and its limit plate, kept from the model's notices.
#include "screens/lists/ViewPageframeUI.h"

#include <cmath>

#include "controls/VCPanel.h"
#include "controls/html/HTMLDocument.h"
#include "controls/html/VCHTMLViewer.h"
#include "foundation/StringPreset.h"
#include "screens/stock/StockInfo.h"
#include "ui/ScreenKit.h"

namespace {

// The text ids of the description: name line, placeholder and live price lines.
constexpr int32_t kTextNameLine = 99;
constexpr int32_t kTextPlaceholderPrice = 115;
constexpr int32_t kTextPriceLine = 116;
// Prices are floating-point, so a price counts as being at its limit when it lies within this
// distance: 110.00004 against a limit of 110 does, 110.01 does not.
constexpr float kPriceEpsilon = 0.0001f;

// Name and number are escaped before they enter the markup, so a "&" or "<" in a name cannot break
// the description. The row key after "1=" is what the link hands on.
std::string NameLine(const MyStockInfo& record, bool linked) {
    std::string line;
    GetText(line, kTextNameLine, XmlEscape(record.stockName).c_str(), XmlEscape(record.stockNo).c_str());
    // A blank after the name line, linked or not, keeps the classification from running into the number.
    if (linked)
        line = "<a href=\"1=" + XmlEscape(record.rowKey) + "\">" + line + "</a>";
    return line + " ";
}

// Unlike the name line this is linked in every kind of frame. The "2=" prefix tells the link
// handler that a classification code follows, not a row key.
std::string ClassLine(const MyStockInfo& record) {
    return "<a href=\"2=" + XmlEscape(record.classifyCode) + "\"><font color=\"#10a9cf\">" +
           XmlEscape(record.classification) + "</font></a>";
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// The description

void ViewPageframeUI::ClearDescription() {
    if (descriptionViewer_) {
        descriptionViewer_->source.clear();
        descriptionViewer_->Reformat(false, 0);
    }
}

// The source is emptied first, so a null record or one without a positive last price leaves a
// blank description.
void ViewPageframeUI::BuildDescriptionHtml(const MyStockInfo* record) {
    if (!descriptionViewer_)
        return;
    descriptionViewer_->source.clear();
    if (record && record->lastPrice > 0.0) {
        // The sign of the change picks the colour: 1.5 gives red, -1.5 green and exactly 0 white.
        std::string colour = record->changeRate > 0.0f ? "#e13b3b" : record->changeRate < 0.0f ? "#31a931" : "#ffffff";
        // Hidden before the limits are tested, so the plate goes away once a stock has moved off
        // its limit.
        kit::Show(limitPanel_, false);
        const double last = record->lastPrice;
        // Changes the captured colour to white for text on a filled plate, so it has to run before
        // the price line is formatted with that colour.
        auto plate = [&](const VCColor& fill) {
            if (auto* panel = dynamic_cast<VCPanel*>(limitPanel_))
                panel->color = fill;
            kit::Show(limitPanel_, true);
            colour = "#ffffff";
        };
        // A limit of zero or less is ignored. With a last price of 110 and an upper limit of 110
        // the plate turns red; the lower limit is tested only when the upper one does not match.
        if (record->limitUpPrice > 0.0 && std::fabs(last - record->limitUpPrice) <= kPriceEpsilon)
            plate(VCColor{0.882f, 0.231f, 0.231f, 1.0f});
        else if (record->limitDownPrice > 0.0 && std::fabs(last - record->limitDownPrice) <= kPriceEpsilon)
            plate(VCColor{0.192f, 0.663f, 0.192f, 1.0f});
        std::string priceLine;
        GetText(priceLine, kTextPriceLine, colour.c_str(),
                XmlEscape(record->priceText + " " + record->changeText).c_str());
        const std::string nameLine = NameLine(*record, !IsWatchListPage());
        const std::string classLine = ClassLine(*record) + " " + XmlEscape(selected_.GetEstimateText());
        // The volume text follows the price directly because PlaceLimitPanel finds the price by
        // its position from the end; text added after the volume would shift the plate.
        descriptionViewer_->source = {"<b>",
                                      nameLine + classLine + "<br>" + priceLine + "<font color = \"#F0F0F0\">" +
                                          XmlEscape(record->volumeText) + "</font>",
                                      "</b>"};
    }
    descriptionViewer_->Reformat(false, 0);
    // Comes after Reformat because the plate's place is read from the laid-out items.
    PlaceLimitPanel();
}

void ViewPageframeUI::PlaceLimitPanel() {
    if (!descriptionViewer_ || !limitPanel_)
        return;
    HTMLDocument* document = descriptionViewer_->GetDocument();
    if (!document)
        return;
    const std::vector<HTMLItem*> items = document->CollectItems();
    // With three items or fewer the plate keeps its former place. With five, the item at index 3,
    // the one before last, is taken.
    if (items.size() <= 3)
        return;
    const HTMLItem* item = items[items.size() - 2];
    // Item positions count from the viewer's corner: a viewer at left 10 with an item at x 40 puts
    // the plate at 50.
    limitPanel_->left = descriptionViewer_->left + item->x;
    limitPanel_->top = descriptionViewer_->top + item->y;
    limitPanel_->width = item->width;
    limitPanel_->height = item->height;
}

// Keeps the name and classification while the quote is stale, but drops the estimate, the volume
// and the limit plate, since those belong to a price. Without a record the description is blank.
void ViewPageframeUI::BuildPlaceholderDescription() {
    if (!descriptionViewer_)
        return;
    std::string priceLine;
    GetText(priceLine, kTextPlaceholderPrice, "#ffffff", "- -");
    descriptionViewer_->source.clear();
    kit::Show(limitPanel_, false);
    if (const MyStockInfo* record = selected_.GetRecord()) {
        descriptionViewer_->source = {"<b>",
                                      NameLine(*record, !IsWatchListPage()) + ClassLine(*record) +
                                          "<br>" + priceLine,
                                      "</b>"};
    }
    descriptionViewer_->Reformat(false, 0);
}


void ViewPageframeUI::OnSelectedStockChanged(SelectedStock& stock, SelectedStock::Change change) {
    switch (change) {
    case SelectedStock::Change::kStaleQuote:
        BuildPlaceholderDescription();
        break;
    case SelectedStock::Change::kRecord:
        BuildDescriptionHtml(stock.GetRecord());
        break;
    default:
        break;
    }
}
