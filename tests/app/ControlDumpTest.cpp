// The control dump of the end-to-end test: shown screens and their shown controls as JSON a reader takes back.
#include "app/shell/ControlDump.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/CaptionWatch.h"
#include "controls/VCLabel.h"
#include "controls/VCObjectList.h"
#include "controls/VCPropertyTable.h"
#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"
#include "support/RenderScene.h"
#include "support/TestSupport.h"
#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"
#include "ui/UIManager.h"

namespace {

// A screen whose class name needs escaping in JSON, on a layout of the resource folder.
class QuotedNameUI : public CustomUI {
public:
    // Holds a quote and a backslash, both of which would break a JSON string if written unescaped.
    const char* GetClassName() const override { return "Quoted\"Name\\UI"; }
    std::unique_ptr<UI> New() const override { return std::make_unique<QuotedNameUI>(); }
    // The controls that the tests look up by name, such as StockEdit and HistoryLabel, come from
    // this layout.
    std::string GetLayoutName() const override { return "searchui.xml"; }
};

// Shares the layout of the shown screen, so a dump that ignored screen visibility would list a
// second entry.
class HiddenUI : public QuotedNameUI {
public:
    const char* GetClassName() const override { return "HiddenUI"; }
};

// The reader gives an array as a run of children of the array's name.
std::vector<DataNode*> ArrayRun(DataNode& node, const std::string& name) {
    // The pointers lead into the node's own children and hold only while that node lives
    // unchanged. A missing name and an empty array both give an empty run.
    std::vector<DataNode*> run;
    for (DataNode& child : node.children) {
        if (child.name == name)
            run.push_back(&child);
    }
    return run;
}

TEST(ControlDumpTest, ListsShownScreensAndTheirShownControlsAsReadableJson) {
    rendercheck::RenderScene scene(1280, 720);
    ASSERT_EQ(scene.Failure(), "");
    auto* shown = new QuotedNameUI();  // the manager owns both screens
    ASSERT_TRUE(shown->Open(true));
    shown->SetVisible(true);
    auto* hidden = new HiddenUI();
    ASSERT_TRUE(hidden->Open(false));
    hidden->SetVisible(false);
    VisualComponent* cancel = shown->GetControls()->FindObject("CancelButton")->GetComponent();
    // Hidden by hand on a shown screen, to prove that controls are filtered one by one and not
    // just by screen.
    cancel->visible = false;

    const std::string text = ControlDumpText(*scene.Manager());
    DataNode root;
    ASSERT_TRUE(JsonDoc(&root).Parse(text)) << text;
    const std::vector<DataNode*> window = ArrayRun(root, "window");
    ASSERT_EQ(window.size(), 2u) << text;
    // The reader keeps numbers as text, and [1280,720] comes back as two children that are both
    // named "window".
    EXPECT_EQ(window[0]->value, "1280");
    EXPECT_EQ(window[1]->value, "720");
    ASSERT_NE(root.FindChild("unsettled"), nullptr) << text;
    EXPECT_EQ(root.FindChild("unsettled")->value, "0") << "no data centre, nothing on its way";
    const std::vector<DataNode*> screens = ArrayRun(root, "screens");
    ASSERT_EQ(screens.size(), 1u) << text;
    DataNode& screen = *screens[0];
    // Parsing leaves the escapes in the value, so it is unescaped before the comparison.
    EXPECT_EQ(JsonUnescape(screen.FindChild("class")->value), "Quoted\"Name\\UI");
    const std::vector<DataNode*> controls = ArrayRun(screen, "controls");
    EXPECT_GT(controls.size(), 3u);
    bool sawEdit = false;
    for (DataNode* each : controls) {
        DataNode& control = *each;
        const std::string name = control.FindChild("name")->value;
        EXPECT_NE(name, "CancelButton");
        if (name != "StockEdit")
            continue;
        // Without this flag a dump that lacked StockEdit would pass, because the checks below
        // would simply be skipped.
        sawEdit = true;
        const VisualComponent* edit = shown->GetControls()->FindObject("StockEdit")->GetComponent();
        // The order is left, top, width, height; each is compared with the live control, so a
        // changed layout does not break the test.
        const std::vector<DataNode*> rect = ArrayRun(control, "rect");
        ASSERT_EQ(rect.size(), 4u);
        EXPECT_EQ(rect[0]->value, std::to_string(edit->left));
        EXPECT_EQ(rect[1]->value, std::to_string(edit->top));
        EXPECT_EQ(rect[2]->value, std::to_string(edit->width));
        EXPECT_EQ(rect[3]->value, std::to_string(edit->height));
        EXPECT_EQ(control.FindChild("type")->value, "VC_Edit");
    }
    EXPECT_TRUE(sawEdit) << text;
}

// The labels a frame drew with the watched caption: a shown one, a hidden template drawn by hand (as the
// panels draw their loading notices) and one no screen lists; none once the next frame begins and draws none.
TEST(ControlDumpTest, NamesTheLabelsTheFrameDrewWithTheWatchedCaption) {
    rendercheck::RenderScene scene(1280, 720);
    ASSERT_EQ(scene.Failure(), "");
    auto* shown = new QuotedNameUI();
    ASSERT_TRUE(shown->Open(true));
    shown->SetVisible(true);
    auto label = [shown](const char* name) {
        return static_cast<VCLabel*>(shown->GetControls()->FindObject(name)->GetComponent());
    };
    VCLabel* history = label("HistoryLabel");
    VCLabel* name = label("NameLabel");
    // The label has to be hidden, or the scene would draw it as well and it would not stand for a
    // template drawn only by hand.
    ASSERT_FALSE(name->visible);
    history->caption = name->caption = "loading";
    // Belongs to no screen, so its notice has an empty screen and control name; its position stays
    // at 0,0.
    VCLabel loose;
    loose.caption = "loading";
    loose.width = loose.height = 10;

    CaptionWatch watch;
    // Set before anything is drawn, and taken back below while the watch still exists, so no
    // pointer to a dead local remains.
    CaptionWatch::SetCurrent(&watch);
    watch.Begin("loading");
    // The three draws follow the order in which the notices are expected further down.
    scene.Draw();
    kit::DrawPlaced(name, 30, 40);
    loose.Draw();
    // Taken before the next Begin, which drops what this frame recorded.
    const std::string text = ControlDumpText(*scene.Manager());
    watch.Begin("loading");
    const std::string next = ControlDumpText(*scene.Manager());
    CaptionWatch::SetCurrent(nullptr);

    DataNode root;
    ASSERT_TRUE(JsonDoc(&root).Parse(text)) << text;
    std::vector<std::string> seen;
    for (DataNode* notice : ArrayRun(root, "notices")) {
        std::vector<std::string> rect;
        for (DataNode* value : ArrayRun(*notice, "rect"))
            rect.push_back(value->value);
        EXPECT_EQ(notice->FindChild("caption")->value, "loading");
        // Builds "screen.control left,top", which for the loose label shrinks to ". 0,0".
        seen.push_back(JsonUnescape(notice->FindChild("screen")->value) + "." +
                       notice->FindChild("control")->value + " " + rect[0] + "," + rect[1]);
    }
    const auto at = [](const VisualComponent* c) {
        return std::to_string(c->left) + "," + std::to_string(c->top);
    };
    // The template is reported at 30,40, where it was drawn, and not at its place in the layout.
    EXPECT_EQ(seen, (std::vector<std::string>{"Quoted\"Name\\UI.HistoryLabel " + at(history),
                                              "Quoted\"Name\\UI.NameLabel 30,40", ". 0,0"}))
        << text;
    DataNode after;
    ASSERT_TRUE(JsonDoc(&after).Parse(next)) << next;
    EXPECT_TRUE(ArrayRun(after, "notices").empty()) << next;
}

TEST(ControlDumpTest, WritesTheFileWholeAndReportsAFolderItCannotWrite) {
    rendercheck::RenderScene scene(640, 400);
    ASSERT_EQ(scene.Failure(), "");
    testsupport::ScopedTempDir folder;
    const std::string path = folder.Path() + "/controls.json";
    ASSERT_TRUE(WriteControlDump(*scene.Manager(), path));
    // Nothing changes in the scene between the two calls, so a fresh dump must match the file byte
    // for byte.
    EXPECT_EQ(testsupport::ReadFileBytes(path), ControlDumpText(*scene.Manager()));
    // The temporary folder has no such subfolder, and the writer must report failure rather than
    // create it.
    EXPECT_FALSE(WriteControlDump(*scene.Manager(), folder.Path() + "/missing/controls.json"));
}

}  // namespace
