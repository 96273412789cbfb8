// The picker, input and option list dialogs drawn through OpenGL (OSMesa) at both window ratios the shell
// allows: every shown control stays inside the dialog's board, none overlaps another, captions fit their
// controls and the board is drawn. Each frame is also written as a PNG beside the test program for a look by eye.
#include "ui/CalendarUI.h"
#include "ui/FunnelPickUI.h"
#include "ui/InputUI.h"
#include "ui/OptionListUI.h"
#include "ui/ParameterPickUI.h"
#include "ui/RowPickUI.h"
#include "ui/TimePickUI.h"

#include "ScreenTestSupport.h"
#include "controls/VCEdit.h"
#include "support/RenderChecks.h"
#include "support/RenderScene.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace rendercheck;

struct DialogCase {
    const char* name;
    // Name of the control whose rectangle all the others must stay within. It has to match the
    // layout, because a wrong name ends the test at the null check.
    const char* board;
    std::set<std::string> backgrounds;  // panels other controls sit on
    // Returns null when the layout cannot be opened, which the test turns into a fatal failure
    // before the dialog is used.
    std::function<CustomUI*()> open;    // opens, fills and shows the dialog
};

struct RenderCase {
    int32_t width;
    int32_t height;
    // Index into the list from Dialogs(). Inserting a dialog in the middle shifts the later
    // indices, which is harmless because AllCases builds them anew from the same list.
    size_t dialog;
};

// Only descriptions are built here. No dialog exists until an open function is called, so the list
// can also be used to count and name the cases before any scene has been set up.
std::vector<DialogCase> Dialogs() {
    // Null passes through untouched, and the dialog comes back so that a case can end by returning
    // it.
    auto show = [](CustomUI* dialog) {
        if (dialog)
            dialog->ShowModal(false);
        return dialog;
    };
    return {
        {"rowpick", "BoardPanel", {}, [show] {
             auto* d = new RowPickUI();
             return d->Open(false) ? show(d) : nullptr;
         }},
        {"parameterpick", "BgPanel", {}, [show] {
             auto* d = new ParameterPickUI();
             return d->Open(false) ? show(d) : nullptr;
         }},
        {"funnelpick", "BgPanel", {}, [show] {
             auto* d = new FunnelPickUI();
             return d->Open(false) ? show(d) : nullptr;
         }},
        {"input", "BoardPanel", {}, [show] {
             auto* d = new InputUI();
             // The cast gives both return statements the same type. A lambda without a declared
             // return type does not compile when one branch returns a bare nullptr and another a
             // pointer.
             if (!d->Open(false))
                 return static_cast<CustomUI*>(nullptr);
             show(d);
             d->GetEdit()->SetText("半導體 Semiconductors");
             return static_cast<CustomUI*>(d);
         }},
        {"optionlist", "BoardPanel", {"TopPanel", "BgPanel"}, [show] {
             auto* d = new OptionListUI();
             if (!d->Open(false))
                 return static_cast<CustomUI*>(nullptr);
             d->SetTitle("排序方式");
             const char* items[] = {"漲跌幅", "成交量", "成交金額", "股價", "本益比", "殖利率", "外資買賣超", "投信買賣超", "自營商買賣超", "融資增減"};
             for (const char* item : items)
                 d->AddItem(item, item, false);
             return show(d);
         }},
        {"timepick", "BgPanel", {}, [show] {
             auto* d = new TimePickUI();
             if (!d->Open(false))
                 return static_cast<CustomUI*>(nullptr);
             std::vector<TimePickBar> bars;
             // Days are padded to two digits, so day 4 gives "20240304" and "2024/03/04". The gaps
             // in the list are the weekends of that month.
             for (int day : {1, 4, 5, 6, 7, 8, 11, 12, 13, 14, 15, 18, 19, 20, 21, 22, 25, 26, 27, 28, 29})
                 bars.push_back({"202403" + std::string(day < 10 ? "0" : "") + std::to_string(day), "2024/03/" + std::string(day < 10 ? "0" : "") + std::to_string(day)});
             d->SetDates(bars);
             d->StepMonth(0, -1);
             return show(d);
         }},
        {"calendar", "BoardPanel", {"DateCanvasPanel", "HourCanvasPanel", "MinuteCanvasPanel"}, [show] {
             auto* d = new CalendarUI();
             return d->Open(false) ? show(d) : nullptr;
         }},
    };
}

class DialogRenderTest : public testing::TestWithParam<RenderCase> {};

TEST_P(DialogRenderTest, ControlsStayInsideTheBoardWithoutOverlapAndCaptionsFit) {
    const RenderCase c = GetParam();
    // The entry is copied because the vector is a temporary that is gone at the end of this
    // statement.
    const DialogCase dialogCase = Dialogs()[c.dialog];
    // The scene comes before the dialog, and must stay alive until the last check, since it
    // provides the manager that updates the dialog and the drawing itself.
    RenderScene scene(c.width, c.height);
    ASSERT_EQ(scene.Failure(), "");
    CustomUI* dialog = dialogCase.open();
    ASSERT_NE(dialog, nullptr);
    scene.Manager()->Update(0.0f);
    scene.Manager()->Update(0.1f);
    const std::vector<uint32_t> frame = scene.Draw();
    // The picture is saved before the layout checks, and a failure to save is not fatal. A dialog
    // that fails those checks therefore still leaves an image to look at.
    EXPECT_TRUE(SaveFrame(frame, c.width, c.height, FrameName("dialog", dialogCase.name, c.width, c.height)));

    VisualComponent* board = screentest::Control(dialog, dialogCase.board);
    ASSERT_NE(board, nullptr);
    Layout layout;
    layout.board = board;
    layout.underlays = dialogCase.backgrounds;
    // A fatal check inside a helper only leaves the helper. This wrapper also ends the test, so
    // the pixel checks do not run on a broken layout.
    ASSERT_NO_FATAL_FAILURE(ExpectLaidOut(dialog->GetControls(), layout, c.width, c.height));
    // The board is drawn in its colour and something light (text) inside it.
    const rendercheck::Rect boardRect = Extent(board);
    // The sample lies 3 pixels in from the left and 4 up from the lower edge. Its first channel
    // may be 3 away from 0x1c, so 0x19 to 0x1f passes.
    const uint32_t inBoard = PixelAt(frame, c.width, boardRect.left + 3, boardRect.bottom - 4);
    EXPECT_NEAR(Channel(inBoard, 0), 0x1c, 3) << std::hex << inBoard;
    EXPECT_GT(CountLight(frame, c.width, boardRect, 0xA0), 20);
}

std::vector<RenderCase> AllCases() {
    std::vector<RenderCase> cases;
    // Every dialog is drawn at two ratios, 1280 / 800 = 1.6 and 1520 / 800 = 1.9, so a dialog
    // added to the list is covered without a change here.
    for (size_t d = 0; d < Dialogs().size(); ++d) {
        cases.push_back({1280, 800, d});
        cases.push_back({1520, 800, d});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Ratios, DialogRenderTest, testing::ValuesIn(AllCases()),
                         [](const testing::TestParamInfo<RenderCase>& info) {
                             // Gives names such as "rowpick_1280x800". GoogleTest accepts only
                             // letters, digits and underscores here and wants each name unique, so
                             // the dialog names must keep to that.
                             return std::string(Dialogs()[info.param.dialog].name) + "_" +
                                    std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
