// The strip of strategy tabs that the strategy frames share, on the Power frames' layout: a tap opens the
// tab under it while a scroll only moves the strip, the current tab ignores taps, the strategy sets keep the
// page of the page key where they have it, and a rebuild with fewer tabs pulls the strip back into range.
#include "screens/strategy/StrategyPageframeUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../ScreenHostFixture.h"
#include "controls/VCButton.h"
#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "foundation/StringPreset.h"
#include "screens/Screens.h"
#include "ui/ScreenKit.h"

namespace {

using Tabs = std::vector<std::pair<std::string, std::string>>;  // caption, id

// A strategy frame whose strategy sets are the test's, and which notes every page it opens.
class StripFrame : public StrategyPageframeUI {
public:
    const char* GetClassName() const override { return "StripFrame"; }
    std::unique_ptr<UI> New() const override { return std::make_unique<StripFrame>(); }
    std::string GetLayoutName() const override { return "powerpageframeui.xml"; }
    void OpenPage(PageEntry* page) override { opened.push_back(page ? page->id : std::string("-")); }

    std::vector<Tabs> sets;
    std::vector<std::string> opened;

protected:
    void BuildPages() override {
        if (mode_ < 0 || mode_ >= static_cast<int32_t>(sets.size()))
            return;
        for (const auto& [name, id] : sets[static_cast<size_t>(mode_)]) {
            auto page = std::make_unique<PageEntry>();
            page->name = name;
            page->id = id;
            pages_.push_back(std::move(page));
        }
    }
};

Tabs ManyTabs(const std::string& prefix, int count) {
    Tabs tabs;
    for (int i = 0; i < count; ++i)
        tabs.emplace_back("策略分頁" + std::to_string(i), prefix + std::to_string(i));
    return tabs;
}

class StrategyTabStripTest : public ::testing::Test, public screenhost::ScreenHostFixture {
protected:
    static void SetUpTestSuite() {
        static testsupport::FolderFileSystem media(testsupport::SourcePath("media"));
        SetFileSystem(&media);
        ASSERT_TRUE(StringPreset::LoadDefault());
        ResetFileSystem();
    }
    StrategyTabStripTest() {
        for (const char* layout :
             {"powerpageframeui.xml", "viewstockui.xml", "analyserealtimechartui.xml", "messageboxui.xml"})
            WriteLayout(layout, testsupport::ReadFileBytes(testsupport::SourcePath(std::string("media/ui/") + layout)));
        RegisterScreens();
    }

    // Opens the frame with these strategy sets, shows it and runs its first update (which opens a page).
    StripFrame* Open(std::vector<Tabs> sets) {
        auto* frame = new StripFrame();  // its manager deletes it once it closes
        frame->sets = std::move(sets);
        if (!frame->Open(false))
            return nullptr;
        frame->SetVisible(true);
        manager->Update(0.0f);
        return frame;
    }

    // A press on the strip at the middle of the tab, a move by `travel` pixels and a release where it ended.
    static void Touch(StripFrame& frame, const PageEntry& tab, int32_t travel) {
        VisualComponent* strip = frame.GetGroupPanel();
        ASSERT_NE(strip, nullptr);
        VCEventArgs at;
        at.x = tab.x + tab.width / 2 - frame.GetTabScrollBar()->position;
        at.y = strip->height / 2;
        frame.OnGroupTabsTouchDown(strip, at);
        at.x += travel;
        frame.OnGroupTabsTouchMove(strip, at);
        frame.OnGroupTabsTouchUp(strip, at);
    }
    static const PageEntry& Tab(const StripFrame& frame, size_t index) { return *frame.GetPages().at(index); }
    static void ClickFunc(StripFrame& frame, int32_t index) {
        ASSERT_NE(frame.GetFuncButton(index), nullptr);
        frame.OnFuncButton(frame.GetFuncButton(index), VCEventArgs{});
    }

    GameCenter center{nullptr};
};

TEST_F(StrategyTabStripTest, ATapOpensTheTabUnderItAndAScrollOrATapOnTheCurrentTabDoesNot) {
    struct Case {
        const char* what;
        size_t tab;
        int32_t travel;
        std::vector<std::string> opened;  // after the first page's opening
        const char* current;
    };
    const Case cases[] = {
        {"a tap on another tab opens it", 1, 0, {"b"}, "b"},
        {"ten pixels of travel are still a tap", 1, 10, {"b"}, "b"},
        {"eleven pixels only scroll", 1, 11, {}, "a"},
        {"a tap on the current tab does nothing", 0, 0, {}, "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StripFrame* frame = Open({{{"第一", "a"}, {"第二", "b"}, {"第三", "c"}}});
        ASSERT_NE(frame, nullptr);
        ASSERT_EQ(frame->opened, std::vector<std::string>{"a"});
        frame->opened.clear();
        Touch(*frame, Tab(*frame, c.tab), c.travel);
        EXPECT_EQ(frame->opened, c.opened);
        ASSERT_NE(frame->GetCurrentPage(), nullptr);
        EXPECT_EQ(frame->GetCurrentPage()->id, c.current);
        EXPECT_EQ(frame->GetCurrentPageId(), c.current);
        for (const auto& page : frame->GetPages())
            EXPECT_EQ(page->pressed, page->id == c.current) << page->id;
        frame->Close();
        manager->Update(0.0f);
    }
}

TEST_F(StrategyTabStripTest, ASwitchOfStrategySetOpensThePageOfThePageKeyWhereTheOtherSetHasIt) {
    struct Case {
        const char* what;
        Tabs other;
        const char* opened;
    };
    const Case cases[] = {
        {"the other set has the key's page", {{"丙", "c"}, {"共用", "shared"}}, "shared"},
        {"the other set lacks it: its first page", {{"丙", "c"}, {"丁", "d"}}, "c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StripFrame* frame = Open({{{"甲", "a"}, {"共用", "shared"}}, c.other});
        ASSERT_NE(frame, nullptr);
        Touch(*frame, Tab(*frame, 1), 0);
        ASSERT_EQ(frame->GetCurrentPageId(), "shared");
        frame->opened.clear();

        ClickFunc(*frame, 1);
        EXPECT_EQ(frame->GetMode(), 1);
        EXPECT_TRUE(frame->GetFuncButton(1)->down);
        EXPECT_FALSE(frame->GetFuncButton(0)->down);
        EXPECT_EQ(frame->opened, std::vector<std::string>{c.opened});
        ASSERT_NE(frame->GetCurrentPage(), nullptr);
        EXPECT_EQ(frame->GetCurrentPage()->id, c.opened);
        EXPECT_TRUE(frame->GetCurrentPage()->pressed);
        EXPECT_EQ(frame->GetCurrentPageId(), c.opened);
        frame->Close();
        manager->Update(0.0f);
    }
}

TEST_F(StrategyTabStripTest, ARebuildWithFewerTabsPullsTheStripBackIntoItsNewRange) {
    struct Case {
        const char* what;
        int otherCount;
        bool stillOverflows;
    };
    const Case cases[] = {
        {"tabs that still overflow: back to the new end", 12, true},
        {"tabs that fit: back to the start", 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StripFrame* frame = Open({ManyTabs("a", 30), ManyTabs("b", c.otherCount)});
        ASSERT_NE(frame, nullptr);
        VCScrollBar* bar = frame->GetTabScrollBar();
        ASSERT_NE(bar, nullptr);
        const PageEntry& last = *frame->GetPages().back();
        ASSERT_GT(last.x + last.width, frame->GetGroupPanel()->width);
        EXPECT_EQ(bar->max, last.x + last.width - frame->GetGroupPanel()->width);
        EXPECT_TRUE(bar->visible);
        bar->position = bar->max;
        const int32_t scrolledTo = bar->position;

        ClickFunc(*frame, 1);
        ASSERT_EQ(frame->GetPages().size(), static_cast<size_t>(c.otherCount));
        const PageEntry& newLast = *frame->GetPages().back();
        const int32_t overflow = std::max(newLast.x + newLast.width - frame->GetGroupPanel()->width, 0);
        EXPECT_EQ(bar->max, overflow);
        EXPECT_EQ(bar->position, overflow);
        EXPECT_LT(bar->position, scrolledTo);
        EXPECT_EQ(overflow > 0, c.stillOverflows);
        // A strip whose tabs fit has nothing to scroll: no bar stands under it.
        EXPECT_EQ(bar->visible, c.stillOverflows);
        frame->Close();
        manager->Update(0.0f);
    }
}

TEST_F(StrategyTabStripTest, ScrolledTabsAreFoundWhereTheyAreDrawn) {
    StripFrame* frame = Open({ManyTabs("a", 30)});
    ASSERT_NE(frame, nullptr);
    VCScrollBar* bar = frame->GetTabScrollBar();
    bar->position = bar->max;
    // The last tab now ends at the strip's right edge; a tap there opens it.
    const PageEntry& last = *frame->GetPages().back();
    frame->opened.clear();
    Touch(*frame, last, 0);
    EXPECT_EQ(frame->opened, std::vector<std::string>{last.id});
    // The edges of the strip and of a tab belong to no tab.
    const VisualComponent* strip = frame->GetGroupPanel();
    const int32_t lastLeft = strip->left + last.x - bar->position;
    EXPECT_EQ(frame->FindGroupTab(lastLeft + 1, strip->top + 1), &last);
    EXPECT_EQ(frame->FindGroupTab(lastLeft + 1, strip->top), nullptr);
    EXPECT_EQ(frame->FindGroupTab(lastLeft + 1, strip->top + strip->height), nullptr);
    EXPECT_NE(frame->FindGroupTab(lastLeft, strip->top + 1), &last);
}

}  // namespace
