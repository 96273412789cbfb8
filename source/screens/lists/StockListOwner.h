// What the list panel asks of the frame that shows it, so the panel never holds the frame's class.
#pragma once

#include <string>

class StockListOwner {
public:
    virtual ~StockListOwner() = default;
    // The row the member chose: its stock number and convertible-bond text (both empty: none).
    virtual void SelectStock(const std::string& stockNo, const std::string& extra) = 0;
};
