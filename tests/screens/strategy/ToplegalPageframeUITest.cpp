// The institutional-investor frame: the page buttons each role offers and where they line up, the tab and
// date rows each page shows, the page kept across a leaving and a return, a tab reaching every ranking page
// (opened for it) and a date range only the shown one, pages opened only when first asked for.
#include "screens/strategy/ToplegalPageframeUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/VCButton.h"
#include "datacenter/GameCenter.h"
#include "screens/ScreenHostFixture.h"
#include "screens/Screens.h"
#include "screens/market/TopLegalUI.h"
#include "screens/strategy/TopLegalChipsUI.h"

namespace {

class ToplegalPageframeUITest : public ::testing::Test, public screenhost::ScreenHostFixture {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(screenhost::LoadDefaultStrings()); }

    ToplegalPageframeUITest() {
        WriteMediaLayouts(
            {"toplegalpageframeui.xml", "toplegalchipsui.xml", "toplegalui.xml", "messageboxui.xml"});
        RegisterScreens();            // the ranking pages are the market area's, made by class name
        manager->Resize(1920, 1024);  // the design size: the layout's places stay as written
    }
    ~ToplegalPageframeUITest() override {
        if (frame)
            frame->Close();
        manager->Update(0.0f);
    }

    void Open(int32_t role) {
        center.serverRole = role;
        frame = new ToplegalPageframeUI();  // its manager deletes it once it closes
        ASSERT_TRUE(frame->Open(false));
        frame->SetVisible(true);
        manager->Update(0.0f);
    }
    std::vector<int32_t> ShownPages() const {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < ToplegalPageframeUI::kPageCount; ++i) {
            if (frame->IsPageShown(i)) {
                out.push_back(i);
                EXPECT_TRUE(frame->GetPage(i) && frame->GetPage(i)->IsVisible()) << "page " << i;
            }
        }
        return out;
    }
    TopLegalUI* Ranking(int32_t page) const { return dynamic_cast<TopLegalUI*>(frame->GetPage(page)); }
    // A release away from the button: the page button acts on any release of a press.
    static void ReleaseOutside(VCButton* button) { button->OnMouseUp(0, -500, -500, false); }

    GameCenter center{nullptr};
    ToplegalPageframeUI* frame = nullptr;
};

TEST_F(ToplegalPageframeUITest, EachRoleOffersItsPagesLinedUpAndOpensOnTheChipsPage) {
    struct Case {
        int32_t role;
        std::vector<int32_t> pages;
    };
    const Case cases[] = {{3, {0, 1, 3, 4}}, {6, {0, 1, 2}}, {0, {0, 1, 2}}};
    for (const Case& c : cases) {
        SCOPED_TRACE("role " + std::to_string(c.role));
        Open(c.role);
        std::vector<int32_t> offered;
        for (const ToplegalPageframeUI::ToplegalButtonSlot& slot : frame->GetVisibleButtons())
            offered.push_back(slot.page);
        EXPECT_EQ(offered, c.pages);
        // Each button before the ranking page of the role touches the next one.
        for (size_t i = 0; i + 1 < c.pages.size() && c.pages[i + 1] <= 3; ++i) {
            const VCButton* button = frame->GetPageButton(c.pages[i]);
            EXPECT_EQ(button->left + button->width, frame->GetPageButton(c.pages[i + 1])->left) << c.pages[i];
        }
        EXPECT_EQ(ShownPages(), std::vector<int32_t>{0});
        EXPECT_NE(dynamic_cast<ToplegalChipsUI*>(frame->GetPage(0)), nullptr);
        EXPECT_TRUE(frame->GetPageButton(0)->down);
        // The date row starts a quarter of a button after the role's last ranking page button.
        const VCButton* last = frame->GetPageButton(c.role == 3 ? 3 : 2);
        EXPECT_EQ(frame->GetDateButton(0)->left, last->left + 5 * last->width / 4);
        EXPECT_EQ(frame->GetDateButton(1)->left,
                  frame->GetDateButton(0)->left + 5 * frame->GetDateButton(0)->width / 4);
        // Ranking pages are opened only when first asked for.
        for (int32_t page = 1; page < ToplegalPageframeUI::kPageCount; ++page)
            EXPECT_FALSE(Ranking(page)->IsLoaded()) << page;
        frame->Close();
        manager->Update(0.0f);
        frame = nullptr;
    }
}

// The ranking pages are the market area's, made by class name and handed their mode: page p ranks in mode
// p - 1, before it is opened and once shown.
TEST_F(ToplegalPageframeUITest, EachRankingPageIsMadeByNameInItsMode) {
    Open(3);
    for (int32_t page = 1; page < ToplegalPageframeUI::kPageCount; ++page) {
        ASSERT_NE(Ranking(page), nullptr) << page;
        EXPECT_EQ(Ranking(page)->GetMode(), page - 1) << page;
    }
    for (int32_t page : {1, 3, 4}) {
        frame->SelectPage(frame->GetPageButton(page));
        ASSERT_TRUE(Ranking(page)->IsLoaded()) << page;
        EXPECT_TRUE(Ranking(page)->IsVisible()) << page;
        EXPECT_EQ(Ranking(page)->GetMode(), page - 1) << page;
    }
}

TEST_F(ToplegalPageframeUITest, TabAndDateRowsFollowThePageShown) {
    struct Case {
        int32_t role, page;
        bool tabs, dates;
    };
    const Case cases[] = {
        {6, 0, false, false}, {6, 1, true, true},  {6, 2, true, false},
        {3, 3, true, false},  {3, 4, true, false}, {3, 0, false, false},
    };
    int32_t role = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE("role " + std::to_string(c.role) + " page " + std::to_string(c.page));
        if (c.role != role) {
            if (frame)
                frame->Close();
            manager->Update(0.0f);
            Open(role = c.role);
        }
        ReleaseOutside(frame->GetPageButton(c.page));
        EXPECT_EQ(ShownPages(), std::vector<int32_t>{c.page});
        EXPECT_EQ(frame->GetSelectedPage(), c.page);
        for (int32_t tab = 0; tab < ToplegalPageframeUI::kTabCount; ++tab)
            EXPECT_EQ(frame->GetTabButton(tab)->visible, c.tabs);
        for (int32_t range = 0; range < ToplegalPageframeUI::kDateCount; ++range)
            EXPECT_EQ(frame->GetDateButton(range)->visible, c.dates);
    }
}

TEST_F(ToplegalPageframeUITest, LeavingAndReturningShowsTheSamePageAgain) {
    Open(3);
    ReleaseOutside(frame->GetPageButton(3));
    frame->SetVisible(false);
    EXPECT_TRUE(ShownPages().empty());
    EXPECT_FALSE(frame->GetPageButton(3)->down);
    frame->SetVisible(true);
    manager->Update(0.0f);
    EXPECT_EQ(ShownPages(), std::vector<int32_t>{3});
    EXPECT_TRUE(frame->GetPageButton(3)->down);
    EXPECT_FALSE(frame->GetPageButton(0)->down);
}

TEST_F(ToplegalPageframeUITest, ATabReachesEveryRankingPageAndADateOnlyTheShownOne) {
    Open(3);
    ReleaseOutside(frame->GetPageButton(1));
    frame->GetDateButton(4)->OnClick();
    EXPECT_TRUE(frame->GetDateButton(4)->down);
    EXPECT_EQ(Ranking(1)->GetRange(), 4);
    for (int32_t page = 2; page < ToplegalPageframeUI::kPageCount; ++page) {
        EXPECT_EQ(Ranking(page)->GetRange(), 0) << page;
        EXPECT_FALSE(Ranking(page)->IsLoaded()) << page;
    }

    frame->GetTabButton(1)->OnClick();
    EXPECT_TRUE(frame->GetTabButton(1)->down);
    EXPECT_FALSE(frame->GetTabButton(0)->down);
    // Page 2 is not offered in role 3, and is loaded and set all the same.
    for (int32_t page = 1; page < ToplegalPageframeUI::kPageCount; ++page) {
        EXPECT_TRUE(Ranking(page)->IsLoaded()) << page;
        EXPECT_EQ(Ranking(page)->GetTab(), 1) << page;
    }
    EXPECT_EQ(ShownPages(), std::vector<int32_t>{1});
}

}  // namespace
