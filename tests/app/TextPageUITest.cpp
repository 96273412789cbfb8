// The text pages driven through the terminal's core with synthetic input: the licence agreement from the
// login screen (accept, decline, links, dragging and the wheel), the service pages and the manuals.
#include "app/screens/EULA_UI.h"
#include "app/screens/ManualUI.h"
#include "app/screens/ServiceUI.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "ScreenAppFixture.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/html/HTMLDocument.h"
#include "controls/html/VCHTMLViewer.h"

namespace {

using screenapp::ScreenAppTest;

class EulaTest : public ScreenAppTest {
protected:
    // A stand-in xdg-open first in PATH that logs the links the system would open.
    void SetUp() override {
        ScreenAppTest::SetUp();
        const char* path = std::getenv("PATH");
        savedPath_ = path ? path : "";
        const std::string script = opener_.File("xdg-open");
        ASSERT_TRUE(testsupport::WriteFileBytes(script, "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + opener_.File("log") + "'\n"));
        ASSERT_EQ(chmod(script.c_str(), 0755), 0);
        setenv("PATH", (opener_.Path() + ":" + savedPath_).c_str(), 1);
    }
    void TearDown() override {
        setenv("PATH", savedPath_.c_str(), 1);
        ScreenAppTest::TearDown();
    }
    // The opener's log once it holds a line; empty at the deadline.
    std::string OpenedLinks() {
        std::string log;
        RunUntil([&] {
            log = testsupport::ReadFileBytes(opener_.File("log"));
            return !log.empty();
        });
        return log;
    }

    testsupport::ScopedTempDir opener_;
    std::string savedPath_;

    // The window point at the middle of the first item linking to `link`, scrolled into view through the
    // page's scroll controller (which owns the bar's position); false when there is none.
    static bool LinkPoint(TextPageUI* page, const std::string& link, int32_t& x, int32_t& y) {
        VCHTMLViewer* viewer = page->GetViewer();
        for (HTMLItem* item : viewer->GetItems()) {
            if (item->link != link)
                continue;
            page->GetScrollCtrl()->AnimateTo(std::max(0, item->y - 40), 1.0e6f);
            if (!RunUntil([page] { return !page->GetScrollCtrl()->IsAnimating(); }))
                return false;
            x = viewer->left + viewer->Margin() - viewer->HorizontalOffset() + item->x + item->width / 2;
            y = viewer->top + viewer->Margin() - viewer->VerticalOffset() + item->y + item->height / 2;
            return true;
        }
        return false;
    }

    EULA_UI* OpenAgreement() {
        Click(kit::Find(Login(), "RegisterButton"));
        EULA_UI* agreement = nullptr;
        const bool shown = RunUntil([&] {
            agreement = Login()->GetAgreementScreen();
            return agreement && agreement->IsVisible();
        });
        EXPECT_TRUE(shown) << "the agreement did not open";
        return shown ? agreement : nullptr;
    }
};

TEST_F(EulaTest, OpensModallyAtTheTopAndReportsAcceptOrDecline) {
    Start();
    struct Case {
        const char* name;
        std::function<void(EULA_UI*)> act;
        int32_t result;
    };
    const Case cases[] = {
        {"cancel button", [](EULA_UI* a) { Click(kit::Find(a, "CancelButton")); }, kResultCancel},
        {"back request", [](EULA_UI*) { AppBackRequest(); }, kResultCancel},
        {"ok button", [](EULA_UI* a) { Click(kit::Find(a, "OkButton")); }, kResultOk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EULA_UI* agreement = OpenAgreement();
        ASSERT_NE(agreement, nullptr);
        EXPECT_TRUE(agreement->IsModal());
        EXPECT_FALSE(Login()->IsEnabled());  // the login screen waits for the answer
        VCHTMLViewer* viewer = agreement->GetViewer();
        ASSERT_NE(viewer, nullptr);
        EXPECT_EQ(viewer->vScrollBar->position, 0);
        EXPECT_GT(viewer->contentHeight, viewer->height);  // the text is long enough to scroll
        // Scrolled down, then shown again: back at the top.
        viewer->vScrollBar->position = 100;
        c.act(agreement);
        Frames(2);
        EXPECT_FALSE(agreement->IsVisible());
        EXPECT_EQ(agreement->GetResult(), c.result);
        if (c.result == kResultCancel) {
            // Declining leaves the login screen as it was.
            EXPECT_TRUE(Login()->IsVisible());
            EXPECT_TRUE(Login()->IsEnabled());
        }
    }
}

TEST_F(EulaTest, ATappedLinkOpensInTheBrowserAndADragFromItScrollsInstead) {
    Start();
    EULA_UI* agreement = OpenAgreement();
    ASSERT_NE(agreement, nullptr);
    VCHTMLViewer* viewer = agreement->GetViewer();
    const std::string link = "https://www.example.com/privacy";
    // A drag that begins on the link moves the text and opens nothing.
    int32_t x = 0, y = 0;
    ASSERT_TRUE(LinkPoint(agreement, link, x, y));
    const int32_t before = viewer->vScrollBar->position;
    ASSERT_GT(before, 0);
    AppMouseDown(0, x, y);
    for (int step = 1; step <= 10; ++step) {
        AppMouseMove(0, x, y + 12 * step);  // pulling the text down goes back toward its top
        AppDrawFrame();
    }
    AppMouseRelease(0, x, y + 120);
    // The text glides on after the release; wait until it rests.
    ASSERT_TRUE(RunUntil([&] { return agreement->GetScrollCtrl()->GetVelocity() == 0.0f; }));
    EXPECT_LT(viewer->vScrollBar->position, before);
    EXPECT_TRUE(agreement->IsVisible());

    // A tap opens a link, once, as the opener's one argument; the dragged one (started earlier) never came.
    const std::string mail = "mailto:service@example.com";
    ASSERT_TRUE(LinkPoint(agreement, mail, x, y));
    AppMouseDown(0, x, y);
    AppMouseRelease(0, x, y);
    EXPECT_EQ(OpenedLinks(), mail + "\n");
}

TEST_F(EulaTest, TheWheelOverTheTextScrollsIt) {
    Start();
    EULA_UI* agreement = OpenAgreement();
    ASSERT_NE(agreement, nullptr);
    VCHTMLViewer* viewer = agreement->GetViewer();
    ASSERT_EQ(viewer->vScrollBar->position, 0);
    AppScrollWheel(viewer->left + viewer->width / 2, viewer->top + viewer->height / 2, -300.0f);
    Frames(1);
    EXPECT_GT(viewer->vScrollBar->position, 0);
}

// ---------------------------------------------------------------------------------------------------------
// Service pages and manuals, opened as their owners would

class TextPageTest : public ScreenAppTest {};

TEST_F(TextPageTest, ServicePagesCloseWithResultOneByButtonOrBack) {
    Start();
    struct Case {
        const char* name;
        std::function<ServiceUI*()> make;
        const char* heading;
        bool back;
    };
    const Case cases[] = {
        {"service, button", [] { return new ServiceUI(); }, "服務條款", false},
        {"service, back", [] { return new ServiceUI(); }, "服務條款", true},
        {"privacy, button", [] { return new PrivacyUI(); }, "隱私權政策", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServiceUI* page = c.make();  // the manager deletes it once closed
        ASSERT_TRUE(page->Open(true));
        page->ShowModal(false);
        ASSERT_TRUE(RunUntil([&] { return page->IsVisible(); }));
        EXPECT_EQ(kit::Find<VCLabel>(page, "MainLabel")->caption, c.heading);
        ASSERT_NE(page->GetViewer(), nullptr);
        EXPECT_EQ(page->GetViewer()->vScrollBar->position, 0);
        if (c.back)
            AppBackRequest();
        else
            Click(kit::Find(page, "YesButton"));
        Frames(2);
        EXPECT_FALSE(page->IsVisible());
        EXPECT_EQ(page->GetResult(), kResultOk);
        page->Close();
    }
}

TEST_F(TextPageTest, ManualClosesOnEnterOrBackAndIgnoresArrowsAndWheel) {
    Start();
    auto* manual = new ManualUI();
    ASSERT_TRUE(manual->Open(true));
    manual->ShowModal(false);
    ASSERT_TRUE(RunUntil([&] { return manual->IsVisible(); }));
    VCHTMLViewer* viewer = manual->GetViewer();
    ASSERT_NE(viewer, nullptr);
    // Arrows and the wheel are swallowed: the manual stays and its text does not move.
    for (int32_t key : {38, 40}) {
        AppKeyDown(key);
        Frames(1);
    }
    AppScrollWheel(viewer->left + viewer->width / 2, viewer->top + viewer->height / 2, -300.0f);
    Frames(1);
    EXPECT_TRUE(manual->IsVisible());
    EXPECT_EQ(viewer->vScrollBar->position, 0);

    struct Case {
        const char* name;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"enter", [] { AppKeyDown(13); }},
        {"back", [] { AppBackRequest(); }},
        {"ok button", [manual] { Click(kit::Find(manual, "OkButton")); }},
        {"cancel button", [manual] { Click(kit::Find(manual, "CancelButton")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manual->SetResult(kResultNone);
        manual->ShowModal(false);
        ASSERT_TRUE(RunUntil([&] { return manual->IsVisible(); }));
        c.act();
        Frames(2);
        EXPECT_FALSE(manual->IsVisible());
        EXPECT_EQ(manual->GetResult(), kResultOk);
    }
}

TEST_F(TextPageTest, Manual2CentresItemsOneFiveNineInTheirRows) {
    Start();
    auto* manual = new Manual2UI();
    ASSERT_TRUE(manual->Open(true));
    ASSERT_TRUE(RunUntil([&] { return manual->IsVisible(); }));
    VCListBox* list = manual->GetList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->HasHandler(kHandlerItemDraw));
    ASSERT_GE(list->items.size(), 8u);
    const int32_t rect[4] = {100, 200, 501, 229};
    for (int32_t index = 0; index < 8; ++index) {
        SCOPED_TRACE(index);
        // What the list box prepares before it asks for an item.
        list->canvas.font = list->font;
        list->canvas.font.horizontalAlignment = kAlignLeft;
        list->canvas.MoveTo(111, 203);
        VCEventArgs args;
        args.key = index;
        args.data = rect;
        manual->OnDrawItem(list, args);
        int32_t x = 0, y = 0;
        list->canvas.GetPen(&x, &y);
        if (index % 4 == 1) {
            EXPECT_EQ(list->canvas.font.horizontalAlignment, kAlignCenter);
            EXPECT_EQ(list->canvas.font.verticalAlignment, kAlignMiddle);
            EXPECT_EQ(std::make_pair(x, y), std::make_pair(300, 214));  // 100 + 401 / 2, 200 + 29 / 2
        } else {
            EXPECT_EQ(list->canvas.font.horizontalAlignment, kAlignLeft);
            EXPECT_EQ(std::make_pair(x, y), std::make_pair(111, 203));
        }
    }
}

}  // namespace
