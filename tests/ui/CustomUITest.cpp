// Application screen base: opening, background, wheel and page scrolling, soft keyboard, control groups,
// error boxes, animated close, letterboxed resizing, pop-up slots and page slots.
#include "ui/CustomUI.h"

#include "controls/VCContainer.h"
#include "controls/VCScrollBar.h"
#include "graphics/VCBitmapCache.h"
#include "foundation/PresetDB.h"
#include "foundation/StringPreset.h"
#include "support/TestFileSystems.h"
#include "ui/AnimationController.h"
#include "ui/ScreenTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using screentest::Control;
using screentest::ControlSpec;
using screentest::LogScreen;
using screentest::ScreenFixture;

// An application screen over a layout file chosen by the test.
class TestScreen : public CustomUI {
public:
    // The screen keeps only the log's address, so the vector must outlive it. A null log is
    // allowed, since Log then writes nothing, and the pop-up tests below rely on that.
    TestScreen(std::string layout, std::vector<std::string>* log) : layout_(std::move(layout)), log_(log) {}

    const char* GetClassName() const override { return "TestScreen"; }
    // A screen made this way shares the layout path and the log of the one it came from, so lines
    // from both land in one sequence.
    std::unique_ptr<UI> New() const override { return std::make_unique<TestScreen>(layout_, log_); }
    std::string GetLayoutName() const override { return layout_; }
    // Recorded only so that the page scrolling test can check from the log that a drag reached
    // this hook.
    void Hook32() override { Log("hook32"); }
    void OnParentClosing() override { Log("parent closing"); }
    // The line is logged before the base class is called, so it precedes whatever the base logs in
    // turn. The base call must stay, or its own handling of a closed child would be cut off in the
    // tests.
    void OnChildClosed(UI* child, int32_t result) override {
        Log("child closed " + child->GetName() + " " + std::to_string(result));
        CustomUI::OnChildClosed(child, result);
    }
    // The box reuses the screen's own layout file, so a test needs no second one. A layout that
    // cannot be loaded gives null instead of a half-built box. ShowErrorCode reaches this
    // override, and the test then finds the box in the screen's bindings.
    std::unique_ptr<UI> CreateMessageBox(const std::string&, const std::string&, int32_t, uintptr_t,
                                         bool) override {
        auto box = std::make_unique<LogScreen>("box", log_);
        if (!box->LoadLayout(layout_.c_str()))
            return nullptr;
        return box;
    }
    // Each line starts with the screen's name, which lets one shared log tell screens apart: a
    // screen named "child" gives "child parent closing", while an unnamed one logs under its class
    // name, as in "TestScreen hook32".
    void Log(const std::string& line) {
        if (log_)
            log_->push_back(GetName() + " " + line);
    }

private:
    std::string layout_;
    std::vector<std::string>* log_;
};

// Two sizes are in play in these tests. Layout and scaling work from the manager's window, set
// here to 1920 x 1024, while painting and the start of a slide use the recording display of 800 x
// 600. An expected number has to be worked out from the right one of the two.
class CustomUITest : public ::testing::Test, public ScreenFixture {
protected:
    CustomUITest() {
        manager->Resize(1920, 1024);  // the design size: scaling changes nothing
    }
    // Each row gives name, control type, left, top, width and height, then optional extra XML.
    // Tests depend on these figures: the list spans x 100 to 500 and y 100 to 400, the edit's
    // lower edge is at 940, and the footer starts below it at 980. Moving a control here changes
    // expected values in many tests.
    std::string Page() {
        return Layout("page.xml", {{"BasePanel", 2, 0, 0, 1920, 1024, "<Color>ff204080</Color>"},
                                   {"list", 2, 100, 100, 400, 300},
                                   {"bar", 6, 500, 100, 20, 300, "<Orientation>VERTICAL</Orientation>"},
                                   {"edit", 11, 100, 900, 300, 40},
                                   {"footer", 2, 0, 980, 1920, 44}});
    }
    // The screen is made with a bare new because the manager deletes it once it is closed. A
    // failed Open also closes the screen, so returning null here leaks nothing. The name is set
    // before Open so that whatever is logged while opening already carries it.
    TestScreen* Open(const std::string& layout, bool activate, const std::string& name = "") {
        auto* screen = new TestScreen(layout, &log);
        screen->SetName(name);
        if (!screen->Open(activate))
            return nullptr;
        return screen;
    }
};

TEST_F(CustomUITest, OpenLoadsTheLayoutByNameAndAFailedOpenClosesTheScreen) {
    TestScreen* hidden = Open(Page(), false);
    ASSERT_NE(hidden, nullptr);
    EXPECT_TRUE(hidden->IsLoaded());
    EXPECT_FALSE(hidden->IsVisible());
    EXPECT_EQ(hidden->GetName(), "TestScreen");  // an empty Name becomes the class name
    TestScreen* shown = Open(Page(), true, "shown");
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->IsVisible());
    EXPECT_TRUE(shown->IsCurrent());

    auto* broken = new TestScreen(folder.File("absent.xml"), &log);
    // The weak token tells whether the screen has been deleted without touching the screen itself,
    // which is the only legal question to ask after the manager's update.
    std::weak_ptr<const UI*> life = broken->GetLifeToken();
    EXPECT_FALSE(broken->Open(true));
    // The pointer may still be read here although Open failed: closing only marks the screen, and
    // the deletion waits for the next Update.
    EXPECT_FALSE(broken->IsLoaded());
    EXPECT_TRUE(broken->IsClosing());
    manager->Update(0.0f);
    EXPECT_TRUE(life.expired());
}

TEST_F(CustomUITest, BasePanelIsTheAnchorAndPaintsTheWholeDisplayInItsColour) {
    TestScreen* screen = Open(Page(), true);
    ASSERT_NE(screen, nullptr);
    VisualComponent* base = screen->GetBasePanel();
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(screen->GetBindings().anchor, screen->GetControls()->FindObject("BasePanel"));
    // The layout asks for an opaque colour, yet the panel's own alpha ends up at zero. The
    // screen's paint handler does the filling instead, and a panel that also drew itself would
    // cover only its own rectangle.
    EXPECT_EQ(static_cast<VCPanel*>(base)->color.a, 0.0f);  // the panel itself draws nothing

    // A panel moved away from the origin still paints from the display's corner.
    base->left = 40;
    base->top = 30;
    display.ClearCalls();
    // Calling the handler directly, right after the recorded calls were cleared, leaves only this
    // handler's drawing in the record. The fill must ignore both the new origin of 40, 30 and the
    // panel's size of 1920 x 1024.
    base->CallHandler(kHandlerPaint, VCEventArgs());
    std::vector<testsupport::DisplayCall> fills = display.CallsNamed("FillRect");
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].args, (std::vector<int32_t>{0, 0, 800, 600}));  // the recording display's size
}

TEST_F(CustomUITest, ARunningSlideKeepsTheManagerCheckingEveryFrame) {
    constexpr float kFrame = 1.0f / 60.0f;
    TestScreen* screen = Open(Page(), true);
    ASSERT_NE(screen, nullptr);
    // One pass of a frame loop: the manager is updated first and then asked whether a frame is
    // due. The order matters, because the answer should reflect what that update moved.
    const auto frame = [this] {
        manager->Update(kFrame);
        return manager->FrameDue(kFrame);
    };
    // Long enough on one picture for the manager to rest.
    for (float t = 0.0f; t <= UIManager::kRestAfter + kFrame; t += kFrame)
        frame();
    // The manager must really be at rest before the slide starts. Otherwise the checks below would
    // pass even if a slide did nothing to keep frames coming.
    ASSERT_FALSE(frame());
    UI_SlideCtrl* slide = screen->GetSlideCtrl();
    slide->SetSpeeds(600.0f, 600.0f);
    slide->SlideToX(300);
    frame();  // the slide's first step starts where the screen stands
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(frame()) << "step " << i;
    slide->Finish();
}

// A grey 24-bit BMP file of w x h pixels.
std::string Bmp24(int32_t w, int32_t h) {
    // BMP rows are padded to a multiple of four bytes. A width of 2 needs 6 bytes and takes 8; a
    // width of 799 needs 2397 and takes 2400.
    const int32_t row = (w * 3 + 3) / 4 * 4;
    // The pixels follow a 14-byte file header and a 40-byte info header. A picture of 2 x 4
    // therefore has 54 + 8 * 4 = 86 bytes.
    const uint32_t size = 54 + static_cast<uint32_t>(row * h);
    std::string bytes(54, '\0');
    // Writes a 32-bit value lowest byte first, as the format demands, whatever the byte order of
    // the machine. The mask and shift give 54 as the bytes 36 00 00 00 in hexadecimal.
    auto put = [&bytes](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put(2, size);
    put(10, 54);
    put(14, 40);
    put(18, static_cast<uint32_t>(w));
    put(22, static_cast<uint32_t>(h));
    // The plane count and the bits per pixel are 16-bit fields. Only their low bytes are set,
    // because the string started out filled with zeros, which also leaves the compression field
    // saying uncompressed.
    bytes[26] = 1;
    bytes[28] = 24;
    // The padding bytes get the same value as the pixels, which is harmless since readers skip
    // them. With one grey everywhere, the order of the rows does not matter either.
    bytes.append(static_cast<size_t>(row * h), '\x7f');
    return bytes;
}

// A picture w x h on the 800 x 600 recording display: where the base panel's paint handler puts it.
struct GlyphCase {
    int32_t w, h;
    std::vector<int32_t> destination;  // left, top, right, bottom
};

TEST_F(CustomUITest, BasePanelPictureCoversTheDisplayKeepingItsProportions) {
    VCBitmapCache cache;
    // Worked example for 4 x 2: full height 600 gives a width of 4 * 600 / 2 = 1200, and centring
    // gives a left edge of (800 - 1200) / 2 = -200. For 2 x 4 the height becomes 4 * 800 / 2 =
    // 1600 and the top (600 - 1600) / 2 = -500. The last picture is not scaled, so its left edge
    // is (800 - 1000) / 2 = -100.
    const GlyphCase cases[] = {
        {4, 2, {-200, 0, 1000, 600}},      // both smaller, wider than the display: full height, centred
        {2, 4, {0, -500, 800, 1100}},      // both smaller, taller: full width, centred
        {799, 100, {-1997, 0, 2797, 600}},  // only the height has room: full height, width 799 x 600 / 100
        {100, 599, {0, -2096, 800, 2696}},  // only the width has room: full width, height 599 x 800 / 100
        {1000, 900, {-100, -150, 900, 750}},  // neither has room: natural size, centred
    };
    for (const GlyphCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        // The size is part of the file name, so every case has a picture path of its own. A bitmap
        // remembered under one path cannot then answer for the next case, even though the layout's
        // name is the same each time.
        const std::string picture = folder.File("glyph" + std::to_string(c.w) + "x" + std::to_string(c.h) + ".bmp");
        ASSERT_TRUE(testsupport::WriteFileBytes(picture, Bmp24(c.w, c.h)));
        const std::string layout = Layout("glyph.xml", {{"BasePanel", 3, 0, 0, 1920, 1024,
                                                         "<Glyph><Bitmap>" + picture + "</Bitmap></Glyph>"}});
        TestScreen* screen = Open(layout, true);
        ASSERT_NE(screen, nullptr);
        display.ClearCalls();
        screen->GetBasePanel()->CallHandler(kHandlerPaint, VCEventArgs());
        std::vector<testsupport::DisplayCall> draws = display.CallsNamed("DrawSurfaceRect");
        ASSERT_EQ(draws.size(), 1u);
        // The destination is the second half of the eight arguments. This check has to be fatal,
        // because stepping four past the beginning of a shorter list would be undefined.
        ASSERT_EQ(draws[0].args.size(), 8u);
        EXPECT_EQ(std::vector<int32_t>(draws[0].args.begin() + 4, draws[0].args.end()), c.destination);
        // Closing alone leaves the screen waiting for deletion. The update removes it, so the next
        // case starts without the previous base panel.
        screen->Close();
        manager->Update(0.0f);
    }
}

TEST_F(CustomUITest, WheelMovesTheFirstTargetUnderThePointerByItsStep) {
    TestScreen* screen = Open(Page(), true);
    auto* bar = static_cast<VCScrollBar*>(Control(screen, "bar"));
    VisualComponent* list = Control(screen, "list");
    // The page size is the distance for one notch, and a delta of 100 is one notch. The new
    // position is position - delta * 30 / 100, held between 0 and 200.
    bar->pageSize = 30;
    bar->min = 0;
    bar->max = 200;
    screen->AddWheelTarget(list, bar);
    screen->AddWheelTarget(nullptr, bar);  // refused: both are needed

    struct Case {
        int32_t x, y;
        int64_t delta;
        int32_t before, after;
        bool handled;
    };
    // Traced: from 90 a delta of 150 subtracts 45 and gives 45. From 190 a delta of -250 adds 75,
    // and 265 is cut back to 200. At the minimum the message still counts as handled although
    // nothing moves, so handling depends on the pointer's place and not on movement.
    const Case cases[] = {
        {200, 200, 100, 90, 60, true},     // one notch up: one step toward the minimum
        {200, 200, -100, 90, 120, true},   // one notch down
        {200, 200, 100, 0, 0, true},       // at the minimum it stays
        {200, 200, -250, 190, 200, true},  // clamped at the maximum; 2.5 notches = 75
        {200, 200, 150, 90, 45, true},     // 1.5 notches
        {100, 200, 100, 90, 90, false},    // on the edge: not strictly inside
        {700, 200, 100, 90, 90, false},    // outside the area
    };
    for (const Case& c : cases) {
        bar->position = c.before;
        // The point travels as an address, so the array has to live until SendMessage returns. The
        // cast to an unsigned type keeps the bits of a negative delta, and the receiver reads them
        // as signed again.
        const int32_t point[2] = {c.x, c.y};
        const bool handled = manager->SendMessage(kMsgWheel, reinterpret_cast<uintptr_t>(point),
                                                  static_cast<uint64_t>(c.delta), screen);
        EXPECT_EQ(handled, c.handled) << c.delta << " at " << c.x;
        EXPECT_EQ(bar->position, c.after) << c.delta << " at " << c.x;
    }
    // The pointer is inside the list and position 90 has room both ways, so the bar's visibility
    // is the only reason left for the message to go unhandled.
    bar->visible = false;
    bar->position = 90;
    const int32_t point[2] = {200, 200};
    EXPECT_FALSE(manager->SendMessage(kMsgWheel, reinterpret_cast<uintptr_t>(point), 100, screen));
}

TEST_F(CustomUITest, AHiddenScreenHandlesNothing) {
    TestScreen* screen = Open(Page(), false);
    auto* bar = static_cast<VCScrollBar*>(Control(screen, "bar"));
    // Target and pointer are set up as in the wheel test, which leaves the unshown screen as the
    // only difference. The position is compared afterwards too, since a false result alone would
    // not rule out a move.
    screen->AddWheelTarget(Control(screen, "list"), bar);
    bar->position = 5;
    const int32_t point[2] = {200, 200};
    EXPECT_FALSE(manager->SendMessage(kMsgWheel, reinterpret_cast<uintptr_t>(point), 100, screen));
    EXPECT_EQ(bar->position, 5);
}

TEST_F(CustomUITest, ErrorCodesShowTheirTextExceptThoseTheDataCentreHandles) {
    testsupport::FolderFileSystem files;
    // Row 9039 holds the message and row 16 the format for the code behind it. The other text
    // columns hold different words, so a wrong language column would show up in the expected
    // string "No data(code 9039)".
    ASSERT_TRUE(testsupport::WriteFileBytes(
        folder.File("string.txt"),
        "\xEF\xBB\xBFid\ttype\tTextSC\tText\tTextTC\r\n16\t104\tc%d\tcode %d\tc%d\r\n9039\t104\tx\tNo data\tx\r\n"));
    files.SetFolder(folder.Path());
    SetFileSystem(&files);
    ASSERT_TRUE(StringPreset::LoadDefault());
    // The file system is needed only while the table loads. It is a local object, so the global
    // pointer to it must be reset before the test ends.
    ResetFileSystem();
    SetTextLanguage(0);

    TestScreen* screen = Open(Page(), true);
    // These codes run before the one that opens a box. In the other order the box would already be
    // in the bindings and the null check would say nothing about a silent code.
    for (int32_t silent : {0, -5, 401, 912, 943}) {
        screen->ShowErrorCode(silent);
        EXPECT_EQ(screen->GetBindings().messageBox, nullptr) << silent;
    }
    screen->ShowErrorCode(9039);
    UI* box = screen->GetBindings().messageBox;
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->IsVisible());
    EXPECT_TRUE(box->IsModal());
    EXPECT_EQ(box->ShownMessageBox().text, "No data(code 9039)");
    EXPECT_EQ(box->ShownMessageBox().title, "error");
    EXPECT_EQ(box->ShownMessageBox().style, 0);

    // The string table and the text language are shared by the whole test program. They are
    // changed back here so that this test's two rows do not leak into later tests.
    StringPreset::Table().Clear();
    SetTextLanguage(1);
}

TEST_F(CustomUITest, ControlGroupsMoveShowAndShift) {
    TestScreen* screen = Open(Page(), true);
    Control(screen, "list")->groupId = 7;
    Control(screen, "bar")->groupId = 7;
    // Both members start at top 100, so they go to 90, and the list's left edge goes from 100 to
    // 105. The edit was given no group and must stay, which shows that the move is limited to
    // group 7.
    screen->MoveGroup(7, 5, -10);
    EXPECT_EQ(Control(screen, "list")->left, 105);
    EXPECT_EQ(Control(screen, "bar")->top, 90);
    EXPECT_EQ(Control(screen, "edit")->left, 100);
    screen->ShowGroup(7, false);
    EXPECT_FALSE(Control(screen, "list")->visible);
    EXPECT_TRUE(Control(screen, "edit")->visible);
    // The limit is inclusive: the edit sits exactly at 900 and moves to 920, and the footer goes
    // from 980 to 1000. The list, at 90 after the group move, lies above the limit and stays.
    screen->ShiftControlsBelow(900, 20);
    EXPECT_EQ(Control(screen, "edit")->top, 920);
    EXPECT_EQ(Control(screen, "footer")->top, 1000);
    EXPECT_EQ(Control(screen, "list")->top, 90);
    // Values outside 0 to 1 are clamped and not refused. The list was hidden above, so this also
    // shows that the alpha reaches controls that are not visible.
    screen->SetAlpha(1.7f);
    EXPECT_EQ(Control(screen, "list")->canvas.opacity, 1.0f);
    screen->SetAlpha(-1.0f);
    EXPECT_EQ(Control(screen, "list")->canvas.opacity, 0.0f);
}

TEST_F(CustomUITest, FocusedEditIsFollowedLiftedAboveTheKeyboardAndLetGo) {
    TestScreen* screen = Open(Page(), true);
    screen->SetAlign(kAlignNone, kAlignNone);
    VisualComponent* edit = Control(screen, "edit");  // top 900, height 40
    // The message carries the control's address and names no receiving screen. The screen has to
    // find out for itself whether the control is one of its own before it follows it.
    EXPECT_TRUE(manager->SendMessage(kMsgFocusChanged, reinterpret_cast<uintptr_t>(edit), 0, nullptr));
    EXPECT_EQ(screen->GetFollowedEdit(), edit);
    EXPECT_EQ(screen->GetKeyboardLift(), 80);

    // A keyboard of 300 pixels: h = 300 - 1024 = -724; f = 900 + 40 - 724 + 80 = 296.
    EXPECT_TRUE(manager->SendMessage(kMsgKeyboardShown, 0, 300, nullptr));
    // The same number by another route: the edit's lower edge of 940 plus the lift of 80 is 1020,
    // and the keyboard's upper edge is at 1024 - 300 = 724. The screen must rise by 1020 - 724 =
    // 296, which is stored as a negative offset.
    EXPECT_EQ(screen->GetKeyboardOffset(), -296);
    // The bound of 200 steps, four seconds in all, turns a slide that never ends into a failed
    // position check instead of a test that hangs.
    for (int i = 0; i < 200 && screen->IsSliding(); ++i)
        manager->Update(0.02f);
    int32_t x = 0, y = 0;
    screen->GetPosition(x, y);
    EXPECT_EQ(y, -296);

    // The keyboard goes: the screen lets the edit go and slides home.
    EXPECT_TRUE(manager->SendMessage(kMsgKeyboardHidden, 0, 0, nullptr));
    EXPECT_EQ(screen->GetFollowedEdit(), nullptr);
    EXPECT_EQ(screen->GetKeyboardOffset(), kNoKeyboardOffset);
    for (int i = 0; i < 200 && screen->IsSliding(); ++i)
        manager->Update(0.02f);
    screen->GetPosition(x, y);
    EXPECT_EQ(y, 0);

    // A control of another screen is not followed.
    EXPECT_FALSE(manager->SendMessage(kMsgFocusChanged, 12345, 0, nullptr));
}

TEST_F(CustomUITest, TheContainersFocusChangesArePostedSoTheRightScreenFollowsItsEdit) {
    TestScreen* first = Open(Page(), true, "first");
    TestScreen* second = Open(Page(), true, "second");
    // Both screens have to be visible for the test to mean anything, since a hidden screen leaves
    // messages unhandled. Opening the second one came after the first, so the first is shown again
    // explicitly.
    first->SetVisible(true);
    VisualComponent* firstEdit = Control(first, "edit");
    VisualComponent* secondEdit = Control(second, "edit");
    manager->GetContainer()->SetFocus(firstEdit);
    EXPECT_EQ(first->GetFollowedEdit(), nullptr);  // posted: it arrives with the next update
    manager->Update(0.0f);
    EXPECT_EQ(first->GetFollowedEdit(), firstEdit);

    // One focus change has to do two things: the first screen lets its edit go because the new
    // control is not its own, and the second starts following. If either screen missed the
    // message, two screens could follow edits at once.
    manager->GetContainer()->SetFocus(secondEdit);
    manager->Update(0.0f);
    EXPECT_EQ(first->GetFollowedEdit(), nullptr);
    EXPECT_EQ(second->GetFollowedEdit(), secondEdit);

    manager->GetContainer()->SetFocus(nullptr);
    manager->Update(0.0f);
    EXPECT_EQ(second->GetFollowedEdit(), nullptr);
}

TEST_F(CustomUITest, PageScrollDragPastTheThresholdIsHandledAndMovesTheScreen) {
    // There is no base panel here, so the page limit has to come from the content: 3000 - 1024 =
    // 1976, the distance that brings the content's lower edge to the window's.
    const std::string tall = Layout("tall.xml", {{"content", 2, 0, 0, 1920, 3000},
                                                 {"pager", 6, 1900, 0, 20, 1024, "<Orientation>VERTICAL</Orientation>"}});
    TestScreen* screen = Open(tall, true);
    auto* pager = static_cast<VCScrollBar*>(Control(screen, "pager"));
    screen->SetPageScroll(pager);
    EXPECT_EQ(pager->min, 0);
    EXPECT_EQ(pager->max, 3000 - 1024);
    EXPECT_EQ(screen->GetPageScrollPosition(), 0);

    // All pointer messages share this one array. The test changes its y value between sends while
    // the address in p2 stays the same, so the receiver must read the point during the call.
    int32_t point[2] = {500, 500};
    const auto p2 = reinterpret_cast<uintptr_t>(point);
    EXPECT_FALSE(manager->SendMessage(kMsgPointerDown, 0, p2, nullptr));  // a press alone is a tap
    // Five pixels stay below the drag threshold, so the move is still unhandled. The next one is
    // 200 pixels from the press and becomes a drag, and from then on the release belongs to the
    // drag as well.
    point[1] = 495;
    EXPECT_FALSE(manager->SendMessage(kMsgPointerMove, 0, p2, nullptr));
    point[1] = 300;
    EXPECT_TRUE(manager->SendMessage(kMsgPointerMove, 0, p2, nullptr));
    EXPECT_TRUE(manager->SendMessage(kMsgPointerUp, 0, p2, nullptr));
    EXPECT_GE(std::count(log.begin(), log.end(), "TestScreen hook32"), 1);
    // Six seconds of updates let the movement settle, so the screen's position and the scroll
    // position can be compared exactly. They are opposite numbers, because scrolling down moves
    // the screen up.
    for (int i = 0; i < 300; ++i)
        manager->Update(0.02f);
    EXPECT_TRUE(screen->PageScrollMovedFrom(0));
    int32_t x = 0, y = 0;
    screen->GetPosition(x, y);
    EXPECT_EQ(y, -screen->GetPageScrollPosition());
    EXPECT_LT(y, -20);

    // A secondary button and a locked page do nothing.
    EXPECT_FALSE(manager->SendMessage(kMsgPointerDown, 1, p2, nullptr));
    screen->LockPageScroll(true);
    EXPECT_FALSE(manager->SendMessage(kMsgPointerDown, 0, p2, nullptr));
    // Without a bar the position reads -1, which no valid scroll position can be as the range
    // begins at 0. The moved check must then answer false and not take -1 for a change from 0.
    screen->SetPageScroll(nullptr);
    EXPECT_EQ(screen->GetPageScrollPosition(), -1);
    EXPECT_FALSE(screen->PageScrollMovedFrom(0));
}

TEST_F(CustomUITest, AnimatedCloseOfAChildFadesItOutAndTheParentInAtSpeedFive) {
    TestScreen* parent = Open(Page(), true, "parent");
    TestScreen* child = Open(Page(), false, "child");
    // The child has to be added to the parent before the animated close, because that link is what
    // tells the close which screen to bring back.
    parent->GetChildren()->Add(child);
    child->SetActive(true);
    ASSERT_TRUE(child->IsCurrent());
    child->CloseAnimated();
    // Fade state 2 means fading out and 1 fading in, as the fade test further down shows. The
    // close state has its own counter and returns to 0 only when the child has been hidden.
    EXPECT_EQ(child->GetCloseState(), 2);
    EXPECT_EQ(child->GetFadeState(), 2);
    for (int i = 0; i < 100 && child->IsVisible(); ++i)
        manager->Update(0.05f);
    EXPECT_FALSE(child->IsVisible());
    EXPECT_FALSE(child->IsClosing());  // hidden, not closed: it can be shown again
    EXPECT_EQ(child->GetCloseState(), 0);
    EXPECT_TRUE(parent->IsCurrent());
    EXPECT_EQ(parent->GetFadeState(), 1);
    // Speed 5: a fade-in from 0 to 1 takes a fifth of a second.
    manager->Update(0.1f);
    EXPECT_GT(Control(parent, "list")->canvas.opacity, 0.0f);
    EXPECT_LT(Control(parent, "list")->canvas.opacity, 1.0f);
    // The two updates add up to 0.25 seconds, and 0.25 * 5 = 1.25 is held at 1. After the first
    // alone the value would be about 0.5, hence the open bounds above.
    manager->Update(0.15f);
    EXPECT_EQ(Control(parent, "list")->canvas.opacity, 1.0f);
}

TEST_F(CustomUITest, AnimatedCloseTowardADeletedScreenHandsOverToNobody) {
    TestScreen* screen = Open(Page(), true, "a");
    TestScreen* next = Open(Page(), false, "next");
    // The closing screen has to remember its successor across many frames. The successor is
    // deleted before the fade ends, so the remembered screen must be checked for being alive
    // before the hand-over.
    screen->CloseAnimatedTo(next);
    next->Close();
    manager->Update(0.0f);  // next is deleted here
    for (int i = 0; i < 100 && screen->IsVisible(); ++i)
        manager->Update(0.05f);
    EXPECT_FALSE(screen->IsVisible());
    EXPECT_EQ(screen->GetCloseState(), 0);
}

TEST_F(CustomUITest, CloseChildrenTellsChildrenButNotMessageBoxesAndHidesThem) {
    TestScreen* parent = Open(Page(), true, "parent");
    TestScreen* child = Open(Page(), true, "child");
    TestScreen* grandchild = Open(Page(), true, "grandchild");
    parent->GetChildren()->Add(child);
    child->GetChildren()->Add(grandchild);
    // A plain screen between is walked through too.
    LogScreen* plain = Load("plain", Page());
    TestScreen* underPlain = Open(Page(), true, "under plain");
    parent->GetChildren()->Add(plain);
    plain->GetChildren()->Add(underPlain);
    plain->SetVisible(true);
    // Opening the screens and linking them may already have logged lines. Clearing the log here
    // leaves only what CloseChildren causes.
    log.clear();
    parent->CloseChildren();
    // The deepest screen is told first, so a grandchild hears of the closing before its own parent
    // does. Branches follow in the order they were added. The plain screen logs no such line, yet
    // the walk goes on through it to the screen underneath.
    EXPECT_EQ(log, (std::vector<std::string>{"grandchild parent closing", "child parent closing",
                                             "under plain parent closing"}));
    EXPECT_FALSE(child->IsVisible());
    EXPECT_FALSE(grandchild->IsVisible());
    EXPECT_FALSE(plain->IsVisible());
    EXPECT_FALSE(underPlain->IsVisible());
    EXPECT_TRUE(parent->IsVisible());
}

TEST_F(CustomUITest, ResizingStartsFromTheDesignValuesEachTime) {
    TestScreen* screen = Open(Page(), true);
    // Both sides are halved, so the factor is 0.5 and the list's left edge goes from 100 to 50.
    // The same size is sent twice more below: scaling the current values instead of the design
    // values would give 25 and then 12.
    manager->Resize(960, 512);
    EXPECT_EQ(Control(screen, "list")->left, 50);
    EXPECT_EQ(Control(screen, "list")->width, 200);
    int32_t w = 0, h = 0;
    screen->GetSize(w, h);
    EXPECT_EQ(w, 960);
    EXPECT_EQ(h, 512);
    manager->Resize(960, 512);
    manager->Resize(960, 512);
    EXPECT_EQ(Control(screen, "list")->left, 50);
    EXPECT_EQ(Control(screen, "list")->width, 200);

    // Taller than the design proportions: bars above and below (offY = (1200 - 1024) / 2 = 88).
    manager->Resize(1920, 1200);
    int32_t x = 0, y = 0;
    screen->GetPosition(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 88);
    // The factor is 1 here, so the top is the design value of 100 plus the bar of 88. Sending the
    // same size again must not add the bar a second time, which would give 276.
    EXPECT_EQ(Control(screen, "list")->top, 188);
    screen->GetAreaSize(w, h);
    EXPECT_EQ(w, 1920);
    EXPECT_EQ(h, 1024);
    manager->Resize(1920, 1200);
    screen->GetPosition(x, y);
    EXPECT_EQ(y, 88);
    EXPECT_EQ(Control(screen, "list")->top, 188);
}

TEST_F(CustomUITest, SlideInStartsOutsideTheWindowAndEndsOnTheDesignArea) {
    // 1920 x 1200 with fit to width: the design area is (0, 88) - (1920, 1112); the display is 800 x 600.
    manager->Resize(1920, 1200);
    struct Case {
        int32_t horizontal, vertical;
        int32_t fromX, fromY, toX, toY;
        bool hidden;  // hide when done
    };
    // The slides travel by the display's size, not the window's: 0 + 800 from the right, 0 - 800
    // from the left, 88 + 600 = 688 from the bottom and 88 - 600 = -512 out to the top.
    const Case cases[] = {
        {3, 0, 800, 88, 0, 88, false},   // in from the right: from A.left + W
        {1, 0, -800, 88, 0, 88, false},  // in from the left
        {0, 3, 0, 688, 0, 88, false},    // in from the bottom: from A.top + H
        {0, 2, 0, 88, 0, -512, true},    // out to the top, hidden at the end
    };
    for (const Case& c : cases) {
        TestScreen* screen = Open(Page(), true);
        // The screen is put on the corner of the design area first, which is where the entering
        // slides must end and the leaving one must start.
        screen->SetPosition(0, 88);
        screen->SlideIn(c.horizontal, c.vertical, c.hidden, 1.0f);
        int32_t x = 0, y = 0;
        screen->GetPosition(x, y);
        EXPECT_EQ(x, c.fromX) << c.horizontal << "," << c.vertical;
        EXPECT_EQ(y, c.fromY) << c.horizontal << "," << c.vertical;
        EXPECT_TRUE(screen->IsSliding());
        for (int i = 0; i < 200 && screen->IsSliding(); ++i)
            screen->Update(0.02f);
        screen->Update(0.02f);  // a hiding slide hides on the update after it arrived
        screen->GetPosition(x, y);
        EXPECT_EQ(x, c.toX) << c.horizontal << "," << c.vertical;
        EXPECT_EQ(y, c.toY) << c.horizontal << "," << c.vertical;
        EXPECT_EQ(screen->IsVisible(), !c.hidden);
        screen->Close();
    }
}

TEST_F(CustomUITest, FadesSetTheStateUntilTheValueReachesZero) {
    TestScreen* screen = Open(Page(), true);
    // The state stays at 1 after the value has reached 1, so a caller cannot use it to tell a
    // running fade-in from a finished one. Only a fade-out that reaches zero puts it back to 0.
    screen->FadeIn(false);
    EXPECT_EQ(screen->GetFadeState(), 1);
    for (int i = 0; i < 20; ++i)
        screen->Update(0.1f);
    EXPECT_EQ(screen->GetFadeState(), 1);  // faded in: the value is 1
    EXPECT_EQ(Control(screen, "list")->canvas.opacity, 1.0f);
    screen->FadeOut(true);
    EXPECT_EQ(screen->GetFadeState(), 2);
    for (int i = 0; i < 20 && screen->IsVisible(); ++i)
        screen->Update(0.1f);
    EXPECT_FALSE(screen->IsVisible());
    EXPECT_EQ(screen->GetFadeState(), 0);
}

TEST_F(CustomUITest, ScrollByGrowsAPanelMovesWhatIsBelowAndRenewsThePageLimits) {
    const std::string layout = Layout("grow.xml", {{"BasePanel", 2, 0, 0, 1920, 1500},
                                                   {"panel", 2, 0, 100, 1920, 200},
                                                   {"below", 2, 0, 300, 100, 50},
                                                   {"above", 2, 0, 50, 100, 50},
                                                   {"pager", 6, 1900, 0, 20, 1024, "<Orientation>VERTICAL</Orientation>"}});
    TestScreen* screen = Open(layout, true);
    auto* pager = static_cast<VCScrollBar*>(Control(screen, "pager"));
    screen->SetPageScroll(pager);
    EXPECT_EQ(pager->max, 1500 - 1024);

    VisualComponent* panel = Control(screen, "panel");
    // The panel's lower edge is at 100 + 200 = 300, and a control starting exactly there counts as
    // below it, so it moves to 600. The control at 50 stays.
    screen->ScrollBy(panel, 300, 0);
    EXPECT_EQ(panel->height, 500);
    EXPECT_EQ(Control(screen, "below")->top, 600);
    EXPECT_EQ(Control(screen, "above")->top, 50);
    int32_t w = 0, h = 0;
    screen->GetSize(w, h);
    EXPECT_EQ(h, 1800);  // the anchor (base panel) grew with it
    EXPECT_EQ(pager->max, 1800 - 1024);

    // Shrinking stops at the minimum height.
    screen->ScrollBy(panel, -450, 120);
    // Asking for -450 would leave 50, so the height stops at 120 and the real change is -380. What
    // lies below must move by that real change, 600 - 380 = 220, or a gap or an overlap would
    // appear.
    EXPECT_EQ(panel->height, 120);
    EXPECT_EQ(Control(screen, "below")->top, 220);
}

// ---- Pop-up slots ----

class PopupScreen : public TestScreen {
public:
    // A slot built without a factory makes its child with the default constructor, so the layout
    // path can only come in through a static member. It must be set before the first Get.
    PopupScreen() : TestScreen(layoutPath, nullptr) {}
    static std::string layoutPath;
};
std::string PopupScreen::layoutPath;

TEST_F(CustomUITest, PopupSlotMakesOneHiddenChildAndANewOneAfterItClosed) {
    TestScreen* owner = Open(Page(), true, "owner");
    PopupScreen::layoutPath = Page();
    PopupSlot<PopupScreen> slot(owner);
    EXPECT_EQ(slot.Peek(), nullptr);
    PopupScreen* first = slot.Get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(slot.Get(), first);
    EXPECT_FALSE(first->IsVisible());
    EXPECT_EQ(first->GetParent(), owner);
    EXPECT_TRUE(first->IsLoaded());

    first->Close();  // the child closes itself
    // A child that is closing is no longer handed out, even though it exists until the next
    // update. Otherwise a caller could show a screen that is about to be deleted.
    EXPECT_EQ(slot.Peek(), nullptr);
    manager->Update(0.0f);  // and is deleted
    // The new child is not compared with the old pointer, since freed memory may be handed out
    // again at the same address. Its state and its place among the owner's children prove that it
    // is a fresh one.
    PopupScreen* second = slot.Get();
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->IsClosing());
    EXPECT_TRUE(owner->GetChildren()->Contains(second));
    second->ShowModal(true);
    EXPECT_TRUE(second->IsVisible());
}

TEST_F(CustomUITest, PopupSlotWhoseChildFailsToOpenGivesNullAndTriesAgainLater) {
    TestScreen* owner = Open(Page(), true, "owner");
    int made = 0;
    std::string layout = folder.File("absent.xml");
    // The factory captures by reference, so changing the path later changes what the next Get
    // builds. Both captured variables are declared before the slot and thus outlive it.
    PopupSlot<TestScreen> slot(owner, [&]() {
        ++made;
        return std::make_unique<TestScreen>(layout, nullptr);
    });
    EXPECT_EQ(slot.Get(), nullptr);
    EXPECT_EQ(manager->ClosedCount(), 1u);  // the manager deletes the failed child
    manager->Update(0.0f);
    layout = Page();
    TestScreen* child = slot.Get();
    ASSERT_NE(child, nullptr);
    // A failure is not remembered: the second Get runs the factory again, which is why the count
    // reaches two.
    EXPECT_EQ(made, 2);
}

// A pop-up that asks its owner's slot for itself while it loads, as a dialog's OnCreate or first resize may.
class ReentrantScreen : public TestScreen {
public:
    ReentrantScreen() : TestScreen(PopupScreen::layoutPath, nullptr) {}
    // The base class finishes its part first and only then is the slot asked. If the slot did not
    // already know its loading child, this call would make another one, whose OnCreate would ask
    // again without end.
    void OnCreate(UIBindings* bindings) override {
        TestScreen::OnCreate(bindings);
        ++creates;
        if (slot)
            seenWhileLoading = slot->Get();
    }
    // The slot creates the screen with no arguments, so the test and the screen can meet only
    // through static members. A null slot switches the nested request off.
    static inline PopupSlot<ReentrantScreen>* slot = nullptr;
    static inline ReentrantScreen* seenWhileLoading = nullptr;
    static inline int creates = 0;
};

TEST_F(CustomUITest, PopupSlotHandsOutTheLoadingChildToAGetMadeWhileItOpens) {
    TestScreen* owner = Open(Page(), true, "owner");
    PopupScreen::layoutPath = Page();
    PopupSlot<ReentrantScreen> slot(owner);
    ReentrantScreen::slot = &slot;
    ReentrantScreen::creates = 0;
    ReentrantScreen* child = slot.Get();
    // The slot is a local variable of this test. Clearing the static pointer keeps a later screen
    // of this type from calling into a slot that no longer exists.
    ReentrantScreen::slot = nullptr;
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(ReentrantScreen::seenWhileLoading, child);
    EXPECT_EQ(ReentrantScreen::creates, 1);  // one layout load, one child
    EXPECT_EQ(owner->GetChildren()->GetCount(), 1);
}

TEST_F(CustomUITest, ClosingTheOwnerClosesItsPopupShownOrHidden) {
    for (bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "shown" : "hidden");
        TestScreen* owner = Open(Page(), true, "owner");
        PopupScreen::layoutPath = Page();
        PopupSlot<PopupScreen> slot(owner);
        PopupScreen* child = slot.Get();
        ASSERT_NE(child, nullptr);
        if (shown)
            child->ShowModal(true);
        std::weak_ptr<const UI*> life = child->GetLifeToken();
        owner->Close();
        // The child is read through its pointer only before the update. After that the token alone
        // may be used, as the manager has deleted the child together with the closed owner.
        EXPECT_TRUE(child->IsClosing());
        EXPECT_FALSE(life.expired());  // deleted by the manager on the next frame
        manager->Update(0.0f);
        EXPECT_TRUE(life.expired());
    }
}

TEST_F(CustomUITest, PageSlotOwnsItsPageUntilTheFirstOpenAndThenOnlyWatchesIt) {
    auto made = std::make_unique<TestScreen>(Page(), &log);
    // The unique pointer is about to be moved into the slot, so a plain pointer is kept for the
    // checks. It stays valid until the update that follows the page's own Close.
    TestScreen* page = made.get();
    std::weak_ptr<const UI*> life = page->GetLifeToken();
    PageSlot<TestScreen> slot(std::move(made));
    EXPECT_TRUE(slot.HasPage());
    EXPECT_FALSE(slot.IsOpened());
    EXPECT_EQ(slot.Get(), page);  // a page not opened yet is there to be set up
    EXPECT_EQ(slot.GetOpened(), nullptr);
    slot.Hide();  // nothing to hide before the first open
    EXPECT_FALSE(page->IsLoaded());

    ASSERT_TRUE(slot.Open());
    EXPECT_TRUE(slot.IsOpened());
    EXPECT_TRUE(page->IsLoaded());
    EXPECT_FALSE(page->IsVisible());  // opened hidden
    EXPECT_EQ(slot.GetOpened(), page);
    EXPECT_TRUE(slot.Open());  // opening again keeps the same page
    page->SetVisible(true);
    slot.Hide();
    EXPECT_FALSE(page->IsVisible());

    page->Close();  // the page closes itself: the manager deletes it, the slot never hands it out again
    // After the page has closed itself, Get and Open refuse it while HasPage still answers true.
    // The three answers differ on purpose, so HasPage must not be used as a promise that Get
    // returns something.
    EXPECT_EQ(slot.Get(), nullptr);
    EXPECT_FALSE(slot.Open());
    EXPECT_TRUE(slot.HasPage());  // still counted: the frame leaves its button as it was
    manager->Update(0.0f);
    EXPECT_TRUE(life.expired());
    slot.Close();  // nothing left to close
    EXPECT_FALSE(slot.HasPage());
}

TEST_F(CustomUITest, PageSlotDropsAPageThatFailsToOpenAndClosesWhatItHolds) {
    struct Case {
        const char* label;
        bool opened;
        bool goneAtOnce;  // deleted by the slot itself, without waiting for the manager
    };
    const Case cases[] = {
        {"never opened: deleted with the slot's close", false, true},
        {"opened: closed, then deleted by its manager", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto made = std::make_unique<TestScreen>(Page(), &log);
        std::weak_ptr<const UI*> life = made->GetLifeToken();
        PageSlot<TestScreen> slot(std::move(made));
        if (c.opened)
            ASSERT_TRUE(slot.Open());
        slot.Close();
        EXPECT_FALSE(slot.HasPage());
        EXPECT_EQ(slot.Get(), nullptr);
        // This is where the ownership shows. A page never opened still belongs to the slot and
        // dies in Close, while an opened one belongs to the manager and lives until the next
        // update.
        EXPECT_EQ(life.expired(), c.goneAtOnce);
        manager->Update(0.0f);
        EXPECT_TRUE(life.expired());
    }

    auto broken = std::make_unique<TestScreen>(folder.File("absent.xml"), &log);
    std::weak_ptr<const UI*> life = broken->GetLifeToken();
    PageSlot<TestScreen> slot(std::move(broken));
    // The failed page leaves the slot at once, but its deletion is still the manager's work. A
    // second Open finds no page and fails without trying the layout again.
    EXPECT_FALSE(slot.Open());
    EXPECT_FALSE(slot.HasPage());  // dropped for good
    EXPECT_FALSE(slot.Open());
    manager->Update(0.0f);
    EXPECT_TRUE(life.expired());  // its manager deleted it
}

}  // namespace
