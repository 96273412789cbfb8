// The reduced market screen: the three live index charts stacked above the induction screen of the chart the
// user picks.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "screens/stock/IndexChartPanels.h"
#include "ui/ScreenKit.h"

class MarketRiruvUI : public IndexChartScreen {
    SCREEN_CLASS_WITH_LAYOUT(MarketRiruvUI, "marketjujiaui.xml")
public:
    static constexpr int32_t kSections = 3;

    MarketRiruvUI();
    ~MarketRiruvUI() override;

    void OnCreate(UIBindings* bindings) override;
    void OnClose() override;
    void Update(float dt) override;
    void OnVisibleChanged(bool visible) override;
    void OnMessage(const UIMessage& message, bool* handled) override;
    void OnResize(int32_t width, int32_t height) override;
    void SetHomePosition(int32_t x, int32_t y) override;

    // Selects the section under y (relative to BgBasePanel's top); a y on a boundary selects nothing.
    void SelectSection(int32_t y);
    // Shows the screen of the current section key and hides the one shown before.
    void ShowSectionScreen();
    void OnBasePanelDown(VisualComponent* sender, const VCEventArgs& args);

    // The upper bound of section i (0 to 3) relative to BgBasePanel's top.
    int32_t SectionBound(int32_t i) const;
    // The section screen shown, or null.
    CustomUI* ShownSectionScreen() const;

    // ---- State, for the tests ----
    const std::string& GetSectionKey() const { return sectionKey_; }
    int32_t GetSectionIndex() const { return sectionIndex_; }
    VisualComponent* GetBgBasePanel() const { return bgBasePanel_; }
    VisualComponent* GetGridPanel(int32_t i) const { return gridPanel_[i]; }

protected:
    // The induction screen of a section key ("Y9999", "OTC99", "TXF"), or null when there is none.
    virtual std::unique_ptr<CustomUI> MakeSectionScreen(const std::string& key);

private:
    struct Section {
        PageSlot<CustomUI> screen;
        bool shown = false;
    };
    // Opens the section's screen when it is not yet loaded; null when it has none or it failed.
    CustomUI* OpenedSection(Section& section);
    void PlaceSection(CustomUI* screen);

    std::string sectionKey_;
    int32_t sectionIndex_ = 0;

    // ---- Controls (the layout's; never deleted here) ----
    VisualComponent* bgPanel_ = nullptr;
    VisualComponent* bgBasePanel_ = nullptr;
    VisualComponent* seperatePanel_[2] = {nullptr, nullptr};
    VisualComponent* gridPanel_[3] = {nullptr, nullptr, nullptr};
    VisualComponent* stockBasePanel_ = nullptr;

    std::map<std::string, Section> sections_;
    bool bound_ = false;
    // The section screen shown is brought in front of this screen in the next update: the page frame brings
    // this screen to the front after showing it, over the section it has just shown.
    bool sectionToFront_ = false;
};
