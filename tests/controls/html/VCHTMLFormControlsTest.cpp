// The HTML form controls: input through the container, values written back into their items, encoded form
// submission, clipping at the viewer's edge and the controls surviving a re-wrap.
#include "controls/html/VCHTMLFormControls.h"

#include "controls/VCContainer.h"
#include "controls/html/HTMLDocument.h"
#include "controls/html/HTMLTestSupport.h"
#include "controls/html/VCHTMLViewer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Drives a viewer's form controls from markup to submitted query. Show lays the source out and
// draws, which creates the controls and places them; the tests then find a control by type, send
// it input, and check the text written back into its item. Submitting raises the viewer's link
// handler, and this listener records the query it receives. Most input goes through the container,
// so hit testing and focus take part, while a few tests call a control directly. The encoding
// helpers are checked alone, without a display.
class QueryListener : public VCListener {
public:
    // A std::string must not be built from a null pointer, so a missing text is recorded as a
    // visible marker that fails the comparison.
    void OnLink(VisualComponent*, const VCEventArgs& args) { queries.push_back(args.text ? args.text : "(null)"); }

    std::vector<std::string> queries;
};

// Each test gets a fresh container and a viewer at (10, 20) sized 400 by 200. The fixture owns
// both; the container is only handed a bare pointer.
class VCHTMLFormControlsTest : public htmltest::HtmlFixture {
protected:
    void SetUp() override {
        // Runs first so that the display and bitmap cache are current before any control exists.
        HtmlFixture::SetUp();
        container = std::make_unique<VCContainer>();
        viewer = std::make_unique<VCHTMLViewer>();
        viewer->left = 10;
        viewer->top = 20;
        viewer->width = 400;
        viewer->height = 200;
        viewer->listener = &listener;
        viewer->SetHandler(kHandlerLink, &QueryListener::OnLink);
        container->Add(viewer.get());
    }
    void TearDown() override {
        // The reverse of the set-up order: the viewer goes before its container, and the display
        // stays current until both are gone.
        viewer.reset();
        container.reset();
        HtmlFixture::TearDown();
    }

    // The layout rebuilds the controls, so pointers taken from Nth before this call must not be
    // used after it.
    void Show(const std::string& source) {
        viewer->source = {source};
        viewer->Reformat(false, 0);
        container->Draw();  // places the controls over their items
    }

    template <class Control>
    Control* Nth(size_t n) {
        // Counts only controls that cast to the wanted type, from zero and in the viewer's order.
        // Too few give null, which callers should assert against.
        size_t seen = 0;
        for (VisualComponent* control : viewer->formControls) {
            if (auto* typed = dynamic_cast<Control*>(control)) {
                if (seen++ == n)
                    return typed;
            }
        }
        return nullptr;
    }

    // A press and release in the middle of the control, through the container.
    void ClickOn(VisualComponent* control, int32_t dx = -1) {
        // A negative dx means the middle; otherwise it is an offset from the left edge.
        const int32_t x = control->left + (dx < 0 ? control->width / 2 : dx);
        const int32_t y = control->top + control->height / 2;
        container->OnPointerMove(x, y);
        container->OnButtonDown(0, x, y);
        container->OnButtonUp(0, x, y);
    }

    // Declared before the viewer, which keeps its address, so it is destroyed later.
    QueryListener listener;
    std::unique_ptr<VCContainer> container;
    std::unique_ptr<VCHTMLViewer> viewer;
};

TEST(HTMLFormEncodingTest, NamesAndValuesArePercentEncodedAsUrlQuoteDoes) {
    // Expected texts from Python's urllib.parse.quote(text, safe="-._~").
    const struct {
        const char* text;
        const char* encoded;
    } cases[] = {
        {"a b&c=d", "a%20b%26c%3Dd"},
        {"\xE5\x8F\xB0\xE7\xA9\x8D\xE9\x9B\xBB", "%E5%8F%B0%E7%A9%8D%E9%9B%BB"},
        {"x/y?", "x%2Fy%3F"},
        {"AZaz09-._~", "AZaz09-._~"},
        {"line\nfeed+%", "line%0Afeed%2B%25"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HtmlFormEncode(c.text), c.encoded);
    // The first "=" splits name from value, so a value may contain more of them. Without one, the
    // whole text is the name.
    EXPECT_EQ(HtmlFieldName("q=a=b"), "q");
    EXPECT_EQ(HtmlFieldValue("q=a=b"), "a=b");
    EXPECT_EQ(HtmlFieldName("alone"), "alone");
    EXPECT_EQ(HtmlFieldValue("alone"), "");
}

TEST_F(VCHTMLFormControlsTest, EachFieldGetsItsControlPlacedOverItsItem) {
    Show("<input name=q value=abc><input type=submit name=go value=Search><input type=checkbox name=c>"
         "<textarea name=t cols=10 rows=2>x</textarea><input type=hidden name=h value=1>");
    // Five fields but four controls: the hidden one gets none.
    ASSERT_EQ(viewer->formControls.size(), 4u);
    VCHTMLEdit* edit = Nth<VCHTMLEdit>(0);
    VCHTMLButton* button = Nth<VCHTMLButton>(0);
    VCHTMLCheckBox* box = Nth<VCHTMLCheckBox>(0);
    VCHTMLRichEdit* area = Nth<VCHTMLRichEdit>(0);
    ASSERT_TRUE(edit && button && box && area);
    EXPECT_EQ(edit->text, "abc");
    EXPECT_EQ(button->caption, "Search");
    EXPECT_FALSE(box->checked);
    EXPECT_EQ(area->lines.lines, std::vector<std::string>{"x"});
    const HTMLItem& field = *edit->item;
    // Viewer position, then a margin of 4, then 2 more horizontally only. The control is 4 smaller
    // than its item each way: a 160 by 24 field holds a 156 by 20 edit.
    EXPECT_EQ(edit->left, 10 + 4 + 2 + field.x);
    EXPECT_EQ(edit->top, 20 + 4 + field.y);
    EXPECT_EQ(edit->width, field.width - 4);
    EXPECT_EQ(edit->height, field.height - 4);
    EXPECT_EQ(button->left, 10 + 4 + 2 + button->item->x);
}

TEST_F(VCHTMLFormControlsTest, TypingAndClickingThroughTheContainerReachTheFieldsAndTheSubmission) {
    Show("<input name=q value=abc><input type=checkbox name=c value=x><input type=hidden name=h value=1>"
         "<input type=submit name=go value=Send><pf>");
    VCHTMLEdit* edit = Nth<VCHTMLEdit>(0);
    VCHTMLCheckBox* box = Nth<VCHTMLCheckBox>(0);
    VCHTMLButton* button = Nth<VCHTMLButton>(0);
    ASSERT_TRUE(edit && box && button);

    ClickOn(edit, edit->width - 2);  // past the text: the caret goes to its end
    // Characters go to the focused control, so the click has to come before the typing.
    EXPECT_EQ(container->GetFocused(), edit);
    container->OnChar("d");
    container->OnChar(" &");
    EXPECT_EQ(edit->item->text, "q=abcd &");

    EXPECT_EQ(box->item->text, "c=x");  // before any click: as the tag wrote it
    ClickOn(box);
    EXPECT_TRUE(box->checked);
    EXPECT_EQ(box->item->text, "c=on");
    ClickOn(box);
    EXPECT_EQ(box->item->text, "c=off");
    // The third click leaves the box on for the submission, which then carries "on" rather than
    // the tag's "x".
    ClickOn(box);

    // Pairs follow document order, hidden field included, and the button's own "go=Send" is left
    // out. The typed "&" becomes %26, so it cannot be taken for a separator.
    ClickOn(button);
    // Encoded values; the page fill after the fields adds nothing.
    EXPECT_EQ(listener.queries, std::vector<std::string>{"?q=abcd%20%26&c=on&h=1"});
}

TEST_F(VCHTMLFormControlsTest, ATextAreaSubmitsItsLineFeeds) {
    Show("<textarea name=t>a</textarea><input type=submit name=go value=Send>");
    VCHTMLRichEdit* area = Nth<VCHTMLRichEdit>(0);
    ASSERT_NE(area, nullptr);
    area->lines.SetText("first\nsecond", false);
    // The lines were set directly rather than typed, so the change is announced by hand before the
    // item is read.
    area->OnTextChanged();
    EXPECT_EQ(area->item->text, "t=first\nsecond");
    Nth<VCHTMLButton>(0)->OnClick();
    EXPECT_EQ(listener.queries, std::vector<std::string>{"?t=first%0Asecond"});
}

TEST_F(VCHTMLFormControlsTest, AFieldScrolledHalfOutIsCutAtTheViewersEdge) {
    viewer->height = 60;
    viewer->scrollByLine = false;
    Show("a<br>b<br><input name=q value=abc><br>c<br>d<br>e");
    VCHTMLEdit* edit = Nth<VCHTMLEdit>(0);
    ASSERT_NE(edit, nullptr);
    viewer->vScrollBar->position = 40;
    // Drops the calls recorded while Show was drawing, so a clip found below comes from the
    // scrolled draw.
    display.ClearCalls();
    container->Draw();
    EXPECT_LT(edit->top, viewer->top);  // partly above the viewer
    bool clipped = false;
    // Other clips may be set as well, so one match is enough: left 10, top 20, right 10 + 400,
    // bottom 20 + 60.
    for (const auto& call : display.CallsNamed("SetClipRect")) {
        if (call.args == std::vector<int32_t>{10, 20, 410, 80})
            clipped = true;
    }
    EXPECT_TRUE(clipped) << display.Describe();
    // A press above the viewer, over the part of the field cut off, does not reach the field.
    EXPECT_NE(container->HitTest(edit->left + 5, viewer->top - 1), edit);
    EXPECT_EQ(container->HitTest(edit->left + 5, viewer->top + 1), edit);
}

TEST_F(VCHTMLFormControlsTest, TypedValuesSurviveARewrapAndControlsFollowTheirItems) {
    Show("words before the field <input name=q value=abc> and after <input type=submit name=go value=Send>");
    VCHTMLEdit* edit = Nth<VCHTMLEdit>(0);
    ASSERT_NE(edit, nullptr);
    ClickOn(edit, edit->width - 2);
    container->OnChar("x");
    const int32_t topBefore = edit->top;

    // The field is 20 * 8 = 160 wide, more than the viewer now is. No Reformat is called: drawing
    // after the width change is enough to wrap again.
    viewer->width = 120;  // the field moves down to a line of its own
    container->Draw();
    ASSERT_EQ(Nth<VCHTMLEdit>(0), edit);  // the same control, not a rebuilt one
    ASSERT_NE(edit->item, nullptr);
    EXPECT_EQ(edit->item->text, "q=abcx");
    EXPECT_GT(edit->top, topBefore);
    EXPECT_EQ(edit->top, viewer->top + 4 + edit->item->y);
    Nth<VCHTMLButton>(0)->OnClick();
    EXPECT_EQ(listener.queries, std::vector<std::string>{"?q=abcx"});

    // A new layout from the source rebuilds the controls.
    viewer->Reformat(false, 0);
    // Looked up anew because the earlier pointer belongs to the old layout. The typed "x" is gone,
    // as the source still says "abc".
    EXPECT_NE(Nth<VCHTMLEdit>(0)->item->text, "q=abcx");
}

TEST_F(VCHTMLFormControlsTest, AHandlerThatLaysTheViewerOutAgainFromTheSubmissionIsSafe) {
    // Its handler lays the viewer out while the button's click is still running, which replaces
    // that very button.
    struct Relayout : VCListener {
        void OnLink(VisualComponent* sender, const VCEventArgs&) {
            static_cast<VCHTMLViewer*>(sender)->Reformat(false, 0);
            ++calls;
        }
        int calls = 0;
    } relayout;
    viewer->listener = &relayout;
    viewer->SetHandler(kHandlerLink, &Relayout::OnLink);
    Show("<input type=submit name=go value=Send>");
    ClickOn(Nth<VCHTMLButton>(0));
    // One click gives one submission, and the rebuilt layout holds one button, not the old and the
    // new together.
    EXPECT_EQ(relayout.calls, 1);
    EXPECT_EQ(viewer->formControls.size(), 1u);
    container->Draw();
}

}  // namespace
