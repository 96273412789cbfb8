// The screens the shell and the main frame open by class name, reached through these small interfaces so
// neither includes an area's screen: the photo editor a screenshot opens in, and the trading screen of the
// stand-alone trading window.
#pragma once

#include <cstdint>
#include <string>

// The photo editor (the information area's EditPhotoUI): what the main frame tells it before showing a
// screenshot.
class CaptureEditor {
public:
    static constexpr const char* kClassName = "EditPhotoUI";

    virtual ~CaptureEditor() = default;
    virtual void SetCaptureOffset(int32_t maxSide) = 0;
    virtual void OpenImage(const std::string& path, const std::string& title) = 0;
    virtual void SelectTool(int32_t tool) = 0;
    virtual void SetModified(bool modified) = 0;
};

// The trading screen (the watch lists' TransactionUI) the trading window opens with an order.
class OrderTicket {
public:
    static constexpr const char* kClassName = "TransactionUI";

    virtual ~OrderTicket() = default;
    // The stock, side (0 buy, 1 sell) and price (above 0 a limit, 0 a market order, below 0 none) that the
    // next SelectStock takes.
    virtual void SetOrderInput(const std::string& code, int32_t side, float price) = 0;
};
