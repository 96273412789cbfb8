// The group stock editor and the add-to-groups page, which no screen opens, drawn off-screen at the
// end-to-end window sizes with a few groups: their controls lie on their boards, apart, with their captions
// whole, and the rows and cells painted from the templates show their texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/VCEdit.h"
#include "datacenter/GameCenter.h"
#include "foundation/UserProfile.h"
#include "screens/QueuedConnection.h"
#include "screens/ScreenHostFixture.h"
#include "screens/watchlists/NewToGroupUI.h"
#include "screens/watchlists/StockEditUI.h"
#include "support/RenderChecks.h"
#include "support/RenderScene.h"

namespace groupstockeditorsrendertest {
namespace {

// Three groups with six, one and no stocks, so the drawings cover a long group, a short one and an
// empty one. The stock numbers in it are the seven that SetUp puts in the stock table.
constexpr const char* kPool =
    R"({"pool":[{ "name":"自選股", "id":"G1", "stockList":[{ "stock_no":"2330", "sort":"1" },)"
    R"({ "stock_no":"2317", "sort":"2" },{ "stock_no":"2454", "sort":"3" },{ "stock_no":"2303", "sort":"4" },)"
    R"({ "stock_no":"3008", "sort":"5" },{ "stock_no":"6488", "sort":"6" }], "sort":"1"},)"
    R"({ "name":"金融", "id":"G2", "stockList":[{ "stock_no":"2881", "sort":"1" }], "sort":"2"},)"
    R"({ "name":"Empty", "id":"G3", "stockList":[], "sort":"3"}]})";

struct RenderCase {
    int32_t width;
    int32_t height;
};

// The strings are loaded once for the suite, while the stock table and the group pool are set up
// anew for each test and window size.
class GroupStockEditorsRenderTest : public testing::TestWithParam<RenderCase> {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(screenhost::LoadDefaultStrings()); }
    void SetUp() override {
        ASSERT_TRUE(screenhost::LoadStockTable(stocks_, {{"2330", "台積電", 1},
                                                         {"2317", "鴻海", 1},
                                                         {"2454", "聯發科", 1},
                                                         {"2303", "聯電", 1},
                                                         {"3008", "大立光", 1},
                                                         {"6488", "環球晶", 2},
                                                         {"2881", "富邦金", 1}}));
        ASSERT_TRUE(center.LoadGroupPool(kPool));
    }
    // The stock table is reached through a static call and outlives the fixture, so it is emptied
    // here; otherwise its rows would still be there for the next test.
    void TearDown() override { StockPreset::Table().Clear(); }

    testsupport::ScopedTempDir stocks_;
    screenhost::QueuedConnection connection;
    // The centre is built with the address of the connection. Members are constructed in the order
    // they are declared, so the connection has to stay above it.
    GameCenter center{&connection};
};

TEST_P(GroupStockEditorsRenderTest, TheStockEditorLiesOnItsBoardWithAnOpenedGroup) {
    const RenderCase c = GetParam();
    rendercheck::RenderScene scene(c.width, c.height);
    ASSERT_EQ(scene.Failure(), "");
    auto* editor = new StockEditUI;
    ASSERT_TRUE(editor->Open(false));
    ASSERT_EQ(editor->GetMissingControl(), "");
    editor->ShowModal(true);
    scene.Manager()->Update(0.0f);
    ASSERT_EQ(editor->GetRows().size(), 3u);
    // Open the first group: a tap on its arrow.
    const VisualComponent* list = kit::Find(editor, "GroupListPanel");
    const VisualComponent* del = kit::Find(editor, "GroupDelPanel");
    const VisualComponent* name = kit::Find(editor, "GroupNameLabel");
    const VisualComponent* arrow = kit::Find(editor, "DetailButton");
    // One and a half arrow widths past the end of the drawn name: with an arrow 20 pixels wide the
    // tap lands 30 pixels after it. The name's measured width comes from the row, because the
    // arrow follows the text and not the label's fixed width. Multiplying before dividing keeps
    // the half.
    const int32_t x = name->left - list->left + editor->GetRows()[0].nameWidth + arrow->width * 3 / 2;
    const int32_t y = del->top - list->top + del->height / 2;
    editor->ListTouchDown(x, y);
    editor->ListTouchUp(x, y);
    // A tap that missed the arrow would leave the group closed, and the drawing below would then
    // be checked without its stock cells.
    ASSERT_TRUE(editor->GetRows()[0].expanded);
    scene.Manager()->Update(0.0f);

    using namespace rendercheck;
    const std::vector<uint32_t> frame = scene.Draw();
    EXPECT_TRUE(SaveFrame(frame, c.width, c.height, FrameName("watchlists", "stockedit", c.width, c.height)));
    Layout layout;
    layout.board = kit::Find(editor, "BgPanel");
    layout.underlays = {"GroupListPanel"};
    // A fatal failure inside a helper only leaves that helper, so the macro is needed to stop the
    // test here as well.
    ASSERT_NO_FATAL_FAILURE(ExpectLaidOut(editor->GetControls(), layout, c.width, c.height));
    // The names and the opened group's cells are drawn in the list, which holds them all.
    const StockEditUI::GroupRow& last = editor->GetRows().back();
    // A row's y counts from the top of the list, so this is the bottom edge of the last row. Had
    // it gone past the list's height, part of the rows would be missing from the picture.
    EXPECT_LE(last.y + last.height, list->height);
    // The layout check looks at the controls; the count of light pixels is what shows that the
    // rows' texts were painted inside the list.
    EXPECT_GT(CountLight(frame, c.width, Extent(kit::Find(editor, "GroupListPanel")), 150), 300);
    editor->Close();
    scene.Manager()->Update(0.0f);
}

TEST_P(GroupStockEditorsRenderTest, TheAddToGroupsPageFillsItsAreaWithItsGroupsAndResults) {
    const RenderCase c = GetParam();
    rendercheck::RenderScene scene(c.width, c.height);
    ASSERT_EQ(scene.Failure(), "");
    auto* dialog = new NewToGroupUI;
    ASSERT_TRUE(dialog->Open(false));
    ASSERT_EQ(dialog->GetMissingControl(), "");
    dialog->ShowModal(true);
    scene.Manager()->Update(0.0f);
    // The pool's three groups and the row for a new group.
    ASSERT_EQ(dialog->GetGroupRows().size(), 4u);

    using namespace rendercheck;
    struct View {
        const char* name;
        const char* typed;  // typed into the search box first, or null
        const char* list;
    };
    // Both views use the same dialog, so their order matters: the group list is drawn first,
    // before typing switches the page to the search results.
    for (const View& view :
         {View{"newtogroup", nullptr, "ItemListPanel"}, View{"newtogroup-search", "23", "SearchListPanel"}}) {
        SCOPED_TRACE(view.name);
        if (view.typed) {
            auto* edit = kit::Find<VCEdit>(dialog, "CodeEdit");
            edit->OnMouseDown(0, edit->left + 2, edit->top + 2);
            edit->SetText(view.typed);
            // The prefix 23 fits 2330, 2317 and 2303. More than one result also keeps the search
            // list open for the drawing, as a single one would be chosen at once.
            ASSERT_EQ(dialog->GetSearchRows().size(), 3u);
        }
        scene.Manager()->Update(0.0f);
        const std::vector<uint32_t> frame = scene.Draw();
        EXPECT_TRUE(
            SaveFrame(frame, c.width, c.height, FrameName("watchlists", view.name, c.width, c.height)));
        Layout layout;
        layout.board = kit::Find(dialog, "BgPanel");
        layout.underlays = {"ItemListPanel", "SearchListPanel"};
        ASSERT_NO_FATAL_FAILURE(ExpectLaidOut(dialog->GetControls(), layout, c.width, c.height));
        EXPECT_GT(CountLight(frame, c.width, Extent(kit::Find(dialog, view.list)), 150), 100);
    }
    dialog->Close();
    scene.Manager()->Update(0.0f);
}

// Two tests at three sizes make six runs. The size is part of the frame names, so the pictures of
// one size do not replace those of another.
INSTANTIATE_TEST_SUITE_P(WindowSizes, GroupStockEditorsRenderTest,
                         testing::Values(RenderCase{1280, 720}, RenderCase{1600, 900},
                                         RenderCase{1920, 1010}));

}  // namespace
}  // namespace groupstockeditorsrendertest
