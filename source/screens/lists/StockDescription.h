// The description above a page frame's stock list: the selected stock's name, classification, price line and
// estimate in an HTML viewer, and the plate under a price that stands at its limit.
#pragma once

#include <string>

class MyStockInfo;
class VCHTMLViewer;
class VisualComponent;

class StockDescription {
public:
    // Takes the layout's viewer and limit plate (either may be missing).
    void Bind(VCHTMLViewer* viewer, VisualComponent* limitPanel);
    VCHTMLViewer* GetViewer() const { return viewer_; }
    VisualComponent* GetLimitPanel() const { return limitPanel_; }

    // The record's lines, the estimate after the classification; nothing but an empty viewer without a
    // record or a last price. A price at its limit up or down sits on a red or green plate, in white. A
    // linked name line opens the stock in the watch-list page ("1=row key"); the classification always
    // links to its industry ("2=code").
    void Build(const MyStockInfo* record, const std::string& estimateText, bool nameLinked);
    // The name and classification with a "- -" price line, while the record's quote is stale.
    void BuildPlaceholder(const MyStockInfo* record, bool nameLinked);
    // Puts the plate under the price line's last item as the viewer laid it out.
    void PlaceLimitPanel();
    // Empties the viewer and lays it out again; the plate stays as it is.
    void Clear();
    void HideLimitPanel();

private:
    VCHTMLViewer* viewer_ = nullptr;         // not owned: the layout's
    VisualComponent* limitPanel_ = nullptr;  // not owned: the layout's
};
