// The screen kit: the class line and registration by class name, controls found and bound by name and type,
// the anchor, required controls and opening only a complete layout, countdowns, template rows, closing with a
// result and the text-table error box.
#include "ui/ScreenKit.h"

#include "controls/VCButton.h"
#include "controls/VCPanel.h"
#include "foundation/PresetDB.h"
#include "foundation/StringPreset.h"
#include "support/TestFileSystems.h"
#include "ui/CustomUI.h"
#include "ui/ScreenTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

using screentest::ControlSpec;
using screentest::LogScreen;
using screentest::ScreenFixture;

// A base whose handler a derived screen binds, as page frames bind their base's handlers.
class KitBaseUI : public CustomUI {
public:
    // Counting the calls shows that an event reached a method of the base and not one of the
    // derived screen.
    void OnBaseClick(VisualComponent*, const VCEventArgs&) { ++baseClicks; }
    int baseClicks = 0;
};

// The class line supplies the class name, the factory and a layout name made from the class name
// in lower case, so nothing else has to be overridden here.
class KitSampleUI : public KitBaseUI {
    SCREEN_CLASS(KitSampleUI)
public:
    void OnOk(VisualComponent*, const VCEventArgs&) { ++okClicks; }
    int okClicks = 0;
};

class Kit_OwnLayoutUI : public CustomUI {
    SCREEN_CLASS_WITH_LAYOUT(Kit_OwnLayoutUI, "kitownlayout.xml")
};

// A screen that binds an OK button and BgPanel, requires both, anchors at BgPanel and keeps a hint hidden.
class KitRequiringUI : public CustomUI {
public:
    // The path is passed in because each test case writes a layout of its own.
    explicit KitRequiringUI(std::string layoutPath) : layout_(std::move(layoutPath)) {}
    const char* GetClassName() const override { return "KitRequiringUI"; }
    std::unique_ptr<UI> New() const override { return std::make_unique<KitRequiringUI>(layout_); }
    std::string GetLayoutName() const override { return layout_; }
    // A required control that is missing makes this return false and closes the screen, so a
    // caller must not go on using it after a failure.
    bool Open(bool activate) override { return kit::OpenWhenComplete(*this, activate); }
    void OnCreate(UIBindings* bindings) override {
        CustomUI::OnCreate(bindings);
        // Binding gives null for a control that is missing or of another type. The pointers are
        // only collected here and judged together at the end.
        ok = kit::Bind<VCButton>(this, "OkButton");
        bg = kit::Bind<VCPanel>(this, "BgPanel");
        // Hidden passes a null through, so the optional hint needs no test of its own.
        hint = kit::Hidden(kit::Bind<VCPanel>(this, "HintPanel"));
        for (size_t i = 0; i < rows.size(); ++i)
            rows[i] = kit::Bind<VCPanel>(this, "Row" + std::to_string(i));
        kit::AnchorTo(this, bindings);
        // The list pairs each pointer, as it stands now, with the name to report, so it has to
        // come after the binding. The hint is left out and may therefore be missing.
        kit::Required required{{"OkButton", ok}, {"BgPanel", bg}};
        // Adds Row0 and Row1, the names being built from the prefix and the place in the array.
        kit::RequireAll(required, "Row", rows);
        RequireControls(required);
    }

    VCButton* ok = nullptr;
    VCPanel* bg = nullptr;
    VCPanel* hint = nullptr;
    // The size of this array sets how many rows are bound and how many are required.
    std::array<VCPanel*, 2> rows{};

private:
    std::string layout_;
};

// A control that records the rectangle it was drawn in.
class KitRectLog : public VisualComponent {
public:
    // The rectangle has to be noted during the draw, because the kit puts the control back
    // straight afterwards.
    void Draw() override { drawn.push_back({left, top, width, height}); }
    std::vector<std::array<int32_t, 4>> drawn;
};

class ScreenKitTest : public ::testing::Test, public ScreenFixture {
protected:
    // Registered prototypes are shared by the whole program and would otherwise still be there for
    // the next test.
    void TearDown() override { ClearUIPrototypes(); }

    // A loaded sample screen over a layout with a button and a panel; the manager deletes it.
    KitSampleUI* LoadSample() {
        const std::string path =
            Layout("sample.xml", {{"OkButton", 0, 10, 10, 100, 40, ""}, {"BgPanel", 2, 0, 0, 400, 300, ""}});
        auto* screen = new KitSampleUI();
        // Loading without opening is enough to find and bind controls. On failure the screen is
        // closed, not deleted, because the manager deletes it.
        if (!screen->LoadLayout(path.c_str())) {
            screen->Close();
            return nullptr;
        }
        return screen;
    }
};

TEST_F(ScreenKitTest, TheClassLineGivesNameFactoryAndLayoutAndRegistrationMakesTheScreenByName) {
    struct Case {
        const char* className;
        const char* layout;
    };
    const Case cases[] = {
        {"KitSampleUI", "kitsampleui.xml"},        // the class name in lower case
        {"Kit_OwnLayoutUI", "kitownlayout.xml"},  // a layout of its own
    };
    // Registration must come before the lookup by name, which knows only registered classes.
    kit::RegisterScreen<KitSampleUI>();
    kit::RegisterScreen<Kit_OwnLayoutUI>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        // The screens made here belong to the test through their smart pointers, unlike those the
        // manager deletes.
        std::unique_ptr<UI> made = CreateUIByClassName(c.className);
        ASSERT_NE(made, nullptr);
        EXPECT_STREQ(made->GetClassName(), c.className);
        auto* screen = dynamic_cast<CustomUI*>(made.get());
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->GetLayoutName(), c.layout);
        // New must give another object of the same class, not the prototype itself.
        std::unique_ptr<UI> again = made->New();
        ASSERT_NE(again, nullptr);
        EXPECT_STREQ(again->GetClassName(), c.className);
        EXPECT_NE(again.get(), made.get());
    }
    // The base was never registered, so its name gives null.
    EXPECT_EQ(CreateUIByClassName("KitBaseUI"), nullptr);
}

TEST_F(ScreenKitTest, ControlsAreFoundByNameAndTypeAndBindingMakesTheScreenTheirListener) {
    KitSampleUI* screen = LoadSample();
    ASSERT_NE(screen, nullptr);
    EXPECT_NE(kit::Find<VCButton>(screen, "OkButton"), nullptr);
    EXPECT_NE(kit::Find(screen, "BgPanel"), nullptr);
    EXPECT_EQ(kit::Find<VCButton>(screen, "BgPanel"), nullptr);  // of another type
    EXPECT_EQ(kit::Find(screen, "NoSuchButton"), nullptr);
    EXPECT_EQ(kit::Find(nullptr, "OkButton"), nullptr);

    VisualComponent* panel = kit::Find(screen, "BgPanel");
    EXPECT_NE(panel->listener, screen);  // finding alone leaves the control alone
    // Binding without a handler still makes the screen the listener, and it returns the same
    // control that Find gave.
    EXPECT_EQ(kit::Bind<VCPanel>(screen, "BgPanel"), panel);
    EXPECT_EQ(panel->listener, screen);

    // With no slot named the handler goes into the click slot, which OnClick calls.
    VCButton* ok = kit::Bind<VCButton>(screen, "OkButton", &KitSampleUI::OnOk);
    ASSERT_NE(ok, nullptr);
    ok->OnClick();
    EXPECT_EQ(screen->okClicks, 1);
    // A handler of the screen's base, in another slot; the click slot keeps its own.
    kit::BindHandler(ok, screen, &KitBaseUI::OnBaseClick, kHandlerDoubleClick);
    // The double click raises the base count to 1. The click after it brings the OK count from 1
    // to 2, so neither slot has replaced the other.
    ok->CallHandler(kHandlerDoubleClick, VCEventArgs{});
    ok->OnClick();
    EXPECT_EQ(screen->baseClicks, 1);
    EXPECT_EQ(screen->okClicks, 2);
    // A missing control binds nothing and is no error.
    EXPECT_EQ(kit::Bind(screen, "NoSuchButton", &KitSampleUI::OnOk), nullptr);
    // A null control is passed over, so the result of a failed Find can be handed straight on.
    kit::BindHandler(nullptr, screen, &KitSampleUI::OnOk);
}

TEST_F(ScreenKitTest, FinishHidesAModalScreenAndHandsItsResultToItsOwner) {
    const std::string path = Layout("owner.xml", {{"body", 2, 0, 0, 400, 300, ""}});
    LogScreen* owner = Load("owner", path, &log);
    ASSERT_NE(owner, nullptr);
    owner->SetVisible(true);
    KitSampleUI* dialog = LoadSample();
    ASSERT_NE(dialog, nullptr);
    dialog->SetName("dialog");
    // Being a child of the owner is what lets the owner hear of the closing.
    owner->GetChildren()->Add(dialog);
    dialog->ShowModal(true);
    ASSERT_TRUE(dialog->IsVisible());
    // Emptied so that the entry looked for below can come only from Finish.
    log.clear();

    kit::Finish(dialog, 7);
    EXPECT_FALSE(dialog->IsVisible());
    EXPECT_EQ(dialog->GetResult(), 7);
    // The entry is searched for, so other entries around it do not matter.
    EXPECT_NE(std::find(log.begin(), log.end(), "owner child closed dialog 7"), log.end());
}

TEST_F(ScreenKitTest, ATextErrorShowsTheTextOfItsIdInTheErrorBox) {
    testsupport::FolderFileSystem files;
    // The text wanted stands in the Text column and the other languages hold x, so reading the
    // wrong column would show. The hex escapes end at the i of id, which is no hex digit; a
    // heading starting with a to f would be swallowed by the last escape.
    ASSERT_TRUE(testsupport::WriteFileBytes(folder.File("string.txt"),
                                            "\xEF\xBB\xBFid\ttype\tTextSC\tText\tTextTC\r\n"
                                            "1040\t104\tx\tNo mobile number\tx\r\n"));
    files.SetFolder(folder.Path());
    SetFileSystem(&files);
    ASSERT_TRUE(StringPreset::LoadDefault());
    // The table is in memory by now, and the local file system must be let go before it leaves
    // scope.
    ResetFileSystem();
    SetTextLanguage(0);

    const std::string path = Layout("owner.xml", {{"body", 2, 0, 0, 400, 300, ""}});
    LogScreen* screen = Load("owner", path, &log);
    ASSERT_NE(screen, nullptr);
    // The path is captured by value. A box whose layout does not load becomes null, so no
    // half-made box is handed over.
    screen->makeBox = [this, path] {
        auto box = std::make_unique<LogScreen>("box", &log);
        return box->LoadLayout(path.c_str()) ? std::move(box) : nullptr;
    };
    screen->SetVisible(true);
    kit::ShowTextError(screen, 1040);
    UI* box = screen->GetBindings().messageBox;
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->IsVisible());
    EXPECT_EQ(box->ShownMessageBox().text, "No mobile number");
    EXPECT_EQ(box->ShownMessageBox().title, "err");
    kit::ShowTextError(nullptr, 1040);  // no screen, no box

    // The table and the language are shared by the whole program, so both are set again for the
    // tests that follow.
    StringPreset::Table().Clear();
    SetTextLanguage(1);
}

TEST_F(ScreenKitTest, AScreenOpensOnlyWhenItsLayoutHoldsEveryRequiredControl) {
    struct Case {
        const char* what;
        std::vector<ControlSpec> controls;
        bool opens;
        const char* missing;  // named on standard error, or empty
    };
    const std::vector<ControlSpec> complete = {{"OkButton", 0, 10, 10, 100, 40, ""},
                                               {"BgPanel", 2, 20, 30, 400, 300, ""},
                                               {"HintPanel", 2, 0, 0, 50, 20, ""},
                                               {"Row0", 2, 0, 0, 50, 20, ""},
                                               {"Row1", 2, 0, 20, 50, 20, ""}};
    // The three shortened lists depend on the order above: this drops the first entry, the next
    // drops the last, and the erase removes the hint at index 2. Moving an entry in the complete
    // list would change what the cases test.
    std::vector<ControlSpec> noOk(complete.begin() + 1, complete.end());
    std::vector<ControlSpec> noRow1(complete.begin(), complete.end() - 1);
    std::vector<ControlSpec> noHint = complete;
    noHint.erase(noHint.begin() + 2);
    const Case cases[] = {
        {"complete", complete, true, ""},
        {"without the optional hint", noHint, true, ""},
        {"without the OK button", noOk, false, "KitRequiringUI: "},
        {"without the second row", noRow1, false, "has no control Row1"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a file name of its own, so no layout overwrites another.
        const std::string path = Layout("requiring" + std::to_string(n++) + ".xml", c.controls);
        auto* screen = new KitRequiringUI(path);
        EXPECT_FALSE(screen->ControlsComplete());  // nothing runs before the layout is bound
        // Only Open runs while standard error is captured, so the text holds its messages alone.
        // It is collected before the first check, whose own output stays out of it.
        testing::internal::CaptureStderr();
        const bool opened = screen->Open(false);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(opened, c.opens);
        // A case that names nothing demands silence, so a missing optional control must not be
        // reported either.
        if (*c.missing)
            EXPECT_NE(err.find(c.missing), std::string::npos) << err;
        else
            EXPECT_EQ(err, "");
        if (!opened)
            continue;  // closed again: its manager deletes it
        EXPECT_TRUE(screen->ControlsComplete());
        // The anchor is BgPanel, not the bounding box of every control.
        ASSERT_NE(screen->GetBindings().anchor, nullptr);
        EXPECT_EQ(screen->GetBindings().anchor->GetComponent(), screen->bg);
        // The hint is null in the case whose layout lacks it.
        if (screen->hint)
            EXPECT_FALSE(screen->hint->visible);
        screen->Close();
    }
}

TEST_F(ScreenKitTest, AnchoringAtAMissingControlOrWithoutBindingsLeavesTheAnchorAlone) {
    KitSampleUI* screen = LoadSample();
    ASSERT_NE(screen, nullptr);
    // These bindings are the test's own and start without an anchor. The calls that must change
    // nothing come first, while a null anchor can still prove it.
    UIBindings bindings;
    kit::AnchorTo(screen, &bindings, "NoSuchPanel");
    EXPECT_EQ(bindings.anchor, nullptr);
    kit::AnchorTo(screen, nullptr);
    kit::AnchorTo(nullptr, &bindings);
    EXPECT_EQ(bindings.anchor, nullptr);
    // With no name given the anchor is the control called BgPanel.
    kit::AnchorTo(screen, &bindings);
    ASSERT_NE(bindings.anchor, nullptr);
    EXPECT_EQ(bindings.anchor->GetComponent(), kit::Find(screen, "BgPanel"));
    // The type is spelled out because a bare nullptr gives the template nothing to deduce it from.
    EXPECT_EQ(kit::Hidden<VCPanel>(nullptr), nullptr);
}

TEST_F(ScreenKitTest, ACountdownRunsOutInOneFrameOnlyAndAnIdleOneStaysIdle) {
    struct Case {
        float start;
        std::vector<float> steps;
        std::vector<bool> outs;
    };
    // In the first case 1.0 falls to 0.6, 0.2 and then -0.2, so the third step reports the end.
    // The fourth reports nothing, because a countdown at or below 0 is idle.
    const Case cases[] = {
        {1.0f, {0.4f, 0.4f, 0.4f, 0.4f}, {false, false, true, false}},
        {0.5f, {0.5f, 0.5f}, {true, false}},  // exactly 0 is run out
        {0.0f, {0.1f, 0.1f}, {false, false}},  // idle
        {-1.0f, {0.1f}, {false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        // RunsOut changes the variable it is given, so a copy carries the remaining time from step
        // to step.
        float countdown = c.start;
        for (size_t i = 0; i < c.steps.size(); ++i)
            EXPECT_EQ(kit::RunsOut(countdown, c.steps[i]), c.outs[i]) << "step " << i;
    }
}

TEST_F(ScreenKitTest, ATemplateControlIsDrawnAtEachRowAndPutBack) {
    KitRectLog control;
    control.left = 5;
    control.top = 6;
    control.width = 70;
    control.height = 20;
    const std::array<int32_t, 4> home{5, 6, 70, 20};
    // The lambda reads the control afresh at each call, so it can be compared with home after
    // every draw.
    auto rect = [&] { return std::array<int32_t, 4>{control.left, control.top, control.width, control.height}; };

    // The three rows are drawn at y 100, 120 and 140. Only the position changes; the size stays
    // the control's own.
    for (int32_t row = 0; row < 3; ++row)
        kit::DrawPlaced(&control, 5, 100 + 20 * row);
    ASSERT_EQ(control.drawn.size(), 3u);
    EXPECT_EQ(control.drawn[2], (std::array<int32_t, 4>{5, 140, 70, 20}));
    EXPECT_EQ(rect(), home);

    KitRectLog area;
    area.left = 200;
    area.top = 10;
    area.width = 300;
    area.height = 150;
    // Here the control takes the position and the size of the area, all four sides.
    kit::DrawOver(&control, &area);
    EXPECT_EQ(control.drawn.back(), (std::array<int32_t, 4>{200, 10, 300, 150}));
    EXPECT_EQ(rect(), home);

    // Rows of a scrolled list: moved by the row's offset, each put back.
    kit::DrawClipped(&control, &area, 10, 40);
    // The last two values are added to the control's own place: 5 + 10 = 15 and 6 + 40 = 46.
    EXPECT_EQ(control.drawn.back(), (std::array<int32_t, 4>{15, 46, 70, 20}));
    const int32_t window[4] = {0, 0, 100, 100};
    // The window can also be four plain numbers. The offset again moves the control, 5 - 5 = 0 and
    // 6 + 0 = 6.
    kit::DrawClipped(&control, window, -5, 0);
    EXPECT_EQ(control.drawn.back(), (std::array<int32_t, 4>{0, 6, 70, 20}));
    // Unlike the two calls before it, this one takes a position and not an offset.
    kit::DrawPlacedClipped(&control, 300, 400);
    EXPECT_EQ(control.drawn.back(), (std::array<int32_t, 4>{300, 400, 70, 20}));
    EXPECT_EQ(rect(), home);
    // Three rows, one draw over the area, two moved by an offset and one placed make seven; the
    // null calls below must leave it there.
    ASSERT_EQ(control.drawn.size(), 7u);

    {
        // A row that also resizes the control gets every side back.
        kit::Placed placed(&control, 40, 50);
        // The move happens on construction, and the end of the block puts back the left, top,
        // width and height saved then.
        EXPECT_EQ(rect(), (std::array<int32_t, 4>{40, 50, 70, 20}));
        control.width = 10;
        control.height = 90;
    }
    EXPECT_EQ(rect(), home);
    kit::DrawPlaced(nullptr, 1, 2);
    kit::DrawOver(nullptr, &area);
    kit::DrawOver(&control, nullptr);
    // The cast chooses the version that takes a control, since a bare nullptr would fit the
    // four-number window as well.
    kit::DrawClipped(&control, static_cast<const VisualComponent*>(nullptr), 1, 2);
    kit::DrawPlacedClipped(nullptr, 1, 2);
    // Both the construction and the cleanup at the end of the test must cope with having no
    // control.
    kit::Placed none(nullptr, 1, 2);
    EXPECT_EQ(control.drawn.size(), 7u);
}

}  // namespace
