// The filter editor drawn off-screen at the end-to-end test's window sizes with a tactic open and its group
// expanded: every shown control on the board apart from the others with its caption, and the rows, the tactic
// list and the summary drawn as text.
#include "screens/strategy/FilterEditUI.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../ScreenHostFixture.h"
#include "datacenter/GameCenter.h"
#include "screens/Screens.h"
#include "support/RenderChecks.h"
#include "support/RenderScene.h"
#include "ui/ScreenKit.h"
#include "ui/UIManager.h"

namespace filtereditrendertest {
namespace {

using namespace rendercheck;

// Builds a small catalogue of filter conditions and one tactic, opens the editor as a modal over
// them, and checks the frame it draws. Each window size is a separate run with its own scene and
// data. The order matters: data and screens are registered before the editor is created, and the
// first group is expanded by a simulated touch before the single draw. Layout and brightness
// checks then use that state.
struct Size {
    int32_t width;
    int32_t height;
};

class FilterEditUIRenderTest : public testing::TestWithParam<Size> {};

// Only id, title and category vary; the limits are shared, with the default of 10 being one of the
// choices 5, 10 and 20.
RefPtr<datacenter::PlexaFilterCondition> Condition(const char* id, const char* title, const char* category) {
    auto condition = MakeRef<datacenter::PlexaFilterCondition>();
    condition->id = id;
    condition->title = title;
    condition->category = category;
    condition->data_limit = "5,10,20";
    condition->show_limit = "%";
    condition->default_limit = "10";
    return condition;
}

TEST_P(FilterEditUIRenderTest, TheBoardHoldsEveryShownControlApartWithItsCaption) {
    const Size s = GetParam();
    RenderScene scene(s.width, s.height);
    ASSERT_EQ(scene.Failure(), "");
    GameCenter center{nullptr};
    // The titles include quotes, angle brackets and an ampersand, so markup-special characters
    // also pass through drawing.
    center.filterConditionList.Add(Condition("A01", "營收年增率 \"近三月\"", "A"));
    center.filterConditionList.Add(Condition("A02", "ROE <近四季> & 穩定", "A"));
    center.filterConditionList.Add(Condition("B01", "外資連續買超", "B"));
    auto tactic = MakeRef<datacenter::PlexaTactics>();
    tactic->id = "T1";
    tactic->title = "成長股";
    // Reuses id A02, so the same condition is in both the catalogue and the tactic.
    tactic->conditions.Add(Condition("A02", "", ""));
    center.memberTacticList.Add(tactic);
    RegisterScreens();
    std::unique_ptr<CustomUI> made = CreateCustomUIByClassName("FilterEditUI");
    auto* editor = dynamic_cast<FilterEditUI*>(made.get());
    ASSERT_NE(editor, nullptr);
    // Released only after the cast is checked, so a failed cast still leaves the object owned by
    // the unique_ptr.
    made.release();  // the manager deletes it
    ASSERT_TRUE(editor->Open(false));
    editor->ShowModal(true);
    scene.Manager()->Update(0.0f);
    const VisualComponent* header = kit::Find(editor, "TitleLabel");
    // Aims half a title label's height below the first group's top, inside its header row.
    editor->ConditionsTouchUp(4, editor->GetGroups().at(0).y + header->height / 2);
    ASSERT_TRUE(editor->GetGroups().at(0).expanded);
    const std::vector<uint32_t> pixels = scene.Draw();
    EXPECT_TRUE(
        SaveFrame(pixels, s.width, s.height, FrameName("strategy", "FilterEditUI", s.width, s.height)));

    Layout layout;
    layout.board = kit::Find(editor, "BoardPanel");
    ASSERT_NE(layout.board, nullptr);
    layout.underlays = {"BoardPanel", "GroupListPanel", "ItemListPanel"};
    // A fatal failure inside the helper returns only from the helper; this macro ends the test as
    // well.
    ASSERT_NO_FATAL_FAILURE(ExpectLaidOut(editor->GetControls(), layout, s.width, s.height));
    // The count must exceed 20, so exactly 20 fails, and the message names the area.
    for (const char* area : {"GroupListPanel", "ItemListPanel", "FiltersViewer"})
        EXPECT_GT(CountLight(pixels, s.width, Extent(kit::Find(editor, area)), 0xA0), 20) << area;

    editor->Close();
    scene.Manager()->Update(0.0f);
}

INSTANTIATE_TEST_SUITE_P(Sizes, FilterEditUIRenderTest,
                         testing::Values(Size{1280, 720}, Size{1600, 900}, Size{1920, 1010}, Size{1440, 900}),
                         [](const testing::TestParamInfo<Size>& info) {
                             // Gives names such as 1280x720; GoogleTest accepts only alphanumerics
                             // and underscores here, and names must be unique.
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace filtereditrendertest
