// The stock search popup drawn off-screen at the end-to-end window sizes with a typed prefix: the result
// list's column fits the list beside its vertical bar, so no horizontal bar covers its last row.
#include "screens/watchlists/SearchUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/VCEdit.h"
#include "controls/VCListBox.h"
#include "foundation/StockPreset.h"
#include "screens/ScreenHostFixture.h"
#include "support/RenderChecks.h"
#include "support/RenderScene.h"

namespace searchuirendertest {
namespace {

// Each window size gets its own run: a small stock table is written to a temporary file and
// loaded, the popup is opened modally, "23" is typed, and one frame is drawn and saved. The layout
// checks then read the list's fields, not the frame's pixels. The table behind
// StockPreset::Table() is shared, so the test clears it before loading and again at the end.
struct RenderCase {
    int32_t width;
    int32_t height;
};

class SearchUIRenderTest : public testing::TestWithParam<RenderCase> {};

TEST_P(SearchUIRenderTest, TheResultColumnFitsTheListWithoutAHorizontalBar) {
    const RenderCase c = GetParam();
    rendercheck::RenderScene scene(c.width, c.height);
    // A fatal check, so the case ends here with the scene's own message when setup failed.
    ASSERT_EQ(scene.Failure(), "");
    testsupport::ScopedTempDir documents;
    // All four numbers start with 23 and are marked listed, so the typed prefix must return four
    // rows.
    testsupport::WriteFileBytes(documents.File("stock.txt"),
                                "id\ttype\tStockNo\tName\tClass\tIsListed\n"
                                "1\t2\t2330\t台積電\tTWSE\t1\n"
                                "2\t2\t2303\t聯電\tTWSE\t1\n"
                                "3\t2\t2317\t鴻海\tTWSE\t1\n"
                                "4\t2\t2379\t瑞昱\tTWSE\t1\n");
    StockPreset::Table().RegisterPrototype(new StockPreset());
    StockPreset::Table().Clear();
    // Counted from zero, column 2 is StockNo; Name is column 3.
    StockPreset::Table().SetNameColumn(2);
    ASSERT_TRUE(StockPreset::Table().Load(documents.File("stock.txt").c_str(), true));

    auto* search = new SearchUI;  // the manager deletes it
    ASSERT_TRUE(search->Open(false));
    search->ShowModal(true);
    search->GetEdit()->OnChar("23");
    scene.Manager()->Update(0.0f);
    const std::vector<uint32_t> frame = scene.Draw();
    EXPECT_TRUE(rendercheck::SaveFrame(frame, c.width, c.height,
                                       rendercheck::FrameName("watchlists", "search", c.width, c.height)));

    const VCListBox* list = search->GetResultList();
    // Fatal, because an empty or hidden list could pass the width checks below without proving
    // anything.
    ASSERT_EQ(list->items.size(), 4u);
    ASSERT_TRUE(list->visible);
    int32_t columns = 0;
    for (int32_t width : list->columnWidths)
        columns += width;
    // A missing or hidden vertical bar takes no width. With a list 300 wide and a visible bar of
    // 20, the columns may total at most 280.
    const int32_t bar = list->verticalBar && list->verticalBar->visible ? list->verticalBar->width : 0;
    EXPECT_LE(columns, list->width - bar);
    EXPECT_FALSE(list->horizontalBar->visible);

    search->Close();
    scene.Manager()->Update(0.0f);
    StockPreset::Table().Clear();
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, SearchUIRenderTest,
                         testing::Values(RenderCase{1280, 720}, RenderCase{1440, 900}, RenderCase{1600, 900},
                                         RenderCase{1920, 1010}),
                         [](const testing::TestParamInfo<RenderCase>& info) {
                             // Gives test names such as 1280x720; gtest accepts only letters,
                             // digits and underscores here, and names must be unique.
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace searchuirendertest
