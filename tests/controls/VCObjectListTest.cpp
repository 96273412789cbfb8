// Layout object lists: ownership, adding to and removing from the container, offsets, enabling, restacking,
// and loading an XML layout through a control factory.
#include "controls/VCObjectList.h"

#include "controls/VCButton.h"
#include "controls/VCContainer.h"
#include "controls/VCPanel.h"
#include "controls/VCProperty.h"
#include "controls/VCPropertyTable.h"
#include "foundation/DataNode.h"
#include "foundation/RefMutex.h"
#include "graphics/VCBitmap.h"
#include "graphics/VCBitmapCache.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// A panel that can report the moment it joins a container.
class WatchedPanel : public VCPanel {
public:
    // Empty unless a test sets it, so panels made by AddPanel join a container silently by
    // default.
    std::function<void()> onAttach;
    void OnAttach() override {
        // Calling an empty std::function throws std::bad_function_call, so panels without a
        // callback must skip it.
        if (onAttach)
            onAttach();
    }
};

// Adds an owned panel object to the list; `enabledInLayout` becomes the object's "Enabled" property.
VCPanel* AddPanel(VCObjectList& list, const std::string& name, int32_t left, bool enabledInLayout = true) {
    // The object is a WatchedPanel even though the function returns a VCPanel pointer; the lock
    // test relies on this when it casts the result back.
    auto panel = std::make_unique<WatchedPanel>();
    panel->left = left;
    panel->top = 0;
    panel->width = 10;
    panel->height = 10;
    panel->enabled = enabledInLayout;
    // Taken before the move below, which leaves `panel` empty. The list owns the control from then
    // on, so the returned pointer must not be deleted and dangles once the list clears.
    VCPanel* raw = panel.get();
    list.AddObject(std::make_unique<VCPropertyTable>(&list, std::move(panel), kClassPanel, name));
    return raw;
}

// Both panels cover the same 10 x 10 square at the origin, so the point (5, 5) lies in both and
// only the stacking order decides which one is hit.
TEST(VCObjectListTest, AddingPutsTheLastObjectOnTopAndClearingDeletesAndDetaches) {
    VCContainer container;
    VCObjectList list(&container);
    VCPanel* first = AddPanel(list, "first", 0);
    VCPanel* second = AddPanel(list, "second", 0);
    list.AddToContainer();
    EXPECT_EQ(container.HitTest(5, 5), second);
    // The two panels of the list plus the two that the container has of its own.
    EXPECT_EQ(container.GetComponents().size(), 4u);

    list.RemoveFromContainer();
    EXPECT_EQ(container.GetComponents().size(), 2u);  // only the desktop and pointer panels
    // Reading `first` is still allowed here: leaving the container detaches a control, but the
    // list keeps owning it.
    EXPECT_EQ(first->container, nullptr);

    // Back in the container and with an offset and opacity that differ from the defaults, so that
    // Clear has something to detach and to reset. After it `first` and `second` dangle, and only
    // the container and the list are asked.
    list.AddToContainer();
    list.SetOffset(3, 4);
    list.SetOpacity(0.5f);
    list.Clear();  // deletes the controls, which leave the container on their own
    EXPECT_EQ(container.GetComponents().size(), 2u);
    EXPECT_EQ(list.GetObjectCount(), 0);
    // Starts at -1 so that the zeros below can only come from GetOffset.
    int32_t x = -1;
    int32_t y = -1;
    list.GetOffset(&x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(list.GetOpacity(), 1.0f);
}

TEST(VCObjectListTest, AddingHoldsTheContainerLockForTheWholeLoop) {
    VCContainer container;
    VCObjectList list(&container);
    AddPanel(list, "a", 0);
    auto* second = static_cast<WatchedPanel*>(AddPanel(list, "b", 0));
    // Starts true, so the test also fails when the callback never runs.
    bool otherThreadGotTheLock = true;
    second->onAttach = [&] {
        // The lock is tried from a second thread because the adding thread's own attempt would not
        // show whether others are kept out. It has to be TryLock: a blocking Lock would never
        // return, since the adding thread waits in join while it holds the mutex.
        std::thread other([&] {
            otherThreadGotTheLock = container.GetMutex()->TryLock();
            // A successful try is undone at once, so the thread does not end while owning the
            // mutex.
            if (otherThreadGotTheLock)
                container.GetMutex()->Unlock();
        });
        // Joining inside the callback keeps the attempt within the attach, and makes the plain
        // bool readable afterwards without a race.
        other.join();
    };
    list.AddToContainer();
    EXPECT_FALSE(otherThreadGotTheLock);
}

TEST(VCObjectListTest, OffsetsAccumulateAndMoveDirectChildrenOnly) {
    VCObjectList list(nullptr);
    VCPanel* panel = AddPanel(list, "p", 100);
    VisualComponent* child = panel->AddChild(std::make_unique<VCPanel>());
    VisualComponent* grandchild = child->AddChild(std::make_unique<VCPanel>());
    list.SetOffset(10, 0);
    // An offset is measured from the origin, not from the last position: after 10, an offset of 30
    // moves the panel by another 20, from 100 through 110 to 130.
    list.SetOffset(30, 5);
    EXPECT_EQ(panel->left, 130);
    EXPECT_EQ(panel->top, 5);
    EXPECT_EQ(child->left, 30);
    EXPECT_EQ(child->top, 5);
    // The child moves by the same amounts as its panel, but the step stops there, so the
    // grandchild keeps its own 0.
    EXPECT_EQ(grandchild->left, 0);
    list.MoveBy(-30, -5);
    EXPECT_EQ(panel->left, 100);
    list.MoveBy(7, 0);
    list.ClearOffset();  // forgets the origin without moving
    EXPECT_EQ(panel->left, 107);
    // With the origin forgotten at 107, an offset of 1 gives 108. If the 7 were still remembered,
    // the step would be 1 - 7 = -6 and the panel would end at 101.
    list.SetOffset(1, 0);
    EXPECT_EQ(panel->left, 108);
}

TEST(VCObjectListTest, EnablingRestoresOnlyWhatTheLayoutEnabled) {
    VCObjectList list(nullptr);
    VCPanel* on = AddPanel(list, "on", 0, true);
    VCPanel* off = AddPanel(list, "off", 0, false);
    // From here both controls read as disabled, so their current flags can no longer tell them
    // apart; enabling again has to go by the value each object had in the layout.
    list.SetEnabled(false);
    EXPECT_FALSE(on->enabled);
    EXPECT_FALSE(off->enabled);
    list.SetEnabled(true);
    EXPECT_TRUE(on->enabled);
    EXPECT_FALSE(off->enabled);
}

TEST(VCObjectListTest, FindingReturnsTheFirstInFileOrder) {
    VCObjectList list(nullptr);
    VCPanel* first = AddPanel(list, "twin", 1);
    AddPanel(list, "twin", 2);
    VCPanel* other = AddPanel(list, "Other", 3);
    ASSERT_NE(list.FindObject("twin"), nullptr);
    EXPECT_EQ(list.FindObject("twin")->GetComponent(), first);
    EXPECT_EQ(list.FindObject("other"), nullptr);  // case matters
    EXPECT_EQ(list.FindByComponent(other), list.GetObject(2));
    EXPECT_EQ(list.FindByComponent(nullptr), nullptr);
    // With three objects, -1 and 3 are the nearest indexes outside the range on either side, and
    // both give null.
    EXPECT_EQ(list.GetObject(-1), nullptr);
    EXPECT_EQ(list.GetObject(3), nullptr);

    // Ownership passes to `taken`, which keeps the table and its control alive until the end of
    // the test.
    std::unique_ptr<VCPropertyTable> taken = list.RemoveObject(list.GetObject(0));
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->GetComponent(), first);  // removed, not deleted
    EXPECT_EQ(list.GetObjectCount(), 2);
    // A table that is no longer in the list is answered with null, and the two remaining objects
    // stay.
    EXPECT_EQ(list.RemoveObject(taken.get()), nullptr);
}

TEST(VCObjectListTest, RestackingAllKeepsTheListOrder) {
    VCContainer container;
    VCObjectList list(&container);
    VCPanel* a = AddPanel(list, "a", 0);
    VCPanel* b = AddPanel(list, "b", 0);
    // A control outside the list, there to show that restacking moves the list's panels past
    // others and not just among themselves.
    VisualComponent stranger;
    stranger.width = 10;
    stranger.height = 10;
    list.AddToContainer();
    container.Add(&stranger);
    list.BringAllToFront();
    // Index 0 is the front. The later object stays above the earlier one, as when the list was
    // first added.
    EXPECT_EQ(container.GetComponents()[0], b);
    EXPECT_EQ(container.GetComponents()[1], a);
    list.SendAllToBack();
    const auto order = container.GetComponents();
    // The last two places go to the list's panels in the same relative order, b above a, with all
    // other components in front of them.
    EXPECT_EQ(order.back(), a);
    EXPECT_EQ(order[order.size() - 2], b);
    // The container holds only a pointer to this local, so it is taken out before the variable
    // goes out of scope.
    container.Remove(&stranger);
}

// ---- Loading ----

// A 2 x 2 24-bit BMP, rows padded to 8 bytes.
std::string TinyBmp() {
    // The explicit lengths keep the zero bytes, at which a plain literal would end. The pixels
    // start at 0x36 = 54: 14 bytes here plus the 40 of `info`.
    std::string bytes = std::string("BM") + std::string(4, '\0') + std::string(4, '\0') + std::string("\x36\0\0\0", 4);
    // The whole file: 54 bytes of headers and 16 of pixels.
    bytes[2] = 70;
    const char info[40] = {40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0};
    bytes.append(info, sizeof(info));
    // Two rows of 2 x 3 = 6 bytes, each padded to 8.
    bytes.append(16, '\x7f');
    return bytes;
}

// Four objects, of which two survive loading. The first one's properties include an unknown entry
// and a name and class type that contradict the object's own, and the test expects the object's
// own to win. The last has a width that is no number.
const char* const kLayout = R"(<?xml version='1.0'?>
<VCProject>
  <Objects>
    <Object>
      <Name>background</Name>
      <Type>2</Type>
      <Property>
        <Left>5</Left><Top>6</Top><Width>100</Width><Height>50</Height>
        <Color>ff0000ff</Color><BevelStyle>BEVEL_FLAT</BevelStyle>
        <Hint>Quotes &amp; news</Hint><ShowHint>true</ShowHint><Enabled>false</Enabled>
        <Unknown>1</Unknown><Name>renamed</Name><ClassType>VC_Memo</ClassType>
      </Property>
    </Object>
    <Object><Name>mystery</Name><Type>99</Type></Object>
    <Object><Name>notes</Name><Type>9</Type></Object>
    <Object>
      <Name>frame</Name>
      <Type>3</Type>
      <Property>
        <Left>7</Left><Width>abc</Width>
        <Glyph><Bitmap>pic.bmp</Bitmap><Stretch>1</Stretch><Transparency>255</Transparency><Flip>1</Flip></Glyph>
      </Property>
    </Object>
  </Objects>
  <Desktop><Property><Glyph><Bitmap>pic.bmp</Bitmap></Glyph></Property></Desktop>
  <Cursor><Property><Color>ff00ff00</Color></Property></Cursor>
</VCProject>
)";

TEST(VCObjectListTest, LoadXmlMakesControlsThroughTheFactoryAndRefusesUnknownTypes) {
    // Declared first and so destroyed last, after the container and the list whose panels show the
    // loaded bitmaps.
    VCBitmapCache cache;
    testsupport::ScopedTempDir folder;
    ASSERT_TRUE(testsupport::WriteFileBytes(folder.File("layout.xml"), kLayout));
    ASSERT_TRUE(testsupport::WriteFileBytes(folder.File("pic.bmp"), TinyBmp()));
    VCContainer container;
    VCObjectList list(&container);
    std::vector<std::string> asked;
    list.SetControlFactory([&](const std::string& typeName, const DataNode& object) {
        DataNode copy = object;
        // Relies on each object that reaches the factory having a Name, as all in this layout do.
        asked.push_back(typeName + ":" + copy.FindChild("Name")->value);
        return CreatePanelControl(typeName, object);
    });

    testing::internal::CaptureStderr();
    // Refused objects are reported on stderr and skipped; the load as a whole still succeeds.
    ASSERT_TRUE(list.LoadXml(folder.File("layout.xml")));
    const std::string diagnostics = testing::internal::GetCapturedStderr();
    // 'mystery' is absent because an unknown type number is refused before the factory is asked.
    // 'notes' is asked for, but CreatePanelControl makes no memo, so it is dropped afterwards.
    EXPECT_EQ(asked, (std::vector<std::string>{"VC_Panel:background", "VC_Memo:notes", "VC_BitPanel:frame"}));
    EXPECT_NE(diagnostics.find("'mystery' has unknown class type 99"), std::string::npos) << diagnostics;
    EXPECT_NE(diagnostics.find("'notes': no control for class type VC_Memo"), std::string::npos) << diagnostics;

    ASSERT_EQ(list.GetObjectCount(), 2);
    VCPropertyTable* background = list.FindObject("background");
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->GetClassType(), kClassPanel);
    auto* panel = static_cast<VCPanel*>(background->GetComponent());
    EXPECT_EQ(panel->left, 5);
    EXPECT_EQ(panel->top, 6);
    EXPECT_EQ(panel->width, 100);
    EXPECT_EQ(panel->height, 50);
    EXPECT_EQ(PackColor(panel->color), 0xff0000ffu);
    EXPECT_EQ(panel->bevelStyle, BEVEL_FLAT);
    EXPECT_EQ(panel->hint, "Quotes & news");
    EXPECT_TRUE(panel->showHint);
    EXPECT_FALSE(panel->enabled);

    VCPropertyTable* frame = list.FindObject("frame");
    ASSERT_NE(frame, nullptr);
    auto* bitPanel = static_cast<VCBitPanel*>(frame->GetComponent());
    EXPECT_EQ(bitPanel->left, 7);
    EXPECT_EQ(bitPanel->width, 0);  // "abc" is no number: the value stays at 0
    ASSERT_NE(bitPanel->glyph.bitmap, nullptr);  // resolved next to the layout file
    EXPECT_EQ(bitPanel->glyph.bitmap->GetWidth(), 2);
    EXPECT_TRUE(bitPanel->glyph.stretch);
    // Transparency runs opposite to alpha: 255 in the layout becomes an alpha of 0.
    EXPECT_EQ(bitPanel->glyph.color.a, 0.0f);
    EXPECT_EQ(bitPanel->glyph.flip, 1);

    // The Desktop and Cursor sections set up panels that the container already has, which is why
    // they do not count among the list's objects.
    VCBitPanel* desktop = container.GetDesktopPanel();
    EXPECT_TRUE(desktop->visible);
    EXPECT_NE(desktop->glyph.bitmap, nullptr);
    EXPECT_EQ(desktop->color, VCColor(0.0f, 0.0f, 0.0f, 0.0f));  // only the picture shows
    VCBitPanel* pointer = container.GetPointerPanel();
    EXPECT_TRUE(pointer->visible);
    EXPECT_EQ(PackColor(pointer->color), 0xff00ff00u);
    // The controls are not in the container until the screen adds them.
    EXPECT_EQ(container.GetComponents().size(), 2u);
    list.Clear();
    EXPECT_TRUE(container.GetDesktopPanel()->visible);  // the container's panels outlive any list
}

TEST(VCObjectListTest, LoadXmlOfAMissingOrUnreadableFileFailsAndAddsNothing) {
    testsupport::ScopedTempDir folder;
    VCObjectList list(nullptr);
    EXPECT_FALSE(list.LoadXml(folder.File("absent.xml")));
    // A truncated binary node tree does not load; a broken text loads as far as it parses.
    ASSERT_TRUE(testsupport::WriteFileBytes(folder.File("broken.bin"), std::string("\xff\xff\x05\0\0", 5)));
    EXPECT_FALSE(list.LoadXml(folder.File("broken.bin")));
    ASSERT_TRUE(testsupport::WriteFileBytes(folder.File("broken.xml"), "<VCProject><Objects><Object><Na"));
    EXPECT_TRUE(list.LoadXml(folder.File("broken.xml")));
    // All three attempts used the same list, so this covers the two failures as well as the text
    // that was cut off inside its second tag level.
    EXPECT_EQ(list.GetObjectCount(), 0);
}

TEST(VCObjectListTest, DefaultFactoryIsTheControlFactoryAndCanBeReplaced) {
    testsupport::ScopedTempDir folder;
    ASSERT_TRUE(testsupport::WriteFileBytes(
        folder.File("l.xml"),
        "<VCProject><Objects><Object><Name>p</Name><Type>3</Type></Object>"
        "<Object><Name>b</Name><Type>0</Type></Object></Objects></VCProject>"));
    const auto isButton = [](const VCObjectList& list) {
        // The count is checked first because GetObject(1) is null on a shorter list. The second
        // object, 'b', is the one whose class tells the factories apart.
        return list.GetObjectCount() == 2 && dynamic_cast<VCButton*>(list.GetObject(1)->GetComponent());
    };
    {
        VCObjectList list(nullptr);
        ASSERT_TRUE(list.LoadXml(folder.File("l.xml")));
        ASSERT_EQ(list.GetObjectCount(), 2);
        EXPECT_NE(dynamic_cast<VCBitPanel*>(list.GetObject(0)->GetComponent()), nullptr);
        EXPECT_TRUE(isButton(list));
    }
    // Ignores the requested type, so both objects still load but neither is a button.
    SetDefaultControlFactory([](const std::string&, const DataNode&) -> std::unique_ptr<VisualComponent> {
        return std::make_unique<VCPanel>();
    });
    {
        VCObjectList list(nullptr);
        ASSERT_TRUE(list.LoadXml(folder.File("l.xml")));
        ASSERT_EQ(list.GetObjectCount(), 2);
        EXPECT_FALSE(isButton(list));
    }
    // The default is shared by lists made later, so it is put back before the test ends; null
    // restores the built-in factory, as the last list shows.
    SetDefaultControlFactory(nullptr);
    VCObjectList restored(nullptr);
    ASSERT_TRUE(restored.LoadXml(folder.File("l.xml")));
    EXPECT_TRUE(isButton(restored));
}

}  // namespace
