// The screen the intraday chart panels are: the stock they follow, the five-price subscriber, opening and
// the handlers of the trade list and the lock button.
#include "screens/analysis/IntradayChartPanel.h"

#include "controls/VCButton.h"
#include "screens/stock/DepthTradeList.h"
#include "ui/ScreenKit.h"
#include "ui/ScrollController.h"

void IntradayChartPanel::SetSubscriber(Subscriber subscriber) {
    SetFivePriceSubscriber(subscriber);
}

IntradayChartPanel::Subscriber IntradayChartPanel::CurrentSubscriber() {
    return &SubscribeFivePrice;
}

IntradayChartPanel::IntradayChartPanel(SelectedStock* selected) : stock_(selected) {
    liveRecord.time = -1;
    if (stock_)
        stockSubscription_ = stock_->AddClient(this);
}

IntradayChartPanel::~IntradayChartPanel() = default;

bool IntradayChartPanel::Open(bool activate) {
    return kit::OpenWhenComplete(*this, activate);
}

std::string IntradayChartPanel::Symbol() const {
    return stock_ ? stock_->GetStockNo() : std::string();
}

const std::string& IntradayChartPanel::TradeTime() const {
    static const std::string none;
    return stock_ ? stock_->GetLastMatchTime() : none;
}

void IntradayChartPanel::OnLockButton(VisualComponent*, const VCEventArgs&) {
    crosshairActive = false;
    kit::Show(lockButton_, false);
}

void IntradayChartPanel::OnListDown(VisualComponent*, const VCEventArgs& args) {
    GetScrollCtrl()->TouchDown(args.x, args.y);
}

void IntradayChartPanel::OnListMove(VisualComponent*, const VCEventArgs& args) {
    GetScrollCtrl()->TouchMove(args.x, args.y);
}

void IntradayChartPanel::OnListUp(VisualComponent*, const VCEventArgs& args) {
    GetScrollCtrl()->TouchUp(args.x, args.y);
}

void IntradayChartPanel::OnListScrollStart(VisualComponent*, const VCEventArgs&) {
    charts::ScrollListTo(detailListBox_, false);
}

void IntradayChartPanel::OnListScrollEnd(VisualComponent*, const VCEventArgs&) {
    charts::ScrollListTo(detailListBox_, true);
}
