// The HTML viewer: layout inside its margin, re-wrapping on a width change only, scroll ranges and bars, link
// hover and click events, styling from the body tag, lent documents and item lists that follow the lines.
#include "controls/html/VCHTMLViewer.h"

#include "controls/ControlFactory.h"
#include "controls/VCContainer.h"
#include "controls/VCPropertyTable.h"
#include "controls/html/HTMLDocument.h"
#include "controls/html/HTMLTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Records the link events; "(null)" stands for a null link.
class LinkListener : public VCListener {
public:
    // Every call appends, so a repeated event shows up as an extra entry and the whole-vector
    // comparisons in the tests catch it. The null check matters because building a std::string
    // from a null pointer is undefined.
    void OnLink(VisualComponent*, const VCEventArgs& args) { activated.push_back(args.text ? args.text : "(null)"); }
    void OnHover(VisualComponent*, const VCEventArgs& args) { hovered.push_back(args.text ? args.text : "(null)"); }

    std::vector<std::string> activated;
    std::vector<std::string> hovered;
};

class VCHTMLViewerTest : public htmltest::HtmlFixture {
protected:
    // The viewer sits at (10,20) and is 200 by 100. Drawing is checked in window positions, which
    // include that corner, while the mouse and hit-test calls take positions relative to the
    // viewer.
    void SetUp() override {
        HtmlFixture::SetUp();
        container = std::make_unique<VCContainer>();
        viewer = std::make_unique<VCHTMLViewer>();
        viewer->left = 10;
        viewer->top = 20;
        viewer->width = 200;
        viewer->height = 100;
        viewer->listener = &listener;
        viewer->SetHandler(kHandlerLink, &LinkListener::OnLink);
        viewer->SetHandler(kHandlerLinkHover, &LinkListener::OnHover);
        // The container gets a raw pointer and the fixture's unique_ptr keeps ownership.
        container->Add(viewer.get());
    }
    void TearDown() override {
        // The viewer goes while its container still exists, and both go before the base fixture is
        // torn down. Left to the member destructors, they would outlive HtmlFixture::TearDown.
        viewer.reset();
        container.reset();
        HtmlFixture::TearDown();
    }

    // Assigning the source alone changes nothing on screen; the Reformat call is what lays it out.
    // The re-wrap test depends on this difference.
    void Show(const std::string& source) {
        viewer->source = {source};
        viewer->Reformat(false, 0);
    }

    // The drawn texts with their window positions.
    std::vector<std::string> Drawn() {
        // Collects every text drawn since the last ClearCalls, in drawing order, so a test clears
        // the display before the Draw it wants to examine.
        std::vector<std::string> out;
        for (const auto& call : display.CallsNamed("DrawText"))
            out.push_back(call.text + "@" + std::to_string(call.args[0]) + "," + std::to_string(call.args[1]));
        return out;
    }

    LinkListener listener;
    std::unique_ptr<VCContainer> container;
    std::unique_ptr<VCHTMLViewer> viewer;
};

TEST_F(VCHTMLViewerTest, TextIsLaidOutAndDrawnInsideTheMargin) {
    Show("<b>hello</b> world");
    HTMLDocument* document = viewer->GetDocument();
    ASSERT_NE(document, nullptr);
    // The 200-pixel width less a 4-pixel margin on each side.
    EXPECT_EQ(document->width, 192);
    EXPECT_EQ(viewer->contentHeight, document->height + 8);
    // Eleven characters of 8 pixels plus both margins, 96 in all: the content width follows the
    // text, not the layout width.
    EXPECT_EQ(viewer->contentWidth, 11 * 8 + 8);
    display.ClearCalls();
    container->Draw();
    // The first run starts at 10 + 4 and 20 + 4. "hello" takes 5 * 8 = 40 pixels, so the second
    // run starts at 54 and carries the space itself.
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"hello@14,24", " world@54,24"}));
}

TEST_F(VCHTMLViewerTest, OnlyAWidthChangeLaysOutAgainAndItReWrapsWithoutParsing) {
    Show("one two three four five six");
    // The pointer is used again after each Update, so the test also relies on the viewer keeping
    // the same document object while it wraps again.
    HTMLDocument* document = viewer->GetDocument();
    const uint64_t before = document->GetGeneration();
    // A new height is recorded in laidOutHeight but must leave the generation alone, since the
    // line breaks depend on the width only.
    viewer->height = 300;
    viewer->Update();
    EXPECT_EQ(document->GetGeneration(), before);
    EXPECT_EQ(viewer->laidOutHeight, 300);

    // This is never passed to Reformat. If Update parsed the source again, these words would
    // replace the old ones in the lines checked below.
    viewer->source = {"changed without a new layout"};
    viewer->width = 80;  // 72 pixels: nine characters a line
    viewer->Update();
    EXPECT_NE(document->GetGeneration(), before);
    EXPECT_EQ(document->width, 72);
    // "one two " is eight characters and "three" no longer fits after it. "three four" would be
    // ten, and so would "four five " with its trailing space, while "five six" is eight and fits.
    EXPECT_EQ(htmltest::TextLines(*document),
              (std::vector<std::string>{"one two ", "three ", "four ", "five six"}));
    EXPECT_EQ(viewer->laidOutWidth, 80);
}

TEST_F(VCHTMLViewerTest, ScrollRangesCountLinesOrPixels) {
    std::string source;
    for (int32_t i = 0; i < 10; ++i)
        source += "line<br>";
    // Set before Show so that the layout and the scroll ranges already see the small view.
    viewer->height = 50;
    Show(source);
    // Ten 16-pixel lines and an empty last one: content 160 + 8.
    ASSERT_EQ(viewer->contentHeight, 168);
    EXPECT_EQ(viewer->vScrollBar->max, 8);  // after 8 lines the last one shows whole, after 7 it does not
    EXPECT_EQ(viewer->hScrollBar->max, 0);
    viewer->OnWheel(1);
    // One wheel step in line mode moves by one line, here 16 pixels.
    EXPECT_EQ(viewer->VerticalOffset(), 16);
    display.ClearCalls();
    container->Draw();
    const auto drawn = Drawn();
    ASSERT_FALSE(drawn.empty());
    // The y is the viewer's top 20 plus the margin 4, less the scroll offset 16.
    EXPECT_EQ(drawn.front(), "line@14,8");  // the second line at the top, the first skipped
    // The view spans window y 20 to 70. Rows at 8, 24, 40 and 56 meet it and the next one, at 72,
    // does not.
    EXPECT_EQ(drawn.size(), 4u);            // lines whose rectangles meet the 50-pixel view

    // Far past the end on purpose. The position is checked only after a Draw, because the bar
    // corrects itself when it is updated and not inside OnWheel.
    viewer->OnWheel(100);
    container->Draw();
    EXPECT_EQ(viewer->vScrollBar->position, 8);  // the bar clamps on its update

    viewer->scrollByLine = false;
    viewer->UpdateScrollRanges();
    // In pixel mode the range is the content height less the view height, 168 - 50.
    EXPECT_EQ(viewer->vScrollBar->max, 118);
}

TEST_F(VCHTMLViewerTest, BarsSitOutsideTheViewerAndShowAsTheSettingsSay) {
    // A 400-pixel box (an image that takes its geometry's room) is wider than the 192-pixel layout.
    Show("<img src=none.png width=400 height=10><br>a<br>b<br>c<br>d<br>e<br>f<br>g");
    container->Draw();
    VCHTMLVScrollBar& vertical = *viewer->vScrollBar;
    VCHTMLHScrollBar& horizontal = *viewer->hScrollBar;
    // The seven text lines alone take 112 pixels, more than the 100 of the view, so the vertical
    // bar is needed as well as the horizontal one.
    EXPECT_TRUE(vertical.visible);
    EXPECT_TRUE(horizontal.visible);
    // The bar starts at the viewer's right edge, 10 + 200; the horizontal one starts at its bottom
    // edge, 20 + 100. Neither takes room from the layout.
    EXPECT_EQ(vertical.left, 210);
    EXPECT_EQ(vertical.top, 20);
    EXPECT_EQ(vertical.height, 100);
    EXPECT_EQ(horizontal.top, 120);
    EXPECT_EQ(horizontal.left, 10);
    EXPECT_EQ(horizontal.width, 200);

    // PA_LEFT moves the bar to the other side, its own 16 pixels to the left of the viewer.
    // PA_NONE leaves the position to the caller, so the 500 set here must survive the next Draw.
    vertical.parentAlign = VCHTMLVScrollBar::PA_LEFT;
    horizontal.parentAlign = VCHTMLHScrollBar::PA_NONE;
    horizontal.left = 500;
    container->Draw();
    EXPECT_EQ(vertical.left, 10 - 16);
    EXPECT_EQ(horizontal.left, 500);

    // The content still overflows both ways. With autoScroll off that no longer counts and
    // scrollType alone decides: first neither bar shows, then only the vertical one.
    viewer->autoScroll = false;
    container->Draw();
    EXPECT_FALSE(vertical.visible);
    EXPECT_FALSE(horizontal.visible);
    viewer->scrollType = VCHTMLViewer::SCROLL_VERTICAL;
    container->Draw();
    EXPECT_TRUE(vertical.visible);
    EXPECT_FALSE(horizontal.visible);
}

TEST_F(VCHTMLViewerTest, HoveringReportsOnlyChangesOfTheLinkUnderThePointer) {
    // "ab" (x 4-20) and bold "cd" (20-36) are two runs of one link; " plain " runs to 92, "ef" to 108.
    Show("<a href=L>ab<b>cd</b></a> plain <a href=M>ef</a>");
    // Six moves give four events. Going from "ab" to "cd" stays on link L and is silent, as is the
    // second move over plain text. The last move is below the only line, so it leaves M and
    // reports a null link.
    viewer->OnMouseMove(10, 10);
    viewer->OnMouseMove(28, 10);
    viewer->OnMouseMove(60, 10);
    viewer->OnMouseMove(70, 10);
    viewer->OnMouseMove(100, 10);
    viewer->OnMouseMove(100, 60);
    EXPECT_EQ(listener.hovered, (std::vector<std::string>{"L", "(null)", "M", "(null)"}));
}

TEST_F(VCHTMLViewerTest, APressOnALinkWithTheLeftOrRightButtonActivatesIt) {
    Show("<a href=L>ab</a> plain");
    // The link covers x 4 to 20 and y 4 to 20, and a press counts only strictly inside: 5 hits,
    // while 4 and 20 miss. Buttons 0 and 1 activate, button 2 does not.
    const struct {
        int32_t button;
        int32_t x;
        int32_t y;
        bool activates;
    } cases[] = {
        {0, 10, 10, true}, {1, 10, 10, true},  {2, 10, 10, false},
        {0, 40, 10, false},                      // plain text
        {0, 4, 10, false},  {0, 5, 10, true},    // the left edge itself is outside
        {0, 10, 4, false},  {0, 10, 5, true},    // so is the top edge
        {0, 20, 10, false}, {0, -1, 10, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.button) + " " + std::to_string(c.x) + "," + std::to_string(c.y));
        // Cleared for each case, so that a miss is seen as an empty list and not as the previous
        // hit.
        listener.activated.clear();
        viewer->OnMouseDown(c.button, c.x, c.y);
        EXPECT_EQ(listener.activated, c.activates ? std::vector<std::string>{"L"} : std::vector<std::string>{});
    }
}

TEST_F(VCHTMLViewerTest, LinksAreDrawnInTheirColoursWithTheHotSpotBehindTheHoveredOne) {
    Show("<a href=L>ab</a><a href=M>cd</a>");
    viewer->OnMouseMove(10, 10);
    display.ClearCalls();
    // The colours are kept apart from the recorded calls, so ClearCalls alone would leave earlier
    // entries in front.
    display.textColors.clear();
    container->Draw();
    ASSERT_EQ(display.textColors.size(), 2u);
    // Only the low 24 bits are compared, which leaves the top byte out. The hovered link takes
    // linkColor and the other one activeLinkColor, so do not swap them by their names.
    EXPECT_EQ(display.textColors[0] & 0x00ffffffu, PackColor(viewer->linkColor) & 0x00ffffffu);
    EXPECT_EQ(display.textColors[1] & 0x00ffffffu, PackColor(viewer->activeLinkColor) & 0x00ffffffu);
    const auto fills = display.CallsNamed("FillRect");
    ASSERT_GE(fills.size(), 2u);  // the background, then the hot spot
    // The hot spot covers just the hovered run: it starts at 10 + 4 and 20 + 4 and measures two
    // 8-pixel characters by one 16-pixel line.
    EXPECT_EQ(fills[1].args, (std::vector<int32_t>{14, 24, 16, 16}));

    // An alpha of zero switches a colour off: the link falls back to its text's own colour, and
    // the hot spot is not filled, which leaves the background as the only fill.
    viewer->linkColor.a = 0.0f;
    viewer->hotSpotColor.a = 0.0f;
    display.ClearCalls();
    display.textColors.clear();
    container->Draw();
    ASSERT_EQ(display.textColors.size(), 2u);
    EXPECT_EQ(display.textColors[0] & 0x00ffffffu, 0u);  // its own (black) colour
    EXPECT_EQ(display.CallsNamed("FillRect").size(), 1u);
}

TEST_F(VCHTMLViewerTest, TheBodyTagRestylesTheViewer) {
    Show("<body bgcolor=#000000 text=#ffffff><title>Head</title>x");
    // The tag's values overwrite the viewer's own fields, each pair of hex digits becoming a
    // channel from 0 to 1 with full alpha.
    EXPECT_EQ(viewer->color, VCColor(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(viewer->font.textColor, VCColor(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(viewer->title, "Head");
}

TEST_F(VCHTMLViewerTest, ALentDocumentIsNeverFreedAndOneDeletedByItsOwnerIsDropped) {
    auto lent = std::make_unique<HTMLDocument>();
    // The lender sets the width before parsing; 192 is also what this viewer would use for a
    // document of its own.
    lent->width = 192;
    lent->Parse("<a href=L>ab</a>", 0);
    viewer->SetDocument(lent.get(), true);
    EXPECT_EQ(viewer->GetDocument(), lent.get());
    EXPECT_NE(viewer->HitTestItem(10, 10, true), nullptr);
    viewer.reset();  // the screen's document outlives the viewer
    lent->ClearLines();
    lent->Parse("again", 0);
    EXPECT_EQ(htmltest::AllText(*lent), "again");

    viewer = std::make_unique<VCHTMLViewer>();
    viewer->width = 200;
    viewer->height = 100;
    container->Add(viewer.get());
    viewer->SetDocument(lent.get(), true);
    // Puts the pointer on a link first, so that the document is deleted while one of its items is
    // being hovered.
    viewer->OnMouseMove(10, 10);
    lent.reset();  // deleted by its owner while lent
    // Until the next layout the viewer has no document at all. Lookups then return null and the
    // line queries return -1, which keeps "no document" apart from an empty one, and Draw must
    // cope with it.
    EXPECT_EQ(viewer->GetDocument(), nullptr);
    EXPECT_EQ(viewer->HitTestItem(10, 10, false), nullptr);
    EXPECT_EQ(viewer->LineCount(), -1);
    EXPECT_EQ(viewer->SumLineHeights(3), -1);
    container->Draw();
    viewer->width = 150;
    container->Draw();  // a width change lays the viewer's own document out again
    EXPECT_EQ(viewer->GetDocument(), viewer->GetOwnDocument());
}

TEST_F(VCHTMLViewerTest, ItemsFollowTheLinesWhenTheOwnerReWrapsALentDocument) {
    HTMLDocument lent;
    lent.width = 192;
    lent.Parse("some words then <a href=L>a link</a> and <a href=M>more</a>", 0);
    viewer->SetDocument(&lent, true);
    // The link follows 16 characters, so it starts at 4 + 128 = 132 and this point lies 4 pixels
    // inside it.
    viewer->OnMouseMove(16 * 8 + 8, 10);
    ASSERT_EQ(listener.hovered, std::vector<std::string>{"L"});

    // The screen breaks its document at a new width: every item moves to new storage.
    lent.width = 48;
    // The viewer is not told about the new break. It has to notice by itself on its next use,
    // which is the hit test below.
    lent.WrapLines(true);
    const std::vector<HTMLItem*> current = lent.CollectItems();
    // At 48 pixels a line holds six characters. The point is 4 pixels into the sixth row, below
    // the margin and five 16-pixel lines.
    HTMLItem* hit = viewer->HitTestItem(4 + 4, 4 + 5 * 16 + 4, true);  // "more" is on line 5 now
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->link, "M");
    // The link text alone could also match an outdated item, so the pointer itself must be one of
    // the document's present items.
    EXPECT_NE(std::find(current.begin(), current.end(), hit), current.end());
    EXPECT_EQ(viewer->contentHeight, lent.height + 8);
    // The lent document is a local and is destroyed before TearDown deletes the viewer, so the
    // viewer is moved off it first.
    viewer->SetDocument(viewer->GetOwnDocument(), true);
}

TEST_F(VCHTMLViewerTest, TheFactoryMakesAViewerThatLaysItsLayoutTextOut) {
    VCPropertyTable table(nullptr, kClassHTMLViewer, "news");
    auto* made = dynamic_cast<VCHTMLViewer*>(table.GetComponent());
    ASSERT_NE(made, nullptr);
    std::vector<std::string> names;
    for (const VCProperty& property : table.properties)
        names.push_back(property.name);
    const std::vector<std::string> own = {"Document", "Font", "LinkColor", "ALinkColor", "LinkUnderline",
                                          "HotSpotColor", "AutoScroll", "ScrollByLine", "ScrollType",
                                          "ClientMargin", "LineSpacing", "VScrollBar.ParentAlign"};
    // std::search wants the whole list as one unbroken run in this order; other properties may
    // stand before or after it.
    auto at = std::search(names.begin(), names.end(), own.begin(), own.end());
    EXPECT_NE(at, names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "HScrollBar.ParentAlign"), names.end());

    // Sets a property the way layout text does: the text is stored, then converted by FromText. A
    // failed ASSERT in here leaves only the lambda, so the test itself would go on.
    auto set = [&](const std::string& name, const std::string& text) {
        VCProperty* property = table.GetProperty(table.FindProperty(name));
        ASSERT_NE(property, nullptr) << name;
        property->text = text;
        property->FromText();
    };
    set("Width", "100");
    set("Height", "60");
    set("ScrollType", "SCROLL_BOTH");
    VCProperty* document = table.GetProperty(table.FindProperty("Document"));
    ASSERT_NE(document, nullptr);
    // List properties are filled directly, without FromText. The two entries are joined into one
    // text in which only the <br> breaks a line; the newlines at their ends do not add any.
    document->listValue = {"<b>Quotes</b><br>\n", "up <a href=x>today</a>\n"};
    table.Apply();
    EXPECT_EQ(made->scrollType, VCHTMLViewer::SCROLL_BOTH);
    EXPECT_EQ(made->LineCount(), 2);
    EXPECT_EQ(htmltest::TextLines(*made->GetDocument()), (std::vector<std::string>{"Quotes", "up today"}));
}

}  // namespace
