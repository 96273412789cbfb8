// The information centre headless: categories asked for once and the strip built, the first category's
// entries with a load-more row, paging by the load-more row, a list that is not rebuilt every frame while a
// page is loaded, a pending stock used once, the search, the flow panel of role 4, and the reply statuses.
#include "screens/information/InformationUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "InformationPageFixture.h"
#include "controls/VCButton.h"
#include "controls/VCEdit.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "screens/information/DailyInformationUI.h"
#include "support/RecordingDisplay.h"
#include "ui/UIMessage.h"

namespace informationtest {
namespace {

class InformationUITest : public InformationPageFixture {
protected:
    // Two categories: A with two articles on page 1 of 2, B with one article of one page.
    void FillTwoCategories() {
        AddCategory("A", "盤前分析", {{"a1", "2330,2317"}, {"a2", "2454"}}, 1, 2);
        AddCategory("B", "產業研究", {{"b1", "2881"}}, 1, 1);
    }
    InformationUI* OpenCentre() {
        InformationUI* page = Open<InformationUI>();
        if (page)
            manager->Update(0.0f);  // the 108 answered at once from memory
        return page;
    }
    static std::vector<std::string> Titles(const InformationUI& page) {
        std::vector<std::string> titles;
        for (const auto& entry : page.GetEntries())
            titles.push_back(entry->title);
        return titles;
    }
    void TapEntry(InformationUI* page, size_t index) {
        const InformationEntry& entry = *page->GetEntries().at(index);
        VisualComponent* list = page->GetItemListPanel();
        const int32_t x = list->left + 20;
        const int32_t y = list->top + entry.top + entry.height / 2;
        Drag(page, list, &InformationUI::OnListDown, &InformationUI::OnListMove, &InformationUI::OnListUp, x,
             y, x, y);
    }
};

TEST_F(InformationUITest, WithoutCategoriesTheyAreAskedForAndTheStripStaysEmpty) {
    InformationUI* page = OpenCentre();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(connection.requests.size(), 1u);  // the categories
    EXPECT_TRUE(Sent("categoryId").empty());
    EXPECT_TRUE(page->GetGroups().empty());
    EXPECT_TRUE(page->GetEntries().empty());
    // The reply builds the strip and asks for the first category's first page.
    AddCategory("A", "盤前分析", {}, 0, 0);
    AddCategory("B", "影音教學", {}, 0, 0);
    Answer(GameCenter::kMsgInformationCategories);
    ASSERT_EQ(page->GetGroups().size(), 2u);
    EXPECT_EQ(page->GetGroups()[1]->x, page->GetGroups()[0]->width);
    EXPECT_TRUE(page->GetGroups()[0]->selected);
    EXPECT_EQ(Sent("categoryId"), (std::vector<std::string>{"A"}));
    EXPECT_EQ(Sent("pageSize"), (std::vector<std::string>{"20"}));
}

TEST_F(InformationUITest, TheFirstCategoryIsShownFromMemoryWithALoadMoreRowAndItsFirstEntryOpen) {
    FillTwoCategories();
    InformationUI* page = OpenCentre();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(Sent("categoryId").empty());  // page 1 is loaded: answered at once
    std::string more;
    GetText(more, 9104);
    EXPECT_FALSE(more.empty());
    EXPECT_EQ(Titles(*page), (std::vector<std::string>{"title a1", "title a2", more}));
    const InformationEntry& first = *page->GetEntries()[0];
    EXPECT_EQ(first.date, "2026-11-30");
    EXPECT_EQ(first.content, "line one<br>line two of a1");
    ASSERT_EQ(first.links.size(), 2u);
    EXPECT_EQ(first.links[0].caption, "2330 台積電");
    EXPECT_EQ(page->GetOpenedEntry(), &first);
    EXPECT_EQ(page->GetTitleLabel()->caption, "title a1");
    EXPECT_EQ(page->GetEntries()[2]->page, 1);
    EXPECT_EQ(page->GetEntries()[2]->view.Get(), nullptr);

    // A category of one page has no load-more row; switching back shows A again without a request.
    page->SelectGroup(page->GetGroups()[1].get());
    manager->Update(0.0f);
    EXPECT_EQ(Titles(*page), (std::vector<std::string>{"title b1"}));
    page->SelectGroup(page->GetGroups()[0].get());
    manager->Update(0.0f);
    EXPECT_EQ(Titles(*page).size(), 3u);
    EXPECT_TRUE(Sent("categoryId").empty());
}

TEST_F(InformationUITest, TheLoadMoreRowAsksForTheNextPageAndTheListGrows) {
    RefPtr<GameCenter::InformationCategory> a =
        AddCategory("A", "盤前分析", {{"a1", "2330"}, {"a2", ""}}, 1, 2);
    InformationUI* page = OpenCentre();
    ASSERT_NE(page, nullptr);
    TapEntry(page, 2);
    EXPECT_TRUE(page->GetNextPage());
    manager->Update(0.0f);
    EXPECT_EQ(Sent("page"), (std::vector<std::string>{"2"}));
    EXPECT_EQ(page->GetScrollBar()->position, page->GetScrollBar()->max);
    // The second page arrives: old entries first, then the new, and no load-more row on the last page.
    auto view = MakeRef<GameCenter::InformationView>();
    view->id = "a3";
    view->categoryId = "A";
    view->title = "title a3";
    view->page = 2;
    a->views.Add(view);
    a->loadedPage = 2;
    Answer(GameCenter::kMsgMediaList);
    EXPECT_EQ(Titles(*page), (std::vector<std::string>{"title a1", "title a2", "title a3"}));
}

TEST_F(InformationUITest, ALoadedPageIsNotRebuiltEveryFrameWhileNoStockFillsTheFlowButtons) {
    // The first category names no stock the table knows: the flow buttons stay unfilled.
    AddCategory("A", "盤前分析", {{"a1", "9999"}, {"a2", ""}}, 1, 1);
    InformationUI* page = OpenCentre();
    ASSERT_NE(page, nullptr);
    ASSERT_FALSE(page->FlowButtonsFilled());
    const InformationEntry* opened = page->GetOpenedEntry();
    ASSERT_NE(opened, nullptr);
    const int32_t hides = shell.hides;
    for (int frame = 0; frame < 5; ++frame)
        manager->Update(0.016f);
    EXPECT_EQ(page->GetOpenedEntry(), opened);
    EXPECT_EQ(shell.hides, hides);
    EXPECT_TRUE(Sent("categoryId").empty());
}

TEST_F(InformationUITest, ALoadMoreLeftOnAnEmptyListAsksForNothing) {
    AddCategory("A", "盤前分析", {{"a1", ""}}, 1, 2);
    InformationUI* page = OpenCentre();
    ASSERT_NE(page, nullptr);
    TapEntry(page, 1);
    ASSERT_TRUE(page->GetNextPage());
    // Before the next frame the category is emptied and its reply leaves no entry.
    center.informationCategoryList.At(0)->Reset();
    bool handled = false;
    page->OnMessage(UIMessage{GameCenter::kMsgMediaList, 0, 0}, &handled);
    ASSERT_TRUE(page->GetEntries().empty());
    EXPECT_TRUE(page->GetNoneLabel()->visible);
    manager->Update(0.0f);
    EXPECT_TRUE(Sent("categoryId").empty());
    EXPECT_FALSE(page->GetNextPage());
}

TEST_F(InformationUITest, APendingStockOpensTheFirstEntryNamingItOnce) {
    FillTwoCategories();
    pageHost.pending = "2454";
    InformationUI* page = OpenCentre();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(pageHost.pending.empty());
    ASSERT_NE(page->GetOpenedEntry(), nullptr);
    EXPECT_EQ(page->GetOpenedEntry()->title, "title a2");
    // Used once: the next list opens its first entry.
    page->SelectGroup(page->GetGroups()[0].get());
    manager->Update(0.0f);
    EXPECT_EQ(page->GetOpenedEntry()->title, "title a1");
    // A stock no entry names opens the first entry.
    pageHost.pending = "3008";
    page->BuildGroups();
    manager->Update(0.0f);
    EXPECT_EQ(page->GetOpenedEntry()->title, "title a1");
}

TEST_F(InformationUITest, SearchEmptiesEveryCategoryAndAsksForPageOneWithTheKeyword) {
    FillTwoCategories();
    InformationUI* page = OpenCentre();
    ASSERT_NE(page, nullptr);
    VCEdit* edit = page->GetSearchEdit();
    ASSERT_NE(edit, nullptr);
    edit->text = "台積";
    EXPECT_TRUE(Sent("categoryId").empty());  // typing alone asks nothing
    page->Search();
    EXPECT_EQ(Sent("categoryId"), (std::vector<std::string>{"A"}));
    EXPECT_EQ(Sent("page"), (std::vector<std::string>{"1"}));
    EXPECT_EQ(Sent("searchKeyword"), (std::vector<std::string>{"台積"}));
    for (size_t i = 0; i < center.informationCategoryList.Size(); ++i) {
        EXPECT_EQ(center.informationCategoryList.At(i)->views.Size(), 0u);
        EXPECT_EQ(center.informationCategoryList.At(i)->loadedPage, 0);
    }
    // A press on the edit clears the keyword; the next request goes without it.
    page->OnSearchEditDown(edit, VCEventArgs{});
    EXPECT_EQ(edit->text, "");
    connection.Clear();
    page->Search();
    EXPECT_TRUE(Sent("searchKeyword").empty());
    EXPECT_EQ(Sent("categoryId"), (std::vector<std::string>{"A"}));
}

TEST_F(InformationUITest, TheFlowPanelShowsInRoleFourWithTheFirstCategorysKnownStocks) {
    AddCategory("A", "盤前分析", {{"a1", "2330,9999,2317"}, {"a2", "2454,2881"}, {"a3", "6488,3008,2412"}}, 1,
                1);
    const struct {
        int32_t role;
        bool shown;
    } cases[] = {{4, true}, {2, false}, {-1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.role);
        center.serverRole = c.role;
        InformationUI* page = OpenCentre();
        ASSERT_NE(page, nullptr);
        // The panel opens at once; its open button, in the close button's place, waits until it is closed.
        EXPECT_FALSE(page->GetFlowOpenButton()->visible);
        EXPECT_EQ(page->GetFlowPanel()->visible, c.shown);
        if (c.shown) {
            page->CloseFlowPanel();
            EXPECT_TRUE(page->GetFlowOpenButton()->visible);
            page->OpenFlowPanel();
        }
        // Six buttons from the known stocks, in order.
        EXPECT_TRUE(page->FlowButtonsFilled());
        EXPECT_EQ(page->GetFlowStocks(),
                  (std::array<std::string, 6>{"2330", "2317", "2454", "2881", "6488", "3008"}));
        EXPECT_EQ(page->GetFlowButton(0)->caption, "2330 台積電");
        page->OnFlowButton(page->GetFlowButton(2), VCEventArgs{});
        EXPECT_EQ(pageHost.calls.back(), "stock 2454");
        page->CloseFlowPanel();
        EXPECT_FALSE(page->GetFlowPanel()->visible);
        EXPECT_EQ(page->GetFlowOpenButton()->visible, c.shown);
        page->Close();
        manager->Update(0.0f);
    }
}

TEST_F(InformationUITest, AStockThatSeveralArticlesNameTakesOneFlowButton) {
    // As the service writes them: the lead article's stocks, then later articles naming some of them again.
    AddCategory("A", "盤前分析",
                {{"a1", "2454,2330,2454"}, {"a2", "2454,2317"}, {"a3", "2330,9999,2881"}, {"a4", "2317"}}, 1,
                1);
    center.serverRole = 4;
    InformationUI* page = OpenCentre();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetFlowStocks(), (std::array<std::string, 6>{"2454", "2330", "2317", "2881", "", ""}));
    EXPECT_EQ(page->GetFlowButton(3)->caption, "2881 富邦金");
    EXPECT_EQ(page->GetFlowButton(4)->caption, "");
    // A button without a stock opens nothing.
    const size_t calls = pageHost.calls.size();
    page->OnFlowButton(page->GetFlowButton(4), VCEventArgs{});
    EXPECT_EQ(pageHost.calls.size(), calls);
}

// The recording display's text is 8 pixels a byte; the lists' rows are drawn from their layouts' templates.
TEST_F(InformationUITest, ATitleLongerThanItsColumnIsDrawnCutWithDotsInBothLists) {
    std::string longTitle = "盤前分析 第1期：台積電(2330) 走勢觀察";
    for (int i = 0; i < 4; ++i)
        longTitle += "，外資連續買超半導體族群";
    RefPtr<GameCenter::InformationCategory> category = AddCategory("A", "盤前分析", {{"a1", "2330"}}, 1, 1);
    category->views.At(0)->title = longTitle;
    InformationUI* centre = OpenCentre();
    ASSERT_NE(centre, nullptr);
    DailyInformationUI* daily = Open<DailyInformationUI>();
    ASSERT_NE(daily, nullptr);
    FillResearch({{"r1", longTitle.c_str(), ""}});
    daily->LoadItems();
    const struct {
        const char* screen;
        CustomUI* page;
        VisualComponent* list;
    } lists[] = {{"centre", centre, centre->GetItemListPanel()}, {"daily", daily, daily->GetItemListPanel()}};
    for (const auto& c : lists) {
        SCOPED_TRACE(c.screen);
        ASSERT_NE(c.list, nullptr);
        display.ClearCalls();
        c.list->CallHandler(kHandlerPaint, VCEventArgs());
        std::vector<std::string> drawn;
        for (const testsupport::DisplayCall& call : display.CallsNamed("DrawText"))
            drawn.push_back(call.text);
        const auto cut = std::find_if(drawn.begin(), drawn.end(), [](const std::string& text) {
            return text.size() > 3 && text.compare(text.size() - 3, 3, "...") == 0;
        });
        ASSERT_NE(cut, drawn.end()) << testing::PrintToString(drawn);
        const std::string kept = cut->substr(0, cut->size() - 3);
        EXPECT_FALSE(kept.empty());
        EXPECT_EQ(longTitle.compare(0, kept.size(), kept), 0) << *cut;
        // The cut falls between characters: the next byte of the title starts one.
        EXPECT_NE(static_cast<unsigned char>(longTitle[kept.size()]) & 0xC0, 0x80) << *cut;
        const auto* header = dynamic_cast<VCListBox*>(kit::Find(c.page, "TitleListBox"));
        ASSERT_TRUE(header && header->columnWidths.size() >= 2);
        EXPECT_LE(static_cast<int64_t>(cut->size()) * testsupport::RecordingDisplay::kCharWidth,
                  header->columnWidths[1]);
    }
}

TEST_F(InformationUITest, FailedRepliesKeepTheListsAndOnlyOwnStatusesShowABox) {
    FillTwoCategories();
    const struct {
        int32_t id;
        int32_t status;
        bool box;
    } cases[] = {
        {GameCenter::kMsgMediaList, 912, false},
        {GameCenter::kMsgMediaList, 943, false},
        {GameCenter::kMsgMediaList, 500, true},
        {GameCenter::kMsgInformationCategories, 500, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        InformationUI* page = OpenCentre();
        ASSERT_NE(page, nullptr);
        bool handled = false;
        page->OnMessage(UIMessage{c.id, static_cast<uint64_t>(c.status), 0}, &handled);
        EXPECT_TRUE(handled);
        EXPECT_EQ(Titles(*page).size(), 3u);
        EXPECT_EQ(page->GetGroups().size(), 2u);
        EXPECT_EQ(ErrorShown(*page), c.box);
        page->Close();
        manager->Update(0.0f);
    }
}

}  // namespace
}  // namespace informationtest
