// The option list dialog: rows, the scroll range, taps against drags, results, and an empty list.
#include "ui/OptionListUI.h"

#include "DialogTestSupport.h"
#include "controls/VCButton.h"
#include "controls/VCScrollBar.h"
#include "ui/MessageBoxUI.h"

#include <string>

namespace {

// Drives a modal option list through its own handlers and reads back rows, choice, result and
// visibility. Open fills the list before showing it, because showing is what makes the first
// choice. Tap then sends press, optional move and release to the list panel, at heights that
// RowMiddle works out from the row template. OK, Cancel and Back only hide the dialog, so tests
// that also call Close run a manager update afterwards.
class OptionListUITest : public dialogtest::DialogFixture {
protected:
    OptionListUI* Open(int items) {
        OptionListUI* list = OpenDialog<OptionListUI>();
        if (!list)
            return nullptr;
        // Item 2 alone carries the owner's selected flag, so a test can tell that flag from the
        // choice made on showing. With items = 0 the loop adds nothing and the list still opens.
        for (int i = 0; i < items; ++i)
            list->AddItem("Item " + std::to_string(i), "v" + std::to_string(i), i == 2);
        list->ShowModal(false);
        return list;
    }
    // Press and release on the list panel at window points (the handlers take panel coordinates).
    static void Tap(OptionListUI* list, int32_t x, int32_t y, int32_t releaseY) {
        VisualComponent* panel = list->GetListPanel();
        // Window points become panel points by subtracting the panel's corner: with the panel at
        // left 100, x = 140 arrives as 40.
        panel->CallHandler(kHandlerMouseDown, VCEventArgs{0, x - panel->left, y - panel->top});
        // A still tap sends no move at all; only a release at another height makes this a wobble
        // or a drag.
        if (releaseY != y)
            panel->CallHandler(kHandlerMouseMove, VCEventArgs{0, x - panel->left, releaseY - panel->top});
        panel->CallHandler(kHandlerMouseUp, VCEventArgs{0, x - panel->left, releaseY - panel->top});
    }
    // The window y of the middle of row i, at scroll 0.
    static int32_t RowMiddle(OptionListUI* list, int i) {
        const VisualComponent* row = screentest::Control(list, "ItemPanel");
        // With a template at top 200 and height 60, row 3 gives 200 + 180 + 30 = 410.
        return row->top + i * row->height + row->height / 2;
    }
};

TEST_F(OptionListUITest, RowsAndTheScrollRangeFollowTheItemTemplate) {
    OptionListUI* list = Open(12);
    ASSERT_NE(list, nullptr);
    const VisualComponent* row = screentest::Control(list, "ItemPanel");
    EXPECT_EQ(list->GetItems()[5]->y, 5 * row->height);
    // The range is the part of the rows that does not fit: 12 rows of 60 in a panel of 500 would
    // leave 220.
    EXPECT_EQ(list->GetScrollBar()->max, 12 * row->height - list->GetListPanel()->height);
    EXPECT_EQ(list->GetScrollBar()->position, 0);
    // Showing makes the first item the choice, whatever the owner flagged.
    EXPECT_EQ(list->GetCurrentItem(), list->GetItems()[0].get());
    EXPECT_FALSE(list->GetItems()[2]->selected);
    EXPECT_TRUE(list->GetOkButton()->enabled);
}

TEST_F(OptionListUITest, AShortListDoesNotScroll) {
    OptionListUI* list = Open(3);
    ASSERT_NE(list, nullptr);
    // Rows that fit give a range of 0, not a negative one.
    EXPECT_EQ(list->GetScrollBar()->max, 0);
}

TEST_F(OptionListUITest, ATapChoosesItsRowADragDoesNotAndOkReturnsTheChoice) {
    OptionListUI* list = Open(12);
    ASSERT_NE(list, nullptr);
    const int32_t x = list->GetListPanel()->left + 40;
    Tap(list, x, RowMiddle(list, 3), RowMiddle(list, 3) + 4);  // small wobble: still a tap
    EXPECT_EQ(list->GetCurrentItem()->value, "v3");
    EXPECT_TRUE(list->GetItems()[3]->selected);
    EXPECT_FALSE(list->GetItems()[0]->selected);
    // Neither the row pressed nor the row under the release may become the choice.
    Tap(list, x, RowMiddle(list, 5), RowMiddle(list, 5) - 40);  // a drag of 40 pixels
    EXPECT_EQ(list->GetCurrentItem()->value, "v3");
    // The height is that of row 1, so only the x of -20 in panel coordinates rules the tap out.
    Tap(list, list->GetListPanel()->left - 20, RowMiddle(list, 1), RowMiddle(list, 1));  // outside every row
    EXPECT_EQ(list->GetCurrentItem()->value, "v3");
    list->GetOkButton()->OnClick();
    EXPECT_EQ(list->GetResult(), kResultOk);
    EXPECT_FALSE(list->IsVisible());
    // The items outlive the hiding, so an owner can still read the choice after the dialog is
    // gone.
    EXPECT_EQ(list->GetCurrentItem()->text, "Item 3");
}

TEST_F(OptionListUITest, OkBeforeAnyTapConfirmsTheFirstItem) {
    OptionListUI* list = Open(4);
    ASSERT_NE(list, nullptr);
    list->GetOkButton()->OnClick();
    EXPECT_EQ(list->GetResult(), kResultOk);
    EXPECT_EQ(list->GetCurrentItem()->value, "v0");
}

TEST_F(OptionListUITest, BackAndCancelBothCloseWithResultTwo) {
    for (bool back : {true, false}) {
        OptionListUI* list = Open(4);
        ASSERT_NE(list, nullptr);
        if (back) {
            bool handled = false;
            list->OnMessage(UIMessage{kMsgBack, 0, 0, nullptr, nullptr}, &handled);
            EXPECT_TRUE(handled);
        } else {
            screentest::Control(list, "CancelButton")->OnClick();
        }
        EXPECT_EQ(list->GetResult(), kResultCancel);
        EXPECT_FALSE(list->IsVisible());
        // Each pass closes its own list, so the next one opens without the last still around.
        list->Close();
        manager->Update(0.0f);
    }
}

TEST_F(OptionListUITest, AnEmptyListOpensWithNoChoiceAndOkDoesNothing) {
    OptionListUI* list = Open(0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetCurrentItem(), nullptr);
    EXPECT_FALSE(list->GetOkButton()->enabled);
    // The row template exists without items, so this tap lands where row 0 would be.
    Tap(list, list->GetListPanel()->left + 40, RowMiddle(list, 0), RowMiddle(list, 0));
    list->GetOkButton()->OnClick();
    EXPECT_TRUE(list->IsVisible());
    EXPECT_EQ(list->GetCurrentItem(), nullptr);
}

TEST_F(OptionListUITest, ClosingDeletesTheItems) {
    OptionListUI* list = Open(5);
    ASSERT_NE(list, nullptr);
    list->SetTitle("Sort by");
    EXPECT_STREQ(list->GetTitle(), "Sort by");
    list->Close();
    // The items go in Close itself, before the update, and the current item must not keep pointing
    // at one of them.
    EXPECT_TRUE(list->GetItems().empty());
    EXPECT_EQ(list->GetCurrentItem(), nullptr);
    manager->Update(0.0f);
}

}  // namespace
