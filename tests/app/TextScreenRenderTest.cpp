// The mail screens and the text pages drawn through OpenGL (OSMesa) at both window ratios the shell allows:
// every shown control stays inside the screen's board, none overlaps another, captions fit and the board
// and its text are drawn. Each frame is also written as a PNG beside the test program for a look by eye.
#include "app/screens/EULA_UI.h"
#include "app/screens/MailUI.h"
#include "app/screens/ManualUI.h"
#include "app/screens/ServiceUI.h"
#include "app/screens/UpdateLogUI.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "controls/VCEdit.h"
#include "controls/VCRichEdit.h"
#include "controls/html/VCHTMLViewer.h"
#include "support/RenderChecks.h"
#include "support/RenderScene.h"
#include "support/TestSupport.h"
#include "ui/ScreenKit.h"
#include "ui/UIManager.h"

namespace {

using namespace rendercheck;

struct ScreenCase {
    const char* name;
    std::set<std::string> backgrounds;  // panels other controls sit on
    std::function<CustomUI*(int32_t width, int32_t height)> open;
};

// Opens and shows a screen of the given type, or returns null when it cannot open, which the test
// then asserts on.
template <class Screen>
CustomUI* OpenShown(bool page, int32_t width, int32_t height) {
    auto* screen = new Screen();  // the manager deletes it
    if (!screen->Open(true))
        return nullptr;
    // Screens that serve as pages are asked to take the window's size; the others are left to
    // their own sizing.
    if (page)
        screen->RequestResize(width, height);
    return screen;
}

// The list is built afresh on each call and its order is the key, because a render case stores
// only an index into it. Building it opens nothing: a screen is made when its open function is
// called, which needs the scene's manager to exist.
std::vector<ScreenCase> Screens() {
    return {
        {"mail", {}, [](int32_t w, int32_t h) {
             CustomUI* screen = OpenShown<MailUI>(false, w, h);
             // The cast of a null screen is null as well, so a failed open skips the filling and
             // reaches the test's assertion.
             if (auto* mail = dynamic_cast<MailUI*>(screen)) {
                 mail->GetReceiverEdit()->SetText("reader@example.com");
                 mail->GetContentEdit()->lines.SetText("行情畫面在換頁後偶爾沒有更新，\n重新登入後恢復正常。\n", false);
             }
             return screen;
         }},
        {"settingmail", {}, [](int32_t w, int32_t h) { return OpenShown<SettingMailUI>(true, w, h); }},
        {"eula", {}, [](int32_t w, int32_t h) { return OpenShown<EULA_UI>(false, w, h); }},
        {"manual", {"BoundaryPanel"}, [](int32_t w, int32_t h) { return OpenShown<ManualUI>(false, w, h); }},
        {"manual2", {"BoundaryPanel"}, [](int32_t w, int32_t h) { return OpenShown<Manual2UI>(false, w, h); }},
        {"updatelog", {}, [](int32_t w, int32_t h) {
             CustomUI* screen = OpenShown<UpdateLogUI>(true, w, h);
             if (auto* log = dynamic_cast<UpdateLogUI*>(screen)) {
                 // Both entries appear under role 6: the first names that role and the second
                 // names none, which counts for every role.
                 log->GetViewer()->source = UpdateLogUI::LogLines(
                     R"([{"App":6,"Version":"1.5.0","Content":"新增<b>意見回饋</b>與更新紀錄頁面。"},)"
                     R"({"Version":"1.4.1","Content":"修正行情斷線後未自動重新訂閱的問題。"}])",
                     6);
                 // The source was replaced after the page had opened, so it has to be laid out
                 // again before the frame is drawn.
                 log->GetViewer()->Reformat(false, 0);
             }
             return screen;
         }},
        {"service", {}, [](int32_t w, int32_t h) { return OpenShown<ServiceUI>(false, w, h); }},
        {"privacy", {}, [](int32_t w, int32_t h) { return OpenShown<PrivacyUI>(false, w, h); }},
    };
}

struct RenderCase {
    int32_t width;
    int32_t height;
    size_t screen;
};

class TextScreenRenderTest : public testing::TestWithParam<RenderCase> {};

TEST_P(TextScreenRenderTest, ControlsStayOnTheBoardWithoutOverlapAndCaptionsFit) {
    const RenderCase c = GetParam();
    // A copy is needed, as the list returned by Screens() is gone at the end of this statement.
    const ScreenCase screenCase = Screens()[c.screen];
    RenderScene scene(c.width, c.height);
    ASSERT_EQ(scene.Failure(), "");
    CustomUI* screen = screenCase.open(c.width, c.height);
    ASSERT_NE(screen, nullptr);
    // One empty tick and then a full second in two steps, so that timed changes have had that long
    // before the frame is drawn.
    scene.Manager()->Update(0.0f);
    scene.Manager()->Update(0.5f);
    scene.Manager()->Update(0.5f);
    const std::vector<uint32_t> frame = scene.Draw();
    // A picture that cannot be saved is reported, but the layout checks still run.
    EXPECT_TRUE(SaveFrame(frame, c.width, c.height, FrameName("textscreen", screenCase.name, c.width, c.height)));

    VisualComponent* board = kit::Find(screen, "BgPanel");
    ASSERT_NE(board, nullptr);
    Layout layout;
    layout.board = board;
    layout.underlays = screenCase.backgrounds;
    // A fatal failure inside the helper would only leave the helper; the macro makes it end this
    // test too.
    ASSERT_NO_FATAL_FAILURE(ExpectLaidOut(screen->GetControls(), layout, c.width, c.height));
    // The board is drawn in its colour and something light (text) inside it.
    const rendercheck::Rect boardRect = Extent(board);
    // The sample sits close to the lower left corner, away from the text: a board with left 100
    // and bottom 700 is read at (103, 696).
    const uint32_t inBoard = PixelAt(frame, c.width, boardRect.left + 3, boardRect.bottom - 4);
    // 0x1c is 28, so a first channel from 25 to 31 passes.
    EXPECT_NEAR(Channel(inBoard, 0), 0x1c, 3) << std::hex << inBoard;
    EXPECT_GT(CountLight(frame, c.width, boardRect, 0xA0), 20);
}

std::vector<RenderCase> AllCases() {
    std::vector<RenderCase> cases;
    // Eight screens at two sizes make 16 cases.
    for (size_t s = 0; s < Screens().size(); ++s) {
        cases.push_back({1280, 800, s});  // 1.6:1
        cases.push_back({1520, 800, s});  // 1.9:1
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Ratios, TextScreenRenderTest, testing::ValuesIn(AllCases()),
                         [](const testing::TestParamInfo<RenderCase>& info) {
                             // The name becomes part of the test's own, for example mail_1280x800.
                             // GoogleTest wants these unique and made of letters, digits and
                             // underscores, which also binds the names in Screens().
                             return std::string(Screens()[info.param.screen].name) + "_" +
                                    std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
