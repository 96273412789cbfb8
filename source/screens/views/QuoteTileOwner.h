// What a quote tile asks of the view that holds it: the block view takes the add cell's stock into its open
// group and a unit tile's stock out of it. The view hands itself to the tiles it makes; a tile never names
// the view's class.
#pragma once

#include <string>

class QuoteTileOwner {
public:
    virtual ~QuoteTileOwner() = default;
    // The add cell's OK: the view checks the number and saves the group with it.
    virtual void AddStockToGroup(const std::string& stockNo) = 0;
    // A unit tile's delete button.
    virtual void RemoveStockFromGroup(const std::string& stockNo) = 0;
};
