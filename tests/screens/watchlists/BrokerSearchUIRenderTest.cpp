// The broker search dialog drawn off-screen at the end-to-end window sizes with the program's broker table,
// history and favourites, then without favourites: its controls lie on its board, apart, with their captions
// whole, and the empty list shows its notice; the suggestions a typed prefix brings up fit their list.
#include "screens/watchlists/BrokerSearchUI.h"

#include <gtest/gtest.h>

#include "controls/VCEdit.h"
#include "controls/VCListBox.h"
#include "foundation/BrokerPreset.h"
#include "foundation/UserProfile.h"
#include "screens/ScreenHostFixture.h"
#include "support/RenderChecks.h"
#include "support/RenderScene.h"

namespace brokersearchuirendertest {
namespace {

struct RenderCase {
    int32_t width;
    int32_t height;
};

class BrokerSearchUIRenderTest : public testing::TestWithParam<RenderCase> {};

TEST_P(BrokerSearchUIRenderTest, TheDialogLiesOnItsBoard) {
    const RenderCase c = GetParam();
    rendercheck::RenderScene scene(c.width, c.height);
    ASSERT_EQ(scene.Failure(), "");
    {
        testsupport::FolderFileSystem media(testsupport::SourcePath("media"));
        testsupport::ScopedFileSystem useMedia(&media);
        BrokerPreset::Table().RegisterPrototype(new BrokerPreset());
        BrokerPreset::Table().Clear();
        BrokerPreset::Table().SetNameColumn(2);
        ASSERT_TRUE(BrokerPreset::Table().Load("broker.txt", true));
    }
    UserProfile* profile = UserProfile::Instance();
    ASSERT_NE(profile, nullptr);
    profile->SearchBrokerHistory = {"9800", "9801", "1020"};
    profile->FavoriteBrokers = {"9800", "1020"};
    auto* dialog = new BrokerSearchUI;
    ASSERT_TRUE(dialog->Open(false));
    dialog->ShowModal(true);
    scene.Manager()->Update(0.0f);
    ASSERT_EQ(dialog->GetRows().size(), 2u);
    using namespace rendercheck;
    const std::vector<uint32_t> frame = scene.Draw();
    EXPECT_TRUE(
        SaveFrame(frame, c.width, c.height, FrameName("watchlists", "brokersearch", c.width, c.height)));
    Layout layout;
    layout.board = kit::Find(dialog, "BgPanel");
    layout.underlays = {"BrokerListPanel"};
    ASSERT_NO_FATAL_FAILURE(ExpectLaidOut(dialog->GetControls(), layout, c.width, c.height));
    // The rows' names are drawn in the list.
    EXPECT_GT(CountLight(frame, c.width, Extent(kit::Find(dialog, "BrokerListPanel")), 150), 100);
    EXPECT_FALSE(kit::Find(dialog, "NoneLabel")->visible);

    // Without favourites the list shows its notice, inside the list and whole.
    profile->FavoriteBrokers.clear();
    dialog->ShowTab(kit::Find(dialog, "FuncButton1"));
    ASSERT_TRUE(dialog->GetRows().empty());
    const std::vector<uint32_t> empty = scene.Draw();
    EXPECT_TRUE(SaveFrame(empty, c.width, c.height,
                          FrameName("watchlists", "brokersearch-empty", c.width, c.height)));
    ASSERT_NO_FATAL_FAILURE(ExpectLaidOut(dialog->GetControls(), layout, c.width, c.height));
    VisualComponent* notice = kit::Find(dialog, "NoneLabel");
    ASSERT_TRUE(notice->visible);
    EXPECT_TRUE(Inside(Extent(notice), Extent(kit::Find(dialog, "BrokerListPanel"))));
    EXPECT_GT(CountLight(empty, c.width, Extent(notice), 100), 20);
    dialog->Close();
    scene.Manager()->Update(0.0f);
    BrokerPreset::Table().Clear();
}

// The list's one column comes from its layout's item width: scaled with the window, or it ran past the list
// in a window smaller than full size, clipped the rows and brought up a horizontal bar over the last one.
TEST_P(BrokerSearchUIRenderTest, TheSuggestionsFitTheirListWithoutAHorizontalBar) {
    const RenderCase c = GetParam();
    rendercheck::RenderScene scene(c.width, c.height);
    ASSERT_EQ(scene.Failure(), "");
    {
        testsupport::FolderFileSystem media(testsupport::SourcePath("media"));
        testsupport::ScopedFileSystem useMedia(&media);
        BrokerPreset::Table().RegisterPrototype(new BrokerPreset());
        BrokerPreset::Table().Clear();
        BrokerPreset::Table().SetNameColumn(2);
        ASSERT_TRUE(BrokerPreset::Table().Load("broker.txt", true));
    }
    auto* dialog = new BrokerSearchUI;
    ASSERT_TRUE(dialog->Open(false));
    dialog->ShowModal(true);
    scene.Manager()->Update(0.0f);
    auto* edit = kit::Find<VCEdit>(dialog, "BrokerEdit");
    dialog->OnEditPress(edit, VCEventArgs());
    edit->SetText("98");
    scene.Manager()->Update(0.0f);
    const std::vector<uint32_t> frame = scene.Draw();
    EXPECT_TRUE(rendercheck::SaveFrame(
        frame, c.width, c.height,
        rendercheck::FrameName("watchlists", "brokersearch-typed", c.width, c.height)));

    const auto* list = kit::Find<VCListBox>(dialog, "SearchListBox");
    ASSERT_GT(list->items.size(), 1u);
    ASSERT_TRUE(list->visible);
    int32_t columns = 0;
    for (int32_t width : list->columnWidths)
        columns += width;
    const int32_t bar = list->verticalBar && list->verticalBar->visible ? list->verticalBar->width : 0;
    EXPECT_LE(columns, list->width - bar);
    EXPECT_GE(columns, list->width * 9 / 10 - bar);  // the rows still span the list
    EXPECT_FALSE(list->horizontalBar->visible);
    dialog->Close();
    scene.Manager()->Update(0.0f);
    BrokerPreset::Table().Clear();
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, BrokerSearchUIRenderTest,
                         testing::Values(RenderCase{1280, 720}, RenderCase{1600, 900},
                                         RenderCase{1920, 1010}));

}  // namespace
}  // namespace brokersearchuirendertest
