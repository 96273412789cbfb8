// The photo editor without a window: opening a screenshot, the tools and their buttons, drawing, undo,
// deleting by dropping on the delete button, texts and the Enter that made them, colours and widths,
// resizing, and the save road through the shell's save panel and screenshot.
#include "screens/information/EditPhotoUI.h"

#include <gtest/gtest.h>

#include <vector>

#include "controls/VCButton.h"
#include "controls/VCEdit.h"
#include "graphics/VCBitmap.h"
#include "graphics/VCBitmapCache.h"
#include "screens/ScreenHostFixture.h"
#include "ui/UIMessage.h"

namespace editphotouitest {
namespace {

// Drives one EditPhotoUI by calling its handlers and OnMessage directly, then reads the outcome
// from its drawings, its named controls and the calls recorded by the fixture's shell. A test
// calls OpenOn before anything else, because the other helpers work on editor_, which is null
// until then. Message boxes, the save panel's answer and the screenshot's result go through the
// manager, so tests run manager->Update between acting and checking. Saving therefore takes
// several steps: submit, path chosen, capture asked for, capture reported, and only then does the
// editor finish.
class EditPhotoUITest : public ::testing::Test, public screenhost::ScreenHostFixture {
protected:
    static void SetUpTestSuite() { screenhost::LoadDefaultStrings(); }
    // The layouts must be on disk before OpenOn creates the editor. The 800 x 450 picture has the
    // same 16:9 shape as the 1600 x 900 window.
    void SetUp() override {
        WriteMediaLayouts({"editphotoui.xml", "messageboxui.xml"});
        shot_ = layouts.File("screencapture.png");
        WritePicture(shot_, 800, 450);
    }
    // The order matters: the editor is closed, an Update lets the manager deal with the closed
    // screen, and only then is the cache emptied. Bitmaps are cached by path, so clearing keeps
    // one test's pictures from reaching the next. The null check covers a test that ended before
    // opening the editor.
    void TearDown() override {
        if (editor_)
            editor_->Close();
        manager->Update(0.0f);
        DefaultBitmapCache().Clear(true);
    }
    // A plain picture with every byte 0x80, three bytes per pixel. ASSERT_TRUE returns from the
    // function on failure, which is why this returns void; called from SetUp, such a failure also
    // keeps the test body from running.
    static void WritePicture(const std::string& path, int w, int h) {
        std::vector<uint8_t> rgb(static_cast<size_t>(w * h * 3), 0x80);
        VCBitmap picture;
        picture.SetPixels(rgb.data(), w, h, 0, false);
        ASSERT_TRUE(picture.SaveFile(path));
    }
    // As the main frame opens it on a screenshot.
    EditPhotoUI* OpenOn(const std::string& path, bool modified = false) {
        // A second call in the same test reuses the editor, so it checks that one object can serve
        // several pictures in turn.
        if (!editor_) {
            editor_ = new EditPhotoUI;  // the manager deletes it
            EXPECT_TRUE(editor_->Open(false));
        }
        editor_->SetCaptureOffset(1500);
        editor_->OpenImage(path, "");
        editor_->SelectTool(1);
        editor_->SetModified(modified);
        editor_->ShowModal(true);
        manager->Update(0.0f);
        return editor_;
    }
    VCButton* Button(const std::string& name) { return kit::Find<VCButton>(editor_, name); }
    // A name that is not in the layout gives false just like a hidden control. Only the control's
    // own flag is read, not that of its parents.
    bool Shown(const std::string& name) {
        VisualComponent* control = kit::Find(editor_, name);
        return control && control->visible;
    }
    static VCEventArgs At(int x, int y) {
        VCEventArgs args;
        args.x = x;
        args.y = y;
        return args;
    }
    // Presses at the first point, moves through the rest and releases at the last one. With a
    // single point the loop does not run, so the press and release make a tap. The list must not
    // be empty, since its first point is read unconditionally.
    void Stroke(std::initializer_list<std::pair<int, int>> points) {
        auto it = points.begin();
        editor_->OnScriptDown(nullptr, At(it->first, it->second));
        for (++it; it != points.end(); ++it)
            editor_->OnScriptMove(nullptr, At(it->first, it->second));
        const auto last = *(points.end() - 1);
        editor_->OnScriptUp(nullptr, At(last.first, last.second));
    }
    // Sends the key as a window message and returns whether the editor consumed it. This is a
    // separate road from OnTextKeyDown, which is the text control's own handler.
    bool Key(int key) {
        UIMessage message;
        message.id = kMsgKeyDown;
        message.p1 = static_cast<uint64_t>(key);
        bool handled = false;
        editor_->OnMessage(message, &handled);
        return handled;
    }
    // Answers the editor's message box with OK and returns its text, or an empty string when none
    // is up. The first Update lets a pending box appear, and the second lets the editor react to
    // the answer. The text is copied before the box is finished.
    std::string TakeMessage() {
        manager->Update(0.0f);
        UI* box = editor_->GetBindings().messageBox;
        if (!box || !box->IsVisible())
            return "";
        const std::string text = box->ShownMessageBox().text;
        kit::Finish(box, kResultOk);
        manager->Update(0.0f);
        return text;
    }

    std::string shot_;
    // Not owned here: the pointer is kept only to drive the editor and to close it in TearDown.
    EditPhotoUI* editor_ = nullptr;
};

TEST_F(EditPhotoUITest, AScreenshotOpensFittedWithThePen) {
    OpenOn(shot_);
    EXPECT_TRUE(editor_->IsVisible());
    EXPECT_EQ(editor_->GetTool(), 1);
    EXPECT_EQ(editor_->GetCaptureOffset(), 1500);
    // 800 x 450 inside the part of the BgPanel in the 1600 x 900 window, in window pixels.
    VisualComponent* bg = kit::Find(editor_, "BgPanel");
    ASSERT_NE(bg, nullptr);
    // Only the part of the panel inside the window counts, so its edges are clamped to 0..1600 and
    // 0..900.
    const int left = std::max(bg->left, 0), top = std::max(bg->top, 0);
    const int right = std::min(bg->left + bg->width, 1600), bottom = std::min(bg->top + bg->height, 900);
    auto fitted = EditPhotoUI::FitRect(800, 450, right - left, bottom - top, true);
    // FitRect works from an origin of 0, 0, so the panel's offset is added to both corners, which
    // moves the rectangle without changing its size.
    fitted = {fitted[0] + left, fitted[1] + top, fitted[2] + left, fitted[3] + top};
    EXPECT_EQ(editor_->GetImageRect(), fitted);
    EXPECT_TRUE(Button("FuncButton2")->down);
    for (const char* hidden :
         {"FuncButton1", "FuncButton7", "UndoButton", "TextEdit", "FramePanel", "SaveButton"})
        EXPECT_FALSE(Shown(hidden)) << hidden;
    for (const char* shown : {"SubmitButton", "ScriptPanel", "PalettePanel", "WeightPanel", "DropDownButton"})
        EXPECT_TRUE(Shown(shown)) << shown;
    EXPECT_FALSE(Shown("BoldButton")) << "bold belongs to the text tool";
}

// Tool -1 means no tool: it is the one case that shows SaveButton and hides SubmitButton. Tool 6
// keeps SubmitButton but has no palette.
TEST_F(EditPhotoUITest, EveryToolHidesTheCropButtonAndSetsItsPanels) {
    OpenOn(shot_);
    struct Case {
        int tool;
        bool options, bold, textEdit, submit;
    } cases[] = {
        {1, true, false, false, true},    {2, true, false, false, true}, {3, true, false, false, true},
        {4, true, false, false, true},    {5, true, true, true, true},   {6, false, false, false, true},
        {-1, false, false, false, false},
    };
    for (const Case& c : cases) {
        editor_->SelectTool(c.tool);
        EXPECT_FALSE(Shown("FuncButton1")) << c.tool;
        // The order of the cases matters for bold: tool 5 leaves BoldButton visible, so the tool 6
        // case that follows proves that choosing another tool hides it again.
        EXPECT_EQ(Shown("PalettePanel"), c.options) << c.tool;
        if (c.tool == 5)
            kit::Show(kit::Find(editor_, "BoldButton"), true);  // the layout may show it; the tool keeps it
        EXPECT_EQ(Shown("BoldButton"), c.bold) << c.tool;
        EXPECT_EQ(Shown("TextEdit"), c.textEdit) << c.tool;
        EXPECT_EQ(Shown("SubmitButton"), c.submit) << c.tool;
        EXPECT_EQ(Shown("SaveButton"), c.tool == -1) << c.tool;
    }
}

TEST_F(EditPhotoUITest, AStrokeUndoneLeavesNothingAndHidesItsButtons) {
    OpenOn(shot_);
    // Five points go in and four stay: (101,101) is one pixel from the start and is dropped, while
    // (102,102) is two away and is kept. The release at (200,160) repeats the last move and adds
    // no point.
    Stroke({{100, 100}, {101, 101}, {102, 102}, {150, 120}, {200, 160}});
    ASSERT_EQ(editor_->GetItems().size(), 1u);
    EXPECT_EQ(editor_->GetItems().front()->points.size(), 4u)
        << "a move of 1 pixel after the first adds nothing";
    EXPECT_TRUE(Shown("UndoButton"));
    EXPECT_TRUE(Shown("FuncButton7"));
    EXPECT_TRUE(editor_->IsChromeShown());
    Button("UndoButton")->OnClick();
    EXPECT_TRUE(editor_->GetItems().empty());
    EXPECT_FALSE(Shown("UndoButton"));
    EXPECT_FALSE(Shown("FuncButton7"));
}

TEST_F(EditPhotoUITest, ADrawingDroppedOnTheDeleteButtonGoesAndElsewhereStaysMoved) {
    OpenOn(shot_);
    editor_->SelectTool(4);
    Stroke({{300, 300}, {400, 380}});
    ASSERT_EQ(editor_->GetItems().size(), 1u);
    EXPECT_TRUE(editor_->GetShapes().empty()) << "a released rectangle becomes an outline stroke";
    editor_->SelectTool(6);
    VCButton* bin = Button("DeleteObjButton");
    ASSERT_NE(bin, nullptr);

    // Dragged a little and let go: it moved.
    editor_->OnScriptDown(nullptr, At(350, 340));
    EXPECT_TRUE(bin->visible);
    editor_->OnScriptMove(nullptr, At(360, 350));
    editor_->OnScriptUp(nullptr, At(360, 350));
    ASSERT_EQ(editor_->GetItems().size(), 1u);
    EXPECT_EQ(editor_->GetItems().front()->points.front().x, 310.0f);
    EXPECT_FALSE(bin->visible);

    // Dragged over the button: pressed while over it, gone when released there.
    editor_->OnScriptDown(nullptr, At(360, 350));
    // The drop point is the middle of the delete button. Merely hovering there marks the drawing
    // and presses the button; the drawing is removed on release.
    const int bx = bin->left + bin->width / 2, by = bin->top + bin->height / 2;
    editor_->OnScriptMove(nullptr, At(bx, by));
    EXPECT_TRUE(bin->down);
    EXPECT_TRUE(editor_->GetItems().front()->overDelete);
    editor_->OnScriptUp(nullptr, At(bx, by));
    EXPECT_TRUE(editor_->GetItems().empty());
    EXPECT_FALSE(Shown("FuncButton7"));
}

TEST_F(EditPhotoUITest, EnterInTheTextEditMakesTheTextAndKeepsTheEditorOpen) {
    OpenOn(shot_);
    editor_->SelectTool(5);
    auto* edit = kit::Find<VCEdit>(editor_, "TextEdit");
    ASSERT_NE(edit, nullptr);
    edit->SetText("note");
    VCEventArgs enter;
    enter.key = kit::kKeyEnter;
    // One physical Enter arrives twice: first at the text control, which makes the drawing, then
    // at the editor as a key message. The second must be consumed without closing the editor.
    editor_->OnTextKeyDown(edit, enter);
    EXPECT_TRUE(Key(kit::kKeyEnter));
    EXPECT_TRUE(editor_->IsVisible()) << "the Enter that made the text does not close the editor";
    ASSERT_EQ(editor_->GetItems().size(), 1u);
    EXPECT_EQ(editor_->GetItems().front()->text, "note");
    EXPECT_EQ(editor_->GetTool(), 6);

    // With an empty text a tap only switches the tool; with a text it makes the drawing.
    editor_->SelectTool(5);
    // The edit is already empty here although "note" was typed above, so this tap adds no drawing
    // and the count stays at 1.
    Stroke({{500, 500}});
    EXPECT_EQ(editor_->GetItems().size(), 1u);
    EXPECT_EQ(editor_->GetTool(), 6);
    editor_->SelectTool(5);
    edit->SetText("second");
    Stroke({{500, 500}});
    EXPECT_EQ(editor_->GetItems().size(), 2u);

    // An Enter of its own (no text just made) still closes the editor; the arrows are swallowed.
    EXPECT_TRUE(Key(kit::kKeyUp));
    EXPECT_TRUE(Key(kit::kKeyEnter));
    // Closing may take several frames, so up to 60 updates of 0.1 are run, stopping as soon as the
    // editor is hidden.
    for (int i = 0; i < 60 && editor_->IsVisible(); ++i)
        manager->Update(0.1f);
    EXPECT_FALSE(editor_->IsVisible());
}

TEST_F(EditPhotoUITest, PaletteAndWidthTapsPickTheirCells) {
    OpenOn(shot_);
    VisualComponent* weight = kit::Find(editor_, "WeightPanel");
    // Colour cells are c wide with a gap g before each, so cell i starts at g + i * (c + g). With
    // c = 40, g is 6 and the taps fall at 6, 99, 413, 47 and 0. The first three hit cells 0, 2 and
    // 8; 47 lies in the gap after cell 0 and 0 in the left margin, so both leave colour 8 chosen.
    const int c = Button("FuncButton2")->width, g = static_cast<int>(static_cast<float>(c) * 0.15f);
    struct Tap {
        int x, colour;
    } taps[] = {{g, 0}, {g + 2 * (c + g) + 1, 2}, {g + 8 * (c + g) + c - 1, 8}, {g + c + 1, 8}, {0, 8}};
    for (const Tap& t : taps) {
        editor_->OnPaletteDown(nullptr, At(t.x, 4));
        EXPECT_EQ(editor_->GetColourIndex(), t.colour) << t.x;
    }
    // Width cells are squares as wide as the panel is high, and each tap lands in the middle of
    // one: with k = 30, cells 0, 3 and 6 are tapped at 15, 105 and 195.
    const int k = weight->height;
    for (int cell : {0, 3, 6}) {
        editor_->OnWeightDown(weight, At(cell * k + k / 2, 4));
        EXPECT_EQ(editor_->GetWidthIndex(), cell);
    }
    // The stroke takes the picks left by the loops above, colour 8 and width 6.
    Stroke({{10, 10}, {40, 40}});
    const DrawItem& drawn = *editor_->GetItems().back();
    EXPECT_EQ(drawn.colour, EditPhotoUI::PaletteColour(8));
    EXPECT_EQ(drawn.lineWidth, EditPhotoUI::LineWidthFor(kit::Find(editor_, "DotPanel")->width, 6));
}

TEST_F(EditPhotoUITest, ResizingScalesStrokesAndLeavesTexts) {
    OpenOn(shot_);
    Stroke({{100, 100}, {200, 200}});
    editor_->SelectTool(5);
    auto* edit = kit::Find<VCEdit>(editor_, "TextEdit");
    edit->SetText("text");
    VCEventArgs enter;
    enter.key = kit::kKeyEnter;
    editor_->OnTextKeyDown(edit, enter);
    // A reference to the live drawing, while box below is a copy of its edges, so the last check
    // compares the state after the resize with the one before it.
    const DrawItem& text = *editor_->GetItems().back();
    const std::array<int, 4> box{text.left, text.top, text.right, text.bottom};
    VisualComponent* script = kit::Find(editor_, "ScriptPanel");
    const float before = static_cast<float>(script->width);
    manager->Resize(800, 450);
    manager->Update(0.0f);
    // Strokes scale with ScriptPanel's width: if it halved, the point at x 200 would move to 100.
    // A ratio of 1 would let the test pass without any scaling, so it is ruled out first.
    const float ratio = static_cast<float>(script->width) / before;
    ASSERT_NE(ratio, 1.0f);
    EXPECT_FLOAT_EQ(editor_->GetItems().front()->points.back().x, 200.0f * ratio);
    EXPECT_EQ((std::array<int, 4>{text.left, text.top, text.right, text.bottom}), box);
}

TEST_F(EditPhotoUITest, SavingAsksThePanelThenCapturesThePicture) {
    OpenOn(shot_);
    // Nothing drawn: the notice, no panel.
    editor_->SelectTool(6);
    // Tool 6 draws nothing, so submitting now must stop at the notice and never reach the save
    // panel.
    editor_->OnSubmit(nullptr, VCEventArgs());
    EXPECT_EQ(TakeMessage(), "No Draw Item");
    EXPECT_TRUE(shell.savePanels.empty());

    editor_->SelectTool(2);
    Stroke({{100, 100}, {300, 200}});
    editor_->OnSubmit(nullptr, VCEventArgs());
    ASSERT_EQ(shell.savePanels, std::vector<std::string>{"SaveFileTo"});
    ASSERT_NE(shell.saveHook, nullptr);
    shell.saveHook("/tmp/annotated.png");  // the panel's answer arrives as message 326
    EXPECT_TRUE(shell.screenshots.empty()) << "the path is committed from the frame's messages";
    manager->Update(0.0f);
    ASSERT_EQ(shell.screenshots.size(), 1u);
    // GetImageRect gives left, top, right and bottom, but the shell is asked for left, top, width
    // and height: {100, 50, 900, 500} would be captured as {100, 50, 800, 450}.
    const auto [l, t, r, b] = editor_->GetImageRect();
    EXPECT_EQ(shell.screenshots[0].first, (std::array<int32_t, 4>{l, t, r - l, b - t}));
    EXPECT_EQ(shell.screenshots[0].second, "/tmp/annotated.png");
    EXPECT_FALSE(editor_->IsChromeShown()) << "the capture holds the picture and drawings only";

    // Plays the shell's report that the file was written: p1 is 1 for success and the text carries
    // the path. On it the editor hides with an OK result and drops its drawings.
    UIMessage written;
    written.id = kMsgScreenshot;
    written.p1 = 1;
    written.text = std::make_shared<const std::string>("/tmp/annotated.png");
    manager->PostMessage(written);
    manager->Update(0.0f);
    EXPECT_FALSE(editor_->IsVisible());
    EXPECT_EQ(editor_->GetResult(), kResultOk);
    EXPECT_EQ(editor_->GetImagePath(), "/tmp/annotated.png");
    EXPECT_TRUE(editor_->GetItems().empty());
}

TEST_F(EditPhotoUITest, AModifiedPictureIsCapturedWithItsHeaderAndAFailedCaptureCancels) {
    OpenOn(shot_, true);
    editor_->OnSubmit(nullptr, VCEventArgs());
    ASSERT_EQ(shell.savePanels.size(), 1u) << "a modified picture saves without drawings";
    // Commit is called directly in place of the panel's answer, so the capture is requested at
    // once, with no Update in between.
    editor_->Commit("/tmp/with-header.jpg");
    VisualComponent* header = kit::Find(editor_, "HeaderPanel");
    ASSERT_TRUE(header->visible);
    const auto [l, t, r, b] = editor_->GetImageRect();
    EXPECT_EQ(header->width, r - l);
    // The header sits directly above the picture but never above the window's top. With the
    // picture from 60 to 510 and a header 40 high, it starts at 20 and the capture is 490 high;
    // with the picture at 30 it would start at 0.
    EXPECT_EQ(header->top, std::max(t - header->height, 0));
    ASSERT_EQ(shell.screenshots.size(), 1u);
    EXPECT_EQ(shell.screenshots[0].first, (std::array<int32_t, 4>{l, header->top, r - l, b - header->top}));

    UIMessage failed;
    failed.id = kMsgScreenshot;
    // A p1 of 0 reports a failed capture: the editor still closes, but with a cancel result.
    failed.p1 = 0;
    manager->PostMessage(failed);
    manager->Update(0.0f);
    EXPECT_FALSE(editor_->IsVisible());
    EXPECT_EQ(editor_->GetResult(), kResultCancel);
}

TEST_F(EditPhotoUITest, AScreenshotThatCannotBeReadClosesWithAnError) {
    const std::string empty = layouts.File("empty.png");
    // A file of zero bytes exists but cannot be decoded, so opening it ends in the error box.
    testsupport::WriteFileBytes(empty, "");
    OpenOn(empty);
    std::string unreadable;
    EXPECT_EQ(TakeMessage(), GetText(unreadable, EditPhotoUI::kUnreadablePictureText));
    EXPECT_FALSE(editor_->IsVisible()) << "dismissing the error closes the editor";
    // The box was answered with OK, yet the editor's own result is cancel, since no picture was
    // produced. The editor is only hidden here, so the same object can be opened again below.
    EXPECT_EQ(editor_->GetResult(), kResultCancel);
    // The editor serves the next screenshot as before.
    OpenOn(shot_);
    EXPECT_TRUE(editor_->IsVisible());
}

}  // namespace
}  // namespace editphotouitest
