// The interface of a pop-up that closes with a stock chosen, so its opener reads the stock without the pop-up's
// class (the main frame's stock search).
#pragma once

#include <string>

class StockChooser {
public:
    virtual ~StockChooser() = default;
    // The chosen stock's number; meaningful once the pop-up closed with result 1.
    virtual const std::string& GetChosen() const = 0;
};
