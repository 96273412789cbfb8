// The index strip at the top of the main frame: the listed and over-the-counter indices and the index
// futures live, each opening its market tab, with the day's turnover estimate beside the listed index.
#pragma once

#include <cstdint>
#include <string>

#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"

class VCButton;
class VCLabel;

class ViewExponentUI : public CustomUI {
    SCREEN_CLASS(ViewExponentUI)
public:
    enum Row : int32_t { kRowTse = 0, kRowTwo = 1, kRowTxf = 2, kRowCount = 3 };

    ViewExponentUI();

    // Refreshes the TSE or TWO row whose subscription id it is; false when it is neither.
    virtual bool UpdateIndexQuote(const std::string& id);
    // Refreshes the TXF row when the id is its subscription's; false otherwise.
    virtual bool UpdateFuturesQuote(const std::string& id);
    virtual void OnIndexButton(VisualComponent* button);

    void OnCreate(UIBindings* bindings) override;
    void Update(float dt) override;
    void OnVisibleChanged(bool visible) override;
    void OnMessage(const UIMessage& message, bool* handled) override;
    bool IsFloating() const override { return false; }

    // Forgets the three subscriptions; the next Update subscribes again. The frame's feeds-closed message
    // (PageHost::kMsgFeedsClosed) does this.
    void ClearSubscriptionIds();

    const std::string& GetSubscriptionId(Row row) const;
    const std::string& GetSymbol(Row row) const;

private:
    void OnIndexClick(VisualComponent* sender, const VCEventArgs& args);
    void SetLogoCaption();

    VisualComponent* bgPanel_ = nullptr;  // not owned: controls of the layout, each optional
    VCLabel* logoPanel_ = nullptr;
    VCLabel* tseLabel_ = nullptr;
    VCLabel* tseDecLabel_ = nullptr;
    VCLabel* tseEstimateLabel_ = nullptr;
    VCButton* tseButton_ = nullptr;
    VCLabel* twoLabel_ = nullptr;
    VCLabel* twoDecLabel_ = nullptr;
    VCButton* twoButton_ = nullptr;
    VCLabel* txfLabel_ = nullptr;
    VCLabel* txfDecLabel_ = nullptr;
    VCButton* txfButton_ = nullptr;
    std::string subscriptionIds_[kRowCount];
    std::string symbols_[kRowCount];
    // A row whose quote arrived; it is shown on the window's live beat (UIManager::IsLiveBeat).
    bool quotePending_[kRowCount] = {};
};
