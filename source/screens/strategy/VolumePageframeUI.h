// The volume frame: the alert feed's early volume-energy list as rows with a power value. No tabs and no
// buttons of its own.
#pragma once

#include "screens/strategy/StrategyPageframeUI.h"

#include <string>

class VolumePageframeUI : public StrategyPageframeUI {
    SCREEN_CLASS(VolumePageframeUI)
public:
    static constexpr const char* kTopic = "/topic/volumeEnergyEarly";
    // The list's third mode tab.
    static constexpr int32_t kHeaderIndex = 8;

    VolumePageframeUI() = default;

    void Update(float dt) override;
    void OnMessage(const UIMessage& message, bool* handled) override;
    void OnFirstUpdate() override;
    // The rows come from the topic alone.
    void OpenPage(PageEntry*) override {}

    // Rebuilds the rows from the topic's last body.
    void ShowRows();
    const std::string& GetSubscriptionId() const { return subscriptionId_; }
    const std::string& GetTopic() const { return topic_; }

protected:
    void ShowFrame() override;
    bool HasTabStrip() const override { return false; }
    void LayoutExtras() override;

private:
    std::string subscriptionId_;
    std::string topic_;
};
