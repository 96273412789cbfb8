// The market page frame: the page buttons each role offers and where they line up, the page a released button
// shows, the tab the main frame asks for (applied while shown or at the next showing, reset when hidden, the
// role's first page for a tab the role does not offer), and pages opened only when first shown.
#include "screens/market/MarketPageframeUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "controls/VCButton.h"
#include "datacenter/GameCenter.h"
#include "screens/ScreenHostFixture.h"
#include "screens/market/MarketBigKUI.h"
#include "screens/market/MarketPlexaUI.h"

namespace {

// The overview and the reduced market screen as the frame makes them: by class name.
class OverviewStandIn : public CustomUI {
public:
    const char* GetClassName() const override { return "MarketUI"; }
    std::unique_ptr<UI> New() const override { return std::make_unique<OverviewStandIn>(); }
    std::string GetLayoutName() const override { return "standin.xml"; }
};
class ReducedStandIn : public CustomUI {
public:
    const char* GetClassName() const override { return "MarketRiruvUI"; }
    std::unique_ptr<UI> New() const override { return std::make_unique<ReducedStandIn>(); }
    std::string GetLayoutName() const override { return "standin.xml"; }
};

std::string Object(const std::string& name, int type, int l, int t, int w, int h) {
    return "<Object><Name>" + name + "</Name><Type>" + std::to_string(type) + "</Type><Property><Left>" +
           std::to_string(l) + "</Left><Top>" + std::to_string(t) + "</Top><Width>" + std::to_string(w) +
           "</Width><Height>" + std::to_string(h) + "</Height><Visible>true</Visible><Pickable>true</Pickable>" +
           (type == 0 ? "<Selectable>true</Selectable>" : "") + "</Property></Object>";
}

std::string Layout(const std::vector<std::string>& objects) {
    std::string xml = "<?xml version='1.0'?>\n<VCProject><Objects>";
    for (const std::string& object : objects)
        xml += object;
    return xml + "</Objects></VCProject>\n";
}

// Buttons of unequal widths whose layout places differ from where the lining-up puts them, so the test sees
// which ones kept their place. PageButton4 and PageButton5 share the last place.
constexpr int kLefts[6] = {0, 0, 500, 700, 900, 900};
constexpr int kWidths[6] = {100, 110, 120, 130, 140, 150};

class MarketPageframeUITest : public ::testing::Test, public screenhost::ScreenHostFixture {
protected:
    MarketPageframeUITest() {
        std::vector<std::string> objects = {Object("BgPanel", 2, 0, 0, 1600, 800), Object("TopPanel", 2, 0, 0, 1600, 48),
                                            Object("ExpPanel", 2, 0, 0, 400, 48)};
        for (int i = 0; i < 6; ++i)
            objects.push_back(Object("PageButton" + std::to_string(i), 0, kLefts[i], 4, kWidths[i], 40));
        objects.push_back(Object("BgBasePanel", 2, 0, 48, 1600, 752));
        WriteLayout("marketpageframeui.xml", Layout(objects));
        WriteLayout("standin.xml", Layout({Object("BgPanel", 2, 0, 0, 400, 300)}));
        for (const char* layout : {"marketplexaui.xml", "marketbigkui.xml"})
            WriteLayout(layout, testsupport::ReadFileBytes(testsupport::SourcePath(std::string("media/ui/") + layout)));
        kit::RegisterScreen<OverviewStandIn>();
        kit::RegisterScreen<ReducedStandIn>();
        manager->Resize(1920, 1024);  // the design size: the layout's places stay as written
    }

    MarketPageframeUI* Open(int32_t role) {
        center.serverRole = role;
        auto* frame = new MarketPageframeUI();  // its manager deletes it once it closes
        if (!frame->Open(false))
            return nullptr;
        frame->SetVisible(true);
        manager->Update(0.0f);
        return frame;
    }
    // The pages shown, by number.
    static std::vector<int32_t> ShownPages(const MarketPageframeUI& frame) {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < MarketPageframeUI::kPageCount; ++i) {
            if (frame.IsPageShown(i)) {
                out.push_back(i);
                EXPECT_TRUE(frame.GetPage(i) && frame.GetPage(i)->IsVisible()) << "page " << i;
            }
        }
        return out;
    }
    static void Release(VCButton* button) { button->OnMouseUp(0, 1, 1, false); }

    GameCenter center{nullptr};
};

TEST_F(MarketPageframeUITest, EachRoleOffersItsButtonsLinedUpFromTheRight) {
    struct Case {
        int32_t role;
        std::vector<int32_t> buttons;  // left to right
        std::vector<int> lefts;
    };
    // The last two keep their layout place; each earlier one touches the next.
    const Case cases[] = {
        {0, {0, 1, 2, 3, 4}, {370, 470, 580, 700, 900}},
        {1, {0, 1, 2, 3}, {290, 390, 500, 700}},
        {5, {0, 1, 2, 3}, {290, 390, 500, 700}},
        {6, {0, 1, 2, 3, 5}, {370, 470, 580, 700, 900}},
        {7, {}, {}},
        {-1, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("role " + std::to_string(c.role));
        MarketPageframeUI* frame = Open(c.role);
        ASSERT_NE(frame, nullptr);
        std::vector<int32_t> shown;
        std::vector<int> lefts;
        for (const MarketPageframeUI::ShownButton& button : frame->GetShownButtons()) {
            shown.push_back(button.page);
            lefts.push_back(button.button->left);
        }
        EXPECT_EQ(shown, c.buttons);
        EXPECT_EQ(lefts, c.lefts);
        for (int32_t i = 0; i < MarketPageframeUI::kPageCount; ++i)
            EXPECT_EQ(frame->GetPageButton(i)->visible, std::count(c.buttons.begin(), c.buttons.end(), i) == 1);
        // The overview opens first; a role without buttons shows no page.
        EXPECT_EQ(ShownPages(*frame), c.buttons.empty() ? std::vector<int32_t>{} : std::vector<int32_t>{0});
        frame->Close();
        manager->Update(0.0f);
    }
}

TEST_F(MarketPageframeUITest, ReleasingAButtonShowsItsPageAloneAndPressesIt) {
    MarketPageframeUI* frame = Open(6);
    ASSERT_NE(frame, nullptr);
    Release(frame->GetPageButton(5));
    EXPECT_EQ(frame->GetCurrentTab(), 5);
    EXPECT_EQ(ShownPages(*frame), std::vector<int32_t>{5});
    auto* chart = dynamic_cast<MarketPlexaUI*>(frame->GetPage(5));
    ASSERT_NE(chart, nullptr);
    EXPECT_TRUE(chart->IsLoaded());
    EXPECT_FALSE(frame->GetPage(0)->IsVisible());
    for (int32_t i = 0; i < MarketPageframeUI::kPageCount; ++i)
        EXPECT_EQ(frame->GetPageButton(i)->down, i == 5) << "button " << i;
    // The same button again keeps the page, placed over BgBasePanel.
    Release(frame->GetPageButton(5));
    EXPECT_EQ(ShownPages(*frame), std::vector<int32_t>{5});
    int32_t x = -1, y = -1;
    chart->GetHomePosition(x, y);
    const VisualComponent* base = kit::Find(frame, "BgBasePanel");
    EXPECT_EQ(x, base->left);
    EXPECT_EQ(y, base->top);
    // Pages never shown were never opened.
    for (int32_t page : {1, 2, 3, 4})
        EXPECT_FALSE(frame->GetPage(page)->IsLoaded()) << "page " << page;
    frame->Close();
    manager->Update(0.0f);
}

TEST_F(MarketPageframeUITest, TheAskedTabOpensWhileShownOrAtTheNextShowingAndHidingResetsIt) {
    MarketPageframeUI* frame = Open(1);
    ASSERT_NE(frame, nullptr);
    // While shown: on the next update.
    frame->SetTab(2);
    EXPECT_EQ(ShownPages(*frame), std::vector<int32_t>{0});
    manager->Update(0.0f);
    EXPECT_EQ(ShownPages(*frame), std::vector<int32_t>{2});
    EXPECT_EQ(dynamic_cast<MarketBigKUI*>(frame->GetPage(2))->GetMode(), MarketBigKUI::kOtcIndex);

    // While hidden: at the next showing; hiding shows nothing and goes back to the overview's tab.
    frame->SetVisible(false);
    EXPECT_EQ(ShownPages(*frame), std::vector<int32_t>{});
    EXPECT_EQ(frame->GetCurrentTab(), 0);
    frame->SetTab(3);
    frame->SetVisible(true);
    manager->Update(0.0f);
    EXPECT_EQ(ShownPages(*frame), std::vector<int32_t>{3});
    frame->SetVisible(false);
    frame->SetVisible(true);
    manager->Update(0.0f);
    EXPECT_EQ(ShownPages(*frame), std::vector<int32_t>{0});

    // A tab the role does not offer (the market chart in role 1) opens the role's first page.
    frame->SetTab(5);
    manager->Update(0.0f);
    EXPECT_EQ(ShownPages(*frame), std::vector<int32_t>{0});
    EXPECT_EQ(frame->GetCurrentTab(), 0);
    EXPECT_FALSE(frame->GetPage(5)->IsLoaded());
    frame->Close();
    manager->Update(0.0f);
}

}  // namespace
