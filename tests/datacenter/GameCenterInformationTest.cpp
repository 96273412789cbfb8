// Information and research: the record readers, and the category, media-page, research and update-list
// requests against the service simulator.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datacenter/GameCenter.h"
#include "datacenter/MemberServiceFixture.h"
#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"
#include "support/TestSupport.h"

using replytest::ChildText;
using replytest::MemberServiceFixture;
using replytest::Status;

namespace {

// Checks how GameCenter turns information, research and update-list replies into records and
// lists. The record tests parse literal JSON and call the readers directly. The fixture tests send
// a request, run until its message arrives, then compare the status in that message with what the
// center now holds and, in places, with the requests the simulator logged. Messages pile up in
// window.messages, so a test clears them, or waits for a higher count, before it waits for the
// same message again. A simulator rule has to be added before the request it is meant to change.
DataNode JsonNode(const std::string& json) {
    DataNode node;
    // EXPECT rather than ASSERT, because gtest's fatal checks need a function returning void.
    // After a parse failure the test goes on with whatever the node holds.
    EXPECT_TRUE(JsonDoc(&node).Parse(json)) << json;
    return node;
}

TEST(InformationRecordsTest, ViewReadsPresentKeysOnly) {
    DataNode item = JsonNode(R"({"id":"V1","title":"T","image":"i0","image3":"i3","image5":"i5","type":"2",
        "mediaType":"x","stocks":"2330,2317"})");
    GameCenter::InformationView view;
    // These presets tell an absent key from an unreadable one: content has no key and keeps its
    // text, while mediaType has a key holding "x" and drops from 9 to 0.
    view.content = "kept";
    view.mediaType = 9;
    view.Read(item);
    EXPECT_EQ(view.id, "V1");
    EXPECT_EQ(view.title, "T");
    EXPECT_EQ(view.content, "kept");
    EXPECT_EQ(view.images[0], "i0");
    // The suffix of the key is the slot, and plain "image" is slot 0. With no "image1" key, slot 1
    // stays empty instead of taking the next picture.
    EXPECT_EQ(view.images[1], "");
    EXPECT_EQ(view.images[3], "i3");
    EXPECT_EQ(view.images[5], "i5");
    EXPECT_EQ(view.type, 2);
    EXPECT_EQ(view.mediaType, 0);  // present but no number
    EXPECT_EQ(view.stocks, "2330,2317");
}

TEST(InformationRecordsTest, MovingAverageNeedsNineColumns) {
    struct Case {
        const char* row;
        const char* key;
        float values[5];
    };
    // The key is column 0 and the values are columns 3 and 5 to 8, so "skip" in column 4 must not
    // show up. A tenth column is ignored. With eight columns nothing is taken, not even the key or
    // the four numbers that are there.
    const Case cases[] = {
        {R"(["2330","a","b","1.5","skip","2.5","3.5","4.5","5.5"])", "2330", {1.5f, 2.5f, 3.5f, 4.5f, 5.5f}},
        {R"(["2330","a","b","1.5","skip","2.5","3.5","4.5","5.5","extra"])",
         "2330",
         {1.5f, 2.5f, 3.5f, 4.5f, 5.5f}},
        {R"(["2330","a","b","1.5","skip","2.5","3.5","4.5"])", "", {0, 0, 0, 0, 0}},
        {R"([])", "", {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        DataNode row = JsonNode(c.row);
        GameCenter::MovingAverage average;
        average.ReadRow(row);
        EXPECT_EQ(average.key, c.key);
        for (int i = 0; i < 5; ++i)
            EXPECT_FLOAT_EQ(average.values[i], c.values[i]) << i;
    }
}

class GameCenterInformationTest : public MemberServiceFixture {
protected:
    // Clearing first makes the wait see this reply and not an earlier one; clearing last lets the
    // test count from zero. A failed ASSERT leaves just this helper, and the calling test carries
    // on.
    void LoadCategories() {
        window.messages.clear();
        ASSERT_TRUE(center.RequestInformationCategories("InformationUI"));
        ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgInformationCategories));
        ASSERT_EQ(Status(Message(GameCenter::kMsgInformationCategories)), 0);
        window.messages.clear();
    }
    RefPtr<GameCenter::InformationCategory> Category(const char* id) {
        return center.informationCategoryList.Find(id);
    }
    // An empty result means either that the category is not in the list or that it has no items.
    std::vector<std::string> ViewIds(const char* category) {
        std::vector<std::string> ids;
        // Looked up anew on each call, so after a refill this reads the category now in the list,
        // not one a test still holds.
        RefPtr<GameCenter::InformationCategory> found = Category(category);
        for (size_t i = 0; found && i < found->views.Size(); ++i)
            ids.push_back(found->views.At(i)->id);
        return ids;
    }
};

TEST_F(GameCenterInformationTest, MediaPagesAccumulateOncePerPage) {
    SignIn();
    LoadCategories();
    ASSERT_EQ(center.informationCategoryList.Size(), 3u);
    EXPECT_EQ(center.informationCategoryList.At(0)->name, "盤前分析");

    EXPECT_FALSE(center.RequestMediaList("nope", 1, 10, "", ""));
    ASSERT_TRUE(center.RequestMediaList("C101", 1, 10, "", "InformationUI"));
    ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgMediaList));
    EXPECT_EQ(Status(Message(GameCenter::kMsgMediaList)), 0);
    RefPtr<GameCenter::InformationCategory> category = Category("C101");
    EXPECT_EQ(category->totalPage, 3);  // 23 items of 10
    EXPECT_EQ(category->loadedPage, 1);
    ASSERT_EQ(category->views.Size(), 10u);
    RefPtr<GameCenter::InformationView> first = category->views.At(0);
    EXPECT_EQ(first->id, "C101-0001");
    EXPECT_EQ(first->categoryId, "C101");
    EXPECT_EQ(first->page, 1);
    EXPECT_FALSE(first->images[0].empty());

    // The page is there already: nothing is sent, 108 comes at once.
    window.messages.clear();
    EXPECT_FALSE(center.RequestMediaList("C101", 1, 10, "", ""));
    // Counted without running the loop first, so the message must have been posted during the call
    // itself.
    EXPECT_EQ(window.Count(GameCenter::kMsgMediaList), 1);
    EXPECT_EQ(Status(Message(GameCenter::kMsgMediaList)), 0);

    // Page 2 of 8 covers items 9 to 16: 9 and 10 come again and are updated in place, the rest append.
    window.messages.clear();
    ASSERT_TRUE(center.RequestMediaList("C101", 2, 8, "", ""));
    ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgMediaList));
    // 10 items were there and page 2 brings 8, of which 2 are known: 10 + 6 = 16.
    EXPECT_EQ(category->views.Size(), 16u);
    EXPECT_EQ(category->views.At(8)->page, 2);  // C101-0009 arrived again with page 2
    EXPECT_EQ(category->views.At(15)->id, "C101-0016");
    EXPECT_EQ(category->loadedPage, 2);

    // A refill of the categories drops the loaded items with their categories.
    LoadCategories();
    EXPECT_TRUE(ViewIds("C101").empty());
    std::vector<DataNode> pages = Logged("ZRK_O_12");
    // Two entries for four calls: the unknown category and the page already loaded sent nothing.
    ASSERT_EQ(pages.size(), 2u);
    // Compared as a sequence, so the order of the parameters counts as well as their names.
    EXPECT_EQ(
        ParamNames(pages[0]),
        (std::vector<std::string>{"memberToken", "productId", "categoryId", "page", "pageSize",
                                  "searchKeyword", "deviceType", "deviceToken", "deviceUUID", "checksum"}));
    EXPECT_EQ(ChildText(pages[0], "checksumOk"), "true");
}

TEST_F(GameCenterInformationTest, AFailedMediaPageChangesNothing) {
    SignIn();
    LoadCategories();
    AddRule(R"("txid":"ZRK_O_12","times":1,"result":"1005","message":"expired")");
    ASSERT_TRUE(center.RequestMediaList("C102", 1, 5, "", ""));
    ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgMediaList));
    EXPECT_EQ(Status(Message(GameCenter::kMsgMediaList)), 1005);
    // A failed page must not count as loaded, since a loaded page is answered from the list
    // without a request.
    EXPECT_EQ(Category("C102")->loadedPage, 0);
    EXPECT_TRUE(ViewIds("C102").empty());
}

TEST_F(GameCenterInformationTest, APageForACategoryThatWentMeanwhileChangesNothing) {
    SignIn();
    LoadCategories();
    // This reference keeps the old category alive after the list drops it, so the end of the test
    // can still look into it.
    RefPtr<GameCenter::InformationCategory> old = Category("C101");
    // The page's reply is held back until well after the categories' new list, even on a loaded machine.
    AddRule(R"("txid":"ZRK_O_12","times":1,"delayMs":3000)");
    AddRule(R"("txid":"ZRK_O_16","times":1,"override":{"categoryList":[{"id":"C900","name":"New"}]})");
    // The page is asked for first but answered last, so its category is gone by the time its items
    // arrive.
    ASSERT_TRUE(center.RequestMediaList("C101", 1, 10, "", ""));
    ASSERT_TRUE(center.RequestInformationCategories(""));
    ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgInformationCategories));
    // Guards the scenario: had the page come first, the checks below would not be testing a late
    // reply.
    ASSERT_EQ(window.Count(GameCenter::kMsgMediaList), 0) << "the page's reply came before the new categories";
    ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgMediaList));
    // The late page still reports success; its items are simply not stored.
    EXPECT_EQ(Status(Message(GameCenter::kMsgMediaList)), 0);
    ASSERT_EQ(center.informationCategoryList.Size(), 1u);
    RefPtr<GameCenter::InformationCategory> fresh = center.informationCategoryList.At(0);
    EXPECT_EQ(fresh->id, "C900");
    EXPECT_EQ(fresh->views.Size(), 0u);
    EXPECT_EQ(fresh->loadedPage, 0);
    EXPECT_EQ(old->views.Size(), 0u);  // a screen's reference to the dropped category sees nothing arrive
}

TEST_F(GameCenterInformationTest, ResearchPagesAndLinks) {
    SignIn();
    EXPECT_FALSE(center.RequestCourseResearchPage(1, 5, "", false, ""));  // no course group yet
    center.courseGroupId = "CG-7";
    ASSERT_TRUE(center.RequestCourseResearchPage(1, 5, "", false, ""));
    ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgCourseResearch));
    ASSERT_TRUE(center.RequestCourseResearchPage(3, 5, "", false, ""));
    // The first reply's message was not cleared, so this waits for a second one.
    ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgCourseResearch, 2));
    EXPECT_EQ(Status(Message(GameCenter::kMsgCourseResearch, 1)), 0);
    // Both pages, in arrival order: 5 of page 1, then 2 of page 3 (12 reports in all).
    ASSERT_EQ(center.researchList.Size(), 7u);
    EXPECT_EQ(center.researchList.At(0)->id, "R-CG-7-001");
    EXPECT_FALSE(center.researchList.At(0)->isEnd);
    EXPECT_EQ(center.researchList.At(0)->totalPage, 3);
    EXPECT_EQ(center.researchList.At(6)->id, "R-CG-7-012");
    EXPECT_TRUE(center.researchList.At(6)->isEnd);
    EXPECT_EQ(center.researchList.At(6)->page, 3);

    // Only the exact text "true" ends the pages.
    for (const char* end : {"True", "1"}) {
        SCOPED_TRACE(end);
        AddRule(std::string(R"("txid":"ZRK_O_77","times":1,"override":{"isEnd":")") + end + "\"}");
        window.messages.clear();
        ASSERT_TRUE(center.RequestCourseResearchPage(3, 5, "", false, ""));
        ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgCourseResearch));
        EXPECT_FALSE(center.researchList.At(center.researchList.Size() - 1)->isEnd);
    }

    // The course research reply replaces the list.
    window.messages.clear();
    // The group is passed as an argument and center.courseGroupId stays "CG-7", which is why the
    // page request further down brings CG-7 reports again.
    ASSERT_TRUE(center.RequestCourseResearch("CG-9", true, ""));
    ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgCourseResearch));
    ASSERT_EQ(center.researchList.Size(), 5u);
    EXPECT_EQ(center.researchList.At(0)->id, "R-CG-9-001");
    // Each reply names the list with what it answers; a later page of another search starts it again.
    EXPECT_TRUE(center.ResearchListIsFor("CG-9"));
    window.messages.clear();
    ASSERT_TRUE(center.RequestCourseResearchPage(2, 5, "2330", false, ""));
    ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgCourseResearch));
    // 5 and not 10, because the new search dropped the CG-9 reports. Page 2 of 5 starts at report
    // 6, hence the id ending in 006.
    ASSERT_EQ(center.researchList.Size(), 5u);
    EXPECT_EQ(center.researchList.At(0)->id, "R-CG-7-006");
    // With a search text the list goes by that text, not by the course group.
    EXPECT_TRUE(center.ResearchListIsFor("2330"));
    EXPECT_FALSE(center.ResearchListIsFor("CG-9"));

    struct Link {
        int32_t type;
        const char* url;
        bool sendsId;
    };
    // Type 4 sends the report's id, and its link carries "R/1" with the slash escaped as %2F. Type
    // 2 gets a list link and must leave the id out of the request.
    for (Link link : {Link{4, "https://research.example.com/report/R%2F1", true},
                      Link{2, "https://research.example.com/list/2", false}}) {
        window.messages.clear();
        ASSERT_TRUE(center.RequestResearchUrl(link.type, "R/1", false, ""));
        ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgResearchUrl));
        EXPECT_EQ(Status(Message(GameCenter::kMsgResearchUrl)), 0);
        EXPECT_EQ(center.researchUrl, link.url);
        EXPECT_EQ(ParamValue(Logged("ZRK_O_66").back(), "researchId") != "(absent)", link.sendsId);
    }
    // A caller's text that starts like an array enters the body only as one.
    EXPECT_FALSE(center.RequestResearchUrl(4, "[not an array", false, ""));
}

TEST_F(GameCenterInformationTest, UpdateListIsTheFileServersText) {
    // The file server answers at the origin's root, outside the test's scope.
    connection.SetHostRewrite(
        ConfigManagementApiUrl(),
        "https://127.0.0.1:" + std::to_string(testsupport::Simulator::Port("https")) + "/");
    // No sign-in comes before this, so the update list has to work without one.
    ASSERT_TRUE(center.RequestUpdateList());
    ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgUpdateList));
    EXPECT_EQ(Status(Message(GameCenter::kMsgUpdateList)), 0);
    EXPECT_EQ(center.updateListText,
              testsupport::ReadFileBytes(testsupport::SourcePath("tools/simulator/files/updatelist.txt")));
    EXPECT_GE(window.Count(GameCenter::kMsgBusy), 2);  // on when sent, off when done

    // A missing file reports the request's state and keeps the text.
    connection.SetHostRewrite(
        ConfigManagementApiUrl(),
        "https://127.0.0.1:" + std::to_string(testsupport::Simulator::Port("https")) + "/files/missing/");
    window.messages.clear();
    ASSERT_TRUE(center.RequestUpdateList());
    ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgUpdateList));
    // 3 is the state of the request, not the HTTP status of the missing file.
    EXPECT_EQ(Status(Message(GameCenter::kMsgUpdateList)), 3);
    // The text is the one loaded by the first request, so this check depends on the first half of
    // the test.
    EXPECT_FALSE(center.updateListText.empty());
}

}  // namespace
